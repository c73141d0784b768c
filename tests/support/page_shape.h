#pragma once

#include <string>
#include <string_view>
#include <vector>

// Whether sanitised markup keeps its shape where the page templates put it. libxml2's HTML parser
// reads the markup alone and in the description's place of a page, and both trees must agree,
// with the page's own elements all where the template has them. libxml2 does not build tables
// and paragraphs the way a browser's parser does, so the tags as written must also be ones a
// browser takes as they stand: balanced, table parts in their own table part, no block in a
// paragraph, no link in a link, no list item or heading in one of its kind.
namespace quillhaven::test {

// Everything that keeps the markup from standing as written in the page, which holds the marker
// "###DESCRIPTION###" once; empty when all is well.
std::vector<std::string> PageShapeProblems(std::string_view markup, std::string_view page);

// The shipped item page and the shipped preview page with one item block, each still holding
// the description's marker.
struct DescriptionPage {
  std::string name;
  std::string text;
};
const std::vector<DescriptionPage>& ShippedDescriptionPages();

// PageShapeProblems over every shipped page.
std::vector<std::string> DescriptionShapeProblems(std::string_view markup);

}  // namespace quillhaven::test
