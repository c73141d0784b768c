#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QTreeView>

#include "app/search/search_results.h"

class QTimer;
class QToolBar;

namespace quillhaven {

class OpenFeedController;
class SearchRunner;
class SharedModel;
class TextService;

// What the search field asks of the window around it.
class SearchHost {
 public:
  virtual ~SearchHost() = default;
  // The results take the article list's place, in the article area.
  virtual void ShowSearchResults() = 0;
  // A hit was opened in its feed: its count and its page follow.
  virtual void SearchResultOpened(const OpenedResult& opened, unsigned itemId) = 0;
  // The search ended: the article list and the view shown before come back; `feedOpened`: a hit
  // opened another feed, so the one the tree names is shown again.
  virtual void SearchEnded(bool feedOpened) = 0;
  virtual void ShowSearchStatus(const std::string& text) = 0;
};

// The hits as rows: which feed, when, what.
class SearchResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit SearchResultsModel(const TextService& texts, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  void SetRows(std::vector<SearchRow> rows);
  const std::vector<SearchRow>& Rows() const { return m_rows; }
  void Retext();

 private:
  const TextService& m_texts;
  std::vector<SearchRow> m_rows;
};

// The search field in the main toolbar and its results list: what is typed is searched a moment
// later off the window's thread; a hit chosen opens in its feed; Escape or an empty field ends the
// search.
class SearchPanel : public QObject {
  Q_OBJECT

 public:
  SearchPanel(SharedModel& model, const TextService& texts, OpenFeedController& openFeed,
              SearchHost& host, QObject* parent = nullptr);
  ~SearchPanel() override;

  // Puts the field at the right end of the toolbar.
  void PlaceField(QToolBar* toolbar);
  QLineEdit* Field() const { return m_field; }
  QTreeView* View() const { return m_view; }
  bool Active() const { return m_active; }

  // The command: the keyboard goes to the field, its text selected; the index catches up meanwhile.
  void Activate();
  // Ends the search without bringing back what was shown (the tree shows something else now).
  void Dismiss();
  // Ends the search as Escape does: what was shown before comes back.
  void End();
  // A refresh ended: the index reads the store files it wrote in the background, and the hits
  // shown are searched again.
  void AfterRefresh(bool newItems);
  void Retext();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Ask();
  void Answered(std::uint64_t ticket, const SearchResults& results);
  void OpenSelected();
  void ChooseFirstHit();
  // Clears the field and the rows; whether a hit had opened a feed.
  bool Reset();

  SharedModel& m_model;
  const TextService& m_texts;
  OpenFeedController& m_openFeed;
  SearchHost& m_host;
  // Owned by the toolbar and the article area once placed.
  QPointer<QLineEdit> m_field;
  QPointer<QTreeView> m_view;
  SearchResultsModel* m_rows = nullptr;
  QTimer* m_wait = nullptr;
  std::unique_ptr<SearchRunner> m_runner;
  std::uint64_t m_asked = 0;  // the ticket whose answer is awaited
  bool m_active = false;      // the results are shown
  bool m_feedOpened = false;  // a hit opened its feed since the search began
  bool m_opening = false;
  bool m_openFirst = false;  // Enter was pressed before the answer came: it opens the first hit
};

}  // namespace quillhaven
