/*
 * Pins how feed: links are recognised and turned into http addresses, with one test per function.
 */
#include "app/subscriptions/feed_link.h"

#include <gtest/gtest.h>

namespace quillhaven {
namespace {

TEST(FeedLinkAddress, TakesOutEveryFeedSchemeBeforeAddingHttp) {
  EXPECT_EQ(FeedLinkAddress("feed:feed://server/rss.xml"), "http://server/rss.xml");
  EXPECT_EQ(FeedLinkAddress("feed:"), "http://");
  EXPECT_EQ(FeedLinkAddress("feed:httpserver/x"), "http://httpserver/x");
}

TEST(IsFeedLink, TakesTheSchemeInAnyLetterCaseAtTheStartOnly) {
  EXPECT_TRUE(IsFeedLink("FEED://server/rss.xml"));
  EXPECT_TRUE(IsFeedLink("feed:https://server/rss.xml"));
  EXPECT_FALSE(IsFeedLink(" feed://server/rss.xml"));
  EXPECT_FALSE(IsFeedLink("http://server/feed:"));
}

}  // namespace
}  // namespace quillhaven
