/*
 * Turns coronas, decal materials and sets, and static decal batches into the bytes of their level
 * chunks, field by field in file order. For coronas and decals the version argument chooses which
 * fields appear, so one function writes each of the older layouts too. The functions that return
 * bytes build a body alone, and their Add partners put that body into a chunk. The writers check
 * neither ids nor versions, so the caller must pass values that fit together.
 */
#include "tools/fx/Kovan_SFXChunkWriter.h"

#include "engine/render/Kovan_PC_RenderChunks.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

constexpr int32_t kStaticDecalVersion = 1;

void Vector(Kovan_ByteWriter& out, const Kovan_Vector3& v) { out.F32(v.x).F32(v.y).F32(v.z); }

void Floats(Kovan_ByteWriter& out, const float* values, int count) {
  for (int i = 0; i < count; ++i) out.F32(values[i]);
}

// The version changes the opening as well as the end. Versions 0 and 1 begin with four padded
// texts, 2 and 3 with five, and 4 with two, followed after the id by the render material. The kept
// flags join at version 1 and the wobble at version 3.
void Material(Kovan_ByteWriter& out, const Kovan_DecalFileMaterial& material, int32_t version) {
  const Kovan_DecalMaterial& m = material.m_xMaterial;
  out.PaddedText("decal material").PaddedText("");
  if (version < 4) out.PaddedText("").PaddedText("");
  if (version == 2 || version == 3) out.PaddedText("");
  out.U32(material.m_uId);
  if (version >= 4) out.U32(m.m_uRenderMaterial);
  out.I32(m.m_iCapacity)
      .I32(0)
      .U8(material.m_bFades ? 1 : 0)
      .F32(m.m_fFadeIn)
      .F32(m.m_fFadeOut)
      .F32(m.m_fLifetime);
  if (version >= 1) {
    for (const bool kept : material.m_abKept) out.U8(kept ? 1 : 0);
  }
  if (version >= 3) Floats(out, m.m_afWobble, 4);
}

}  // namespace

void Kovan_SFXChunk_AddCoronas(Kovan_ChunkWriter& chunks, const std::vector<Kovan_PlacedCorona>& coronas,
                               int32_t version) {
  Kovan_ByteWriter body;
  // These four bytes open the body once, before the first record, and are there even when the list
  // is empty.
  if (version > 0) body.Zeros(4);
  for (const Kovan_PlacedCorona& corona : coronas) {
    // A version 0 record takes 48 bytes. From version 1 these twelve come first and make it 60, so
    // two version 1 coronas give a body of 4 + 2 * 60 = 124 bytes.
    if (version > 0) body.Zeros(12);
    Floats(body, corona.m_afColour, 3);
    body.F32(corona.m_fSize).I32(corona.m_iTexture);
    Vector(body, corona.m_xPosition);
    Vector(body, corona.m_xDirection);
    body.U32(corona.m_uFlags);
    if (version > 1) body.PaddedText("corona");
    if (version > 2) body.Zeros(4);
    if (version >= 4) body.F32(corona.m_fDepthPull);
  }
  // The record count travels in the chunk's second header word, not in the body, unlike the decal
  // writers below.
  chunks.Add("CRNA", version, {0, static_cast<uint32_t>(coronas.size())}, body.Bytes());
}

// Each list is preceded by its count. Only the materials depend on the version; the sets and their
// variants are written alike for each one.
Kovan_Bytes Kovan_SFXChunk_DecalBody(const Kovan_DecalFile& file, int32_t version) {
  Kovan_ByteWriter body;
  body.I32(static_cast<int32_t>(file.m_axMaterials.size()));
  for (const Kovan_DecalFileMaterial& material : file.m_axMaterials) Material(body, material, version);
  body.I32(static_cast<int32_t>(file.m_axSets.size()));
  for (const Kovan_DecalFileSet& set : file.m_axSets) {
    body.PaddedText("decal set").U32(set.m_uMaterialId).U32(set.m_uSetId).U8(set.m_bRandomRotation ? 1 : 0);
    body.I32(static_cast<int32_t>(set.m_axVariants.size()));
    for (const Kovan_DecalFileVariant& variant : set.m_axVariants) {
      Floats(body, variant.m_afRect, 4);
      body.U32(variant.m_uFlags).F32(variant.m_fHalfWidth).F32(variant.m_fHalfHeight);
    }
  }
  return body.Bytes();
}

void Kovan_SFXChunk_AddDecals(Kovan_ChunkWriter& chunks, const Kovan_DecalFile& file, int32_t version) {
  chunks.Add("DCAL", version, {0}, Kovan_SFXChunk_DecalBody(file, version));
}

Kovan_Bytes Kovan_SFXChunk_StaticDecals(const std::vector<Kovan_StaticDecalBatch>& batches) {
  Kovan_ByteWriter data;
  data.I32(static_cast<int32_t>(batches.size()));
  for (const Kovan_StaticDecalBatch& batch : batches) {
    data.I32(batch.m_iCell).U32(batch.m_uMaterialId);
    data.I32(static_cast<int32_t>(batch.m_axVertices.size()))
        .I32(static_cast<int32_t>(batch.m_auIndices.size()));
    Floats(data, batch.m_afBounds, 6);
    // Such a batch ends after its 40 bytes of ids, counts and bounds: neither vertices nor indices
    // follow.
    if (batch.m_axVertices.empty()) continue;
    for (const Kovan_DecalVertex& vertex : batch.m_axVertices) {
      // The vertex goes out as it lies in memory, so the order, size and padding of
      // Kovan_DecalVertex are the file format. Changing the struct changes the chunk.
      const auto* bytes = reinterpret_cast<const uint8_t*>(&vertex);
      data.Raw(Kovan_Bytes(bytes, bytes + sizeof(vertex)));
    }
    for (uint16_t index : batch.m_auIndices) data.U16(index);
  }
  return data.Bytes();
}

void Kovan_SFXChunk_AddStaticDecals(Kovan_ChunkWriter& chunks, const std::string& name,
                                    const std::vector<Kovan_StaticDecalBatch>& batches) {
  Kovan_PcRender_Add(chunks, kStaticDecalVersion, 0, kKovanPcDecals, name,
                     Kovan_SFXChunk_StaticDecals(batches));
}
