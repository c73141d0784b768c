#pragma once

#include <string>

#include "fetch/failure_reason.h"

namespace quillhaven {

// How refreshing one feed ended.
enum class RefreshKind {
  NotModified,     // the server had nothing new (304)
  Updated,         // read and merged; `newItems` may be 0
  Gone,            // the feed was deleted or moved meanwhile; nothing was done
  DownloadFailed,  // no answer, an answer other than 200 and 304, or not repairable XML
  Unreadable,      // neither RSS, RDF, Atom nor JSON Feed, or an unexpected failure
  SaveFailed,      // the store file could not be written; nothing was changed
  Cancelled,       // the run was aborted during the download
};

struct RefreshOutcome {
  RefreshKind kind = RefreshKind::Unreadable;
  int newItems = 0;
  FailureReason reason;  // why it failed

  // Counts as refreshed in the summary "x of y feeds".
  bool Succeeded() const {
    return kind == RefreshKind::NotModified || kind == RefreshKind::Updated ||
           kind == RefreshKind::Gone;
  }
};

// A short English name of the kind, for the outcome file and the command line.
const char* RefreshKindName(RefreshKind kind);

}  // namespace quillhaven
