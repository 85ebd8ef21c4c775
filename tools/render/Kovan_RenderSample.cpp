#include "tools/render/Kovan_RenderSample.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Kovan_Hash.h"

#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/fx/Kovan_BotanicalSample.h"
#include "tools/fx/Kovan_SFXSample.h"
#include "tools/physics/Kovan_AabbTreeBuilder.h"
#include "tools/physics/Kovan_PhysicsChunkWriter.h"
#include "tools/render/Kovan_RenderChunkWriter.h"
#include "tools/sample/Kovan_SampleWeather.h"

namespace {

constexpr uint32_t kStoneMaterial = kKovanSampleStoneMaterial;
constexpr uint32_t kGlassMaterial = kKovanSampleGlassMaterial;

// Two rooms side by side along x, each 10 units wide and 4 high (y grows downwards: the
// floor is at 0).
constexpr Kovan_Bounds kRoomBox{0, 10, -4, 0, 0, 10};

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
  const Kovan_Bounds second{10, 20, -4, 0, 0, 10};
  Kovan_PhysicsWriter_AddLbab(chunks, Kovan_AabbTreeBuilder_Build({kRoomBox, second}), {0, 1});
  Kovan_RenderChunk_AddModuleLinks(chunks, 1, {{1}, {0}});
}

void AddVisibility(Kovan_ChunkWriter& chunks) {
  std::vector<Kovan_VisibilityNodeDesc> nodes(3);
  nodes[0] = {{0, 20, -4, 0, 0, 10}, 0, 1, 0};
  nodes[1] = {{0, 10, -4, 0, 0, 10}, 0, 0, 0};
  nodes[2] = {{10, 20, -4, 0, 0, 10}, 0, 0, 1};
  // Each room sees both; the final byte of each set is the exterior's.
  const std::vector<uint8_t> both = Kovan_RenderChunk_EncodeRuns({1, 1});
  Kovan_RenderChunk_AddVisibility(chunks, 3, 3, nodes, {{both, 0, {1, 1, 0}}, {both, 0, {1, 1, 0}}});
}

// The model's own material response mesh: the same quads, one strip a bone (winding as the
// skin's triangles), whose normals lean out from each quad's centre by half its offset
// there, so the lights shade the panels as if their edges were rounded off.
void AddResponseMesh(Kovan_ChunkWriter& chunks) {
  constexpr uint32_t kVertexBytes = 68;
  Kovan_PcNamedMeshDesc mesh;
  mesh.m_uVertexCount = 8;
  mesh.m_auVertices.assign(kVertexBytes * 8, 0);
  for (int v = 0; v < 8; ++v) {
    const int first = v < 4 ? 0 : 4;
    const float centre[2] = {(kKovanSampleTwoBonesCorners[first][0] + kKovanSampleTwoBonesCorners[first + 2][0]) * 0.5f,
                             (kKovanSampleTwoBonesCorners[first][1] + kKovanSampleTwoBonesCorners[first + 2][1]) * 0.5f};
    float normal[3] = {(kKovanSampleTwoBonesCorners[v][0] - centre[0]) * 0.5f, (kKovanSampleTwoBonesCorners[v][1] - centre[1]) * 0.5f, -1.0f};
    const float length = std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + 1.0f);
    for (float& n : normal) n /= length;
    const float uv[2] = {0.25f, 0.25f};
    uint8_t* vertex = mesh.m_auVertices.data() + v * kVertexBytes;
    std::memcpy(vertex, kKovanSampleTwoBonesCorners[v], 12);
    std::memcpy(vertex + 12, normal, 12);
    std::memcpy(vertex + 24, uv, 8);
  }
  mesh.m_auIndices = {0, 3, 1, 2, 4, 7, 5, 6};
  mesh.m_axRanges = {{2, 0, kStoneMaterial, 0, 0, 4}, {2, 4, kStoneMaterial, 0, 4, 4}};
  mesh.m_auRangeIds = {0, 1};
  constexpr int32_t kResponseVersion = 4, kResponseMeshKind = 5;
  Kovan_PcRender_Add(chunks, kResponseVersion, 1, kResponseMeshKind, kKovanSampleTwoBonesModel,
                     Kovan_PcRender_NamedMesh(kResponseVersion, mesh));
}

// Two quads facing -z (their normals too), the left one on bone 0 and the right one on bone 1 (the bone
// list's two bones), both of the stone material, each at one texture coordinate.
void AddModel(Kovan_ChunkWriter& chunks) {
  constexpr uint16_t kHalfQuarter = 0x3400;
  const auto& corners = kKovanSampleTwoBonesCorners;
  Kovan_PcModelDesc model;
  model.m_bFlag = true;  // triangle lists
  model.m_auVertices.assign(60 * 8, 0);
  for (int v = 0; v < 8; ++v) {
    uint8_t* vertex = model.m_auVertices.data() + v * 60;
    std::memcpy(vertex, corners[v], 12);
    vertex[12] = v < 4 ? 0 : 1;
    const int16_t weight = 32767;
    std::memcpy(vertex + 16, &weight, 2);
    std::memcpy(vertex + 48, &kHalfQuarter, 2);
    std::memcpy(vertex + 50, &kHalfQuarter, 2);
    const float facing[3] = {0.0f, 0.0f, -1.0f};
    Kovan_PcRender_SetVertexNormal(vertex, facing);
  }
  model.m_auIndices = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
  for (uint32_t part = 0; part < 2; ++part) {
    const uint32_t record[6] = {kStoneMaterial, 0, 6, part, 0, 0};
    const auto* bytes = reinterpret_cast<const uint8_t*>(record);
    model.m_auParts.insert(model.m_auParts.end(), bytes, bytes + sizeof(record));
  }
  model.m_aauBoneLists = {{0, 1}};
  Kovan_PcRender_Add(chunks, 1, 0, 15, kKovanSampleTwoBonesModel, Kovan_PcRender_Model(model));
}

// The stone material's skinned pixel shader (its permutation word is the draw flag and its
// albedo bit: it shows the material's first texture) and the environment's shaders.
void AddMaterialShaders(Kovan_ChunkWriter& chunks) {
  constexpr uint32_t kStoneWord = 0x10000001;
  constexpr char kMaterialLayerRoutine[] = "ps_material_layer0";  // registered by the renderer
  std::vector<Kovan_PcMaterialEffectDesc> shaders = Kovan_PcRender_EnvironmentShaders();
  shaders.push_back({kStoneWord, Kovan_PcRender_PixelShaderCode(kMaterialLayerRoutine)});
  Kovan_PcRender_Add(chunks, 0, 1, 14, "materials", Kovan_PcRender_MaterialEffects(shaders));
}

// The hall's pool: still water (its surface set says so; still, so that the reviewed
// frames hold), a bluish murk over the floor and a pale sky in its reflection.
Kovan_RenderMaterialDesc Pool() {
  Kovan_RenderMaterialDesc pool;
  pool.m_uNameHash = kKovanSampleWaterMaterial;
  pool.m_iLookupRow = 3;
  pool.m_uSurfaceSet = Kovan_Hash_NameNoCase("Water");
  Kovan_WaterValuesDesc& water = pool.m_xWater;
  const float murk[4] = {0.05f, 0.2f, 0.3f, 1.0f};
  const float sky[4] = {0.4f, 0.45f, 0.5f, 1.0f};
  std::copy(murk, murk + 4, water.m_afFog);
  std::copy(sky, sky + 4, water.m_afReflection);
  water.m_fVolumetricDepth = 4.0f;
  return pool;
}

// The hall's lamp panel: plaster that glows where the round glow map covers it, a warm
// colour mixed with its own texels, while its blink leaves bit 0 set.
Kovan_RenderMaterialDesc Lamp() {
  Kovan_RenderMaterialDesc lamp;
  lamp.m_uNameHash = kKovanSampleLampMaterial;
  lamp.m_iLookupRow = 2;  // the plaster's row
  lamp.m_auTextureHashes[0] = Kovan_Hash_NameNoExtension("\\Textures\\plaster.dds");
  lamp.m_auTextureHashes[4] = Kovan_Hash_NameNoExtension(kKovanSFXSampleGlowTexture);
  lamp.m_oxSelfIllumination = Kovan_SelfIlluminationDesc{{1.0f, 0.75f, 0.4f, 1.0f}, 0.9f, 0.7f};
  lamp.m_uAnimationId = Kovan_Hash_NameNoCase(kKovanSampleLampAnimation);
  return lamp;
}

// The lamp's blink: one looping state, no offset, its second key clearing bit 0.
void AddLampBlink(Kovan_ChunkWriter& chunks) {
  Kovan_Animation_UvState blink;
  blink.m_fPeriod = kKovanSampleLampPeriod;
  blink.m_uMode = kKovanUvLoop;
  blink.m_axKeys = {{0.0f, 0.0f, 0.0f, 0u, 0u}, {0.0f, 0.0f, 0.5f, 0u, 1u}};
  Kovan_AnimWriter_AddTxan(chunks, kKovanSampleLampAnimation, {blink});
}

}  // namespace

void Kovan_RenderSample_AddLook(Kovan_ChunkWriter& chunks) {
  Kovan_RenderChunk_AddTextureList(chunks, 3,
                                   {"\\Textures\\stone.dds", "\\Textures\\glass.dds", "\\Textures\\plaster.dds",
                                    kKovanSampleGrassTexture, kKovanSFXSampleGlowTexture, kKovanSampleRainTexture});
  Kovan_LevelMaterialDesc stone, glass, plaster;
  stone.m_aiTextures[0] = 0;
  glass.m_aiTextures[0] = 1;
  plaster.m_aiTextures[0] = 2;
  Kovan_RenderChunk_AddLevelMaterials(chunks, 6, {stone, glass, plaster});
  Kovan_RenderMaterialDesc opaque, translucent, walls;
  opaque.m_uNameHash = kStoneMaterial;
  opaque.m_auTextureHashes[0] = Kovan_Hash_NameNoExtension("\\Textures\\stone.dds");
  translucent.m_uNameHash = kGlassMaterial;
  translucent.m_auTextureHashes[0] = Kovan_Hash_NameNoExtension("\\Textures\\glass.dds");
  translucent.m_iLookupRow = 1;
  translucent.m_iMode = 2;
  walls.m_uNameHash = kKovanSamplePlasterMaterial;
  walls.m_auTextureHashes[0] = Kovan_Hash_NameNoExtension("\\Textures\\plaster.dds");
  walls.m_iLookupRow = 2;
  Kovan_RenderChunk_AddRenderMaterials(chunks, 21, {opaque, translucent, walls, Pool(), Lamp()});
  AddLampBlink(chunks);
  AddModules(chunks);
  AddModel(chunks);
  AddResponseMesh(chunks);
  AddMaterialShaders(chunks);
  AddVisibility(chunks);
}
