// What the reading windows decide without a display: which page an item shows, font sizes, the
// list's height, the feed's own site.
#include "app/reading/view_rules.h"

#include <gtest/gtest.h>

#include "base/folders.h"

namespace quillhaven {
namespace {

TEST(ViewRules, AnItemShowsItsWebPageOnlyWhenTheSettingsSaySo) {
  const struct {
    bool hasDescription;
    int webDirectly;
    int forceWeb;
    ArticleView view;
  } cases[] = {
      {true, 0, 0, ArticleView::kItemPage}, {false, 0, 0, ArticleView::kItemPage},
      {false, 1, 0, ArticleView::kWebPage}, {true, 1, 0, ArticleView::kItemPage},
      {true, 0, 1, ArticleView::kWebPage},  {false, 2, 0, ArticleView::kItemPage},
      {true, 1, 2, ArticleView::kItemPage},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ChooseArticleView(c.hasDescription, c.webDirectly, c.forceWeb), c.view)
        << c.hasDescription << c.webDirectly << c.forceWeb;
  }
}

TEST(ViewRules, FontSizesAndTheListsHeight) {
  EXPECT_EQ(ListFontPixelSize(8), 11);
  EXPECT_EQ(TreeFontPixelSize(8), 13);
  // Sizes too small to read end at 6 pixels instead of going to zero or below.
  EXPECT_EQ(ListFontPixelSize(-20), 6) << "a hand-edited size never makes text vanish";
  EXPECT_EQ(TreeFontPixelSize(0), 6);

  EXPECT_EQ(DefaultListHeight(600), 240);
  // 599 / 10 is 59 in whole pixels, and 59 * 4 is 236; multiplying first would give 239.
  EXPECT_EQ(DefaultListHeight(599), 236) << "a tenth in whole pixels, four times";
  // A height of 0 yields the default share of 0.4. A list taller than the window is held at 1.0,
  // and a window without height gives 0.0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(ListShare(0, 600), 0.4);
  EXPECT_DOUBLE_EQ(ListShare(300, 600), 0.5);
  EXPECT_DOUBLE_EQ(ListShare(900, 600), 1.0);
  EXPECT_DOUBLE_EQ(ListShare(100, 0), 0.0);
  EXPECT_EQ(ListHeightForShare(600, 0.4), 240);
  EXPECT_EQ(ListHeightForShare(1000, ListShare(240, 600)), 400) << "the share stays on resize";
  EXPECT_EQ(ListHeightForShare(-5, 0.5), 0);
}

TEST(ViewRules, TheFeedsSiteIsItsChannelLinkWhileOpenAndOpenable) {
  SharedModel model(Folders{});
  {
    auto m = model.Locked();
    m->openFeed.groupIndex = 0;
    m->openFeed.feedIndex = 1;
    m->openFeed.content.channel.link = "https://site.example/";
  }
  // Group and feed index must both match the open feed.
  EXPECT_EQ(OpenFeedSiteLink(model, {0, 1}), "https://site.example/");
  EXPECT_EQ(OpenFeedSiteLink(model, {0, 0}), "") << "another feed is not open";
  // The link comes out of the feed's document, so a script, a local file, a relative path or
  // nothing at all gives no site.
  for (const char* link : {"javascript:alert(1)", "file:///etc/passwd", "/relative", ""}) {
    model.Locked()->openFeed.content.channel.link = link;
    EXPECT_EQ(OpenFeedSiteLink(model, {0, 1}), "") << link;
  }
}

}  // namespace
}  // namespace quillhaven
