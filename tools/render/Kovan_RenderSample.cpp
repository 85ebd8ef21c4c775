#include "tools/render/Kovan_RenderSample.h"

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

void AddModel(Kovan_ChunkWriter& chunks) {
  Kovan_PcModelSpec model;
  model.m_auParts.assign(24, 0);
  model.m_auVertices.assign(60 * 4, 0);
  model.m_auIndices = {0, 1, 2, 3};
  model.m_aauBoneLists = {{0, 1}};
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
  translucent.m_uNameHash = kGlassMaterial;
  translucent.m_iLookupRow = 1;
  translucent.m_iMode = 2;
  Kovan_RenderChunk_AddRenderMaterials(chunks, 21, {opaque, translucent});
  AddModules(chunks);
  AddModel(chunks);
  AddVisibility(chunks);
}
