// kovan_audioseeds CORPUSDIR: writes the seed corpora of the audio fuzz targets into
// CORPUSDIR/riff and CORPUSDIR/audio_chunks (tests/fuzz/corpus holds the result).

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/audio/Kovan_AudioSampleContent.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: kovan_audioseeds CORPUSDIR\n", stderr);
    return 1;
  }
  for (const char* target : {"riff", "audio_chunks"}) {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / target;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const auto& [name, bytes] : Kovan_AudioSample_FuzzSeeds(target)) {
      std::ofstream out(folder / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) {
        std::fprintf(stderr, "kovan_audioseeds: cannot write %s\n", (folder / name).c_str());
        return 1;
      }
    }
  }
  return 0;
}
