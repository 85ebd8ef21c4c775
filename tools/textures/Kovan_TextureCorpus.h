#pragma once
// Seed inputs of the texture fuzz targets, built with the texture writers: image files
// for fuzz_texture_file (one choice byte, then the file) and stream levels for
// fuzz_texture_stream (record count, offset and size pairs, then the streaming file).

#include <string>
#include <vector>

#include "tools/container/Kovan_ContainerWriter.h"

struct Kovan_CorpusFile {
  std::string m_sName;
  Kovan_Bytes m_xBytes;
};

std::vector<Kovan_CorpusFile> Kovan_TextureCorpus_FileSeeds();
std::vector<Kovan_CorpusFile> Kovan_TextureCorpus_StreamSeeds();
