#pragma once

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include "base/text.h"

// An independent look at HTML the way a browser's parser sees it: what in it could run code,
// load a frame or plug-in, send a form or reach a scheme other than the web's and mail's.
namespace quillhaven::test {

struct InertDocDeleter {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};

inline bool IsWebOrMailUrl(std::string_view value) {
  std::string url;
  for (char c : value) {
    if (static_cast<unsigned char>(c) > 0x20u) {
      url += AsciiLower(c);
    }
  }
  const std::size_t colon = url.find(':');
  const std::size_t path = url.find_first_of("/?#");
  if (colon == std::string::npos || (path != std::string::npos && path < colon)) {
    return true;  // relative
  }
  const std::string scheme = url.substr(0, colon);
  // "quillhaven:" serves the program's own pictures, nothing else.
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "quillhaven";
}

inline void CollectProblems(const xmlNode* node, bool stylesAllowed,
                            std::vector<std::string>& problems) {
  static constexpr std::array<std::string_view, 18> kActive = {
      "script", "iframe",   "frame",  "frameset", "object", "embed", "applet", "form", "input",
      "button", "textarea", "select", "link",     "meta",   "base",  "svg",    "math", "style"};
  static constexpr std::array<std::string_view, 8> kUrlAttributes = {
      "href", "src", "cite", "action", "formaction", "background", "poster", "data"};
  for (; node != nullptr; node = node->next) {
    if (node->type != XML_ELEMENT_NODE) {
      continue;
    }
    const std::string name = reinterpret_cast<const char*>(node->name);
    const bool pageOwn = stylesAllowed && (name == "style" || name == "meta");
    if (!pageOwn && std::find(kActive.begin(), kActive.end(), name) != kActive.end()) {
      problems.push_back("element " + name);
    }
    for (const xmlAttr* a = node->properties; a != nullptr; a = a->next) {
      const std::string attribute = AsciiLower(reinterpret_cast<const char*>(a->name));
      xmlChar* raw = xmlNodeGetContent(reinterpret_cast<const xmlNode*>(a));
      const std::string value = raw ? reinterpret_cast<const char*>(raw) : "";
      xmlFree(raw);
      if (attribute.starts_with("on")) {
        problems.push_back("handler " + attribute + " on " + name);
      }
      if (attribute == "style" && !(stylesAllowed && name == "body")) {
        problems.push_back("style attribute on " + name);
      }
      if (std::find(kUrlAttributes.begin(), kUrlAttributes.end(), attribute) !=
              kUrlAttributes.end() &&
          !IsWebOrMailUrl(value)) {
        problems.push_back(attribute + "=" + value + " on " + name);
      }
    }
    CollectProblems(node->children, stylesAllowed, problems);
  }
}

// Everything in the HTML that is not inert; empty when all is well. Generated pages carry their
// own style elements and a body style, which `stylesAllowed` lets pass.
inline std::vector<std::string> InertProblems(std::string_view html, bool stylesAllowed = false) {
  const std::string text(html);
  std::unique_ptr<xmlDoc, InertDocDeleter> doc(htmlReadMemory(
      text.data(), static_cast<int>(text.size()), nullptr, "UTF-8",
      HTML_PARSE_NONET | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_RECOVER));
  std::vector<std::string> problems;
  if (doc) {
    CollectProblems(doc->children, stylesAllowed, problems);
  }
  return problems;
}

}  // namespace quillhaven::test
