// The RIFF reader against waves written by the wave writer.
#include "engine/audio/riff/Kovan_Riff.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tools/audio/Kovan_WaveWriter.h"

namespace {

// Builds small RIFF waves in memory, parses them through a buffer stream and checks the verdict,
// the final stream position and the data handed out. Helpers describe a wave chunk by chunk, and
// two of them overwrite a declared size so that it no longer fits the bytes. A table drives the
// main test, each row going from description to bytes to stream to parser; two smaller tests cover
// the format fields and cut files.
struct RiffCase {
  const char* name;
  Kovan_WaveFileDesc desc;
  bool readData;
  bool accepted;
  // Where the parse leaves the stream: at the RIFF end, or just past the "data" header.
  bool stopsAtData;
};

Kovan_WaveChunkDesc Format(uint16_t tag, uint32_t size) {
  return {"fmt ", Kovan_WaveWriter_FormatBody(tag, 2, 44100, 16, size)};
}
// The fill 0x5A differs from the fill 1 of the other chunks, so a copy taken from the wrong chunk
// fails the memcmp below.
Kovan_WaveChunkDesc Data(size_t bytes) { return {"data", Kovan_Bytes(bytes, 0x5A)}; }
Kovan_WaveChunkDesc Other(const char* id, size_t bytes) { return {id, Kovan_Bytes(bytes, 1)}; }

Kovan_WaveFileDesc Wave(std::vector<Kovan_WaveChunkDesc> chunks, const char* form = "WAVE") {
  Kovan_WaveFileDesc desc;
  desc.m_sForm = form;
  desc.m_axChunks = std::move(chunks);
  return desc;
}

// Changes the declared RIFF size alone; the chunks stay as they are. With 1000 on a wave of 12 +
// 26 + 14 = 52 bytes, the header promises more than the limit of 52 given to the parser.
Kovan_WaveFileDesc WithRiffSize(Kovan_WaveFileDesc desc, int64_t size) {
  desc.m_iRiffSize = size;
  return desc;
}

// The index counts from 0 and must name an existing chunk, since it is not checked. Index 1 of
// {Format, Data} keeps its body of 6 bytes while its header declares 1 << 30.
Kovan_WaveFileDesc WithChunkSize(Kovan_WaveFileDesc desc, size_t chunk, int64_t size) {
  desc.m_axChunks[chunk].m_iSize = size;
  return desc;
}

std::vector<RiffCase> Cases() {
  return {
      {"pcm fmt of 18 bytes", Wave({Format(1, 18), Data(6)}), true, true, false},
      {"pcm fmt of 60 bytes", Wave({Format(1, 60), Data(6)}), true, false, false},
      {"pcm fmt of 52 bytes", Wave({Format(1, 52), Data(6)}), true, true, false},
      {"adpcm of 50 bytes and 7 coefficients",
       Wave({{"fmt ", Kovan_WaveWriter_AdpcmFormatBody(1, 22050, 7, 7)}, Data(4)}), true, true, false},
      {"adpcm of 50 bytes and a count of 6",
       Wave({{"fmt ", Kovan_WaveWriter_AdpcmFormatBody(1, 22050, 6, 7)}, Data(4)}), true, false, false},
      {"xwma with dpds", Wave({Format(0x161, 18), Other("dpds", 12), Data(8)}, "XWMA"), true, true, false},
      {"wma pro", Wave({Format(0x162, 18), Data(8)}, "XWMA"), true, true, false},
      {"xma2 format of 52 bytes", Wave({Format(0x166, 52), Data(8)}), true, true, false},
      {"xma2 format of 34 bytes", Wave({Format(0x166, 34), Data(8)}), true, false, false},
      {"an XMA2 chunk", Wave({Format(1, 18), Other("XMA2", 8), Data(8)}), true, false, false},
      {"an unknown format tag", Wave({Format(0x55, 18), Data(8)}), true, false, false},
      {"odd chunk sizes, no pad bytes", Wave({Format(1, 18), Other("LIST", 3), Data(5), Other("cue ", 1)}), true,
       true, false},
      {"a sample parse runs to the end", Wave({Format(1, 18), Data(6), Other("smpl", 4)}), true, true, false},
      {"a stream parse stops at data", Wave({Format(1, 18), Data(6), Other("smpl", 4)}), false, true, true},
      {"an empty RIFF", Wave({}), true, true, false},
      {"not a wave form", Wave({Format(1, 18)}, "AVI "), true, false, false},
      {"data larger than the RIFF", WithChunkSize(Wave({Format(1, 18), Data(6)}), 1, 1 << 30), true, false, false},
      {"a skipped chunk beyond the RIFF", WithChunkSize(Wave({Other("junk", 4)}), 0, 0x7FFFFFF0), true, false, false},
      {"RIFF larger than the resource", WithRiffSize(Wave({Format(1, 18), Data(6)}), 1000), true, false, false},
  };
}

TEST(Riff, TableOfWaves) {
  for (const RiffCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const Kovan_Bytes bytes = Kovan_WaveWriter_Write(c.desc);
    Kovan_BufferStream stream(bytes.data(), bytes.size());
    Kovan_WaveFormat format;
    uint32_t dataSize = 0;
    uint8_t* data = nullptr;
    Kovan_RiffParser parser;
    parser.m_pxStream = &stream;
    parser.m_pxFormat = &format;
    parser.m_puDataSize = &dataSize;
    // A null target selects the stream parse, which stops in front of the data bytes; with a
    // target the data is read and the parse goes on to the RIFF end.
    parser.m_ppuData = c.readData ? &data : nullptr;
    parser.m_iLimit = static_cast<int64_t>(bytes.size());
    EXPECT_EQ(Kovan_Riff_ParseWave(parser), c.accepted);
    if (c.accepted) {
      const auto end = static_cast<int64_t>(bytes.size());
      if (c.stopsAtData) {
        // Fits only a row that ends in 6 data bytes and a 4-byte smpl chunk: the file has 12 + 26
        // + 14 + 12 = 64 bytes and the parse stops at 46.
        EXPECT_EQ(stream.Tell(), end - 4 - 8 - 6);  // "smpl" and the six data bytes unread
        EXPECT_EQ(data, nullptr);
      } else {
        EXPECT_EQ(stream.Tell(), end);
      }
      for (const Kovan_WaveChunkDesc& chunk : c.desc.m_axChunks) {
        if (chunk.m_sId != "data") continue;
        EXPECT_EQ(dataSize, chunk.m_xBody.size());
        if (c.readData) {
          ASSERT_NE(data, nullptr);
          EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % 16, 0u);
          EXPECT_EQ(std::memcmp(data, chunk.m_xBody.data(), dataSize), 0);
        }
      }
    }
    Kovan_AlignedFree16(data);
  }
}

TEST(Riff, FormatFieldsAreReadFieldByField) {
  const Kovan_Bytes bytes = Kovan_WaveWriter_Pcm(2, 22050, 8, Kovan_Bytes(4, 0x80));
  Kovan_BufferStream stream(bytes.data(), bytes.size());
  Kovan_WaveFormat format;
  uint32_t dataSize = 0;
  // Filled by position, so it depends on the order of the parser's fields. The null data target
  // makes this a stream parse, yet the data size of 4 must still be reported.
  Kovan_RiffParser parser{&stream, &format, &dataSize, nullptr};
  ASSERT_TRUE(Kovan_Riff_ParseWave(parser));
  EXPECT_EQ(format.formatTag, 1);
  EXPECT_EQ(format.channels, 2);
  EXPECT_EQ(format.samplesPerSec, 22050u);
  // 22050 frames a second times a block of 2 channels x 1 byte = 44100.
  EXPECT_EQ(format.avgBytesPerSec, 44100u);
  EXPECT_EQ(format.blockAlign, 2);
  EXPECT_EQ(format.bitsPerSample, 8);
  EXPECT_EQ(dataSize, 4u);
}

TEST(Riff, ACutFileFails) {
  Kovan_Bytes bytes = Kovan_WaveWriter_Pcm(1, 48000, 16, Kovan_Bytes(100, 1));
  // 3 ends inside the RIFF id, 11 one byte short of the 12-byte header, 20 right after the fmt
  // chunk's header, and size - 1 lacks only the last byte.
  for (size_t cut : {size_t{3}, size_t{11}, size_t{20}, bytes.size() - 1}) {
    const Kovan_Bytes shorter(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
    Kovan_BufferStream stream(shorter.data(), shorter.size());
    Kovan_WaveFormat format;
    uint32_t dataSize = 0;
    uint8_t* data = nullptr;
    Kovan_RiffParser parser{&stream, &format, &dataSize, &data, static_cast<int64_t>(shorter.size())};
    EXPECT_FALSE(Kovan_Riff_ParseWave(parser)) << cut;
    // A failed parse must leave no buffer behind, as nothing here frees one.
    EXPECT_EQ(data, nullptr);
  }
}

}  // namespace
