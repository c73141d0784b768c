/*
 * Turns the shared model's feeds and settings into HTML and shows it: articles and feed previews
 * in the browser pane, the welcome page in a text view. Each page method holds the model's lock
 * only while it copies what it needs, then fills a template from those copies once the lock is
 * gone. For a built page in the pane, the picture rules are set before the page itself is handed
 * over. An article or welcome page that cannot be built leaves its view as it was.
 */
#include "ui/article_presenter.h"

#include <tuple>

#include <QPalette>
#include <QTextBrowser>
#include <QTextDocument>

#include "app/look/theme_colours.h"
#include "app/pages/browser_rules.h"
#include "app/pages/web_links.h"
#include "app/pages/welcome_page.h"
#include "app/reading/view_rules.h"
#include "app/refresh/failure_text.h"
#include "app/state/shared_model.h"
#include "app/texts/text_service.h"
#include "platform/desktop_settings.h"
#include "platform/qt_text.h"
#include "ui/browser_addresses.h"
#include "ui/browser_pane.h"

namespace quillhaven {

namespace {

// Shared by the feed pages and the welcome page, so that both derive their colours from the same
// two settings. It takes no lock itself: callers hold the model's lock while the reference is
// read.
PageColours SettingsPageColours(const Settings& settings) {
  return DerivePageColours(RgbFromPacked(settings.ColorBackground),
                           RgbFromPacked(settings.ColorEffect));
}

}  // namespace

// All four references are kept, so the model, the texts and both views must outlive the presenter.
ArticlePresenter::ArticlePresenter(SharedModel& model, const TextService& texts,
                                   CViewRight& browser, QTextBrowser& welcome)
    : m_model(model),
      m_texts(texts),
      m_browser(browser),
      m_welcome(welcome),
      m_templates(model.GetFolders().program) {}

PageContext ArticlePresenter::PageSettings(FeedPosition at, PreviewSettings* preview,
                                           int* webDirectly, int* forceWeb) const {
  PageContext context;
  // Looks texts up when it is called, through this presenter, so the context must not outlive it.
  context.texts = [this](int number) { return m_texts.Text(number); };
  context.attachmentPicture = FromQt(ProgramImageUrl("attachment.svg").toString());
  context.picturePlaceholder = FromQt(ProgramImageUrl("picture-blocked.svg").toString());
  context.remotePictures = DesktopSettings().LoadRemotePictures();
  // Held until the return, so the settings and the feed looked up below belong to one state of the
  // model.
  const auto m = m_model.Locked();
  context.fontFace = m->settings.BrowserFont;
  context.fontSize = m->settings.BrowserSize;
  // Read at every page, so that the page shown after a change of colours has the new ones.
  context.colours = SettingsPageColours(m->settings);
  const Feed* feed = FeedAt(m->settings.groups, at);
  // A position without a feed gets no local pictures.
  context.localPictures = feed != nullptr && MayShowLocalPictures(feed->Link);
  // The three pointers are optional outputs; a caller passes null for what it does not use.
  if (preview != nullptr) {
    *preview = {m->settings.ShowPreview, m->settings.PreviewCount, m->settings.PreviewUnread};
  }
  if (webDirectly != nullptr) {
    *webDirectly = m->settings.WebDirectly;
  }
  if (forceWeb != nullptr) {
    *forceWeb = m->settings.ForceWeb;
  }
  return context;
}

void ArticlePresenter::ShowArticle(FeedPosition at, unsigned itemId) {
  // The item is held by value, so it can be used below without the lock.
  const std::optional<FeedItem> item = FindOpenFeedItem(m_model, at, itemId);
  if (!item) {
    return;
  }
  int webDirectly = 0;
  int forceWeb = 0;
  const PageContext context = PageSettings(at, nullptr, &webDirectly, &forceWeb);
  // A link that may not be opened shows the item's page instead.
  if (ChooseArticleView(!item->description.empty(), webDirectly, forceWeb) ==
          ArticleView::kWebPage &&
      m_browser.OpenAddress(ToQt(item->link), AddressOrigin::kOutside)) {
    return;
  }
  ApplyPictureRules(context);
  // The lock lasts only for this statement; the page is built from the copied channel.
  const FeedChannel channel = m_model.Locked()->openFeed.content.channel;
  const std::string* pageTemplate = m_templates.Find(kArticleTemplate);
  const std::optional<std::string> page = BuildItemPage(
      pageTemplate != nullptr ? *pageTemplate : std::string(), *item, channel, context);
  if (page) {
    m_browser.ShowPage(*page);
  }
}

PreviewAction ArticlePresenter::ShowPreview(FeedPosition at) {
  PreviewSettings preview;
  // This takes and releases the lock by itself, before the block below takes it again.
  const PageContext context = PageSettings(at, &preview, nullptr, nullptr);
  CFeedContent content;
  std::string title;
  std::string notice;
  {
    const auto m = m_model.Locked();
    const Feed* feed = FeedAt(m->settings.groups, at);
    // The content belongs to whichever feed is open, so a request for another position must not
    // pair that content with this feed's title.
    if (feed == nullptr || !m->openFeed.Is(at.group, at.feed)) {
      return PreviewAction::kKeepPage;
    }
    title = feed->Title;
    content = m->openFeed.content;
    // A feed whose last refresh failed says why above its items.
    notice = LastFailureNotice(*m, at, context.texts);
  }
  const std::string* pageTemplate = m_templates.Find(kArticlesTemplate);
  // A missing template is passed on as no value, which the builder can tell from an empty one;
  // ShowArticle passes an empty string instead.
  const PreviewResult result = BuildPreviewPage(
      pageTemplate != nullptr ? std::optional<std::string>(*pageTemplate) : std::nullopt, content,
      title, preview, context, notice);
  // Only the first two actions touch the pane. The action is returned in every case, because
  // selecting the first row is left to the caller.
  switch (result.action) {
    case PreviewAction::kShowPage:
      ApplyPictureRules(context);
      m_browser.ShowPage(result.page);
      break;
    case PreviewAction::kShowBlank:
      m_browser.ShowBlank();
      break;
    case PreviewAction::kSelectFirstRow:
    case PreviewAction::kKeepPage:
      break;
  }
  return result.action;
}

void ArticlePresenter::ApplyPictureRules(const PageContext& context) {
  m_browser.SetRemotePictures(context.remotePictures);
  m_browser.SetLocalPictures(context.localPictures);
}

void ArticlePresenter::ShowBlank() {
  m_browser.ShowBlank();
}

void ArticlePresenter::ShowWelcomePage() {
  // The tuple holds copies, so the lock ends with the lambda and the page is built without it.
  const auto [face, size, colours] = [&] {
    const auto m = m_model.Locked();
    return std::tuple(m->settings.BrowserFont, m->settings.BrowserSize,
                      SettingsPageColours(m->settings));
  }();
  const std::string* pageTemplate = m_templates.Find(kWelcomeTemplate);
  const std::optional<std::string> page = BuildWelcomePage(
      pageTemplate != nullptr ? std::optional<std::string>(*pageTemplate) : std::nullopt,
      [this](int number) { return m_texts.Text(number); }, face, size, colours);
  if (!page) {
    // Without its template the page cannot be made again: it keeps what it showed.
    m_model.GetLog().WriteLog("Welcome page : template missing or unreadable");
    return;
  }
  // The text view draws list bullets in its palette's text colour, not the page's; and its
  // document margin would frame the band, which reaches the edges like the other pages' bands.
  QPalette palette = m_welcome.palette();
  palette.setColor(QPalette::Text, QColor(colours.Text.Red, colours.Text.Green, colours.Text.Blue));
  m_welcome.setPalette(palette);
  m_welcome.setHtml(ToQt(*page));
  m_welcome.document()->setDocumentMargin(0);
}

}  // namespace quillhaven
