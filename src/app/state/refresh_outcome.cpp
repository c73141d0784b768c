/*
 * Names each refresh kind; the outcome file stores these names, so renaming one makes lines saved
 * under the old name unreadable.
 */
#include "app/state/refresh_outcome.h"

namespace quillhaven {

const char* RefreshKindName(RefreshKind kind) {
  switch (kind) {
    case RefreshKind::NotModified:
      return "not modified";
    case RefreshKind::Updated:
      return "updated";
    case RefreshKind::Gone:
      return "gone";
    case RefreshKind::DownloadFailed:
      return "download failed";
    case RefreshKind::Unreadable:
      return "unreadable";
    case RefreshKind::SaveFailed:
      return "save failed";
    case RefreshKind::Cancelled:
      return "cancelled";
  }
  // Reached only by a value outside the enumerators.
  return "unknown";
}

}  // namespace quillhaven
