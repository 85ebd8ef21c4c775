/*
 * Writes three independent chunks: reverb presets, per-module values and audio zones. Presets and
 * zones carry their counts in the body, while the module values keep theirs in the chunk's header
 * words. Audio zones may be followed by a box tree built from the same boxes, so both parts must
 * walk the zones in the same order.
 */
#include "tools/audio/Kovan_ReverbChunkWriter.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

// The version only labels the chunk; the preset layout is the same for each value.
void Kovan_AudioChunk_AddReverbPresets(Kovan_ChunkWriter& chunks,
                                       const std::vector<Kovan_ReverbPresetDesc>& presets, int32_t version) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(presets.size()));
  for (const Kovan_ReverbPresetDesc& desc : presets) {
    const Kovan_ReverbPreset& p = desc.m_xPreset;
    body.PaddedText(desc.m_sName).I32(p.m_iRoom).I32(p.m_iRoomHf).F32(p.m_fRoomRolloff).F32(p.m_fDecayTime);
    body.F32(p.m_fDecayHfRatio).I32(p.m_iReflections).F32(p.m_fReflectionsDelay).I32(p.m_iReverb);
    body.F32(p.m_fDiffusion).F32(p.m_fDensity).F32(p.m_fHfReference);
  }
  chunks.Add("RVBP", version, {0}, body.Bytes());
}

void Kovan_AudioChunk_AddModuleReverb(Kovan_ChunkWriter& chunks, int32_t defaultValue,
                                      const std::vector<int32_t>& values) {
  Kovan_ByteWriter body;
  for (int32_t value : values) body.I32(value);
  // The body is bare values, so their number and the default travel in the words passed beside it.
  chunks.Add("MRVB", 0, {0, static_cast<uint32_t>(values.size()), static_cast<uint32_t>(defaultValue)},
             body.Bytes());
}

namespace {

// Minimum and maximum alternate axis by axis, not as two corner points.
void WriteBounds(Kovan_ByteWriter& body, const Kovan_Bounds& b) {
  body.F32(b.minX).F32(b.maxX).F32(b.minY).F32(b.maxY).F32(b.minZ).F32(b.maxZ);
}

// Boxes are numbered straight through all zones: if the first zone has two boxes and the second
// one, the latter's box is item 2. Reordering zones or boxes here alone would make the tree's
// items point at the wrong boxes.
void WriteTree(Kovan_ByteWriter& body, const std::vector<Kovan_AudioZoneDesc>& zones) {
  std::vector<Kovan_Bounds> boxes;
  for (const Kovan_AudioZoneDesc& zone : zones) {
    for (const Kovan_OrientedBounds& box : zone.m_axBoxes) {
      Kovan_Bounds world;
      // The tree works on axis-aligned boxes, so each oriented box is first turned into bounds in
      // world space.
      world.SetRotated(box.bounds, box.orientation.ToMatrix33(), true);
      boxes.push_back(world);
    }
  }
  Kovan_ClassifiedList tree;
  tree.Build(static_cast<uint32_t>(boxes.size()), boxes.data(), nullptr);
  body.U32(tree.GetItemCount());
  // The root box goes before the nodes, whose own extents are stored only as byte fractions.
  WriteBounds(body, tree.GetRootBox());
  for (uint32_t i = 0; i < tree.GetNodeCount(); ++i) {
    const Kovan_ClassifiedListNode& node = tree.GetNodes()[i];
    for (uint8_t fraction : node.minFraction) body.U8(fraction);
    for (uint8_t fraction : node.maxFraction) body.U8(fraction);
    // The closing zero byte is filler after the flags and is part of each node's size.
    body.U16(node.first).U16(node.second).U8(node.flags).U8(0);
  }
}

}  // namespace

void Kovan_AudioChunk_AddAudioZones(Kovan_ChunkWriter& chunks, const std::vector<Kovan_AudioZoneDesc>& zones,
                                    bool tree, int32_t version) {
  Kovan_ByteWriter body;
  body.I32(tree ? 1 : 0).U32(static_cast<uint32_t>(zones.size()));
  for (const Kovan_AudioZoneDesc& zone : zones) {
    // Each zone has its own version, apart from the chunk's, so zones with and without a mix level
    // can stand in one chunk.
    body.I32(zone.m_iVersion).U32(1).U32(zone.m_uId).U32(static_cast<uint32_t>(zone.m_axBoxes.size()));
    body.U32(zone.m_uFlags);
    for (const Kovan_OrientedBounds& box : zone.m_axBoxes) {
      WriteBounds(body, box.bounds);
      body.F32(box.orientation.x).F32(box.orientation.y).F32(box.orientation.z).F32(box.orientation.w);
    }
    // The name is the same fixed text for each zone; the preset is referred to only by its hash.
    body.PaddedText("zone").U32(Kovan_Hash_NameNoCase(zone.m_sPreset.c_str()));
    if (zone.m_iVersion > 0) body.F32(zone.m_fMixLevel);
  }
  if (tree) WriteTree(body, zones);
  chunks.Add("RVBV", version, {0}, body.Bytes());
}
