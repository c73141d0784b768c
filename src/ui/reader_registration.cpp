/*
 * Compares the desktop's handler entries with the running program and carries out the step the
 * startup rules derive from them: nothing, a silent registration or a yes/no question. The first
 * start and the later check share this read, decide and carry-out path. A question asked at first
 * start also sets m_asked, so CheckOnce stays quiet for the rest of the run. Entries that cannot
 * be written end in the log, not in a message to the user.
 */
#include "ui/reader_registration.h"

#include <utility>

#include "app/startup/xdg_entries.h"
#include "app/state/shared_model.h"
#include "app/texts/texts.h"
#include "platform/desktop_settings.h"
#include "platform/messages.h"

namespace quillhaven {

ReaderRegistration::ReaderRegistration(SharedModel& model, const TextService& texts,
                                       std::filesystem::path program)
    : m_model(model), m_texts(texts), m_program(std::move(program)) {}

void ReaderRegistration::FirstStartForUser(QWidget* parent) {
  SettingsStore store = DesktopSettings();
  if (store.FirstStartDone()) {
    return;
  }
  const HandlerState state = ReadHandlerState(XdgPlaces::ForUser(), m_program);
  CarryOut(FirstStartRegistration(state, MayAsk()), parent);
  // Set whatever came of the step, so a declined question or a failed write does not bring the
  // first start back.
  store.SetFirstStartDone();
}

void ReaderRegistration::CheckOnce(QWidget* parent) {
  if (m_asked) {
    return;
  }
  const HandlerState state = ReadHandlerState(XdgPlaces::ForUser(), m_program);
  CarryOut(DefaultReaderCheck(state, MayAsk()), parent);
  // Set even where the step was to do nothing: the desktop's entries are read here once per run,
  // not just asked about once.
  m_asked = true;
}

bool ReaderRegistration::MayAsk() const {
  return m_model.Locked()->settings.AskForDefaultApp == 1;
}

void ReaderRegistration::CarryOut(ReaderRegistrationStep step, QWidget* parent) {
  switch (step) {
    case ReaderRegistrationStep::kAsk:
      Ask(parent);
      break;
    case ReaderRegistrationStep::kRegisterOpml:
      RegisterAndLog(false);
      break;
    case ReaderRegistrationStep::kRegisterBoth:
      RegisterAndLog(true);
      break;
    case ReaderRegistrationStep::kNothing:
      break;
  }
}

void ReaderRegistration::Ask(QWidget* parent) {
  // Set before the question opens, so a CheckOnce that arrives while it stands returns at once.
  m_asked = true;
  if (AskYesNo(parent, m_texts, kTextMsgBecomeDefaultReader)) {
    RegisterAndLog(true);
  }
}

void ReaderRegistration::RegisterAndLog(bool feedLinksToo) {
  const Registration what = feedLinksToo ? Registration::kFeedAndOpml : Registration::kOpml;
  if (!Register(XdgPlaces::ForUser(), m_model.GetFolders().program, m_program, what)) {
    // The next run finds the program unregistered and asks again.
    m_model.GetLog().WriteLog(
        "Desktop : the feed: link and OPML file handlers could not be written");
  }
}

void ReaderRegistration::ApplyAutostartSetting() {
  // Read in a statement of its own, so the model is no longer locked while the entry is written or
  // removed.
  const bool on = m_model.Locked()->settings.AutoStart == 1;
  if (!ApplyAutostart(XdgPlaces::ForUser(), m_model.GetFolders().program, m_program, on)) {
    m_model.GetLog().WriteLog(on ? "Desktop : the autostart entry could not be written"
                                 : "Desktop : the autostart entry could not be removed");
  }
}

}  // namespace quillhaven
