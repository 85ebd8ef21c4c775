/*
 * Loads render materials and remap sets by reading the stream strictly in order, with the version
 * deciding which material fields are present. The material loader checks version and space first,
 * then has one reader fill each newly created material and resolves its textures. The record size
 * function and the reader's Read spell out the same layout and must change together: one is what a
 * skipped record moves past, the other what a read record consumes. The remap loader adds pairs to
 * sets that exist or creates them. Both loaders stop at a stream error and leave what they already
 * created in place.
 */
#include "engine/render/Kovan_RenderMaterialChunks.h"

#include <climits>

#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"

namespace {

// Before version 10 the texture hashes and the animation id carry a spare word each.
constexpr int32_t kFirstVersionWithoutSpareWords = 10;
constexpr int32_t kAmroLastVersion = 1;

// Holds a reference to the loader's stream, so reads here and skips made by the loader move one
// shared position. The stream must outlive the reader.
class MareReader {
 public:
  MareReader(Kovan_Stream& stream, int32_t version) : stream_(stream), version_(version) {}

  // The value starts at 0, so a read that stores nothing yields 0. Failure is not reported here;
  // the loader finds it through IsInError.
  uint32_t Word() {
    uint32_t value = 0;
    stream_.ReadUInt32(value);
    return value;
  }
  int32_t Int() { return static_cast<int32_t>(Word()); }
  float Float() {
    float value = 0.0f;
    stream_.ReadFloat(value);
    return value;
  }
  void Floats(float* out, int32_t count) {
    for (int32_t i = 0; i < count; ++i) out[i] = Float();
  }
  uint8_t Byte() {
    uint8_t value = 0;
    stream_.ReadUInt8(value);
    return value;
  }
  // A word that old versions follow with a spare one.
  uint32_t WordWithSpare() {
    const uint32_t value = Word();
    SpareWord();
    return value;
  }
  void SpareWord() {
    if (version_ < kFirstVersionWithoutSpareWords) stream_.Skip(4);
  }

  // Fields are read in file order, which is not their order in the struct, so moving a line shifts
  // everything after it. A field the version lacks keeps the value the material already had,
  // except the draw word, which becomes 0.
  void Read(Kovan_RenderMaterial& m) {
    // The stored row is relative: row 3 with an offset of 40 becomes 43. The offset must still be
    // the one meant for this chunk when the record is read.
    m.m_iLookupRow = Int() + Kovan_RenderMaterial_GetRowOffset();
    for (int32_t i = 0; i < 5; ++i) m.m_auTextureHashes[i] = WordWithSpare();
    Floats(m.m_afColour, 4);
    m.m_fScalar = Float();
    m.m_fScalar2 = Float();
    m.m_uAnimationId = WordWithSpare();
    // Also kept in a local, because up to version 10 ReadBlending takes the not-blended switch
    // from this word.
    const uint32_t levelWord = Word();
    m.m_iStencil = static_cast<int32_t>(levelWord);
    m.m_auTextureHashes[5] = WordWithSpare();
    Floats(m.m_afEnvironmentColour, 4);
    m.m_fEnvironmentScalar = Float();
    m.m_fEnvironmentValue = Float();
    m.m_uSecondLevelWord = Word();
    Floats(m.m_afHalfParameters, 8);
    Floats(m.m_afQuarterParameters, 4);
    m.m_fUnitParameter = Float();
    Floats(m.m_afRangeA, 6);
    m.m_afUnitParameters[0] = Float();
    if (version_ > 12) m.m_afUnitParameters[1] = Float();
    m.m_afUnitParameters[2] = Float();
    Floats(m.m_afRangeB, 6);
    m.m_uSurfaceSet = Word();
    m.m_auTextureHashes[6] = WordWithSpare();
    m.m_fReflectivityScalar = Float();
    // The parallax hash's spare word comes before version 9 too, with no hash before it.
    if (version_ > 8) m.m_auTextureHashes[7] = Word();
    SpareWord();
    if (version_ > 8) m.m_fParallaxScalar = Float();
    if (version_ > 15) {
      m.m_auTextureHashes[8] = Word();
      m.m_auTextureHashes[9] = Word();
      Floats(m.m_afFurtherMapParameters, 4);
    }
    m.m_iDrawWord = version_ >= 18 ? Int() : 0;
    ReadBlending(m, levelWord);
    if (version_ > 14) Floats(m.m_afParallaxParameters, 2);
    if (version_ > 18) m.m_uSortValue = Word();
    if (version_ >= 20) m.m_fScalar4 = Float();
    if (version_ > 20) {
      Floats(m.m_afParameters, 8);
      m.m_fScalar3 = Float();
    }
    // Must follow the last hash read, since it looks at all ten slots.
    m.m_uPermutationBits = TextureUseBits(m);
  }

 private:
  void ReadBlending(Kovan_RenderMaterial& m, uint32_t levelWord) {
    if (version_ > 16) {
      m.m_uDrawFlags = Word();
      m.m_iBlendMode = Int();
      return;
    }
    if (version_ >= 14) {
      const uint32_t w = Word();
      SetNotBlended(m, (w & 4) != 0);
      // Bit 0 enables blending and bit 1 is itself the mode value: a word of 3 gives mode 2, while
      // 1 and 2 both give 0.
      m.m_iBlendMode = (w & 1) != 0 ? static_cast<int32_t>(w & 2) : 0;
      return;
    }
    SetNotBlended(m, version_ <= 10 ? levelWord != 0 : Byte() != 0);
    if (version_ > 11) {
      // Both bytes are consumed before the test; reading them inside the && would leave the second
      // unread whenever the first is 0.
      const uint8_t a = Byte(), b = Byte();
      m.m_iBlendMode = a != 0 && b != 0 ? 2 : 0;
    }
  }
  // The record names no shader permutation: a material's part of the word is its
  // texture-use bits, bit 2 x slot for each texture it names (the second layer's odd bits
  // come from the pair), so that its shader reads the maps it has and no others.
  static uint32_t TextureUseBits(const Kovan_RenderMaterial& m) {
    // Textures in slots 0 and 5 alone give 0x1 | 0x400 = 0x401; the last slot, 9, uses bit 18.
    uint32_t bits = 0;
    for (int32_t slot = 0; slot < kKovanRenderMaterialTextures; ++slot)
      if (m.m_auTextureHashes[slot] != 0) bits |= 1u << (2 * slot);
    return bits;
  }
  static void SetNotBlended(Kovan_RenderMaterial& m, bool on) { m.m_uDrawFlags = (m.m_uDrawFlags & ~1u) | (on ? 1u : 0u); }

  Kovan_Stream& stream_;
  int32_t version_;
};

}  // namespace

uint32_t Kovan_RenderMaterial_RecordSize(int32_t v) {
  if (v < kKovanMareFirstVersion || v > kKovanMareLastVersion) return 0;
  // Version 21 adds up to 200 + 20 + 24 + 4 + 8 + 8 + 4 + 4 + 36 = 308 bytes, version 8 to 196 +
  // 12 + 36 = 244.
  uint32_t size = (v < 13 ? 196 : 200) + (v < 9 ? 12 : 20);
  if (v >= 16) size += 24;
  if (v > 17) size += 4;
  // Nine spare words: one for each of hashes 0 to 6, one for the animation id and one at the
  // parallax hash.
  if (v < 10) size += 36;
  if (v > 16) size += 8;
  else if (v >= 14) size += 4;
  else size += (v > 10 ? 1 : 0) + (v > 11 ? 2 : 0);
  if (v >= 15) size += 8;
  if (v >= 19) size += 4;
  if (v >= 20) size += 4;
  if (v > 20) size += 36;
  return size;
}

bool Kovan_ChunkLoader_MARE(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const int32_t version = header.Version();
  const uint32_t recordSize = Kovan_RenderMaterial_RecordSize(version);
  if (recordSize == 0) {
    Kovan_Render_LoadLog("MARE", "refused: version %d", version);
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  int32_t count = 0;
  stream.ReadInt32(count);
  // The extra 4 bytes are the name hash before each record. The sign is tested first because the
  // cast would turn -1 into a huge count.
  if (count < 0 || !Kovan_Resource_ChunkHolds(fileIndex, static_cast<uint64_t>(count), 4 + recordSize)) {
    Kovan_Render_LoadLog("MARE", "refused: %d materials do not fit in the chunk", count);
    return false;
  }
  MareReader reader(stream, version);
  for (int32_t i = 0; i < count && !stream.IsInError(); ++i) {
    Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(reader.Word());
    if (material == nullptr) {
      stream.Skip(recordSize);
      continue;
    }
    reader.Read(*material);
    material->ResolveTextures();
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_AMRO(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() > kAmroLastVersion) {
    Kovan_Render_LoadLog("AMRO", "refused: version %d", header.Version());
    return false;
  }
  Kovan_FileInputStream stream(fileIndex);
  uint32_t setCount = 0;
  stream.ReadUInt32(setCount);
  // Eight bytes, the id and pair count, are the least a set can take; the pairs are checked set by
  // set below.
  if (!Kovan_Resource_ChunkHolds(fileIndex, setCount, 8)) {
    Kovan_Render_LoadLog("AMRO", "refused: %u remap sets do not fit in the chunk", setCount);
    return false;
  }
  for (uint32_t s = 0; s < setCount && !stream.IsInError(); ++s) {
    uint32_t setId = 0, pairCount = 0;
    stream.ReadUInt32(setId).ReadUInt32(pairCount);
    // The INT32_MAX limit keeps the cast to a signed pair count below from going negative. A
    // refusal here leaves the earlier sets in place.
    if (stream.IsInError() || !Kovan_Resource_ChunkHolds(fileIndex, pairCount, 8) || pairCount > INT32_MAX) {
      Kovan_Render_LoadLog("AMRO", "refused: set %u's %u pairs do not fit in the chunk", setId, pairCount);
      return false;
    }
    Kovan_RenderMaterialRemapSet* set = Kovan_RenderMaterial_FindRemapSet(setId);
    if (set == nullptr) set = Kovan_RenderMaterial_CreateRemapSet(setId, static_cast<int32_t>(pairCount));
    for (uint32_t p = 0; p < pairCount && !stream.IsInError(); ++p) {
      uint32_t source = 0, target = 0;
      stream.ReadUInt32(source).ReadUInt32(target);
      // The pair is read even without a set to put it in, so that the next set's header is found
      // where it belongs.
      if (set == nullptr) continue;
      // A source already in the set keeps its earlier target.
      if (uint32_t* slot = Kovan_RenderMaterial_AddRemap(set, source)) *slot = target;
    }
  }
  return !stream.IsInError();
}
