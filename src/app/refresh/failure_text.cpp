/*
 * Turns the outcome of a failed refresh into text for the user. A refresh kind and a reason code
 * are each mapped to a text number, the lookup the caller passes in supplies the wording, and
 * FailureText joins the two parts. LastFailureText feeds this from the outcome recorded for a
 * feed, and LastFailureNotice puts its result into a sentence. Text number 0 and the empty string
 * both mean that there is nothing to say, and each step hands that on instead of formatting it.
 */
#include "app/refresh/failure_text.h"

#include <optional>
#include <vector>

#include "app/texts/text_format.h"
#include "app/texts/texts.h"

namespace quillhaven {

namespace {

// NotModified, Updated and Gone yield 0, which FailureText takes as "not a failure" and answers
// with an empty string, whatever the reason holds.
int KindText(RefreshKind kind) {
  switch (kind) {
    case RefreshKind::DownloadFailed:
      return kTextFailedDownload;
    case RefreshKind::Unreadable:
      return kTextFailedUnreadable;
    case RefreshKind::SaveFailed:
      return kTextFailedNotSaved;
    case RefreshKind::Cancelled:
      return kTextFailedCancelled;
    case RefreshKind::NotModified:
    case RefreshKind::Updated:
    case RefreshKind::Gone:
      break;
  }
  return 0;
}

// The reason's text and what fills it; 0 for a reason that adds nothing to the kind's text.
struct ReasonText {
  int number = 0;
  std::vector<std::string> values;
};

// The values are listed in the order they are handed to FormatText: for kHostWaits the subject
// comes first, then the number.
ReasonText ReasonTextOf(const FailureReason& reason) {
  const std::string number = std::to_string(reason.number);
  switch (reason.code) {
    case FailureCode::kNone:
    case FailureCode::kCancelled:
    case FailureCode::kAddressMoved:
      return {};
    case FailureCode::kHostWaits:
      return {kTextReasonHostWaits, {reason.subject, number}};
    case FailureCode::kBadAddress:
      return {kTextReasonBadAddress, {}};
    case FailureCode::kHostNotFound:
      return {kTextReasonHostNotFound, {reason.subject}};
    case FailureCode::kProxyNotFound:
      return {kTextReasonProxyNotFound, {}};
    case FailureCode::kConnectFailed:
      return {kTextReasonConnectFailed, {reason.subject}};
    case FailureCode::kProxyConnectFailed:
      return {kTextReasonProxyConnectFailed, {reason.subject}};
    case FailureCode::kTimedOut:
      return {kTextReasonTimedOut, {number}};
    case FailureCode::kTookTooLong:
      return {kTextReasonTookTooLong, {number}};
    case FailureCode::kTooLarge:
      return {kTextReasonTooLarge, {reason.subject}};
    case FailureCode::kSecureChannel:
      return {kTextReasonSecureChannel, {reason.subject}};
    case FailureCode::kTargetFile:
      return {kTextReasonTargetFile, {}};
    case FailureCode::kTransferError:
      return {kTextReasonTransferError, {}};
    case FailureCode::kHttpStatus:
      return {kTextReasonHttpStatus, {number}};
    case FailureCode::kNotXml:
      // Only a positive number counts as a line: 12 selects the text with the line and passes
      // "12", while 0 selects the text without one.
      return reason.number > 0 ? ReasonText{kTextReasonNotXmlAtLine, {number}}
                               : ReasonText{kTextReasonNotXml, {}};
    case FailureCode::kUnknownFormat:
      return {kTextReasonUnknownFormat, {}};
    case FailureCode::kStoreNotWritten:
      return {kTextReasonStoreNotWritten, {}};
    case FailureCode::kUnexpected:
      return {kTextReasonUnexpected, {}};
    case FailureCode::kNotJsonFeed:
      return {kTextReasonNotJsonFeed, {}};
    case FailureCode::kNotJson:
      return {kTextReasonNotJson, {}};
    case FailureCode::kLocalAddress:
      return {kTextReasonLocalAddress, {reason.subject}};
  }
  return {};
}

}  // namespace

std::string FailureText(RefreshKind kind, const FailureReason& reason, const TextLookup& texts) {
  const int kindText = KindText(kind);
  if (kindText == 0) {
    return {};
  }
  // A refresh says what a 410 means for the feed: no scheduled refresh asks again.
  const bool gone = reason.code == FailureCode::kHttpStatus && reason.number == 410;
  // Only this function treats 410 specially: FailureReasonText still gives the plain HTTP status
  // text for it, as it does for 404.
  const std::string why = gone ? texts(kTextReasonGoneForGood) : FailureReasonText(reason, texts);
  // Without a reason, as for kCancelled, the kind's text stands alone rather than in a pattern
  // with an empty second part.
  if (why.empty()) {
    return texts(kindText);
  }
  return FormatText(texts(kTextFailureWithReason), {texts(kindText), why});
}

std::string FailureReasonText(const FailureReason& reason, const TextLookup& texts) {
  const ReasonText why = ReasonTextOf(reason);
  return why.number == 0 ? std::string() : FormatText(texts(why.number), why.values);
}

std::string LastFailureText(const SharedState& state, FeedPosition at, const TextLookup& texts) {
  // The key lookup also guards the indexing below: a position for which KeyAt finds no key returns
  // before it is used as an index.
  const std::optional<FeedKey> key = KeyAt(state.settings.groups, at);
  if (!key) {
    return {};
  }
  const Feed& feed = state.settings.groups[static_cast<std::size_t>(at.group)]
                         .Feeds[static_cast<std::size_t>(at.feed)];
  // The address is passed along with the key, so an outcome recorded under another address is not
  // shown for this feed.
  const FeedOutcomeRecord* last = state.outcomes.Find(*key, feed.Link);
  return last != nullptr && last->Failed() ? FailureText(last->kind, last->reason, texts)
                                           : std::string();
}

std::string LastFailureNotice(const SharedState& state, FeedPosition at, const TextLookup& texts) {
  const std::string failure = LastFailureText(state, at, texts);
  return failure.empty() ? failure : FormatText(texts(kTextFeedNotRefreshed), {failure});
}

}  // namespace quillhaven
