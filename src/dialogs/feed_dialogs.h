#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <QString>
#include <QWidget>

#include "app/state/shared_model.h"
#include "app/subscriptions/dialog_checks.h"
#include "app/subscriptions/feed_edit_operations.h"
#include "app/subscriptions/site_subscription.h"
#include "dialogs/dialog_frame.h"
#include "feeds/feed_model.h"

class QCheckBox;
class QComboBox;
class QEvent;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTreeWidget;

namespace quillhaven {

class TextService;

// Control ids of the feed dialogs; the same number may mean another control on another page.
inline constexpr int kIdFeedTitleLabel = 1044;
inline constexpr int kIdFeedTitleEdit = 1015;
inline constexpr int kIdFeedLinkLabel = 1043;
inline constexpr int kIdFeedLinkEdit = 1003;
inline constexpr int kIdGroupChoiceLabel = 1065;
inline constexpr int kIdGroupChoiceList = 1014;
inline constexpr int kIdUseAuthentication = 1055;
inline constexpr int kIdUserLabel = 1003;
inline constexpr int kIdUserEdit = 1056;
inline constexpr int kIdPasswordLabel = 1043;
inline constexpr int kIdPasswordEdit = 1057;
inline constexpr int kIdSearchStatus = 1070;
inline constexpr int kIdFeedChoiceList = 1071;

// A new feed for a group the caller names: title and link. The link edit starts from the preset
// link or a web address on the clipboard, and takes that again whenever the window is activated
// or deactivated. title() and link() are what was taken when OK closed the dialog.
//
// With a model to search with, the link may be the address of a site: OK first looks for the
// feeds behind it on a thread of its own (the window stays responsive; OK waits, Abbrechen ends
// the search), offers a choice when the site announces several, takes the feed's address and,
// for an empty title, the feed's own title; then the checks run. A search that fails keeps the
// link as typed when a title was given, and otherwise says why.
class CDlgNewFeed : public InputDialog {
  Q_OBJECT

 public:
  // `groups` is copied, so the caller may hand the model's list under its lock and let go of the
  // lock before the dialog runs. targetGroup -1: no duplicate test. `sites`: the model whose
  // connection settings the search uses; nullptr: the link is taken as typed.
  CDlgNewFeed(const TextService& texts, SharedModel* sites, const GroupList& groups,
              int targetGroup, const QString& presetLink, QWidget* parent = nullptr);
  ~CDlgNewFeed() override;

  std::string title() const { return m_title; }
  std::string link() const { return m_link; }
  // Whether OK's search for the site's feeds is running.
  bool IsSearching() const { return m_searching; }

 protected:
  CDlgNewFeed(const TextService& texts, SharedModel* sites, const QString& presetLink,
              QWidget* parent);

  // The feed check with the title and link taken over; 0 or a message number.
  virtual int CheckFeed(FeedDialogInput input) const;

  int TakeInput() override;
  void OnOpen() override;
  void changeEvent(QEvent* event) override;

 private:
  void FillLink();
  // Runs `work` on the search thread; what it returns comes back to `then` on this thread, unless
  // the dialog was answered meanwhile.
  template <typename Result, typename Work, typename Then>
  void Search(const std::string& address, Work work, Then then);
  void StopSearch();
  void ShowSearching(bool searching, const std::string& address);
  void OnFeedsFound(const std::string& address, const Discovery& found);
  void OnTitleFound(const FoundFeed& feed, const FoundFeedTitle& title);
  // The search is over: the checks decide.
  void ConcludeWith(const std::string& link, bool found);
  void ShowText(const std::string& text);

  SharedModel* m_sites = nullptr;
  GroupList m_groups;
  int m_targetGroup = -1;
  QLineEdit* m_titleEdit = nullptr;
  QLineEdit* m_linkEdit = nullptr;
  QLabel* m_searchStatus = nullptr;
  std::string m_title;
  // The dialog's stored link: set when the dialog opens, at each activation change and at OK.
  std::string m_link;
  // A link the last search found to be a feed: OK on it again needs no search.
  std::string m_foundLink;
  bool m_searching = false;
  std::shared_ptr<std::atomic<bool>> m_cancel;
  std::thread m_search;
};

// The feeds a site announces, each by its title and address, the first one selected. chosen() is
// the index of the one selected when OK closed the dialog.
class CDlgChooseFeed : public InputDialog {
  Q_OBJECT

 public:
  CDlgChooseFeed(const TextService& texts, const std::vector<FoundFeed>& feeds,
                 QWidget* parent = nullptr);

  std::size_t chosen() const { return m_chosen; }

 protected:
  int TakeInput() override;
  void OnOpen() override;

 private:
  QLabel* m_prompt;
  QTreeWidget* m_list;
  std::size_t m_chosen = 0;
};

// A new feed whose group the user picks from the live groups, first one selected. When no live
// group exists the dialog first appends the default group "Meine Feeds" to the model; the caller
// then adds its tree node, whatever the answer.
class CDlgNewFeedGroupSel : public CDlgNewFeed {
  Q_OBJECT

 public:
  CDlgNewFeedGroupSel(const TextService& texts, SharedModel& model, const QString& presetLink,
                      QWidget* parent = nullptr);

  // The ID of the group chosen when OK closed the dialog.
  int chosenGroupId() const { return m_chosenGroupId; }

 protected:
  int CheckFeed(FeedDialogInput input) const override;
  int TakeInput() override;

 private:
  SharedModel& m_model;
  QComboBox* m_groupList = nullptr;
  int m_chosenGroupId = 0;
};

// Page "Allgemein" of the feed properties: title and link.
class CDlgEditFeed1 : public QWidget {
  Q_OBJECT

 public:
  CDlgEditFeed1(const FeedProperties& in, QWidget* parent = nullptr);

  std::string title() const;
  std::string link() const;

 private:
  QLineEdit* m_titleEdit;
  QLineEdit* m_linkEdit;
};

// Page "Authentifizierung" of the feed properties: the HTTP credentials, greyed out while the box
// is unticked but kept and handed back either way.
class CDlgEditFeed2 : public QWidget {
  Q_OBJECT

 public:
  CDlgEditFeed2(const FeedProperties& in, QWidget* parent = nullptr);

  int auth() const;
  std::string user() const;
  std::string pass() const;

 private:
  void EnableCredentials(bool enabled);

  QCheckBox* m_useAuthentication;
  QLabel* m_userLabel;
  QLineEdit* m_userEdit;
  QLabel* m_passLabel;
  QLineEdit* m_passEdit;
};

// The properties of an existing feed on two tabs. OK runs the feed check with the feed's own
// group as target and its own position excluded.
class CDlgEditFeed : public InputDialog {
  Q_OBJECT

 public:
  // `groups` is copied, as for CDlgNewFeed.
  CDlgEditFeed(const TextService& texts, const GroupList& groups, int groupIndex, int feedIndex,
               const FeedProperties& in, QWidget* parent = nullptr);

  // The edited values, taken over at OK.
  FeedProperties properties() const { return m_properties; }

 protected:
  int TakeInput() override;
  void OnOpen() override;

 private:
  GroupList m_groups;
  int m_groupIndex;
  int m_feedIndex;
  QTabWidget* m_tabs;
  CDlgEditFeed1* m_general;
  CDlgEditFeed2* m_authentication;
  FeedProperties m_properties;
};

}  // namespace quillhaven
