#pragma once

#include "app/pages/article_pages.h"
#include "app/pages/page_template.h"
#include "app/state/feed_lookup.h"

class QTextBrowser;

namespace quillhaven {

class CViewRight;
class SharedModel;
class TextService;

// Makes the pages the user reads and hands them to the views: an item's page or its web page
// and the feed's preview in the browser pane, the welcome page in its own view. The templates
// are read once.
class ArticlePresenter {
 public:
  ArticlePresenter(SharedModel& model, const TextService& texts, CViewRight& browser,
                   QTextBrowser& welcome);

  // One item of the open feed: its page, or its web page where the settings say so.
  void ShowArticle(FeedPosition at, unsigned itemId);
  // The open feed's preview; kSelectFirstRow asks the list to select its first row instead.
  PreviewAction ShowPreview(FeedPosition at);
  void ShowBlank();
  // Made again from the texts and the browser font; a page that cannot be made keeps the last.
  void ShowWelcomePage();

 private:
  // What page building needs from the settings, read under the lock at this moment.
  // The pictures rule follows the feed at `at`.
  PageContext PageSettings(FeedPosition at, PreviewSettings* preview, int* webDirectly,
                           int* forceWeb) const;
  // Hands the pane the picture rules of the page about to be shown.
  void ApplyPictureRules(const PageContext& context);

  SharedModel& m_model;
  const TextService& m_texts;
  CViewRight& m_browser;
  QTextBrowser& m_welcome;
  PageTemplates m_templates;
};

}  // namespace quillhaven
