/*
 * Turns plain descriptions of a level's textures, materials, visibility, links, start points and
 * PC render data into little byte bodies, field by field, with the version deciding which fields
 * appear. The chunk functions build a body in a local writer and hand it to `chunks.Add` with a
 * tag and header words. The PC functions return or extend the data alone, which Kovan_PcRender_Add
 * then wraps as a named "RSCF" body. Models and packed environments are built up first in a
 * caller's description by the append functions and serialised afterwards. No state is kept here
 * between calls, so the order of the writes is the format: moving one line shifts every field
 * after it.
 */
#include "tools/render/Kovan_RenderChunkWriter.h"

#include <cstring>

#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// Repeats one value for a run of fields that the description does not tell apart. A count of zero
// writes nothing.
void Floats(Kovan_ByteWriter& w, float value, int32_t count) {
  for (int32_t i = 0; i < count; ++i) w.F32(value);
}

// Before version 10 the texture hashes and the animation id carry a spare word each.
void WordWithSpare(Kovan_ByteWriter& w, int32_t version, uint32_t value) {
  w.U32(value);
  // The spare follows its value, so a hash takes eight bytes at version 9 and four at version 10.
  if (version < 10) w.U32(0);
}

// The size changes with the version: eight bytes above 16, four at 14 to 16, three at 12 and 13,
// one at 11 and none at 10 or below. No padding follows the byte forms, so the fields after them
// start at an odd offset.
void Blending(Kovan_ByteWriter& w, int32_t v, const Kovan_RenderMaterialDesc& m) {
  if (v > 16) {
    w.U32(m.m_uDrawFlags).I32(m.m_iMode);
  } else if (v >= 14) {
    w.U32(m.m_uPackedBlend);
  } else {
    if (v > 10) w.U8(m.m_uNotBlended);
    if (v > 11) w.U8(m.m_uBlendA).U8(m.m_uBlendB);
  }
}

}  // namespace

// The number of names goes in the second header word. The body holds the names alone, in list
// order, because level materials refer to textures by list index.
void Kovan_RenderChunk_AddTextureList(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<std::string>& names) {
  Kovan_ByteWriter body;
  for (const std::string& name : names) body.PaddedText(name);
  chunks.Add("TEXT", version, {0, static_cast<uint32_t>(names.size())}, body.Bytes());
}

// One word per entry, matched to its texture by position alone. Nothing here compares the number
// of flags with the number of names.
void Kovan_RenderChunk_AddTextureFlags(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<uint32_t>& flags) {
  Kovan_ByteWriter body;
  for (uint32_t word : flags) body.U32(word);
  chunks.Add("TXFL", version, {0, static_cast<uint32_t>(flags.size())}, body.Bytes());
}

// Unlike the texture list, the record count opens the body, ahead of the file name, and the header
// has a single word. A record is 12 bytes at version 0 and 16 from version 1.
void Kovan_RenderChunk_AddTextureStream(Kovan_ChunkWriter& chunks, int32_t version, const std::string& fileName,
                                        const std::vector<Kovan_TextureStreamRecordDesc>& records) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(records.size())).PaddedText(fileName);
  for (const Kovan_TextureStreamRecordDesc& r : records) {
    body.U32(r.m_uNameHash).U32(r.m_uOffset).U32(r.m_uSize);
    if (version >= 1) body.U32(r.m_uExtra);
  }
  chunks.Add("TXST", version, {0}, body.Bytes());
}

// The tile count is in the header, while the texture's name, and from version 2 its hash, stand
// once before the tiles. The sheet's hash and the tiles' hashes share the same version limit, so
// they appear or vanish together.
void Kovan_RenderChunk_AddTextureTiles(Kovan_ChunkWriter& chunks, int32_t version, const std::string& textureName,
                                       uint32_t textureHash, const std::vector<Kovan_TextureTileDesc>& tiles) {
  Kovan_ByteWriter body;
  body.PaddedText(textureName);
  if (version >= 2) body.U32(textureHash);
  for (const Kovan_TextureTileDesc& tile : tiles) {
    for (float value : tile.m_afRect) body.F32(value);
    body.PaddedText(tile.m_sName);
    if (version >= 2) body.U32(tile.m_uNameHash);
  }
  chunks.Add("TTXT", version, {0, static_cast<uint32_t>(tiles.size())}, body.Bytes());
}

// The index pairs are written layer by layer, not pair by pair. Version 5 gives textures 0, 2, 4
// for the first layer and then 1, 3, 5 for the second; version 3 gives 0, 2, 1, 3; versions 0 and
// 1 give only texture 0.
void Kovan_RenderChunk_AddLevelMaterials(Kovan_ChunkWriter& chunks, int32_t version,
                                         const std::vector<Kovan_LevelMaterialDesc>& materials) {
  Kovan_ByteWriter body;
  const int32_t layers = version > 1 ? 2 : 1;
  for (const Kovan_LevelMaterialDesc& m : materials) {
    for (int32_t layer = 0; layer < layers; ++layer) {
      body.I32(m.m_aiTextures[layer]);
      if (version > 2) body.I32(m.m_aiTextures[2 + layer]);
      if (version > 4) body.I32(m.m_aiTextures[4 + layer]);
    }
    body.U32(m.m_uFlags);
    if (version > 0) body.I32(m.m_iValueA);
    if (version > 3) body.U32(m.m_uAnimationId);
    if (version > 5) body.I32(m.m_iValueB);
  }
  chunks.Add("MTRL", version, {0, static_cast<uint32_t>(materials.size())}, body.Bytes());
}

// The length depends on the version alone, never on the values: version 10 gives 54 words (216
// bytes) and version 21 gives 77 words (308 bytes). Fields without a description of their own
// receive m_fParameter, so a reader's test can tell them from the zeros written as further words.
Kovan_Bytes Kovan_RenderChunk_RenderMaterialRecord(int32_t v, const Kovan_RenderMaterialDesc& m) {
  Kovan_ByteWriter w;
  const float p = m.m_fParameter;
  w.I32(m.m_iLookupRow);
  for (int32_t i = 0; i < 5; ++i) WordWithSpare(w, v, m.m_auTextureHashes[i]);
  for (float c : m.m_afColour) w.F32(c);
  Floats(w, p, 2);
  WordWithSpare(w, v, m.m_uAnimationId);
  w.U32(m.m_uLevelWord);
  WordWithSpare(w, v, m.m_auTextureHashes[5]);
  // The fallback is all or nothing. Unset, with the default parameter, writes six values of 0.5; a
  // description that is set but left at its defaults writes six zeros.
  const Kovan_SelfIlluminationDesc glow =
      m.m_oxSelfIllumination.value_or(Kovan_SelfIlluminationDesc{{p, p, p, p}, p, p});
  for (float c : glow.m_afColour) w.F32(c);
  w.F32(glow.m_fStrength).F32(glow.m_fMix);
  w.U32(0);  // second further word
  const Kovan_WaterValuesDesc& water = m.m_xWater;
  for (const float* block : {water.m_afReflection, water.m_afRefraction, water.m_afFog})
    for (int32_t i = 0; i < 4; ++i) w.F32(block[i]);
  w.F32(water.m_fVolumetricDepth);
  for (float value : water.m_afScrolls) w.F32(value);
  w.F32(water.m_afScales[0]);
  // The second scale sits between the other two, so below version 13 the third directly follows
  // the first.
  if (v > 12) w.F32(water.m_afScales[1]);
  w.F32(water.m_afScales[2]);
  for (float value : water.m_afWaves) w.F32(value);
  w.U32(m.m_uSurfaceSet);
  WordWithSpare(w, v, m.m_auTextureHashes[6]);
  w.F32(p);
  // WordWithSpare does not fit here, since it would write the hash at every version. Version 8
  // writes only the zero word, version 9 the hash and the zero, and version 10 the hash alone.
  if (v > 8) w.U32(m.m_auTextureHashes[7]);
  if (v < 10) w.U32(0);  // the parallax hash's spare word, present before version 9 too
  if (v > 8) w.F32(p);
  if (v > 15) {
    w.U32(m.m_auTextureHashes[8]).U32(m.m_auTextureHashes[9]);
    Floats(w, p, 4);
  }
  if (v >= 18) w.U32(0);  // first further word
  Blending(w, v, m);
  if (v > 14) Floats(w, p, 2);
  if (v > 18) w.U32(m.m_uSortValue);
  if (v >= 20) w.F32(p);
  if (v > 20) Floats(w, p, 9);
  return w.Bytes();
}

// Each record is preceded by its name hash, which the record function leaves out. The count is in
// the body, and the header is one zero word.
void Kovan_RenderChunk_AddRenderMaterials(Kovan_ChunkWriter& chunks, int32_t version,
                                          const std::vector<Kovan_RenderMaterialDesc>& materials) {
  Kovan_ByteWriter body;
  body.I32(static_cast<int32_t>(materials.size()));
  for (const Kovan_RenderMaterialDesc& m : materials) {
    body.U32(m.m_uNameHash).Raw(Kovan_RenderChunk_RenderMaterialRecord(version, m));
  }
  chunks.Add("MARE", version, {0}, body.Bytes());
}

// Each set states its own pair count, so sets of different lengths, including empty ones, can
// follow each other.
void Kovan_RenderChunk_AddRemapSets(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<Kovan_RemapSetDesc>& sets) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(sets.size()));
  for (const Kovan_RemapSetDesc& set : sets) {
    body.U32(set.m_uSetId).U32(static_cast<uint32_t>(set.m_axPairs.size()));
    for (const auto& [source, target] : set.m_axPairs) body.U32(source).U32(target);
  }
  chunks.Add("AMRO", version, {0}, body.Bytes());
}

void Kovan_RenderChunk_AddResource(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t resourceClass,
                                   uint32_t valueA, const std::string& name, const Kovan_Bytes& data) {
  Kovan_ByteWriter body;
  body.PaddedText(name).Raw(data);
  // The size in the last header word counts the data only. The padded name in front of it is not
  // included, so the data starts after the name and not at the start of the body.
  chunks.Add("RSCF", version, {flags, resourceClass, valueA, static_cast<uint32_t>(data.size())}, body.Bytes());
}

void Kovan_RenderChunk_AddRender(Kovan_ChunkWriter& chunks, int32_t version, const std::string& text) {
  Kovan_ByteWriter body;
  body.PaddedText(text);
  chunks.Add("REND", version, {0}, body.Bytes());
}

// A run byte holds the value in its top bit and the length less one in the low seven. Three set
// bits followed by 200 clear ones give 0x82, 0x7F (128 clear) and 0x47 (72 clear). Any non-zero
// input byte counts as set, and empty input gives no runs.
std::vector<uint8_t> Kovan_RenderChunk_EncodeRuns(const std::vector<uint8_t>& bits) {
  std::vector<uint8_t> runs;
  for (size_t i = 0; i < bits.size();) {
    const bool value = bits[i] != 0;
    // A run starts at one, so the outer loop always moves forward. It stops at 128 because the
    // seven bits hold at most 127, and a longer stretch continues in another byte of the same
    // value.
    size_t run = 1;
    while (i + run < bits.size() && run < 128 && (bits[i + run] != 0) == value) ++run;
    runs.push_back(static_cast<uint8_t>((value ? 0x80 : 0) | (run - 1)));
    i += run;
  }
  return runs;
}

void Kovan_RenderChunk_AddVisibility(Kovan_ChunkWriter& chunks, int32_t version, uint32_t moduleBytes,
                                     const std::vector<Kovan_VisibilityNodeDesc>& nodes,
                                     const std::vector<Kovan_VisibilityCellSetDesc>& sets) {
  Kovan_ByteWriter body;
  body.U32(static_cast<uint32_t>(nodes.size())).U32(static_cast<uint32_t>(sets.size())).U32(moduleBytes);
  // With no nodes the body ends after its three leading words.
  if (!nodes.empty()) {
    for (const Kovan_VisibilityNodeDesc& node : nodes) {
      for (float bound : node.m_afBounds) body.F32(bound);
      body.U16(node.m_uParent).U16(node.m_uFirstChild).U16(node.m_uCellSet);
      // The extra half word brings a node from 30 bytes to 32 below version 3.
      if (version < 3) body.U16(0);
    }
    for (const Kovan_VisibilityCellSetDesc& set : sets) {
      // A run size of zero marks the all-zero form, and the bit count follows it in place of run
      // bytes. The ordinary form does not store m_uBitCount.
      if (set.m_auRuns.empty()) {
        body.U32(0).U32(set.m_uBitCount);
      } else {
        body.U32(static_cast<uint32_t>(set.m_auRuns.size()));
        for (uint8_t run : set.m_auRuns) body.U8(run);
      }
      // The module bytes follow both forms with no length before them. Their number must agree
      // with `moduleBytes` by the caller's care, since it is not compared here.
      for (uint8_t byte : set.m_auModules) body.U8(byte);
    }
  }
  chunks.Add("VISI", version, {0}, body.Bytes());
}

// A module without links still writes a zero count, because a list belongs to its module by
// position only.
void Kovan_RenderChunk_AddModuleLinks(Kovan_ChunkWriter& chunks, int32_t version,
                                      const std::vector<std::vector<uint32_t>>& links) {
  Kovan_ByteWriter body;
  for (const std::vector<uint32_t>& targets : links) {
    body.U32(static_cast<uint32_t>(targets.size()));
    for (uint32_t target : targets) body.U32(target);
  }
  chunks.Add("MLIN", version, {0, static_cast<uint32_t>(links.size())}, body.Bytes());
}

// The transform travels in the header, 13 words with the leading zero, and only the index and the
// word are in the body.
void Kovan_RenderChunk_AddStartPoint(Kovan_ChunkWriter& chunks, const float rotation[3][3], const float position[3],
                                     uint32_t index, uint32_t word) {
  std::vector<uint32_t> header = {0};
  // Header words are integers, so each float's bits are copied and not converted: 1.0f becomes
  // 0x3F800000, where a cast would give 1.
  auto bits = [](float value) {
    uint32_t out = 0;
    std::memcpy(&out, &value, sizeof(out));
    return out;
  };
  // Rows come first: i = 5 takes rotation[1][2].
  for (int32_t i = 0; i < 9; ++i) header.push_back(bits(rotation[i / 3][i % 3]));
  for (int32_t i = 0; i < 3; ++i) header.push_back(bits(position[i]));
  Kovan_ByteWriter body;
  body.U32(index).U32(word);
  chunks.Add("STPS", 3, header, body.Bytes());
}

// The vertex count is the byte length divided by 68, so the bytes must be whole vertices. The
// triangle count is written as given and is not derived from the indices.
Kovan_Bytes Kovan_PcRender_ShapeMesh(int32_t version, const Kovan_PcShapeMeshDesc& mesh) {
  Kovan_ByteWriter w;
  w.U32(mesh.m_uShapeId).U32(mesh.m_uTriangleCount).U32(static_cast<uint32_t>(mesh.m_auVertices.size() / 68));
  w.U32(static_cast<uint32_t>(mesh.m_auIndices.size())).U32(mesh.m_uMaterialHash);
  if (version >= 4) w.U32(mesh.m_uExtraWord);
  w.Raw(mesh.m_auVertices);
  for (uint16_t index : mesh.m_auIndices) w.U16(index);
  if (version >= 1) w.U32(mesh.m_uFurtherWord).U32(mesh.m_uLinkedShapeId);
  return w.Bytes();
}

// Each row comes out as exactly 1024 floats (4096 bytes): a shorter one is filled with zeros and a
// longer one is cut.
Kovan_Bytes Kovan_PcRender_LookupRows(const std::vector<std::vector<float>>& rows) {
  Kovan_ByteWriter w;
  w.U32(static_cast<uint32_t>(rows.size()));
  for (const std::vector<float>& row : rows) {
    for (size_t i = 0; i < 1024; ++i) w.F32(i < row.size() ? row[i] : 0.0f);
  }
  return w.Bytes();
}

// Writes bytes 40 to 47 in place, so `vertex` must point to at least 48 writable bytes. Copying
// bytes puts no alignment demand on the pointer.
void Kovan_PcRender_SetVertexNormal(uint8_t* vertex, const float normal[3]) {
  constexpr size_t kNormalOffset = 40;
  const uint16_t halves[4] = {Kovan_PC_FloatToHalf(normal[0]), Kovan_PC_FloatToHalf(normal[1]),
                              Kovan_PC_FloatToHalf(normal[2]), 0};
  std::memcpy(vertex + kNormalOffset, halves, sizeof halves);
}

void Kovan_PcRender_AddSkinnedVertex(Kovan_PcModelDesc& model, const float position[3], uint8_t bone,
                                     const float normal[3]) {
  constexpr uint16_t kHalfQuarter = 0x3400;
  // Bytes that are not set below stay zero. The position takes 0 to 11, the bone 12, the weight 16
  // and 17, the normal 40 to 47 and the texture coordinates 48 to 51.
  uint8_t vertex[60] = {};
  std::memcpy(vertex, position, 12);
  vertex[12] = bone;
  // The largest signed 16-bit value, which stands for a weight of one when normalised.
  const int16_t weight = 32767;
  std::memcpy(vertex + 16, &weight, 2);
  Kovan_PcRender_SetVertexNormal(vertex, normal);
  std::memcpy(vertex + 48, &kHalfQuarter, 2);
  std::memcpy(vertex + 50, &kHalfQuarter, 2);
  model.m_auVertices.insert(model.m_auVertices.end(), vertex, vertex + 60);
}

void Kovan_PcRender_AddBoneBox(Kovan_PcModelDesc& model, int32_t bone, const float (&box)[6], uint32_t material) {
  // Corner bits: 1 for the high x, 2 the high y, 4 the high z; each face's corners and its normal.
  struct Face {
    uint16_t corners[4];
    float normal[3];
  };
  // The corners are ordered so that the cross product of a face's first two edges points along its
  // normal. Changing the order of one face would turn its winding against the others.
  constexpr Face kFaces[6] = {{{0, 2, 3, 1}, {0, 0, -1}}, {{4, 5, 7, 6}, {0, 0, 1}}, {{0, 1, 5, 4}, {0, -1, 0}},
                              {{2, 6, 7, 3}, {0, 1, 0}},  {{0, 4, 6, 2}, {-1, 0, 0}}, {{1, 3, 7, 5}, {1, 0, 0}}};
  for (const Face& face : kFaces) {
    // Taken before the face's four vertices are added, so it is the index of the first of them.
    // Indices have 16 bits, so the model must stay within 65536 vertices.
    const uint16_t first = static_cast<uint16_t>(model.m_auVertices.size() / 60);
    for (const uint16_t corner : face.corners) {
      // Corner 5 has bits 1 and 4 set and so takes box[1], box[2] and box[5]: high x, low y, high
      // z.
      const float position[3] = {box[(corner & 1) != 0 ? 1 : 0], box[(corner & 2) != 0 ? 3 : 2],
                                 box[(corner & 4) != 0 ? 5 : 4]};
      Kovan_PcRender_AddSkinnedVertex(model, position, static_cast<uint8_t>(bone), face.normal);
    }
    // Both triangles share the diagonal from corner 0 to corner 2. With `first` at 12 the indices
    // are 12, 13, 14 and 12, 14, 15.
    for (int k : {0, 1, 2, 0, 2, 3}) model.m_auIndices.push_back(static_cast<uint16_t>(first + k));
  }
  // 36 is six faces of two triangles with three indices each. The six words make the 24 bytes by
  // which Kovan_PcRender_Model counts parts.
  const uint32_t record[6] = {material, 0, 36, static_cast<uint32_t>(bone), 0, 0};
  const auto* bytes = reinterpret_cast<const uint8_t*>(record);
  model.m_auParts.insert(model.m_auParts.end(), bytes, bytes + sizeof(record));
}

// Part and vertex counts come from byte lengths, so both arrays must hold whole records of 24 and
// 60 bytes. The flag is a single byte, which leaves the parts starting at offset 21.
Kovan_Bytes Kovan_PcRender_Model(const Kovan_PcModelDesc& model) {
  Kovan_ByteWriter w;
  w.U32(static_cast<uint32_t>(model.m_auParts.size() / 24)).U32(static_cast<uint32_t>(model.m_auVertices.size() / 60));
  w.U32(static_cast<uint32_t>(model.m_auIndices.size())).U32(0).U32(static_cast<uint32_t>(model.m_aauBoneLists.size()));
  w.U8(model.m_bFlag ? 1 : 0);
  w.Raw(model.m_auParts).Raw(model.m_auVertices);
  for (uint16_t index : model.m_auIndices) w.U16(index);
  for (const std::vector<uint32_t>& list : model.m_aauBoneLists) {
    w.U32(static_cast<uint32_t>(list.size()));
    for (uint32_t bone : list) w.U32(bone);
  }
  return w.Bytes();
}

Kovan_Bytes Kovan_PcRender_MaterialEffects(const std::vector<Kovan_PcMaterialEffectDesc>& effects) {
  Kovan_ByteWriter w;
  w.U32(static_cast<uint32_t>(effects.size()));
  for (const Kovan_PcMaterialEffectDesc& effect : effects) {
    w.U32(effect.m_uWord).U32(static_cast<uint32_t>(effect.m_xCode.size()));
    for (uint8_t byte : effect.m_xCode) w.U8(byte);
  }
  return w.Bytes();
}

// The form writer returns 32-bit words for pixel shader model 3.0, and these are stored one by one
// as the code bytes.
Kovan_Bytes Kovan_PcRender_PixelShaderCode(const std::string& routine,
                                           const std::vector<std::pair<std::string, uint32_t>>& samplers) {
  std::vector<Kovan_GfxShaderSampler> table;
  for (const auto& [name, stage] : samplers) table.push_back({name, stage});
  Kovan_ByteWriter w;
  for (DWORD word : Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), routine, table)) w.U32(word);
  return w.Bytes();
}

// The entries come out as neither map, self-illumination only, albedo only, then both. The same
// word picks the routine and the samplers, which keeps the table in step with what the routine
// reads.
std::vector<Kovan_PcMaterialEffectDesc> Kovan_PcRender_EnvironmentShaders() {
  std::vector<Kovan_PcMaterialEffectDesc> shaders;
  for (uint32_t albedo : {0u, kKovanEnvWordAlbedo}) {
    for (uint32_t glow : {0u, kKovanEnvWordSelfIllumination}) {
      std::vector<std::pair<std::string, uint32_t>> samplers;
      if (albedo != 0) samplers.emplace_back("g_xAlbedoSampler", kKovanEnvAlbedoStage);
      if (glow != 0) samplers.emplace_back("g_xSelfIlluminationMapSampler", kKovanEnvSelfIlluminationStage);
      const uint32_t word = albedo | glow;
      shaders.push_back({word, Kovan_PcRender_PixelShaderCode(Kovan_PC_EnvMaterialRoutine(word), samplers)});
    }
  }
  return shaders;
}

void Kovan_PcRender_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t subKind,
                        const std::string& name, const Kovan_Bytes& data) {
  Kovan_RenderChunk_AddResource(chunks, version, flags, 0, subKind, name, data);
}

// The counts and 15-word batches come first in every layout. After them come whole buffers when
// packed, or otherwise each batch's own share, all vertices before all indices.
Kovan_Bytes Kovan_PcRender_Environment(const Kovan_PcEnvironmentDesc& e) {
  Kovan_ByteWriter w;
  w.U32(static_cast<uint32_t>(e.m_auVertexCounts.size()));
  for (uint32_t count : e.m_auVertexCounts) w.U32(count);
  w.U32(static_cast<uint32_t>(e.m_auIndexCounts.size()));
  for (uint32_t count : e.m_auIndexCounts) w.U32(count);
  w.U32(static_cast<uint32_t>(e.m_axBatches.size()));
  for (const auto& batch : e.m_axBatches) {
    for (uint32_t word : batch) w.U32(word);
  }
  if (e.m_bPacked && !e.m_xVertexData.empty()) {
    w.Raw(e.m_xVertexData);
    for (uint16_t index : e.m_auIndexData) w.U16(index);
    return w.Bytes();
  }
  if (e.m_bPacked) {
    // In the filler form the index values start again at 0 for each buffer.
    for (uint32_t count : e.m_auVertexCounts) w.Raw(Kovan_Bytes(size_t{count} * 104, e.m_uVertexByte));
    for (uint32_t count : e.m_auIndexCounts) {
      for (uint32_t i = 0; i < count; ++i) w.U16(static_cast<uint16_t>(i));
    }
    return w.Bytes();
  }
  // Per batch its share: of the given data (its vertices from its first vertex, its strip's
  // indices from its first index), else the filler.
  const bool given = !e.m_xVertexData.empty();
  // Word 2 is the batch's first vertex and word 3 its vertex count: 4 and 4 copy vertices 4 to 7.
  // Given data must reach the end of each batch's range.
  for (const auto& batch : e.m_axBatches) {
    if (given)
      w.Raw(Kovan_Bytes(e.m_xVertexData.begin() + static_cast<long>(size_t{batch[2]} * kKovanEnvVertexBytes),
                        e.m_xVertexData.begin() + static_cast<long>(size_t{batch[2] + batch[3]} * kKovanEnvVertexBytes)));
    else
      w.Raw(Kovan_Bytes(size_t{batch[3]} * kKovanEnvVertexBytes, e.m_uVertexByte));
  }
  for (const auto& batch : e.m_axBatches) {
    // A strip of n triangles has n + 2 indices, so two primitives write four, read from word 5
    // onwards when data is given.
    for (uint32_t i = 0; i < batch[0] + 2; ++i) w.U16(given ? e.m_auIndexData[batch[5] + i] : static_cast<uint16_t>(i));
  }
  return w.Bytes();
}

// `batch` is a copy, so the caller's array keeps its values. Indices are stored as passed, counted
// from the batch's own first vertex and not shifted to the buffer.
void Kovan_PcRender_AddListBatch(Kovan_PcEnvironmentDesc& e, std::array<uint32_t, 15> batch,
                                 const Kovan_Bytes& vertices, const std::vector<uint16_t>& triangles) {
  e.m_bPacked = true;
  // The first call creates the single count at zero, and later calls keep the running total.
  e.m_auVertexCounts.resize(1, 0);
  e.m_auIndexCounts.resize(1, 0);
  batch[0] = static_cast<uint32_t>(triangles.size() / 3);
  batch[1] = 0;
  // Words 2 and 5 must read the totals before this batch is added to them below. After a first
  // quad of 4 vertices and 6 indices, a second one gets 4 and 6, and the totals become 8 and 12.
  batch[2] = e.m_auVertexCounts[0];
  batch[3] = static_cast<uint32_t>(vertices.size() / kKovanEnvVertexBytes);
  batch[4] = 0;
  batch[5] = e.m_auIndexCounts[0];
  e.m_xVertexData.insert(e.m_xVertexData.end(), vertices.begin(), vertices.end());
  e.m_auIndexData.insert(e.m_auIndexData.end(), triangles.begin(), triangles.end());
  e.m_auVertexCounts[0] += batch[3];
  e.m_auIndexCounts[0] += static_cast<uint32_t>(triangles.size());
  e.m_axBatches.push_back(batch);
}

// A row of n quads uses 2n + 2 vertices, neighbours sharing a pair. Quad 1 gives 2, 3, 4 and 3, 5,
// 4. Indices fit 16 bits up to 32767 quads.
std::vector<uint16_t> Kovan_PcRender_QuadRowTriangles(uint32_t quads) {
  std::vector<uint16_t> triangles;
  for (uint32_t quad = 0; quad < quads; ++quad) {
    const auto upper = static_cast<uint16_t>(2 * quad), lower = static_cast<uint16_t>(2 * quad + 1);
    const auto nextUpper = static_cast<uint16_t>(upper + 2), nextLower = static_cast<uint16_t>(lower + 2);
    triangles.insert(triangles.end(), {upper, lower, nextUpper, lower, nextLower, nextUpper});
  }
  return triangles;
}

Kovan_Bytes Kovan_PcRender_NamedMesh(int32_t version, const Kovan_PcNamedMeshDesc& mesh) {
  Kovan_ByteWriter w;
  w.U32(static_cast<uint32_t>(mesh.m_axRanges.size())).U32(mesh.m_uVertexCount);
  w.U32(static_cast<uint32_t>(mesh.m_auIndices.size()));
  for (size_t r = 0; r < mesh.m_axRanges.size(); ++r) {
    const auto& words = mesh.m_axRanges[r];
    w.U32(words[0]).U32(words[1]).U32(words[2]);
    if (version >= 4) w.U32(words[3]);
    w.U32(words[4]).U32(words[5]);
    // A range without an id of its own gets 0, so the id list may be shorter than the range list.
    if (version >= 1) w.U16(r < mesh.m_auRangeIds.size() ? mesh.m_auRangeIds[r] : 0);
  }
  const size_t vertexBytes = size_t{mesh.m_uVertexCount} * (version >= 1 ? 68 : 32);
  if (mesh.m_auVertices.empty()) {
    w.Raw(Kovan_Bytes(vertexBytes, mesh.m_uVertexByte));
  } else {
    Kovan_Bytes vertices(mesh.m_auVertices.begin(), mesh.m_auVertices.end());
    // m_uVertexCount decides the block's size, so given bytes are cut or filled with zeros to
    // match the count already written. Otherwise the indices would start at the wrong place.
    vertices.resize(vertexBytes, 0);
    w.Raw(vertices);
  }
  for (uint16_t index : mesh.m_auIndices) w.U16(index);
  return w.Bytes();
}
