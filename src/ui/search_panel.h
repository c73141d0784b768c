#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <QLineEdit>
#include <QObject>
#include <QPointer>

#include "app/commands/command_registry.h"
#include "app/search/search_results.h"

class QTimer;
class QToolBar;

namespace quillhaven {

class ItemListPanel;
class SearchRunner;
class SharedModel;
class TextService;

// The search field in the main toolbar: what is typed is searched a moment later off the
// window's thread, and the hits are shown in the list across feeds; Enter or the arrow down go to
// the first hit; Escape or an empty field ends the search.
class SearchPanel : public QObject {
  Q_OBJECT

 public:
  SearchPanel(SharedModel& model, const TextService& texts, ItemListPanel& hits,
              QObject* parent = nullptr);
  ~SearchPanel() override;

  // The search command.
  void RegisterCommands(CommandRegistry& registry);

  // Puts the field at the right end of the toolbar.
  void PlaceField(QToolBar* toolbar);
  QLineEdit* Field() const { return m_field; }

  // The command: the toolbar shows, the keyboard goes to the field, its text selected; the index
  // catches up meanwhile.
  void Activate();
  // Ends the search as Escape does: what was shown before comes back.
  void End();
  // A refresh ended: the index reads the store files it wrote in the background, and the hits
  // shown are searched again.
  void AfterRefresh(bool newItems);
  void Retext();

 signals:
  // What the search found, or why it found nothing, for the status line.
  void StatusText(const std::string& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Ask();
  void Answered(std::uint64_t ticket, const SearchResults& results);
  // Forgets what was asked and clears the field.
  void ResetQuestion();

  const TextService& m_texts;
  ItemListPanel& m_hits;
  // Owned by the toolbar once placed.
  QPointer<QLineEdit> m_field;
  QPointer<QToolBar> m_toolbar;
  QTimer* m_wait = nullptr;
  std::unique_ptr<SearchRunner> m_runner;
  std::uint64_t m_asked = 0;  // the ticket whose answer is awaited
  bool m_openFirst = false;   // Enter was pressed before the answer came: it opens the first hit
};

}  // namespace quillhaven
