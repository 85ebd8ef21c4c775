#include "tools/render/Kovan_RenderSample.h"

#include "engine/core/Kovan_Hash.h"

#include "tools/physics/Kovan_AabbTreeBuilder.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

namespace {

constexpr uint32_t kStoneMaterial = 0x5A3E0001;
constexpr uint32_t kGlassMaterial = 0x5A3E0002;

// Two rooms side by side along x, each 10 units wide.
constexpr Kovan_Bounds kRoomBox{0, 10, 0, 4, 0, 10};

void AddModules(Kovan_ChunkWriter& chunks) {
  Kovan_ToolPolyMesh room;
  room.m_axVertices = {{kRoomBox.minX, kRoomBox.minY, kRoomBox.minZ},
                       {kRoomBox.maxX, kRoomBox.maxY, kRoomBox.maxZ},
                       {kRoomBox.minX, kRoomBox.maxY, kRoomBox.maxZ}};
  room.m_axFaces = {{0, 1, 2, kKovanToolTriangleCorner}};
  std::vector<Kovan_ToolEnvModule> modules(2);
  modules[0] = {"hall", {0, 0, 0}, {}, &room};
  modules[1] = {"store", {10, 0, 0}, {}, &room};
  Kovan_PhysicsWriter_AddEmod(chunks, "Sample", modules);
  const Kovan_Bounds second{10, 20, 0, 4, 0, 10};
  Kovan_PhysicsWriter_AddLbab(chunks, Kovan_AabbTreeBuilder_Build({kRoomBox, second}), {0, 1});
  Kovan_RenderChunk_AddModuleLinks(chunks, 1, {{1}, {0}});
}

void AddVisibility(Kovan_ChunkWriter& chunks) {
  std::vector<Kovan_VisibilityNodeSpec> nodes(3);
  nodes[0] = {{0, 20, 0, 4, 0, 10}, 0, 1, 0};
  nodes[1] = {{0, 10, 0, 4, 0, 10}, 0, 0, 0};
  nodes[2] = {{10, 20, 0, 4, 0, 10}, 0, 0, 1};
  // Each room sees both; the final byte of each set is the exterior's.
  const std::vector<uint8_t> both = Kovan_RenderChunk_EncodeRuns({1, 1});
  Kovan_RenderChunk_AddVisibility(chunks, 3, 3, nodes, {{both, 0, {1, 1, 0}}, {both, 0, {1, 1, 0}}});
}

// One skinned vertex: position, one bone at full weight, texture coordinate (0.5, 0.5).
void AddVertex(Kovan_ByteWriter& w, float x, float y, uint8_t bone) {
  constexpr uint16_t kHalfHalf = 0x3800;
  w.F32(x).F32(y).F32(0.0f);
  w.U8(bone).U8(0).U8(0).U8(0);
  w.U16(0x7FFF).U16(0).U16(0).U16(0);
  for (int32_t i = 0; i < 12; ++i) w.U16(0);  // tangent, binormal, normal
  w.U16(kHalfHalf).U16(kHalfHalf).U16(0).U16(0);
  w.F32(0.0f);
}

// Two stone quads facing -z, the left one on bone 0 and the right one on bone 1, each a
// part of its own.
void AddModel(Kovan_ChunkWriter& chunks) {
  constexpr float kQuads[2][4] = {{-1.6f, -0.2f, -0.8f, 0.8f}, {0.2f, 1.4f, -0.6f, 0.7f}};
  Kovan_PcModelSpec model;
  Kovan_ByteWriter vertices, parts;
  for (uint8_t bone = 0; bone < 2; ++bone) {
    const float* q = kQuads[bone];
    AddVertex(vertices, q[0], q[2], bone);
    AddVertex(vertices, q[1], q[2], bone);
    AddVertex(vertices, q[1], q[3], bone);
    AddVertex(vertices, q[0], q[3], bone);
    const uint16_t first = static_cast<uint16_t>(bone * 4);
    for (uint16_t corner : {0, 3, 2, 0, 2, 1}) model.m_auIndices.push_back(static_cast<uint16_t>(first + corner));
    parts.U32(kStoneMaterial).U32(0).U32(6).U32(bone).U32(0).U32(0);
  }
  model.m_auVertices = vertices.Bytes();
  model.m_auParts = parts.Bytes();
  model.m_aauBoneLists = {{0, 1}};
  model.m_bFlag = true;  // triangle lists
  Kovan_PcRender_Add(chunks, 1, 0, 15, "SampleTwoBones", Kovan_PcRender_Model(model));
}

}  // namespace

void Kovan_RenderSample_AddLook(Kovan_ChunkWriter& chunks) {
  Kovan_RenderChunk_AddTextureList(chunks, 3, {"\\Textures\\stone.dds", "\\Textures\\glass.dds"});
  Kovan_LevelMaterialSpec stone, glass;
  stone.m_aiTextures[0] = 0;
  glass.m_aiTextures[0] = 1;
  Kovan_RenderChunk_AddLevelMaterials(chunks, 6, {stone, glass});
  Kovan_RenderMaterialSpec opaque, translucent;
  opaque.m_uNameHash = kStoneMaterial;
  opaque.m_auTextureHashes[0] = Kovan_Hash_NameNoExtension("\\Textures\\stone.dds");
  translucent.m_uNameHash = kGlassMaterial;
  translucent.m_iLookupRow = 1;
  translucent.m_iMode = 2;
  Kovan_RenderChunk_AddRenderMaterials(chunks, 21, {opaque, translucent});
  AddModules(chunks);
  AddModel(chunks);
  AddVisibility(chunks);
}
