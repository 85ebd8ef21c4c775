/*
 * Parses the body of the decal chunk into a Kovan_DecalFile and hands the finished result to the
 * run-time tables. Reading is strictly sequential: a material count and its materials, then a set
 * count and its sets, each set ending with its variants. A count has to pass Holds before the
 * matching vector is sized, and a failure goes through Refuse, which logs the reason and yields
 * false. The loader fills a local file object, so a refused chunk leaves the current tables as
 * they were.
 */
#include "engine/fx/Kovan_DecalChunk.h"

#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/fx/Kovan_FXChunkBody.h"
#include "engine/fx/Kovan_PFX_Log.h"

namespace {

constexpr int64_t kLeastTextBytes = 4;
// A lower bound over the versions, not an exact size: the two strings are those that every version
// has.
constexpr int64_t kLeastMaterialBytes = 2 * kLeastTextBytes + 16 + 13;
constexpr int64_t kLeastSetBytes = kLeastTextBytes + 13;
constexpr int64_t kVariantBytes = 28;

bool Holds(const Kovan_Stream& stream, size_t bodySize, int32_t count, int64_t each) {
  // The division rounds down: with 100 bytes left and 28 per variant, 100 / 28 is 3, so 3 variants
  // pass and 4 are refused.
  const int64_t left = static_cast<int64_t>(bodySize) - stream.Tell();
  return !stream.IsInError() && count >= 0 && left >= 0 && count <= left / each;
}

bool Refuse(const char* why) {
  Kovan_PFX_Log("\"DCAL\" chunk refused: %s", why);
  return false;
}

void ReadMaterial(Kovan_Stream& stream, int32_t version, Kovan_DecalFileMaterial& material) {
  stream.SkipString();
  stream.SkipString();
  // The number of strings depends on the version: four in 0 and 1, five in 2 and 3, two from 4 on.
  // One skip too many or too few would shift the numeric fields below.
  if (version < 4) {
    stream.SkipString();
    stream.SkipString();
  }
  if (version == 2 || version == 3) stream.SkipString();
  Kovan_DecalMaterial& m = material.m_xMaterial;
  stream.ReadUInt32(material.m_uId);
  uint32_t renderMaterial = 0;
  // Older versions have no such field; the id then stays 0, which RenderMaterialOf takes as no
  // render material.
  if (version >= 4) stream.ReadUInt32(renderMaterial);
  m.m_uRenderMaterial = renderMaterial;
  int32_t ignored = 0;
  stream.ReadInt32(m.m_iCapacity).ReadInt32(ignored).ReadBool(material.m_bFades);
  stream.ReadFloat(m.m_fFadeIn).ReadFloat(m.m_fFadeOut).ReadFloat(m.m_fLifetime);
  if (version >= 1) {
    for (bool& kept : material.m_abKept) stream.ReadBool(kept);
  }
  if (version >= 3) {
    for (float& wobble : m.m_afWobble) stream.ReadFloat(wobble);
  }
}

bool ReadSet(Kovan_Stream& stream, size_t bodySize, Kovan_DecalFileSet& set) {
  stream.SkipString();
  int32_t variants = 0;
  stream.ReadUInt32(set.m_uMaterialId)
      .ReadUInt32(set.m_uSetId)
      .ReadBool(set.m_bRandomRotation)
      .ReadInt32(variants);
  if (!Holds(stream, bodySize, variants, kVariantBytes)) return false;
  set.m_axVariants.resize(static_cast<size_t>(variants));
  for (Kovan_DecalFileVariant& variant : set.m_axVariants) {
    for (float& value : variant.m_afRect) stream.ReadFloat(value);
    stream.ReadUInt32(variant.m_uFlags).ReadFloat(variant.m_fHalfWidth).ReadFloat(variant.m_fHalfHeight);
  }
  return !stream.IsInError();
}

}  // namespace

bool Kovan_Dcal_Read(Kovan_Stream& stream, size_t bodySize, int32_t version, Kovan_DecalFile* file) {
  int32_t materials = 0;
  stream.ReadInt32(materials);
  if (!Holds(stream, bodySize, materials, kLeastMaterialBytes))
    return Refuse("the materials run past the chunk");
  file->m_axMaterials.resize(static_cast<size_t>(materials));
  for (Kovan_DecalFileMaterial& material : file->m_axMaterials) ReadMaterial(stream, version, material);
  int32_t sets = 0;
  stream.ReadInt32(sets);
  // ReadMaterial returns no result, so this call, which also tests the stream's error state, is
  // where a material cut short is noticed.
  if (!Holds(stream, bodySize, sets, kLeastSetBytes)) return Refuse("the sets run past the chunk");
  file->m_axSets.resize(static_cast<size_t>(sets));
  for (Kovan_DecalFileSet& set : file->m_axSets) {
    if (!ReadSet(stream, bodySize, set)) return Refuse("a set's variants run past the chunk");
  }
  return !stream.IsInError() || Refuse("the chunk ends early");
}

bool Kovan_Dcal_Load(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  std::vector<uint8_t> body;
  if (!Kovan_FX_ReadChunkRest(fileIndex, &body)) return Refuse("the chunk has no body");
  Kovan_BufferStream stream(body.data(), body.size());
  Kovan_DecalFile file;
  if (!Kovan_Dcal_Read(stream, body.size(), header.Version(), &file)) return false;
  Kovan_Decal_SetTables(file);
  return true;
}
