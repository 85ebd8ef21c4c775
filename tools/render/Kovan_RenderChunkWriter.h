#pragma once
// Writers of the chunks of a level's look: "TEXT", "TXFL", "TXST", "TTXT", "MTRL",
// "MARE", "AMRO", "RSCF", "REND" and "VISI". Each writes its fields in file order for
// the version asked for.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

void Kovan_RenderChunk_AddTextureList(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<std::string>& names);
void Kovan_RenderChunk_AddTextureFlags(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<uint32_t>& flags);

struct Kovan_TextureStreamRecordDesc {
  uint32_t m_uNameHash = 0;
  uint32_t m_uOffset = 0;
  uint32_t m_uSize = 0;
  uint32_t m_uExtra = 0;
};
void Kovan_RenderChunk_AddTextureStream(Kovan_ChunkWriter& chunks, int32_t version, const std::string& fileName,
                                        const std::vector<Kovan_TextureStreamRecordDesc>& records);

struct Kovan_TextureTileDesc {
  float m_afRect[6] = {};  // start u, start v, end u, end v, width, height
  std::string m_sName;
  uint32_t m_uNameHash = 0;  // version 2 and up
};
void Kovan_RenderChunk_AddTextureTiles(Kovan_ChunkWriter& chunks, int32_t version, const std::string& textureName,
                                       uint32_t textureHash, const std::vector<Kovan_TextureTileDesc>& tiles);

struct Kovan_LevelMaterialDesc {
  int32_t m_aiTextures[6] = {-1, -1, -1, -1, -1, -1};  // pairs 0, 1, 2; list indices
  uint32_t m_uFlags = 0;
  int32_t m_iValueA = 0;
  uint32_t m_uAnimationId = 0;
  int32_t m_iValueB = -1;
};
void Kovan_RenderChunk_AddLevelMaterials(Kovan_ChunkWriter& chunks, int32_t version,
                                         const std::vector<Kovan_LevelMaterialDesc>& materials);

// A water material's values in the record's order: reflection and refraction colours,
// the water fog colour, the volumetric depth, the two scrolls (u and v rates, scale), the
// water fog, ripple and distortion scales, and the waves along x and z (amplitude,
// frequency, speed).
struct Kovan_WaterValuesDesc {
  float m_afReflection[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float m_afRefraction[4] = {0.5f, 0.5f, 0.5f, 0.5f};
  float m_afFog[4] = {0.25f, 0.25f, 0.25f, 0.25f};
  float m_fVolumetricDepth = 1.0f;
  float m_afScrolls[6] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f};
  float m_afScales[3] = {1.0f, 1.0f, 1.0f};  // the ripple scale is not written below version 13
  float m_afWaves[6] = {0.0f, 1.0f, 1.0f, 0.0f, 1.0f, 1.0f};
};

// A material's self-illumination: colour, strength and mix (the record's environment
// colour, scalar and value).
struct Kovan_SelfIlluminationDesc {
  float m_afColour[4] = {};
  float m_fStrength = 0.0f;
  float m_fMix = 0.0f;
};

struct Kovan_RenderMaterialDesc {
  uint32_t m_uNameHash = 0;
  int32_t m_iLookupRow = 0;
  uint32_t m_auTextureHashes[10] = {};
  float m_afColour[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  uint32_t m_uLevelWord = 0;
  uint32_t m_uSurfaceSet = 0;
  // Blending by version: above 16 the flag word and the mode; 14..16 the packed word;
  // below 14 the not-blended byte (11..13) and the bytes a, b (12, 13).
  uint32_t m_uDrawFlags = 0;
  int32_t m_iMode = 0;
  uint32_t m_uPackedBlend = 0;
  uint8_t m_uNotBlended = 0;
  uint8_t m_uBlendA = 0, m_uBlendB = 0;
  uint32_t m_uSortValue = 0;
  float m_fParameter = 0.5f;  // every shading parameter but the water values and these two
  Kovan_WaterValuesDesc m_xWater;
  // Unset: each self-illumination value is m_fParameter.
  std::optional<Kovan_SelfIlluminationDesc> m_oxSelfIllumination;
  uint32_t m_uAnimationId = 0;  // the texture-coordinate animation's name hash
};
void Kovan_RenderChunk_AddRenderMaterials(Kovan_ChunkWriter& chunks, int32_t version,
                                          const std::vector<Kovan_RenderMaterialDesc>& materials);
// One record after its name hash, as the chunk stores it.
Kovan_Bytes Kovan_RenderChunk_RenderMaterialRecord(int32_t version, const Kovan_RenderMaterialDesc& material);

struct Kovan_RemapSetDesc {
  uint32_t m_uSetId = 0;
  std::vector<std::pair<uint32_t, uint32_t>> m_axPairs;  // source, target
};
void Kovan_RenderChunk_AddRemapSets(Kovan_ChunkWriter& chunks, int32_t version, const std::vector<Kovan_RemapSetDesc>& sets);

// "RSCF" of any class: the name and the data after it.
void Kovan_RenderChunk_AddResource(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t resourceClass,
                                   uint32_t valueA, const std::string& name, const Kovan_Bytes& data);
void Kovan_RenderChunk_AddRender(Kovan_ChunkWriter& chunks, int32_t version, const std::string& text);

struct Kovan_VisibilityNodeDesc {
  float m_afBounds[6] = {};  // min x, max x, min y, max y, min z, max z
  uint16_t m_uParent = 0;
  uint16_t m_uFirstChild = 0;
  uint16_t m_uCellSet = 0;
};
struct Kovan_VisibilityCellSetDesc {
  std::vector<uint8_t> m_auRuns;  // empty: an all-zero set of m_uBitCount bits
  uint32_t m_uBitCount = 0;
  std::vector<uint8_t> m_auModules;  // the file's module bytes, then the final byte
};
// The run bytes of one byte per bit.
std::vector<uint8_t> Kovan_RenderChunk_EncodeRuns(const std::vector<uint8_t>& bits);
void Kovan_RenderChunk_AddVisibility(Kovan_ChunkWriter& chunks, int32_t version, uint32_t moduleBytes,
                                     const std::vector<Kovan_VisibilityNodeDesc>& nodes,
                                     const std::vector<Kovan_VisibilityCellSetDesc>& sets);

// "MLIN": per module its linked module indices.
// A start point of the level ("STPS", version 3): rotation by rows, position, index, word.
void Kovan_RenderChunk_AddStartPoint(Kovan_ChunkWriter& chunks, const float rotation[3][3], const float position[3],
                                     uint32_t index, uint32_t word);
void Kovan_RenderChunk_AddModuleLinks(Kovan_ChunkWriter& chunks, int32_t version,
                                      const std::vector<std::vector<uint32_t>>& links);

// PC render data, the body of an "RSCF" of class 0 (the sub-kind is its value A).
struct Kovan_PcShapeMeshDesc {
  uint32_t m_uShapeId = 0;
  uint32_t m_uTriangleCount = 0;
  uint32_t m_uMaterialHash = 0;
  uint32_t m_uExtraWord = 0;  // version 4 and up
  std::vector<uint8_t> m_auVertices;  // 68 bytes each
  std::vector<uint16_t> m_auIndices;
  uint32_t m_uFurtherWord = 0;  // version 1 and up, with the linked shape
  uint32_t m_uLinkedShapeId = 0;
};
Kovan_Bytes Kovan_PcRender_ShapeMesh(int32_t version, const Kovan_PcShapeMeshDesc& mesh);
// Rows of 256 texels, four floats each.
Kovan_Bytes Kovan_PcRender_LookupRows(const std::vector<std::vector<float>>& rows);
struct Kovan_PcModelDesc {
  std::vector<uint8_t> m_auParts;     // 24 bytes each
  std::vector<uint8_t> m_auVertices;  // 60 bytes each
  std::vector<uint16_t> m_auIndices;
  std::vector<std::vector<uint32_t>> m_aauBoneLists;
  bool m_bFlag = false;
};
Kovan_Bytes Kovan_PcRender_Model(const Kovan_PcModelDesc& model);
// Puts a model vertex's normal (the 60-byte vertex's four half floats at byte 40: x, y, z, 0),
// which the lighting reads; a vertex without one lights as if it faced the eye.
void Kovan_PcRender_SetVertexNormal(uint8_t* vertex, const float normal[3]);
// Appends a model vertex skinned whole to `bone` at `position` with `normal`, at the
// texture's quarter point.
void Kovan_PcRender_AddSkinnedVertex(Kovan_PcModelDesc& model, const float position[3], uint8_t bone,
                                     const float normal[3]);
// A box skinned whole to one bone, given about the bone's joint (min x, max x, min y,
// max y, min z, max z): each face four corners of its own, so that each carries its
// face's normal, as two triangles; and its part record in the material.
void Kovan_PcRender_AddBoneBox(Kovan_PcModelDesc& model, int32_t bone, const float (&box)[6], uint32_t material);
// Material pixel shaders: per entry its permutation word and compiled code.
struct Kovan_PcMaterialEffectDesc {
  uint32_t m_uWord = 0;
  Kovan_Bytes m_xCode;
};
Kovan_Bytes Kovan_PcRender_MaterialEffects(const std::vector<Kovan_PcMaterialEffectDesc>& effects);
// The compiled form of a pixel shader that runs the named routine of the device, with the
// samplers it names (name, stage) in its table.
Kovan_Bytes Kovan_PcRender_PixelShaderCode(
    const std::string& routine, const std::vector<std::pair<std::string, uint32_t>>& samplers = {});
// The environment's material shaders of this device for the permutation words 0, 0x1,
// 0x100 and 0x101 (a first layer with or without albedo and self-illumination maps), each
// running its routine with its sampler table.
std::vector<Kovan_PcMaterialEffectDesc> Kovan_PcRender_EnvironmentShaders();
void Kovan_PcRender_Add(Kovan_ChunkWriter& chunks, int32_t version, uint32_t flags, uint32_t subKind,
                        const std::string& name, const Kovan_Bytes& data);

struct Kovan_PcEnvironmentDesc {
  std::vector<uint32_t> m_auVertexCounts;
  std::vector<uint32_t> m_auIndexCounts;
  std::vector<std::array<uint32_t, 15>> m_axBatches;  // word 0 primitives, 1..5 placement
  bool m_bPacked = false;  // flag bit 1: whole buffers after the batches
  uint8_t m_uVertexByte = 0x5A;
  // When given, every buffer's vertices and indices, one after the other (for the per-batch
  // layout one buffer of each, of which each batch's share is written).
  Kovan_Bytes m_xVertexData;
  std::vector<uint16_t> m_auIndexData;
};
// Vertex bytes are all m_uVertexByte and index i of a buffer (or of a batch) is i,
// unless the data is given.
Kovan_Bytes Kovan_PcRender_Environment(const Kovan_PcEnvironmentDesc& environment);
// Appends a batch of the packed layout (triangle lists indexed from the batch's first
// vertex) to its one vertex buffer and one index buffer: `vertices` (104 bytes each) and
// `triangles` (three indices each). Words 0, 2, 3 and 5 of `batch` are filled in; its
// buffer numbers stay 0 and its other words (materials, module, bounds) as given.
void Kovan_PcRender_AddListBatch(Kovan_PcEnvironmentDesc& environment, std::array<uint32_t, 15> batch,
                                 const Kovan_Bytes& vertices, const std::vector<uint16_t>& triangles);
// The triangles of a row of `quads` quads whose vertices come in pairs along the row, the
// first of each pair on the row's upper edge: seen with the row running to the right and
// its upper edge up, each triangle winds counter-clockwise (faces the viewer).
std::vector<uint16_t> Kovan_PcRender_QuadRowTriangles(uint32_t quads);

// A material response mesh: ranges of six words (d from version 4) and an id (from
// version 1); vertices of 68 bytes, or of 32 in version 0: the given bytes, else all bytes
// `vertexByte`.
struct Kovan_PcNamedMeshDesc {
  std::vector<std::array<uint32_t, 6>> m_axRanges;
  std::vector<uint16_t> m_auRangeIds;
  uint32_t m_uVertexCount = 0;
  uint8_t m_uVertexByte = 0;
  std::vector<uint8_t> m_auVertices;
  std::vector<uint16_t> m_auIndices;
};
Kovan_Bytes Kovan_PcRender_NamedMesh(int32_t version, const Kovan_PcNamedMeshDesc& mesh);
