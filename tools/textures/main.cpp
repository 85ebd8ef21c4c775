// kovan_texture_corpus FOLDER: writes the seed corpora of the texture fuzz targets into
// FOLDER/texture_file and FOLDER/texture_stream.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/textures/Kovan_TextureCorpus.h"

namespace {

// Stops at the first file that fails and leaves the earlier ones on disk. A folder that already
// exists is no error, so the tool can be run again over its own output.
bool WriteAll(const std::filesystem::path& folder, const std::vector<Kovan_CorpusFile>& files) {
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) return false;
  for (const Kovan_CorpusFile& file : files) {
    // Binary mode keeps newline bytes from being translated on platforms that do so.
    std::ofstream out(folder / file.m_sName, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.m_xBytes.data()), static_cast<std::streamsize>(file.m_xBytes.size()));
    if (!out) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_texture_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // The stream corpus is not attempted when the file corpus fails; either failure exits with 1,
  // wrong usage with 2.
  if (!WriteAll(folder / "texture_file", Kovan_TextureCorpus_FileSeeds()) ||
      !WriteAll(folder / "texture_stream", Kovan_TextureCorpus_StreamSeeds())) {
    std::fprintf(stderr, "kovan_texture_corpus: cannot write under %s\n", argv[1]);
    return 1;
  }
  return 0;
}
