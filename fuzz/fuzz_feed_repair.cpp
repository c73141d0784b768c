// The repair a broken feed goes through: the mending that loses nothing, then the plain load or
// the recovering one, then the readers. The mending keeps its promises for any input (no line
// break touched, growth bounded, well-formed UTF-8 out of a UTF-8 document), and whatever the
// repair lets through must survive being stored and read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "base/utf8.h"
#include "feeds/xml_document.h"
#include "fetch/lossless_repair.h"
#include "fuzz_support.h"

using namespace quillhaven;

namespace {

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void CheckMending(std::string_view input, const MendedDocument& mended) {
  if (!mended.Changed() && mended.bytes != input) {
    Fail("the document changed although nothing was mended");
  }
  if (std::count(input.begin(), input.end(), '\n') !=
      std::count(mended.bytes.begin(), mended.bytes.end(), '\n')) {
    Fail("the mending moved a line break");
  }
  // A wrong byte becomes U+FFFD (three bytes), then escaping may at most double the text.
  if (mended.bytes.size() > 6 * input.size() + 4096) {
    Fail("the mending grew the document without bound");
  }
  if (mended.encodingMended && !IsUtf8(mended.bytes)) {
    Fail("a document mended as UTF-8 is still no UTF-8");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  const MendedDocument mended = MendLosslessly(input);
  CheckMending(input, mended);

  XmlDocument document;
  if (!document.LoadMemory(mended.bytes) && !document.LoadMemoryRecovering(mended.bytes)) {
    return 0;
  }
  fuzz::ClearScratchFolder();
  const Log log(fuzz::ScratchFolder());
  for (const CFeedContent& content : fuzz::ReadWithEveryReader(document, log)) {
    fuzz::CheckStoreRoundTrip(content, log);
  }
  return 0;
}
