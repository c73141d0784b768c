/*
 * Opens the options dialog and applies single kinds of settings to the running window: scheduler,
 * autostart, language, fonts, colours, and the choices kept in the desktop settings. ShowOptions
 * hands the window itself to the edit object, and the other methods pass a change on to the part
 * that has to show or obey it. Changes that affect the displayed page end with the page being
 * shown again, and starting or stopping the scheduler ends with an update of the actions.
 */
#include <QApplication>

#include "app/look/colour.h"
#include "app/refresh/refresh_worker.h"
#include "app/state/shared_model.h"
#include "dialogs/colour_picker.h"
#include "dialogs/options_dialog.h"
#include "platform/desktop_settings.h"
#include "platform/sound_output.h"
#include "platform/theme.h"
#include "ui/article_presenter.h"
#include "ui/browser_pane.h"
#include "ui/command_actions.h"
#include "ui/group_view.h"
#include "ui/item_list_panel.h"
#include "ui/main_window.h"
#include "ui/reader_registration.h"

namespace quillhaven {

void CMainFrame::ShowOptions() {
  // These locals are destroyed in reverse order, so the dialog is gone before the parts and the
  // edit object it was given.
  OptionsEdit edit(m_model, m_texts, *this, m_model.GetFolders().program);
  OptionsPageParts parts{
      .edit = edit,
      .texts = m_texts,
      .playSound = [this](const std::string& path) { PlaySoundFile(path); },
      .pickColour =
          [](QWidget* parent, const QColor& initial, const QString& title) {
            // No pick becomes a default QColor, whose isValid() is false, so the caller can tell
            // it from a chosen black.
            return PickColourInSkinnedFrame(parent, initial, title).value_or(QColor());
          },
      .darkDesktop = DesktopPaletteIsDark(),
      .languageChanged = {},
  };
  OptionsDialog dialog(parts, this);
  dialog.exec();
  // The configuration is written at the next save point; the window's own state is kept now.
  m_actions->Update();
}

bool CMainFrame::SchedulerRunning() const {
  return m_scheduler.IsRunning();
}

void CMainFrame::StartScheduler() {
  m_scheduler.Start();
  m_actions->Update();
}

void CMainFrame::StopScheduler() {
  m_scheduler.Stop();
  m_actions->Update();
}

void CMainFrame::ApplyAutostart() {
  m_registration->ApplyAutostartSetting();
}

void CMainFrame::LanguageSwitched(const std::string& fileName) {
  DesktopSettings().SetLanguage(fileName);
  RetextAll();
  RedisplayPage();
}

void CMainFrame::ApplyTreeFont() {
  m_tree->ApplyTreeFont();
}

void CMainFrame::ApplyListFonts() {
  m_groupView->ApplyGroupViewFont();
  m_list->ApplyListFont();
  // The item list copies m_list's font, so this has to follow ApplyListFont.
  m_itemList->View()->setFont(m_list->font());
}

void CMainFrame::ApplyBrowserFont() {
  RedisplayPage();
  m_presenter->ShowWelcomePage();
}

void CMainFrame::ApplyColours(Rgb background, Rgb effect) {
  ApplyThemeColours(background, effect, this);
  // The pages take their colours from the same two.
  RedisplayPage();
  m_presenter->ShowWelcomePage();
}

void CMainFrame::FeedsCleaned(const FeedsChanged& changed) {
  LogFeedsChanged(m_model, changed, "Clean");
  m_tree->RebuildTree();
  ShowOpenFeedAgain();
}

void CMainFrame::HistoryPruned() {
  m_browser->RefillAddressList();
}

DesktopChoices CMainFrame::ReadDesktopChoices() const {
  return StoredDesktopChoices(DesktopSettings());
}

void CMainFrame::StoreDesktopChoices(const DesktopChoices& choices) {
  SettingsStore store = DesktopSettings();
  WriteDesktopChoices(store, choices);
  // The job count also goes to the worker at once, besides being written to the store.
  m_worker.SetJobs(choices.RefreshJobs);
}

}  // namespace quillhaven
