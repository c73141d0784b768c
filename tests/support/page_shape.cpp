/*
 * Tests a description in two independent ways. TagReader walks the tags as written with a stack of
 * open elements, while libxml2 parses the markup alone, the page filled with it, and the page with
 * nothing in its place. Two comments wrapped around the insertion survive parsing as nodes, so the
 * description can be cut out of the filled page's tree or skipped in it. OutlineOf turns each tree
 * into indented lines and Compare reports where two outlines part. All findings gather in one list
 * of strings, and DescriptionShapeProblems collects them over the pages that
 * ShippedDescriptionPages loads on first use.
 */
#include "support/page_shape.h"

#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "app/pages/page_template.h"

namespace quillhaven::test {
namespace {

constexpr std::string_view kMarker = "###DESCRIPTION###";
// Comments mark where the description begins and ends: they stand anywhere without changing how
// the elements around them are parsed, and sanitised markup holds none.
constexpr std::string_view kBegin = "description";
// IsMark compares the whole comment, so the begin mark is not mistaken for this longer text that
// starts with the same word.
constexpr std::string_view kEnd = "description end";

// The lists below are this check's own reading of the HTML parsing rules, kept apart from the
// sanitiser's so that the one cannot hide a mistake of the other.
constexpr std::string_view kTableParts = "caption col colgroup tbody td tfoot th thead tr";
constexpr std::string_view kParagraphEnders =
    "address article aside blockquote center dd details dialog dir div dl dt fieldset figcaption "
    "figure footer form h1 h2 h3 h4 h5 h6 header hgroup hr li listing main menu nav ol p "
    "plaintext pre section summary table ul xmp";
constexpr std::string_view kHeadings = "h1 h2 h3 h4 h5 h6";
// Start never puts these on the stack, so they need no end tag, and a written one such as </br> is
// reported.
constexpr std::string_view kVoidElements =
    "area base br col embed hr img input keygen link meta param source track wbr";
// Elements a list item or definition looks through for an open one of its kind.
constexpr std::string_view kLookedThrough =
    "a abbr acronym b bdi bdo big cite code del dfn em font i ins kbd mark nobr q s samp small "
    "span strike strong sub sup time tt u var address div p";

// Frees the whole tree at once: nodes from Find and views from NameOf and ContentOf last only as
// long as their Doc.
struct DocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocDeleter>;

// HTML_PARSE_RECOVER still yields a tree for broken markup, so damage shows up as differing
// outlines rather than as a null Doc.
Doc Parse(const std::string& html) {
  return Doc(htmlReadMemory(
      html.data(), static_cast<int>(html.size()), nullptr, "UTF-8",
      HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
}

bool Among(std::string_view words, std::string_view word) {
  // Blanks on both sides make this a whole-word match: "t" is looked up as " t ", which " td th "
  // does not hold.
  const std::string padded = ' ' + std::string(words) + ' ';
  return !word.empty() && padded.find(' ' + std::string(word) + ' ') != std::string::npos;
}

std::string_view NameOf(const xmlNode* node) {
  return node->name == nullptr ? std::string_view()
                               : std::string_view(reinterpret_cast<const char*>(node->name));
}

std::string_view ContentOf(const xmlNode* node) {
  return node->content == nullptr ? std::string_view()
                                  : std::string_view(reinterpret_cast<const char*>(node->content));
}

bool IsBlank(std::string_view text) {
  return text.find_first_not_of(" \t\n\f\r") == std::string_view::npos;
}

bool IsMark(const xmlNode* node, std::string_view text) {
  return node->type == XML_COMMENT_NODE && ContentOf(node) == text;
}

// Goes depth first in document order: a node, what is below it, then its later siblings. It does
// not climb to the parent, and a null start gives null.
const xmlNode* Find(const xmlNode* node, const std::function<bool(const xmlNode*)>& wanted) {
  for (; node != nullptr; node = node->next) {
    if (wanted(node)) {
      return node;
    }
    if (const xmlNode* found = Find(node->children, wanted)) {
      return found;
    }
  }
  return nullptr;
}

// One line per element, text and mark, indented by depth: adjacent texts make one, blank ones
// are left out. Stops before `stop`; with `skipDescription` what stands between the marks is
// left out.
void Outline(const xmlNode* node, const xmlNode* stop, bool skipDescription, int depth,
             std::vector<std::string>& lines) {
  // Depth is part of the line, so an element that ends up at another level differs even when the
  // order of tags is unchanged.
  const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
  std::string text;
  const auto flushText = [&] {
    if (!IsBlank(text)) {
      lines.push_back(indent + '"' + text + '"');
    }
    text.clear();
  };
  for (; node != nullptr && node != stop; node = node->next) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      text += ContentOf(node);
      continue;
    }
    flushText();
    if (node->type == XML_COMMENT_NODE) {
      lines.push_back(indent + "<!--" + std::string(ContentOf(node)) + "-->");
      if (skipDescription && IsMark(node, kBegin)) {
        // Halts on the node before the end mark, so that the outer loop's step moves on to print
        // that mark. With no end mark among these siblings, the rest of them are skipped.
        while (node->next != nullptr && !IsMark(node->next, kEnd)) {
          node = node->next;
        }
      }
      continue;
    }
    if (node->type != XML_ELEMENT_NODE) {
      continue;
    }
    std::string line = indent + '<' + std::string(NameOf(node));
    for (const xmlAttr* attribute = node->properties; attribute != nullptr;
         attribute = attribute->next) {
      // libxml2 returns a fresh copy here, which the caller has to release with xmlFree.
      xmlChar* value = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(attribute));
      line += ' ' + std::string(reinterpret_cast<const char*>(attribute->name)) + "=\"" +
              (value != nullptr ? reinterpret_cast<const char*>(value) : "") + '"';
      xmlFree(value);
    }
    lines.push_back(line + '>');
    // Children get no `stop`: it is a sibling of the first node, which PageShapeProblems checks
    // before it passes one.
    Outline(node->children, nullptr, skipDescription, depth + 1, lines);
  }
  flushText();
}

std::vector<std::string> OutlineOf(const xmlNode* first, const xmlNode* stop,
                                   bool skipDescription) {
  std::vector<std::string> lines;
  Outline(first, stop, skipDescription, 0, lines);
  return lines;
}

void Compare(const std::vector<std::string>& expected, const std::vector<std::string>& actual,
             std::string_view what, std::vector<std::string>& problems) {
  if (expected == actual) {
    return;
  }
  std::size_t line = 0;
  while (line < expected.size() && line < actual.size() && expected[line] == actual[line]) {
    ++line;
  }
  problems.push_back(std::string(what) + ", line " + std::to_string(line + 1) + ": expected [" +
                     (line < expected.size() ? expected[line] : "end") + "], found [" +
                     (line < actual.size() ? actual[line] : "end") + "]");
}

// What a table part holds; nothing for the elements whose content is flow content.
std::optional<std::string_view> TableContent(std::string_view name) {
  if (name == "table") {
    return "caption col colgroup tbody tfoot thead tr";
  }
  if (name == "thead" || name == "tbody" || name == "tfoot") {
    return "tr";
  }
  if (name == "tr") {
    return "td th";
  }
  if (name == "colgroup") {
    return "col";
  }
  // td, th and caption come here, so text and ordinary elements may stand in them while a bare tr
  // is still refused.
  return std::nullopt;
}

// Reads the markup's tags as written, each end tag closing the element opened last, and notes
// every tag that a browser's parser would not take that way: one that moves content out of a
// table, closes an element it does not name or ends an open paragraph, link, list item or
// heading. libxml2 cannot tell: it does not build tables and paragraphs as browsers do.
class TagReader {
 public:
  // A reader serves one markup only: the problems are moved out and unclosed names stay in m_open.
  std::vector<std::string> Problems(std::string_view markup) {
    std::size_t at = 0;
    while (at < markup.size()) {
      const std::size_t open = markup.find('<', at);
      Text(markup.substr(at, open == std::string_view::npos ? open : open - at));
      if (open == std::string_view::npos) {
        break;
      }
      at = Tag(markup, open);
    }
    for (const std::string& left : m_open) {
      m_problems.push_back("<" + left + "> is never closed");
    }
    return std::move(m_problems);
  }

 private:
  std::string_view Current() const {
    return m_open.empty() ? std::string_view("body") : std::string_view(m_open.back());
  }

  // Whether an element named in `targets` is open, looking from the innermost one outwards
  // through the elements `through` lets pass.
  bool FindsOpen(std::string_view targets,
                 const std::function<bool(std::string_view)>& through) const {
    for (auto open = m_open.rbegin(); open != m_open.rend(); ++open) {
      // The target is tested before `through`, because li is not itself an element that a search
      // for li may pass.
      if (Among(targets, *open)) {
        return true;
      }
      if (!through(*open)) {
        return false;
      }
    }
    return false;
  }

  void Text(std::string_view text) {
    if (!IsBlank(text) && TableContent(Current())) {
      m_problems.push_back("text \"" + std::string(text) + "\" directly in <" +
                           std::string(Current()) + ">");
    }
  }

  // Reads the tag at `open`; returns where the text after it starts.
  std::size_t Tag(std::string_view markup, std::size_t open) {
    if (markup.substr(open).starts_with("<!--")) {
      const std::size_t end = markup.find("-->", open + 4);
      return end == std::string_view::npos ? markup.size() : end + 3;
    }
    const bool endTag = markup.substr(open).starts_with("</");
    std::size_t at = open + (endTag ? 2 : 1);
    std::string name;
    while (at < markup.size() && std::isalnum(static_cast<unsigned char>(markup[at])) != 0) {
      name += static_cast<char>(std::tolower(static_cast<unsigned char>(markup[at++])));
    }
    // A "<" with no name after it, as in "1 < 2", counts as text, and reading goes on right behind
    // it.
    if (name.empty()) {
      Text("<");
      return open + 1;
    }
    // The attributes, where a quoted value may hold ">".
    char quote = 0;
    while (at < markup.size() && (quote != 0 || markup[at] != '>')) {
      if (quote == 0 && (markup[at] == '"' || markup[at] == '\'')) {
        // Only the same kind of quote ends a value: in title="it's > that" neither the apostrophe
        // nor the ">" ends anything.
        quote = markup[at];
      } else if (markup[at] == quote) {
        quote = 0;
      }
      ++at;
    }
    if (endTag) {
      End(name);
    } else {
      // A slash before ">" is passed over with the attributes, so <div/> opens a div that still
      // needs its end tag.
      Start(name);
    }
    return at + 1;
  }

  void Start(const std::string& name) {
    const std::string where = "<" + name + "> in <" + std::string(Current()) + ">";
    const std::optional<std::string_view> tableContent = TableContent(Current());
    // Inside a table element only its listed parts may start; anywhere else no table part may. So
    // <td> is reported both in <table> and in <div>, while <tr> directly in <table> passes.
    if (tableContent ? !Among(*tableContent, name) : Among(kTableParts, name)) {
      m_problems.push_back("table part out of place: " + where);
    }
    // These decide how far a search goes outwards. A cell or caption shields its content, so a
    // link in a td may stand inside an outer link. For list items the search ends at a ul, which
    // makes <li><ul><li> fine, but it passes p, so <li><p><li> is reported.
    const auto notScope = [](std::string_view open) { return !Among("table td th caption", open); };
    const auto notMarker = [](std::string_view open) { return !Among("td th caption", open); };
    const auto lookedThrough = [](std::string_view open) { return Among(kLookedThrough, open); };
    if (Among(kParagraphEnders, name) && FindsOpen("p", notScope)) {
      m_problems.push_back("paragraph ended by " + where);
    }
    if (name == "a" && FindsOpen("a", notMarker)) {
      m_problems.push_back("link in a link: " + where);
    }
    if ((name == "li" && FindsOpen("li", lookedThrough)) ||
        ((name == "dd" || name == "dt") && FindsOpen("dd dt", lookedThrough))) {
      m_problems.push_back("item in an item: " + where);
    }
    // Only the innermost element counts: <h2><h3> is reported here, <h2><em><h3> is not.
    if (Among(kHeadings, name) && Among(kHeadings, Current())) {
      m_problems.push_back("heading in a heading: " + where);
    }
    if (!Among(kVoidElements, name)) {
      m_open.push_back(name);
    }
  }

  void End(const std::string& name) {
    // A mismatch leaves the stack alone. For "<b><i></b></i>" the </b> is reported, </i> closes
    // the i, and b is then reported as never closed.
    if (m_open.empty() || m_open.back() != name) {
      m_problems.push_back("</" + name + "> does not close the open <" + std::string(Current()) +
                           ">");
      return;
    }
    m_open.pop_back();
  }

  // Open elements, outermost first. Views from Current point into it, so they must not be used
  // after a push or pop.
  std::vector<std::string> m_open;
  std::vector<std::string> m_problems;
};

}  // namespace

std::vector<std::string> PageShapeProblems(std::string_view markup, std::string_view page) {
  if (page.find(kMarker) == std::string_view::npos) {
    return {"the page holds no description marker"};
  }
  const std::string begin = "<!--" + std::string(kBegin) + "-->";
  const std::string end = "<!--" + std::string(kEnd) + "-->";
  std::vector<std::string> problems = TagReader().Problems(markup);

  const Doc alone = Parse("<html><body>" + std::string(markup) + "</body></html>");
  const xmlNode* body =
      alone ? Find(alone->children,
                   [](const xmlNode* node) {
                     return node->type == XML_ELEMENT_NODE && NameOf(node) == "body";
                   })
            : nullptr;
  // A missing body gives an empty outline, which Compare then reports against whatever the page
  // holds.
  const std::vector<std::string> expected =
      body != nullptr ? OutlineOf(body->children, nullptr, false) : std::vector<std::string>();

  const Doc filled = Parse(FillTemplate(page, {{kMarker, begin + std::string(markup) + end}}));
  const Doc empty = Parse(FillTemplate(page, {{kMarker, begin + end}}));
  if (!filled || !empty) {
    problems.push_back("the page does not parse");
    return problems;
  }
  const xmlNode* first =
      Find(filled->children, [](const xmlNode* node) { return IsMark(node, kBegin); });
  const xmlNode* last =
      Find(filled->children, [](const xmlNode* node) { return IsMark(node, kEnd); });
  // An unclosed "<!-- x" in the markup, for instance, runs on to the end mark's own "-->" and
  // swallows that mark.
  if (first == nullptr || last == nullptr) {
    // An unclosed <div> takes the end mark inside it, so the parents differ. Outline would then
    // never meet `last` among the siblings of `first`.
    problems.push_back("the description's marks are lost");
  } else if (first->parent != last->parent) {
    problems.push_back("the description ends outside the element it began in");
  } else {
    Compare(expected, OutlineOf(first->next, last, false), "the description in the page", problems);
  }
  // Both outlines keep the two marks and drop what stands between them, so a difference means that
  // the markup changed the page's own elements.
  Compare(OutlineOf(empty->children, nullptr, true), OutlineOf(filled->children, nullptr, true),
          "the page around the description", problems);
  return problems;
}

// A template that cannot be loaded or cut becomes an empty text, which PageShapeProblems reports
// as lacking the marker instead of passing unnoticed.
const std::vector<DescriptionPage>& ShippedDescriptionPages() {
  static const std::vector<DescriptionPage> pages = [] {
    const std::filesystem::path resources = QH_RESOURCES_DIR;
    const std::optional<std::string> preview = LoadTemplate(resources, kArticlesTemplate);
    const std::optional<TemplateBlock> cut =
        preview ? CutBlock(*preview, "###ITEMBEGIN###", "###ITEMEND###") : std::nullopt;
    return std::vector<DescriptionPage>{
        {std::string(kArticleTemplate), LoadTemplate(resources, kArticleTemplate).value_or("")},
        {std::string(kArticlesTemplate),
         cut ? FillTemplate(cut->rest, {{"###ITEMBEGIN###", cut->block}}) : std::string()}};
  }();
  return pages;
}

std::vector<std::string> DescriptionShapeProblems(std::string_view markup) {
  std::vector<std::string> problems;
  for (const DescriptionPage& page : ShippedDescriptionPages()) {
    for (const std::string& problem : PageShapeProblems(markup, page.text)) {
      // Tag problems do not depend on the page and so come once per page; the name tells them
      // apart.
      problems.push_back(page.name + ": " + problem);
    }
  }
  return problems;
}

}  // namespace quillhaven::test
