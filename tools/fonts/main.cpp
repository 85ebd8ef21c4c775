// kovan_fontseeds CORPUSDIR: writes the seed corpora of the font fuzz targets
// (font_chunks: a text and a builder font's chunks; text_effect: effect records) with
// the builder and writers the tests use. The corpora are committed under tests/fuzz/corpus.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/fonts/Kovan_FontBuilder.h"

namespace {

// Creates the folder along with its parents where needed and replaces a file of the same name, so
// a rerun refreshes the corpus in place.
void Save(const std::filesystem::path& folder, const std::string& name, const Kovan_Bytes& bytes) {
  std::filesystem::create_directories(folder);
  // Binary mode keeps a byte that equals a line feed from being expanded on Windows, which would
  // shift the rest of the seed.
  std::ofstream out(folder / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

Kovan_Bytes FontSeed(const std::u16string& text, const Kovan_FontDesign& design) {
  Kovan_ByteWriter seed;
  // The count takes one byte, so a text must stay within 255 UTF-16 units. The kerned text has 15:
  // the byte 15, then its 15 units, then the chunks.
  seed.U8(static_cast<uint8_t>(text.size()));
  for (char16_t c : text) seed.U16(c);
  Kovan_ChunkWriter chunks;
  Kovan_FontBuilder_AddChunks(chunks, Kovan_FontBuilder_Build(design));
  seed.Raw(chunks.Finish());
  return seed.Bytes();
}

Kovan_Bytes EffectRecord(bool perCharacter, uint32_t perSecond, uint32_t order, bool scramble, bool cursor) {
  Kovan_ByteWriter record;
  record.U32(0).F32(0.1f).U8(perCharacter ? 1 : 0).U32(perSecond).F32(0.2f).U32(order);
  record.U8(scramble ? 1 : 0).F32(0.05f).F32(0.5f).U8(cursor ? 1 : 0).F32(0.3f).F32(1.5f);
  return record.Bytes();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kovan_fontseeds CORPUSDIR\n");
    return 2;
  }
  const std::filesystem::path root = argv[1];
  Kovan_FontDesign small;
  small.m_sName = "Seed";
  small.m_uPageWidth = 64;
  small.m_uPageHeight = 32;
  Kovan_FontDesignPage sparse;
  sparse.m_axGlyphs = {{u' ', 3}, {u'-', 4}, {u'A', 6}, {u'V', 6}, {u'z', 5}, {0x3002, 6}};
  small.m_axPages = {Kovan_FontBuilder_Range(u'a', u'e', 5), sparse};
  // Both pairs occur in the seed text's "AVA", A before V and then V before A, so the text gives a
  // reader both entries to look up.
  small.m_axKerning = {{u'A', u'V', -2}, {u'V', u'A', -1}};
  Save(root / "font_chunks", "kerned_sparse", FontSeed(u"AVA bad-cab ez\u3002", small));
  Save(root / "font_chunks", "debug_font", FontSeed(u"Hold the line.\nMove up!", Kovan_FontBuilder_DebugFontDesign()));
  Save(root / "text_effect", "per_character", EffectRecord(true, 20, 0, false, true));
  Save(root / "text_effect", "scramble_order5", EffectRecord(true, 10, 5, true, false));
  // Not const, because the second record is appended to it: the file holds two records back to
  // back with nothing between them.
  Kovan_Bytes two = EffectRecord(false, 0, 9, true, true);
  const Kovan_Bytes second = EffectRecord(true, 100, 2, false, true);
  two.insert(two.end(), second.begin(), second.end());
  Save(root / "text_effect", "two_records", two);
  return 0;
}
