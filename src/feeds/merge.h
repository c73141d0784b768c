#pragma once

#include <cstddef>

#include "feeds/feed_model.h"

namespace quillhaven {

// Inserts the fetched items that the target does not know yet at its top, in their fetched order,
// and returns how many. An item is known when a stored one has the same guid, or a title that
// contains the fetched title and the same description (both compared without surrounding white
// space). An inserted item whose ID a stored item has gets a fresh one: the article list finds
// rows by ID.
std::size_t MergeNewItems(CFeedContent& target, const CFeedContent& fetched);

}  // namespace quillhaven
