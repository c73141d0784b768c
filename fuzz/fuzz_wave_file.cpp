// A sound file of any bytes, opened as RIFF WAVE. A usable one must hand out exactly the data it
// announced, never more than the file holds, and the stream over it must end.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/notify/sound_stream.h"
#include "app/notify/wave_file.h"
#include "fuzz_support.h"

using namespace quillhaven;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto path = fuzz::ScratchFolder() / "input.wav";
  fuzz::WriteBytes(path, data, size);
  auto reader = std::make_unique<WaveFile>();
  if (reader->Open(path) != WaveOpenStatus::Usable) {
    return 0;
  }
  const std::uint64_t announced = reader->Remaining();
  if (announced > size) {
    std::fprintf(stderr, "%llu data bytes announced in a file of %zu\n",
                 static_cast<unsigned long long>(announced), size);
    std::abort();
  }
  // A block alignment of 0 makes no buffer at all and an absurd one buffers that would be the
  // test; the player streams neither (neither is plain PCM).
  const std::size_t bufferBytes = BufferBytes(reader->Format());
  if (bufferBytes == 0 || bufferBytes > (std::size_t{1} << 20)) {
    return 0;
  }
  const std::uint64_t expected = announced + QueueBytes(reader->Format());
  SoundStream stream(std::move(reader));
  std::vector<char> piece(997);
  std::uint64_t pulled = 0;
  for (std::uint64_t pulls = 0; !stream.AtEnd(); ++pulls) {
    const std::size_t got = stream.Pull(piece);
    pulled += got;
    if (got == 0 || pulls > expected) {
      std::fprintf(stderr, "the stream stalled or ran on after %llu bytes\n",
                   static_cast<unsigned long long>(pulled));
      std::abort();
    }
  }
  if (pulled != expected) {
    std::fprintf(stderr, "%llu bytes pulled, %llu expected\n",
                 static_cast<unsigned long long>(pulled),
                 static_cast<unsigned long long>(expected));
    std::abort();
  }
  return 0;
}
