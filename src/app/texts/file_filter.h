#pragma once

#include <string>
#include <string_view>

namespace quillhaven {

// A file dialog's filter text as the language files write it ("Name (*.a)|*.a|All (*.*)|*.*||":
// pairs of a description and its patterns, ";" between patterns) in the toolkit's form
// ("Name (*.a);;All (*.*)"): the toolkit filters by the patterns in the description's brackets, so
// they are written there from the pattern part. An incomplete pair is dropped.
std::string FileDialogFilter(std::string_view filter);

}  // namespace quillhaven
