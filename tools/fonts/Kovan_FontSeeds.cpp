/*
 * Makes named seed inputs by running small designs and effect records through the same builder and
 * writers that make real ones, so each seed is well formed and a fuzzer starts from deep, valid
 * data.
 */
#include "tools/fonts/Kovan_FontSeeds.h"

#include "tools/fonts/Kovan_FontBuilder.h"

namespace {

Kovan_Bytes FontSeed(const std::u16string& text, const Kovan_FontDesign& design) {
  Kovan_ByteWriter seed;
  // The length counts UTF-16 units in one byte, so a seed text may have at most 255.
  seed.U8(static_cast<uint8_t>(text.size()));
  for (char16_t c : text) seed.U16(c);
  Kovan_ChunkWriter chunks;
  Kovan_FontBuilder_AddChunks(chunks, Kovan_FontBuilder_Build(design));
  seed.Raw(chunks.Finish());
  return seed.Bytes();
}

Kovan_Bytes EffectRecord(bool perCharacter, uint32_t perSecond, uint32_t order, bool scramble, bool cursor) {
  Kovan_ByteWriter record;
  Kovan_FontBuilder_WriteTextEffect(record, {0.1f, perCharacter, perSecond, 0.2f, order, scramble, 0.05f, 0.5f,
                                             cursor, 0.3f, 1.5f});
  return record.Bytes();
}

}  // namespace

Kovan_SeedFiles Kovan_FontSeeds_FontChunks() {
  Kovan_FontDesign small;
  small.m_sName = "Seed";
  small.m_uPageWidth = 64;
  small.m_uPageHeight = 32;
  Kovan_FontDesignPage sparse;
  // The gaps between the characters make this page sparse, beside the dense a..e page.
  sparse.m_axGlyphs = {{u' ', 3}, {u'-', 4}, {u'A', 6}, {u'V', 6}, {u'z', 5}, {0x3002, 6}};
  small.m_axPages = {Kovan_FontBuilder_Range(u'a', u'e', 5), sparse};
  small.m_axKerning = {{u'A', u'V', -2}, {u'V', u'A', -1}};
  // "AVA" runs through both kerning pairs, and the last character lies beyond ASCII.
  return {{"kerned_sparse", FontSeed(u"AVA bad-cab ez\u3002", small)},
          {"debug_font", FontSeed(u"Hold the line.\nMove up!", Kovan_FontBuilder_DebugFontDesign())}};
}

Kovan_SeedFiles Kovan_FontSeeds_TextEffects() {
  // Two records back to back, with differing flags.
  Kovan_Bytes two = EffectRecord(false, 0, 9, true, true);
  const Kovan_Bytes second = EffectRecord(true, 100, 2, false, true);
  two.insert(two.end(), second.begin(), second.end());
  return {{"per_character", EffectRecord(true, 20, 0, false, true)},
          {"scramble_order5", EffectRecord(true, 10, 5, true, false)},
          {"two_records", two}};
}
