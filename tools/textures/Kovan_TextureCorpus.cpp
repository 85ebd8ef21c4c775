/*
 * Builds small image files and stream levels in memory as named seed inputs. The image seeds pass
 * through a helper that puts a choice byte before the file, while the stream seeds lay out a
 * record table ahead of the concatenated files. The pixels come from seeded patterns, so each run
 * gives the same inputs.
 */
#include "tools/textures/Kovan_TextureCorpus.h"

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

Kovan_Bytes WithChoice(uint8_t choice, const Kovan_Bytes& file) {
  Kovan_ByteWriter bytes;
  bytes.U8(choice).Raw(file);
  return bytes.Bytes();
}

Kovan_Bytes Dds(Kovan_DdsLayout layout, uint32_t size, uint32_t levels) {
  // The pattern seed follows from the shape: size 8 with 4 levels starts at seed 12, with 2 levels
  // at 10.
  return Kovan_DdsWriter_Write(layout, {Kovan_DdsWriter_PatternChain(size, size, levels, size + levels)});
}

}  // namespace

Kovan_SeedFiles Kovan_TextureCorpus_FileSeeds() {
  std::vector<std::vector<Kovan_TextureImage>> cube;
  for (uint32_t face = 0; face < 6; ++face) cube.push_back(Kovan_DdsWriter_PatternChain(4, 4, 2, face));
  // Five pixels at 24 bits are 15 bytes, so each row of that BMP carries a padding byte; at 32
  // bits the 20 bytes need none.
  const Kovan_TextureImage image = Kovan_TextureImage_Pattern(5, 3, 7);
  return {
      {"argb_mips", WithChoice(0, Dds(Kovan_DdsLayout::A8R8G8B8, 8, 4))},
      {"xrgb_forced_dxt3", WithChoice(2, Dds(Kovan_DdsLayout::X8R8G8B8, 8, 1))},
      {"rgb565_full_chain", WithChoice(4, Dds(Kovan_DdsLayout::R5G6B5, 8, 1))},
      {"dxt1_skip", WithChoice(0x40, Dds(Kovan_DdsLayout::DXT1, 16, 5))},
      {"dxt3_single", WithChoice(6, Dds(Kovan_DdsLayout::DXT3, 8, 4))},
      {"dxt5_argb", WithChoice(1, Dds(Kovan_DdsLayout::DXT5, 8, 2))},
      {"cube", WithChoice(0, Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, cube))},
      {"bmp24", WithChoice(2, Kovan_BmpWriter_Write(image, 24, true))},
      {"bmp32_top_down", WithChoice(1, Kovan_BmpWriter_Write(image, 32, false))},
  };
}

Kovan_SeedFiles Kovan_TextureCorpus_StreamSeeds() {
  Kovan_StreamFileWriter writer;
  writer.Add("\\stream\\t0.dds", Dds(Kovan_DdsLayout::DXT1, 8, 2));
  writer.Add("\\stream\\t1.dds", Dds(Kovan_DdsLayout::A8R8G8B8, 4, 1));
  std::vector<std::vector<Kovan_TextureImage>> cube;
  for (uint32_t face = 0; face < 6; ++face) cube.push_back({Kovan_TextureImage_Pattern(4, 4, face)});
  writer.Add("\\stream\\t2.dds", Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT5, cube));
  Kovan_ByteWriter level;
  // Three records make a table of 2 + 3 * 8 = 26 bytes. The offsets count from the start of the
  // streaming file behind it, not from this count.
  level.U16(static_cast<uint16_t>(writer.Records().size()));
  for (const Kovan_StreamRecordDesc& record : writer.Records()) level.U32(record.m_uOffset).U32(record.m_uSize);
  level.Raw(writer.Bytes());
  Kovan_ByteWriter past;  // one record past the file's end
  // The three files take 168 + 192 + 224 = 584 bytes, so offset 1000 lies wholly beyond them.
  past.U16(1).U32(1000).U32(writer.Records()[0].m_uSize).Raw(writer.Bytes());
  return {{"three_records", level.Bytes()}, {"record_past_the_end", past.Bytes()}};
}
