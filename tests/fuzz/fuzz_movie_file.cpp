// Reads arbitrary bytes as a movie file and inflates its frames: every count and size
// must be checked against the file, and a frame must inflate to exactly its size or be
// refused, never written past.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/gui/movie/Kovan_MovieFile.h"

namespace {

// Enough frames to reach every path; more only repeat them.
constexpr uint32_t kFramesDecoded = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_MovieFile file;
  std::string error;
  if (!file.Parse(std::vector<uint8_t>(data, data + size), &error)) return 0;
  std::vector<uint32_t> pixels(static_cast<size_t>(file.GetWidth()) * file.GetHeight());
  for (uint32_t frame = 0; frame < file.GetFrameCount() && frame < kFramesDecoded; ++frame)
    file.DecodeFrame(frame, pixels.data(), &error);
  for (const Kovan_MovieTrack& track : file.GetTracks()) {
    const uint8_t* samples = file.GetTrackSamples(track);
    volatile uint8_t last = track.m_uByteCount > 0 ? samples[track.m_uByteCount - 1] : 0;
    (void)last;
  }
  return 0;
}
