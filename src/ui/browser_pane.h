#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QPoint>
#include <QString>
#include <QUrl>
#include <QWidget>

#include "app/commands/command_registry.h"
#include "app/pages/browser_rules.h"

class QAction;
class QComboBox;
class QLabel;
class QPrinter;
class QToolBar;
class QVBoxLayout;

namespace quillhaven {

class BrowserEngineView;
class SharedModel;
class TextService;

// The browser pane: its toolbar "IE Bar" with the address box (the window adds the browser
// commands' buttons from its command table before it), and the web view below. The web engine
// starts only when the pane first shows a page.
class CViewRight : public QWidget {
  Q_OBJECT

 public:
  // The history and the window settings come from the model, the folders too: the cache folder
  // takes the page handed to the outside browser, the program folder's Data/Images holds the
  // pictures generated pages may show. `setStatusText` receives the page's status texts.
  CViewRight(SharedModel& model, const TextService& texts,
             std::function<void(const std::string&)> setStatusText, QWidget* parent = nullptr);
  ~CViewRight() override;

  // Navigates to the address when its origin may open it (see MayOpenAddress): a feed's
  // address only when it is absolute http or https, a typed one also to other schemes but
  // never to script or data. False, and the pane left as it is, when refused.
  bool OpenAddress(const QString& address, AddressOrigin origin);
  // Puts the address into the address box and, with `add`, at the front of the browser history
  // unless the box's list already holds it (in any letter case) or the history may not keep it.
  void ShowAddress(const QString& address, bool add);
  // Fills the address box's list again from the browser history, in its order.
  void RefillAddressList();
  // Whether generated pages load their pictures from the web (the user's setting).
  void SetRemotePictures(bool on);
  // Off for the pages of a feed from out there: none of their pictures from the user's network.
  void SetLocalPictures(bool on);
  // Shows a page the program made, with script and local files shut off.
  void ShowPage(const std::string& html);
  void ShowBlank();

  // Pages the shown page down, unless its end is in view already or no page shows; `done` hears
  // whether it did, now or once the page answers.
  void ScrollPageDown(std::function<void(bool scrolled)> done);

  // The browser commands: back, forward, stop, reload, home, search, print and the page in the
  // system's browser.
  void RegisterCommands(CommandRegistry& registry);

  void Back();
  void Forward();
  void Stop();
  void Reload();
  void Home();
  void Search();
  // The system print dialog, then the page to the chosen printer.
  void Print();
  // The page that finished loading last, in the system's browser; nothing before the first one.
  void OpenExternal();

  // The address of the last page that finished loading; empty before.
  QString CurrentAddress() const { return m_currentAddress; }
  // The link under the pointer as last kept; empty when none or not a web or script link.
  QString RememberedLinkText() const { return m_rememberedLink; }
  void RetextToolbar();
  // The pages of the home and search buttons; at first the maker's site and a search engine.
  void SetStartPages(const QString& home, const QString& search);

  QToolBar* Toolbar() const { return m_toolbar; }
  QComboBox* AddressBox() const { return m_addressBox; }
  // The web view, or nullptr while the engine has not started.
  // The engine's web view once the first page was asked for, else nullptr.
  QWidget* View() const { return m_view; }

 signals:
  // A page finished loading: what the browser commands may do has changed.
  void PageLoaded();
  // The engine's view was made, with the first page.
  void ViewMade(QWidget* view);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The engine's view, made with the first page; nullptr when the engine cannot be loaded.
  BrowserEngineView* EnsureView();
  // Runs `action` on the engine's view. Before the first page the engine starts a moment later,
  // once the window has painted what the user's choice changed: starting it takes longer than
  // anything else a choice does. Of the actions asked for meanwhile, the last one runs.
  void WithView(std::function<void(BrowserEngineView&)> action);
  void Load(const QUrl& url);
  // Return in the address box: navigate, and remember what was typed.
  void OpenTypedAddress();
  void KeepWindowActive();
  void DocumentComplete(const QUrl& url);
  void StatusTextChange(const QString& text);
  void NewWindowRequested(const QUrl& requested, const UserSign& sign);
  // A mail link, to the desktop when the user asked for it.
  void HandOver(const QUrl& url, const UserSign& sign);
  // A page's own attempt at a window or a hand-over, refused; said in the log once per page.
  void NoteDropped(const QUrl& url);

  SharedModel& m_model;
  const TextService& m_texts;
  std::function<void(const std::string&)> m_setStatusText;
  QString m_homePage;
  QString m_searchPage;

  QVBoxLayout* m_layout = nullptr;
  QToolBar* m_toolbar = nullptr;
  QLabel* m_addressLabel = nullptr;
  QComboBox* m_addressBox = nullptr;
  QWidget* m_placeholder = nullptr;

  std::unique_ptr<BrowserEngineView> m_engine;
  std::function<void(BrowserEngineView&)> m_waitingAction;
  QWidget* m_view = nullptr;
  // Where the pointer was when the view was made or the pointer last left it: an Enter with the
  // pointer still there is the page appearing under it, not the user moving onto the page.
  QPoint m_pointerAtRest;
  // The user's picture setting, held from the start; the engine gets it with its first page.
  bool m_remotePictures = true;
  bool m_localPictures = true;
  // Whether the page shown has tried already (see NoteDropped).
  bool m_droppedNoted = false;
  std::unique_ptr<QPrinter> m_printer;

  QElapsedTimer m_engineStart;
  std::string m_pageHtml;
  QString m_currentAddress;
  QString m_rememberedLink;
  // The page file written for the outside browser; removed with the pane.
  std::filesystem::path m_writtenPage;
};

}  // namespace quillhaven
