/*
 * Writes a level's ambience as one chunk: the default stream's settings first, then a record for
 * each region, then a block of zeros sized by the number of regions. Category names are stored as
 * hashes, while stream names stay text. A region's record has both its boxes and its radii and
 * heights, whatever its shape.
 */
#include "tools/audio/Kovan_AmbienceChunkWriter.h"

#include "engine/core/Kovan_Hash.h"

namespace {

constexpr int32_t kVersion = 12;

// A category's name hash; 0 (the default) for none.
uint32_t CategoryHash(const std::string& name) { return name.empty() ? 0 : Kovan_Hash_NameNoCase(name.c_str()); }

void Box(Kovan_ByteWriter& out, const Kovan_Bounds& b) {
  out.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

}  // namespace

void Kovan_AudioChunk_AddAmbience(Kovan_ChunkWriter& chunks, const Kovan_AmbienceDesc& ambience) {
  Kovan_ByteWriter body;
  body.U32(1000).I32(1).U32(0).F32(ambience.m_fDefaultVolume).PaddedText(ambience.m_sDefaultStream);
  body.U32(CategoryHash(ambience.m_sDefaultCategory));
  for (const Kovan_AmbienceRegionDesc& r : ambience.m_axRegions) {
    body.F32(r.m_fVolume);
    Box(body, r.m_xInner);
    Box(body, r.m_xOuter);
    body.F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f).U32(CategoryHash(r.m_sCategory)).Zeros(4).PaddedText(r.m_sStream);
    body.U32(r.m_uFlags).U32(r.m_uId).U32(1000);
    body.F32(r.m_afRadius[0]).F32(r.m_afRadius[1]).F32(r.m_xCentre.x).F32(r.m_xCentre.y).F32(r.m_xCentre.z);
    body.I32(r.m_iPriority).Zeros(8).I32(r.m_iShape).F32(r.m_afHeight[0]).F32(r.m_afHeight[1]).PaddedText("");
  }
  // Three regions give 24 + 12 * 2 = 48 bytes. The test also keeps size() - 1 from wrapping when
  // there are none.
  if (!ambience.m_axRegions.empty()) body.Zeros(24 + 12 * (ambience.m_axRegions.size() - 1));
  chunks.Add("SBSN", kVersion,
             {0, static_cast<uint32_t>(ambience.m_axRegions.size()), ambience.m_uLevelFlags}, body.Bytes());
}

Kovan_Bytes Kovan_AudioMessage_RegionFlags(uint32_t mask, uint32_t values, uint32_t id) {
  Kovan_ByteWriter out;
  out.U32(mask).U32(values).U32(id);
  return out.Bytes();
}
