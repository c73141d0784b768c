#pragma once

#include "app/subscriptions/feed_assistant.h"

class QWidget;

namespace quillhaven {

class OptionsEffects;
class SharedModel;
class TextService;

// Runs the feed assistant over the window (hidden at a first start) and, when it ends with
// Finish, applies the choices and logs the lists that added nothing. A language chosen in it
// is loaded, remembered and shown at once (through `effects`), even when the assistant is then
// cancelled. True when it finished.
bool RunFeedAssistant(QWidget& window, OptionsEffects& effects, SharedModel& model,
                      TextService& texts, AssistantRun run);

}  // namespace quillhaven
