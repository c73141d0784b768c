#pragma once

#include <string>

#include "app/state/feed_lookup.h"

namespace quillhaven {

// What the reading windows decide from the settings and the open feed, apart from the widgets.

// What a selected item shows: its page made from the template, or its link's web page, when
// the item has no description and `WebDirectly` is 1, or `ForceWeb` is 1. A web page that may
// not be opened falls back to the item's page.
enum class ArticleView { kItemPage, kWebPage };
ArticleView ChooseArticleView(bool hasDescription, int webDirectly, int forceWeb);

// The pixel sizes of the fonts a size setting gives: the article list and the group view
// (`ListSize` + 3) and the tree (`TreeSize` + 5), never below 6 pixels.
int ListFontPixelSize(int listSize);
int TreeFontPixelSize(int treeSize);

// The article list's height above the browser pane: the stored `RightViewY`, or when none is
// stored four times a tenth of the area in whole pixels; kept as a share of the area when it is
// resized, never more than all of it.
int DefaultListHeight(int areaHeight);
double ListShare(int storedListHeight, int areaHeight);
int ListHeightForShare(int areaHeight, double share);

// The open feed's own web site, when `at` is the open feed and its channel link may be opened;
// empty otherwise. What enables the feed-site command and what it opens.
std::string OpenFeedSiteLink(const SharedModel& model, FeedPosition at);

}  // namespace quillhaven
