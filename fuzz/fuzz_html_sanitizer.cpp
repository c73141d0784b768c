// A feed description through the sanitiser. Whatever comes in, what comes out is well-formed
// UTF-8 with nothing active in it and keeps its shape in the description's place of the shipped
// pages: it cannot close or leave the page's elements.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/pages/html_sanitizer.h"
#include "app/pages/inert_html.h"
#include "base/utf8.h"
#include "fuzz_support.h"
#include "support/page_shape.h"

using namespace quillhaven;

namespace {

void Fail(const char* what, const std::string& out, const std::vector<std::string>& problems) {
  std::fprintf(stderr, "%s\n%s\n", what, out.c_str());
  for (const std::string& problem : problems) {
    std::fprintf(stderr, "  %s\n", problem.c_str());
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte picks the options, so that resolving and placeholder pictures are fuzzed too.
  SanitizeOptions options;
  if (size > 0) {
    options.baseUrl = (data[0] & 1u) != 0 ? "http://h.example/a/b.html?q=1#f" : "";
    options.remotePictures = (data[0] & 2u) == 0;
    options.picturePlaceholder =
        (data[0] & 4u) != 0 ? "quillhaven:/images/picture-blocked.svg" : "";
  }
  const std::string out = SanitizeHtml(fuzz::AsText(data, size), options);
  if (!IsUtf8(out)) {
    Fail("the markup is no UTF-8", out, {});
  }
  if (const std::vector<std::string> problems = test::InertProblems(out); !problems.empty()) {
    Fail("the markup is not inert", out, problems);
  }
  if (const std::vector<std::string> problems = test::DescriptionShapeProblems(out);
      !problems.empty()) {
    Fail("the markup does not keep its shape in the pages", out, problems);
  }
  return 0;
}
