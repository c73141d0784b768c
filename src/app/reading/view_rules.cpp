/*
 * Works out what the reading windows show and how large, from plain numbers except for the site
 * link, which reads the model under its lock. For the layout, a stored list height becomes a share
 * of the area, and that share is turned back into pixels when the area changes.
 */
#include "app/reading/view_rules.h"

#include <algorithm>
#include <cmath>

#include "app/pages/browser_rules.h"

namespace quillhaven {

namespace {

constexpr int kSmallestFontPixels = 6;

}  // namespace

ArticleView ChooseArticleView(bool hasDescription, int webDirectly, int forceWeb) {
  return (!hasDescription && webDirectly == 1) || forceWeb == 1 ? ArticleView::kWebPage
                                                                : ArticleView::kItemPage;
}

int ListFontPixelSize(int listSize) {
  return std::max(kSmallestFontPixels, listSize + 3);
}

int TreeFontPixelSize(int treeSize) {
  return std::max(kSmallestFontPixels, treeSize + 5);
}

int DefaultListHeight(int areaHeight) {
  // The division comes first and drops the remainder: 599 gives 59 * 4 = 236, not 239.
  return std::max(0, areaHeight) / 10 * 4;
}

double ListShare(int storedListHeight, int areaHeight) {
  // An area without height has no share, and the division below would fail on zero.
  if (areaHeight <= 0) {
    return 0;
  }
  const int height = storedListHeight > 0 ? storedListHeight : DefaultListHeight(areaHeight);
  return std::min(1.0, static_cast<double>(height) / areaHeight);
}

int ListHeightForShare(int areaHeight, double share) {
  // Adding 0.5 before the floor rounds to the nearest pixel: a share of 0.4 of 599 is 239.6 and
  // gives 240.
  return static_cast<int>(std::floor(std::max(0, areaHeight) * std::clamp(share, 0.0, 1.0) + 0.5));
}

std::string OpenFeedSiteLink(const SharedModel& model, FeedPosition at) {
  const auto m = model.Locked();
  if (!m->openFeed.Is(at.group, at.feed)) {
    return {};
  }
  const std::string& link = m->openFeed.content.channel.link;
  // `link` refers into the open feed, so the returned string is made while the lock is still held.
  return MayOpenAddress(link, AddressOrigin::kOutside) ? link : std::string();
}

}  // namespace quillhaven
