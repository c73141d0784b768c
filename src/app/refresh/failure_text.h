#pragma once

#include <functional>
#include <string>

#include "app/state/refresh_outcome.h"
#include "app/state/shared_model.h"
#include "feeds/feed_key.h"

namespace quillhaven {

// Looks a text up by its number (the language service, with the German default).
using TextLookup = std::function<std::string(int textNumber)>;

// What the user reads of a failed refresh, in the active language: the kind of failure and, when
// known, its reason, such as "Download fehlgeschlagen (HTTP 404)". Empty for an outcome that did
// not fail.
std::string FailureText(RefreshKind kind, const FailureReason& reason, const TextLookup& texts);

// The reason alone, such as "HTTP 404"; empty for a reason that adds nothing.
std::string FailureReasonText(const FailureReason& reason, const TextLookup& texts);

// The failure text of the last refresh of the feed at that position, when it failed; empty
// otherwise. The caller holds the lock.
std::string LastFailureText(const SharedState& state, FeedPosition at, const TextLookup& texts);
// The same as a sentence for the feed's page; empty when its last refresh did not fail.
std::string LastFailureNotice(const SharedState& state, FeedPosition at, const TextLookup& texts);

}  // namespace quillhaven
