// A lit, fogged level frame on the software device: a floor receding from the camera, its
// light set, probe samples and fog all read from written chunks, drawn by the
// environment pass. Every pixel inside the floor must equal the colour computed here
// from the loaded data and the formulas of docs/LIGHTING.md: the (untextured, white)
// floor times the probes' ambient and the level's light colour, blended towards the fog
// colour by the fog amount at the pixel's view depth. The pass's rows shaded whole (its
// row routines) give the pixels and G-buffer of the one-pixel reference path.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render/lighting/Kovan_PC_LightingConstants.h"
#include "engine/render/lighting/Kovan_PC_EnvBatches.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_MaterialResponse.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/render/colour_draws.h"
#include "tests/render/lighting_fixture.h"
#include "tests/render/render_chunk_fixture.h"
#include "tests/support/Kovan_FakeClock.h"
#include "tools/render/Kovan_LightingChunkWriter.h"

namespace {

constexpr int32_t kWidth = 96, kHeight = 64;
constexpr uint32_t kClear = 0xFF000000;
constexpr float kFloorX = 10.0f, kFloorNear = 1.0f, kFloorFar = 30.0f;
constexpr float kAmbient[3] = {0.6f, 0.5f, 0.4f};
constexpr float kLevelLight[3] = {1.0f, 0.8f, 0.9f};

class LightingFrameTest : public RenderChunkFixture {
 protected:
  void SetUp() override {
    RenderChunkFixture::SetUp();
    Kovan_Scene_Init();
    Kovan_Env_ModuleSet_Init();
    LightingTest_StartData();
    Kovan_PC_InstallTextureServices();
    LightingTest_StartDevice(kWidth, kHeight);
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SelectViewport(0);
    Kovan_RenderCamera_Reset();
    Kovan_RenderCamera_InstallServices();
  }
  void TearDown() override {
    LightingTest_StopData();
    Kovan_RenderCamera_ResetViews();
    Kovan_Env_ModuleSet_Shutdown();
    Kovan_Scene_Shutdown();
    Kovan_PC_EnvironmentGeometry_Clear();
    LightingTest_StopDevice();
    RenderChunkFixture::TearDown();
  }
  // The floor's level loaded and the camera two above the floor, looking along +z.
  void LoadFloor(const Kovan_FogDesc& fog, const Kovan_PcEnvironmentDesc& floor);
  void LoadFloor(const Kovan_FogDesc& fog);
};

// The triangles of one quad of the floor as a strip of the per-batch layout, its indices
// counted from the buffer's start.
void AddStripBatch(Kovan_PcEnvironmentDesc& desc, std::array<uint32_t, 15> batch, const Kovan_Bytes& vertices,
                   bool reversed) {
  const auto first = static_cast<uint32_t>(desc.m_xVertexData.size() / kKovanEnvVertexBytes);
  batch[0] = 2;
  batch[2] = first;
  batch[3] = 4;
  batch[5] = static_cast<uint32_t>(desc.m_auIndexData.size());
  for (const uint16_t corner : reversed ? std::array<uint16_t, 4>{1, 0, 3, 2} : std::array<uint16_t, 4>{0, 1, 2, 3})
    desc.m_auIndexData.push_back(static_cast<uint16_t>(first + corner));
  desc.m_xVertexData.insert(desc.m_xVertexData.end(), vertices.begin(), vertices.end());
  desc.m_auVertexCounts = {first + 4};
  desc.m_auIndexCounts = {static_cast<uint32_t>(desc.m_auIndexData.size())};
  desc.m_axBatches.push_back(batch);
}

// The floor at y = 0 (y grows downwards) from x -10 to 10 and z 1 to 30, in the sample
// level's vertex layout and winding: `parts` batches of one quad each, one after the other
// along z, in the packed layout's lists (each indexed from its own first vertex) or the
// per-batch layout's strips; `reversed` winds every triangle the other way round, turning
// the floor's back to the camera.
Kovan_PcEnvironmentDesc Floor(int32_t parts = 1, bool reversed = false, bool strips = false) {
  Kovan_PcEnvironmentDesc desc;
  const float step = (kFloorFar - kFloorNear) / static_cast<float>(parts);
  for (int32_t part = 0; part < parts; ++part) {
    const float near = kFloorNear + step * static_cast<float>(part), far = near + step;
    Kovan_Bytes vertices;
    for (int32_t column = 0; column < 2; ++column) {
      for (const float z : {far, near}) {
        uint8_t vertex[kKovanEnvVertexBytes] = {};
        const float position[3] = {column == 0 ? -kFloorX : kFloorX, 0.0f, z};
        std::memcpy(vertex, position, sizeof(position));
        vertices.insert(vertices.end(), vertex, vertex + sizeof(vertex));
      }
    }
    std::array<uint32_t, 15> batch{};
    const float bounds[6] = {-kFloorX, kFloorX, 0.0f, 0.0f, near, far};
    for (int32_t i = 0; i < 6; ++i) std::memcpy(&batch[kKovanEnvBatchBoundsWord + i], &bounds[i], 4);
    if (strips) {
      AddStripBatch(desc, batch, vertices, reversed);
      continue;
    }
    std::vector<uint16_t> triangles = Kovan_PcRender_QuadRowTriangles(1);
    if (reversed)
      for (size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    Kovan_PcRender_AddListBatch(desc, batch, vertices, triangles);
  }
  return desc;
}

void AddLevel(Kovan_ChunkWriter& chunks, const Kovan_FogDesc& fog,
              const Kovan_PcEnvironmentDesc& floor = Floor()) {
  Kovan_PcRender_Add(chunks, 6, floor.m_bPacked ? 0x3 : 0x1, 11, "Floor", Kovan_PcRender_Environment(floor));
  Kovan_LightSetDesc lights;
  std::copy(std::begin(kLevelLight), std::end(kLevelLight), lights.m_afAmbient);
  Kovan_LightingChunk_AddLights(chunks, lights);
  std::vector<Kovan_ProbeSampleDesc> probes(15);
  for (size_t i = 0; i < probes.size(); ++i) {
    probes[i].m_afPosition[0] = static_cast<float>(i % 5) * 5.0f - 10.0f;
    probes[i].m_afPosition[1] = -1.0f;
    probes[i].m_afPosition[2] = static_cast<float>(i / 5) * 10.0f + 2.0f;
    for (int32_t channel = 0; channel < 3; ++channel)
      probes[i].m_afCoefficients[channel * 4] = kAmbient[channel];
  }
  Kovan_LightingChunk_AddProbes(chunks, 3, probes);
  Kovan_LightingChunk_AddFog(chunks, 1, fog);
  Kovan_PcRender_Add(chunks, 0, 1, 14, "materials",
                     Kovan_PcRender_MaterialEffects(Kovan_PcRender_EnvironmentShaders()));
}

// The floor point a pixel centre sees: clip = (X, 0, Z, 1) x view-projection solved for X
// and Z; false when the pixel sees no floor point in front of the camera.
bool FloorPoint(int32_t x, int32_t y, float* worldX, float* worldZ) {
  const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
  const float nx = 2.0f * static_cast<float>(x) / kWidth - 1.0f;
  const float ny = 1.0f - 2.0f * static_cast<float>(y) / kHeight;
  // a X + b Z = c for the two rows clip_x - nx clip_w = 0 and clip_y - ny clip_w = 0.
  const double a0 = m.m[0][0] - nx * m.m[0][3], b0 = m.m[2][0] - nx * m.m[2][3],
               c0 = nx * m.m[3][3] - m.m[3][0];
  const double a1 = m.m[0][1] - ny * m.m[0][3], b1 = m.m[2][1] - ny * m.m[2][3],
               c1 = ny * m.m[3][3] - m.m[3][1];
  const double determinant = a0 * b1 - a1 * b0;
  if (std::fabs(determinant) < 1e-12) return false;
  *worldX = static_cast<float>((c0 * b1 - c1 * b0) / determinant);
  *worldZ = static_cast<float>((a0 * c1 - a1 * c0) / determinant);
  return *worldZ > 0.0f;
}

uint32_t Expected(float depth, const Kovan_FogDesc& fog) {
  const float inverse = 1.0f / (fog.m_fFar - fog.m_fNear);
  const float amount =
      std::min(1.0f, std::clamp((depth - fog.m_fNear) * inverse, 0.0f, 1.0f) * fog.m_fDensity);
  uint32_t pixel = 0;
  for (int32_t channel = 0; channel < 3; ++channel) {
    // The level's light colour arrives packed in bytes.
    const float level = std::round(kLevelLight[channel] * 255.0f) / 255.0f;
    const float lit = kAmbient[channel] * level;
    const float value = lit + (fog.m_afColour[channel] - lit) * amount;
    pixel = pixel << 8 | static_cast<uint32_t>(std::lround(value * 255.0f));
  }
  return pixel;
}

Kovan_FogDesc FloorFog() {
  Kovan_FogDesc fog;
  fog.m_afColour[0] = 0.2f, fog.m_afColour[1] = 0.3f, fog.m_afColour[2] = 0.5f;
  fog.m_fNear = 5.0f, fog.m_fFar = 25.0f, fog.m_fDensity = 0.8f;
  return fog;
}

void LightingFrameTest::LoadFloor(const Kovan_FogDesc& fog) { LoadFloor(fog, Floor()); }

void LightingFrameTest::LoadFloor(const Kovan_FogDesc& fog, const Kovan_PcEnvironmentDesc& floor) {
  Kovan_ChunkWriter chunks;
  AddLevel(chunks, fog, floor);
  ASSERT_TRUE(Load(chunks, "floor.kvr"));
  ASSERT_EQ(Kovan_Render_GetLoadLogCount(), 0);
  ASSERT_EQ(Kovan_PC_GetEnvironmentGeometry().m_axBatches.size(), floor.m_axBatches.size());
  ASSERT_EQ(Kovan_Lighting_ProbeTree::GetCount(), 16);
  ASSERT_TRUE(Kovan_Fog_IsActive());
  Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  ASSERT_NE(camera, nullptr);
  camera->m_afPosition[1] = -2.0f;
}

void OpaquePass() { Kovan_PC_Env_RenderLit(false); }

// One frame of the given environment passes over the clear colour; the back buffer's pixels.
std::vector<uint32_t> DrawFloor(void (*passes)() = OpaquePass, uint32_t clear = kClear) {
  Kovan_PC_BeginFrame();
  Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, clear, 1.0f, 0);
  passes();
  Kovan_PC_EndFrame();
  IDirect3DSurface9* target = nullptr;
  Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
  std::vector<uint32_t> pixels;
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) pixels.push_back(target->ReadPixel(x, y));
  target->Release();
  return pixels;
}

// The scene set's normal-depth and albedo texels, one after the other.
std::vector<uint32_t> GBufferPixels() {
  std::vector<uint32_t> pixels;
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  if (set == nullptr || set->m_uTargetCount <= kKovanGBufferAlbedoTarget) return pixels;
  for (uint32_t target : {kKovanGBufferNormalDepthTarget, kKovanGBufferAlbedoTarget})
    for (int32_t y = 0; y < kHeight; ++y)
      for (int32_t x = 0; x < kWidth; ++x) pixels.push_back(set->m_apxSurfaces[target]->ReadPixel(x, y));
  return pixels;
}

// The floor pixels (away from its edges, which are the rasteriser's fill rule's) that
// differ by more than one step in a channel from the floor computed at their view depth;
// counts the pixels compared.
uint32_t FloorMismatchesAgainst(const std::vector<uint32_t>& pixels,
                                uint32_t (*expectedAt)(float, const Kovan_FogDesc&), const Kovan_FogDesc& fog,
                                uint32_t* compared) {
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  uint32_t mismatched = 0;
  *compared = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      float worldX = 0.0f, worldZ = 0.0f;
      // Pixels on the floor's edges are left to the rasteriser's fill rule.
      if (!FloorPoint(x, y, &worldX, &worldZ) || std::fabs(worldX) > kFloorX - 0.5f ||
          worldZ < kFloorNear + 0.2f || worldZ > kFloorFar - 2.0f)
        continue;
      const float depth = worldX * view.m[0][2] + worldZ * view.m[2][2] + view.m[3][2];
      const uint32_t expected = expectedAt(depth, fog);
      const uint32_t actual = pixels[static_cast<size_t>(y * kWidth + x)] & 0xFFFFFF;
      ++*compared;
      bool close = true;
      for (int32_t shift = 0; shift < 24; shift += 8)
        close = close && std::abs(static_cast<int32_t>((actual >> shift) & 0xFF) -
                                  static_cast<int32_t>((expected >> shift) & 0xFF)) <= 1;
      if (!close && ++mismatched <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " (depth " << depth << ") is " << std::hex << actual
                      << " not " << expected;
    }
  }
  return mismatched;
}

uint32_t FloorMismatches(const std::vector<uint32_t>& pixels, const Kovan_FogDesc& fog, uint32_t* compared) {
  return FloorMismatchesAgainst(pixels, Expected, fog, compared);
}

TEST_F(LightingFrameTest, TheLitFoggedFloorEqualsTheComputedImage) {
  const Kovan_FogDesc fog = FloorFog();
  ASSERT_NO_FATAL_FAILURE(LoadFloor(fog));
  uint32_t compared = 0;
  EXPECT_EQ(FloorMismatches(DrawFloor(), fog, &compared), 0u);
  EXPECT_GT(compared, 1000u);
  // Fogged: the far floor is nearer the fog colour than the near floor.
  EXPECT_NE(Expected(6.0f, fog), Expected(20.0f, fog));
}

// The packed layout's batches are triangle lists, each indexed from its own first vertex:
// a floor cut into three batches draws whole only when every batch's indices start at its
// vertices (else each part would draw the first part's quad); the per-batch layout's strips
// index their buffer from its start. Only faces wound towards the
// camera draw: turned away, the floor leaves the frame and the G-buffer as they were, and
// the pass leaves the culling as it found it.
struct FloorFacesCase {
  const char* m_szWhat;
  int32_t m_iParts;
  bool m_bReversed;
  bool m_bStrips = false;
};

class LightingFrameFacesTest : public LightingFrameTest, public ::testing::WithParamInterface<FloorFacesCase> {};

TEST_P(LightingFrameFacesTest, OnlyFrontFacesDrawAndEachListBatchIsIndexedFromItsFirstVertex) {
  const FloorFacesCase& c = GetParam();
  const Kovan_FogDesc fog = FloorFog();
  ASSERT_NO_FATAL_FAILURE(LoadFloor(fog, Floor(c.m_iParts, c.m_bReversed, c.m_bStrips)));
  EXPECT_EQ(Kovan_PC_GetEnvironmentGeometry().m_bTriangleLists, !c.m_bStrips);
  const int32_t cull = Kovan_PC_GetRenderStates().m_iCullMode;
  const std::vector<uint32_t> pixels = DrawFloor();
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iCullMode, cull);
  const std::vector<uint32_t> gBuffer = GBufferPixels();
  ASSERT_FALSE(gBuffer.empty());
  const auto albedo = gBuffer.begin() + static_cast<long>(pixels.size());
  const long blankAlbedo = std::count(albedo, gBuffer.end(), 0u);
  if (c.m_bReversed) {
    EXPECT_EQ(std::count(pixels.begin(), pixels.end(), kClear), static_cast<long>(pixels.size()));
    EXPECT_EQ(blankAlbedo, static_cast<long>(pixels.size()));
    return;
  }
  uint32_t compared = 0;
  EXPECT_EQ(FloorMismatches(pixels, fog, &compared), 0u);
  EXPECT_GT(compared, 1000u);
  EXPECT_LT(blankAlbedo, static_cast<long>(pixels.size()) - 1000);
}

INSTANTIATE_TEST_SUITE_P(Floors, LightingFrameFacesTest,
                         ::testing::Values(FloorFacesCase{"one quad facing the camera", 1, false},
                                           FloorFacesCase{"three quads facing the camera", 3, false},
                                           FloorFacesCase{"one quad turned away", 1, true},
                                           FloorFacesCase{"three quads turned away", 3, true},
                                           FloorFacesCase{"three strips facing the camera", 3, false, true},
                                           FloorFacesCase{"three strips turned away", 3, true, true}),
                         [](const ::testing::TestParamInfo<FloorFacesCase>& info) {
                           std::string name;
                           for (const char* p = info.param.m_szWhat; *p != 0; ++p)
                             if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                           return name;
                         });

// The floor is drawn by the material shader its pair's word finds in the cache (the white,
// untextured one), so that the computed image above is what that shader gives. Batches of
// one pair send the pair's state (the prelighting filter, the blending) once; a batch of
// another pair sends it again, telling the game of the pair's identifiers. A word the level
// has no shader for draws without one. A batch the view does not see is not drawn; those
// drawn count their triangles; the pass draws dithered with fixed-function lighting off.
TEST_F(LightingFrameTest, EachSeenBatchDrawsThroughItsPairsMaterialShaderAndAPairsStateIsSentOnce) {
  ASSERT_NO_FATAL_FAILURE(LoadFloor(FloorFog()));
  std::vector<Kovan_PC_EnvironmentBatch>& batches = Kovan_PC_GetEnvironmentGeometry().m_axBatches;
  batches.push_back(batches[0]);
  batches.push_back(batches[0]);
  batches[2].m_auWords[kKovanEnvBatchSecondMaterialWord] = 0x5ec04d;
  // A fourth copy whose bounds lie behind the camera: the view does not see it.
  batches.push_back(batches[0]);
  const float behind[6] = {-kFloorX, kFloorX, 0.0f, 0.0f, -kFloorFar, -kFloorNear};
  for (int32_t i = 0; i < 6; ++i) std::memcpy(&batches[3].m_auWords[kKovanEnvBatchBoundsWord + i], &behind[i], 4);
  const Kovan_PC_MaterialShader* white = Kovan_PC_MaterialShaderCache_Find(0);
  ASSERT_NE(white, nullptr);
  // The game hears of each pair's materials' identifiers as its state is sent.
  static std::vector<std::pair<int32_t, int32_t>> s_axHeard;
  s_axHeard.clear();
  Kovan_RenderMaterial_SetStencilCallback([](int32_t first, int32_t second) { s_axHeard.emplace_back(first, second); });
  struct Forget {
    ~Forget() { Kovan_RenderMaterial_SetStencilCallback(nullptr); }
  } forget;
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Gfx_GetControl().logDraws = true;
  const Kovan_Render_FrameStats before = Kovan_Render_GetFrameStats();
  Kovan_PC_GetRenderStates().SetDither(false);
  Kovan_PC_GetRenderStates().SetLighting(true);
  DrawFloor();
  Kovan_Gfx_GetControl().logDraws = false;
  // The seen batches' triangles are counted, in the environment's counter and the total.
  const Kovan_Render_FrameStats& after = Kovan_Render_GetFrameStats();
  EXPECT_EQ(after.m_auTriangles[kKovanEnvTriangleCounter] - before.m_auTriangles[kKovanEnvTriangleCounter],
            3 * batches[0].PrimitiveCount());
  EXPECT_EQ(after.m_uTotalTriangles - before.m_uTotalTriangles, 3 * batches[0].PrimitiveCount());
  EXPECT_TRUE(Kovan_PC_GetRenderStates().m_bDither);
  EXPECT_FALSE(Kovan_PC_GetRenderStates().m_bLighting);
  const int32_t first = Kovan_PC_Env_GetBatchMaterial(0, 0) != nullptr ? Kovan_PC_Env_GetBatchMaterial(0, 0)->m_iStencil : -1;
  const int32_t second = Kovan_PC_Env_GetBatchMaterial(2, 1) != nullptr ? Kovan_PC_Env_GetBatchMaterial(2, 1)->m_iStencil : -1;
  EXPECT_EQ(s_axHeard, (std::vector<std::pair<int32_t, int32_t>>{{first, -1}, {first, second}}));
  const std::vector<const Kovan_GfxDrawRecord*> draws = ColourDraws();
  ASSERT_EQ(draws.size(), 3u);
  for (const Kovan_GfxDrawRecord* draw : draws) EXPECT_EQ(draw->pixelShader, white->m_pxShader);
  const Kovan_PC_LitReport& report = Kovan_PC_Env_GetLitReport();
  EXPECT_EQ(report.m_uBatches, 3u);
  EXPECT_EQ(report.m_uMaterialChanges, 2u);
  EXPECT_EQ(report.m_uShaders, 1u);
  EXPECT_EQ(report.m_auWords[0], 0u);
  EXPECT_EQ(report.m_uWithoutShader, 0u);

  Kovan_PC_MaterialShaderCache_Clear();
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Gfx_GetControl().logDraws = true;
  DrawFloor();
  Kovan_Gfx_GetControl().logDraws = false;
  for (const Kovan_GfxDrawRecord* draw : ColourDraws()) EXPECT_EQ(draw->pixelShader, nullptr);
  EXPECT_EQ(Kovan_PC_Env_GetLitReport().m_uWithoutShader, 3u);
}

// A blended floor is drawn by the translucent pass alone, lit by the dynamic lights around
// its centre and not by the probes that light the opaque floor: its draw's lighting
// registers (c128 to c130: the x, y, z and constant terms of each channel) hold the light set
// at the centre of its bounds.
TEST_F(LightingFrameTest, ABlendedFloorIsLitByTheLightSetAtItsCentreAlone) {
  ASSERT_NO_FATAL_FAILURE(LoadFloor(FloorFog()));
  struct Forget {
    ~Forget() {
      Kovan_RenderMaterial_Clear(true);
      Kovan_Gfx_GetControl().loggedConstants = 8;
    }
  } forget;
  constexpr uint32_t kGlassHash = 0x61a55;
  Kovan_RenderMaterial* glass = Kovan_RenderMaterial_Create(kGlassHash);
  ASSERT_NE(glass, nullptr);
  glass->m_iBlendMode = 2;
  Kovan_PC_GetEnvironmentGeometry().m_axBatches[0].m_auWords[kKovanEnvBatchMaterialWord] = kGlassHash;
  const Kovan_Vector3 centre{0.0f, 0.0f, 0.5f * (kFloorNear + kFloorFar)};
  Kovan_Light* light = Kovan_Light_Create();
  ASSERT_NE(light, nullptr);
  light->m_xPosition = {centre.x + 1.0f, centre.y - 2.0f, centre.z};
  light->m_fRadius = 6.0f;
  light->m_xColour = {1.0f, 0.5f, 0.25f};
  Kovan_Lighting_CoefficientSet expected;
  Kovan_Lighting_LightSet(&expected, centre);
  ASSERT_GT(expected.At(0, 0), 0.0f);
  Kovan_Gfx_GetControl().loggedConstants = kKovanAmbientRegister + 3;
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Gfx_GetControl().logDraws = true;
  DrawFloor([] {
    Kovan_PC_Env_RenderLit(false);
    Kovan_PC_Env_RenderLit(true);
  });
  Kovan_Gfx_GetControl().logDraws = false;
  const std::vector<const Kovan_GfxDrawRecord*> draws = ColourDraws();
  Kovan_Light_Destroy(light);
  ASSERT_EQ(draws.size(), 1u);
  const std::vector<float>& c = draws[0]->pixelConstants;
  ASSERT_EQ(c.size(), (kKovanAmbientRegister + 3) * 4);
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float* r = c.data() + (kKovanAmbientRegister + channel) * 4;
    for (int32_t term = 0; term < 3; ++term) EXPECT_FLOAT_EQ(r[term], expected.At(channel, term + 1)) << channel;
    EXPECT_FLOAT_EQ(r[3], expected.At(channel, 0)) << channel;
  }
}

TEST_F(LightingFrameTest, RowsShadedWholeGiveThePixelsAndGBufferOfTheReferencePath) {
  ASSERT_NO_FATAL_FAILURE(LoadFloor(FloorFog()));
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  control.scalarOutput = true;
  control.bandThreads = 0;
  const std::vector<uint32_t> reference = DrawFloor();
  const std::vector<uint32_t> referenceGBuffer = GBufferPixels();
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  for (uint32_t target : {kKovanGBufferNormalDepthTarget, kKovanGBufferAlbedoTarget})
    Kovan_PC_GetD3DDevice()->ColorFill(set->m_apxSurfaces[target], nullptr, 0);
  Kovan_Gfx_ResetControl();
  const std::vector<uint32_t> rows = DrawFloor();
  EXPECT_EQ(GBufferPixels(), referenceGBuffer);
  EXPECT_GT(std::count(referenceGBuffer.begin(), referenceGBuffer.end(), 0xFFFFFFFFu), kWidth * kHeight / 4);
  EXPECT_EQ(std::count(reference.begin(), reference.end(), kClear),
            std::count(rows.begin(), rows.end(), kClear));
  EXPECT_LT(std::count(reference.begin(), reference.end(), kClear),
            kWidth * kHeight * 3 / 4);  // the floor is drawn
  EXPECT_EQ(rows, reference);
}

// The opaque floor also writes the G-buffer where it drew: white albedo (untextured), and
// its view depth over the far plane in the normal-depth texture's alpha; elsewhere both
// stay empty.
TEST_F(LightingFrameTest, TheFloorWritesItsAlbedoAndDepthIntoTheGBuffer) {
  ASSERT_NO_FATAL_FAILURE(LoadFloor(FloorFog()));
  const std::vector<uint32_t> pixels = DrawFloor();
  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  ASSERT_NE(set, nullptr);
  ASSERT_GT(set->m_uTargetCount, kKovanGBufferAlbedoTarget);
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  const float far = Kovan_RenderCamera_GetCurrent()->m_fFarPlane;
  uint32_t compared = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      const uint32_t albedo = set->m_apxSurfaces[kKovanGBufferAlbedoTarget]->ReadPixel(x, y);
      const uint32_t normalDepth = set->m_apxSurfaces[kKovanGBufferNormalDepthTarget]->ReadPixel(x, y);
      if (pixels[static_cast<size_t>(y * kWidth + x)] == kClear) {
        EXPECT_EQ(albedo, 0u);
        continue;
      }
      float worldX = 0.0f, worldZ = 0.0f;
      if (!FloorPoint(x, y, &worldX, &worldZ) || std::fabs(worldX) > kFloorX - 0.5f ||
          worldZ < kFloorNear + 0.2f || worldZ > kFloorFar - 2.0f)
        continue;
      ++compared;
      EXPECT_EQ(albedo, 0xFFFFFFFFu);
      const float depth = worldX * view.m[0][2] + worldZ * view.m[2][2] + view.m[3][2];
      EXPECT_NEAR(static_cast<float>(normalDepth >> 24), depth / far * 255.0f, 1.0f);
    }
  }
  EXPECT_GT(compared, 1000u);
}

// The glowing floor's material: self-illumination strength 0.8, mix 0.25 and colour
// (1, 0.5, 0.25), over a map of one colour at three-quarter alpha, blinking by a UV
// animation of a 2 s period (lit its first second); the floor keeps the untextured white.
constexpr uint32_t kGlowHash = 0x6c0e1;
constexpr float kGlowStrength = 0.8f, kGlowMix = 0.25f;
constexpr float kGlowColour[3] = {1.0f, 0.5f, 0.25f};
constexpr uint32_t kGlowMapTexel = 0xC0FF8040;  // argb
constexpr int32_t kGlowMapSlot = 41;
IDirect3DTexture9* g_pxGlowMap = nullptr;

// The floor's pixel with its glow by docs/LIGHTING.md, "Environment": the map's cover (its
// channel times its alpha) times (colour x strength x mix + texel x (1 - mix) x strength)
// added to the lit white texel, then fogged.
uint32_t ExpectedGlowing(float depth, const Kovan_FogDesc& fog) {
  const float inverse = 1.0f / (fog.m_fFar - fog.m_fNear);
  const float amount =
      std::min(1.0f, std::clamp((depth - fog.m_fNear) * inverse, 0.0f, 1.0f) * fog.m_fDensity);
  const float alpha = static_cast<float>(kGlowMapTexel >> 24) / 255.0f;
  uint32_t pixel = 0;
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float level = std::round(kLevelLight[channel] * 255.0f) / 255.0f;
    const float cover = static_cast<float>((kGlowMapTexel >> (16 - 8 * channel)) & 0xFF) / 255.0f * alpha;
    const float emitted =
        cover * (kGlowColour[channel] * kGlowStrength * kGlowMix + (1.0f - kGlowMix) * kGlowStrength);
    const float lit = kAmbient[channel] * level + emitted;
    const float value = std::min(1.0f, lit + (fog.m_afColour[channel] - lit) * amount);
    pixel = pixel << 8 | static_cast<uint32_t>(std::lround(value * 255.0f));
  }
  return pixel;
}

Kovan_RenderMaterial* MakeGlowingFloor() {
  Kovan_RenderMaterial* glowing = Kovan_RenderMaterial_Create(kGlowHash);
  if (glowing == nullptr) return nullptr;
  glowing->m_fEnvironmentScalar = kGlowStrength;
  glowing->m_fEnvironmentValue = kGlowMix;
  std::copy(std::begin(kGlowColour), std::end(kGlowColour), glowing->m_afEnvironmentColour);
  glowing->m_aiTextureSlots[4] = kGlowMapSlot;
  glowing->m_uAnimationId = LightingTest_AddBlink("Test.FloorBlink", 2.0f);
  Kovan_PC_GetEnvironmentGeometry().m_axBatches[0].m_auWords[kKovanEnvBatchMaterialWord] = kGlowHash;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_pxGlowMap, nullptr) != D3D_OK)
    return nullptr;
  D3DLOCKED_RECT locked{};
  g_pxGlowMap->LockRect(0, &locked, nullptr, 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x)
      static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch))[x] =
          kGlowMapTexel;
  g_pxGlowMap->UnlockRect(0);
  // The map stands loaded in its slot.
  Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return slot == kGlowMapSlot ? g_pxGlowMap : Kovan_PC_GetLoadedTexture(slot);
  };
  return glowing;
}

// A self-illuminated floor adds its glow where its map covers it, computed from the
// material's strength, mix and colour, while the key of its animation's own playback
// leaves bit 0; in the animation's dark second and without a map it is the plain lit
// floor. Each draw is a frame of its own (the animation answers once a frame).
TEST_F(LightingFrameTest, ASelfIlluminatedFloorGlowsWhileItsAnimationsKeyLeavesBitZero) {
  const Kovan_FogDesc fog = FloorFog();
  ASSERT_NO_FATAL_FAILURE(LoadFloor(fog));
  Kovan_FakeClock::Install();
  LightingTest_InstallUvAnimations();
  struct Forget {
    ~Forget() {
      Kovan_RenderMaterial_Clear(true);
      LightingTest_RemoveUvAnimations();
      Kovan_FakeClock::Remove();
      Kovan_PC_InstallTextureServices();
      if (g_pxGlowMap != nullptr) g_pxGlowMap->Release();
      g_pxGlowMap = nullptr;
    }
  } forget;
  Kovan_RenderMaterial* glowing = MakeGlowingFloor();
  ASSERT_NE(glowing, nullptr);
  Kovan_Animation_UvPlayback& own =
      Kovan_Animation_GetUvAnimations().Find(glowing->m_uAnimationId)->m_xGlobal;
  const struct {
    float time;
    bool mapped;
    uint32_t (*expected)(float, const Kovan_FogDesc&);
  } kCases[] = {{0.5f, true, ExpectedGlowing},
                {1.5f, true, Expected},
                {2.25f, true, ExpectedGlowing},
                {0.5f, false, Expected}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "time " << c.time << (c.mapped ? "" : ", no map"));
    Kovan_FakeClock::Advance(16);
    own.m_fTime = c.time;
    glowing->m_aiTextureSlots[4] = c.mapped ? kGlowMapSlot : -1;
    // Its shader follows the maps it has.
    glowing->m_uPermutationBits = c.mapped ? kKovanEnvWordSelfIllumination : 0;
    uint32_t compared = 0;
    EXPECT_EQ(FloorMismatchesAgainst(DrawFloor(), c.expected, fog, &compared), 0u);
    EXPECT_GT(compared, 1000u);
  }
  // The glow shows: the glowing floor is not the plain one anywhere.
  for (float depth : {2.0f, 10.0f, 20.0f})
    EXPECT_NE(ExpectedGlowing(depth, fog), Expected(depth, fog)) << depth;
}

// A shadow view 10 above the floor's middle turned about x by `angle` from looking along +z
// (-pi/2: straight down, +y being down; pi/2: straight up), 86 degrees wide, out to 40.
Kovan_PC_ShadowView ShadowViewTurnedAboutX(float angle) {
  Kovan_PC_ShadowView view;
  view.m_afPosition[1] = -10.0f, view.m_afPosition[2] = 15.0f;
  view.m_afRotation[0] = std::sin(angle * 0.5f);
  view.m_afRotation[3] = std::cos(angle * 0.5f);
  view.m_fFieldOfView = 1.5f;
  view.m_fNear = 0.1f;
  view.m_fFar = 40.0f;
  return view;
}

// The environment's shadow pass sees through the render camera, which its caller makes the
// shadow camera: the floor casts seen from above, not from a camera looking up; while the
// scope lasts the current camera stands at the shadow view with its turn and distances and
// the device draws through the shadow projection, and afterwards both are the main view's
// again.
TEST_F(LightingFrameTest, TheShadowPassSeesTheFloorThroughTheShadowCameraMadeTheRenderCamera) {
  ASSERT_NO_FATAL_FAILURE(LoadFloor(FloorFog()));
  Kovan_PC_ApplyView();
  const Kovan_RenderCamera main = *Kovan_RenderCamera_GetCurrent();
  const D3DXMATRIX mainViewProjection = Kovan_PC_GetViewProjectionMatrix();
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  Kovan_PC_Env_TakeShadowBatchCount();  // what earlier draws counted
  const struct {
    float angle;
    uint32_t drawn;
  } kCases[] = {{-1.5707964f, 1u}, {1.5707964f, 0u}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "turned about x by " << c.angle);
    const Kovan_PC_ShadowView view = ShadowViewTurnedAboutX(c.angle);
    {
      const Kovan_PC_ShadowRenderCamera shadowCamera(view);
      const Kovan_RenderCamera* current = Kovan_RenderCamera_GetCurrent();
      for (int32_t axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(current->m_afPosition[axis], view.m_afPosition[axis]);
      const Kovan_Matrix33 turn = Kovan_Quaternion{view.m_afRotation[0], view.m_afRotation[1],
                                                   view.m_afRotation[2], view.m_afRotation[3]}
                                      .ToMatrix33();
      for (int32_t row = 0; row < 3; ++row)
        for (int32_t column = 0; column < 3; ++column)
          EXPECT_FLOAT_EQ(current->m_afOrientation[row][column], turn.m[row][column]);
      EXPECT_FLOAT_EQ(current->m_fNearPlane, view.m_fNear);
      EXPECT_FLOAT_EQ(current->m_fFarPlane, view.m_fFar);
      EXPECT_NEAR(current->m_fHorizontalHalfAngle, view.m_fFieldOfView * 0.5f, 1e-5f);
      EXPECT_NEAR(current->m_fVerticalHalfAngle, view.m_fFieldOfView * 0.5f, 1e-5f);
      const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
      float expected[4][4];
      Kovan_PC_ShadowViewProjection(view, identity, expected);
      EXPECT_EQ(std::memcmp(Kovan_PC_GetViewProjectionMatrix().m, expected, sizeof(expected)), 0);
      EXPECT_EQ(Kovan_PC_Env_RenderShadow(device, view.m_fNear, view.m_fFar, 0), c.drawn);
    }
    EXPECT_EQ(std::memcmp(Kovan_RenderCamera_GetCurrent(), &main, sizeof(main)), 0)
        << "the camera is not put back";
    EXPECT_EQ(
        std::memcmp(Kovan_PC_GetViewProjectionMatrix().m, mainViewProjection.m, sizeof(mainViewProjection.m)),
        0);
  }
  EXPECT_EQ(Kovan_PC_Env_TakeShadowBatchCount(), 1u);
}

// The water floor's material: tinted reflection and refraction, greenish water fog that
// half hides what lies 2,000 units below, no textures, a wave along x.
constexpr uint32_t kWaterHash = 0x77a7e4;
constexpr float kWave[3] = {0.3f, 0.5f, 2.0f};  // amplitude, frequency, speed
constexpr float kReflection[3] = {0.3f, 0.4f, 0.5f};
constexpr float kRefraction[3] = {0.5f, 0.4f, 0.25f};
constexpr float kMurk[3] = {0.1f, 0.3f, 0.2f};
constexpr float kWaterDepth = 14000.0f;
constexpr uint32_t kWaterClear = 0xFF406080;

Kovan_RenderMaterial* MakeWaterFloor() {
  Kovan_RenderMaterial* water = Kovan_RenderMaterial_Create(kWaterHash);
  if (water == nullptr) return nullptr;
  water->m_bWater = true;
  for (int32_t c = 0; c < 3; ++c) {
    water->m_afHalfParameters[c] = kReflection[c];
    water->m_afHalfParameters[4 + c] = kRefraction[c];
    water->m_afQuarterParameters[c] = kMurk[c];
  }
  water->m_fUnitParameter = kWaterDepth;
  std::copy(std::begin(kWave), std::end(kWave), water->m_afRangeB);
  Kovan_PC_GetEnvironmentGeometry().m_axBatches[0].m_auWords[kKovanEnvBatchMaterialWord] = kWaterHash;
  return water;
}

// The water pixel over the floor point (x, 0, z) at game time t by docs/LIGHTING.md,
// "Water": what lies behind (the clear colour, wherever the wave pushes the look-up;
// nothing drawn there, so the far plane) refracted and fogged by the water between, mixed
// with the white reflection by the Fresnel term of the wave-tilted surface, level-fogged.
uint32_t ExpectedWater(float x, float z, float t, const Kovan_FogDesc& fog) {
  const Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
  const D3DXMATRIX& view = Kovan_PC_GetViewMatrix();
  const float depth = x * view.m[0][2] + z * view.m[2][2] + view.m[3][2];
  const float murk = 1.0f - std::exp(-(camera->m_fFarPlane - depth) * 5.0f / kWaterDepth);
  const float ray[3] = {x - camera->m_afPosition[0], -camera->m_afPosition[1], z - camera->m_afPosition[2]};
  const float slope = kWave[0] * kWave[1] * std::cos(kWave[1] * x + kWave[2] * t);
  const float normal[3] = {-slope / std::sqrt(slope * slope + 1.0f), -1.0f / std::sqrt(slope * slope + 1.0f), 0.0f};
  const float facing = std::fabs(ray[0] * normal[0] + ray[1] * normal[1]) /
                       std::sqrt(ray[0] * ray[0] + ray[1] * ray[1] + ray[2] * ray[2]);
  const float fresnel = 0.02f + 0.98f * std::pow(1.0f - facing, 5.0f);
  const float fogAmount =
      std::min(1.0f, std::clamp((depth - fog.m_fNear) / (fog.m_fFar - fog.m_fNear), 0.0f, 1.0f) * fog.m_fDensity);
  uint32_t pixel = 0;
  for (int32_t c = 0; c < 3; ++c) {
    const float behind = static_cast<float>((kWaterClear >> (16 - 8 * c)) & 0xFF) / 255.0f;
    const float refracted = behind * kRefraction[c] * 2.0f;
    const float seen = refracted + (kMurk[c] - refracted) * murk;
    const float surface = seen + (kReflection[c] * 2.0f - seen) * fresnel;
    const float value = surface + (fog.m_afColour[c] - surface) * fogAmount;
    pixel = pixel << 8 | static_cast<uint32_t>(std::lround(value * 255.0f));
  }
  return pixel;
}

// A water floor waits for the water pass: the opaque and blended passes set it aside and
// draw nothing, and switched off the water pass draws nothing; both ways the list ends
// empty. Drawn, every floor pixel is the water computed from the loaded camera, fog and
// material over the captured scene, opaque (no transparency map), writing no G-buffer;
// the alpha-only clear leaves the rest of the frame its colour with alpha 0, and the
// scene capture is stale afterwards.
TEST_F(LightingFrameTest, AWaterFloorShowsTheComputedWaterOverTheCapturedScene) {
  const Kovan_FogDesc fog = FloorFog();
  ASSERT_NO_FATAL_FAILURE(LoadFloor(fog));
  struct ForgetMaterials {
    ~ForgetMaterials() { Kovan_RenderMaterial_Clear(true); }
  } forget;
  ASSERT_NE(MakeWaterFloor(), nullptr);
  static uint32_t s_uQueued = 0;
  const auto litPasses = [] {
    Kovan_PC_Env_RenderLit(false);
    Kovan_PC_Env_RenderLit(true);
    s_uQueued = Kovan_PC_Env_GetWaterCount();
  };
  const std::vector<uint32_t> aside = DrawFloor(litPasses);
  EXPECT_EQ(s_uQueued, 1u);
  EXPECT_EQ(std::count(aside.begin(), aside.end(), kClear), kWidth * kHeight);

  const std::vector<uint32_t> switchedOff = DrawFloor([] {
    Kovan_PC_Env_RenderLit(false);
    Kovan_PC_Env_RenderWater(false);
  });
  EXPECT_EQ(Kovan_PC_Env_GetWaterCount(), 0u);
  EXPECT_EQ(std::count(switchedOff.begin(), switchedOff.end(), kClear), kWidth * kHeight);

  const Kovan_PC_RenderTargetSet* set = Kovan_PC_GetDeferredTargets();
  ASSERT_NE(set, nullptr);
  Kovan_PC_GetD3DDevice()->ColorFill(set->m_apxSurfaces[kKovanGBufferAlbedoTarget], nullptr, 0);
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Gfx_GetControl().logDraws = true;
  const std::vector<uint32_t> drawn = DrawFloor(
      [] {
        Kovan_PC_Env_RenderLit(false);
        Kovan_PC_Env_RenderLit(true);
        Kovan_PC_Env_RenderWater(true);
      },
      kWaterClear);
  EXPECT_EQ(Kovan_PC_Env_GetWaterCount(), 0u);
  EXPECT_FALSE(Kovan_PC_IsSceneCaptureValid());
  // The effect drew with the batch's values from the water set and the frame's capture,
  // and let go of the capture afterwards.
  Kovan_Gfx_GetControl().logDraws = false;
  std::map<std::string, Kovan_GfxLoggedParameter> seen;
  for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
    if (record.hasEffect && record.effect.effect == "Env_Water")
      for (const Kovan_GfxLoggedParameter& parameter : record.effect.parameters) seen[parameter.name] = parameter;
  Kovan_Gfx_GetControl().drawLog.clear();
  ASSERT_FALSE(seen["g_fVolumetricDepthScale"].values.empty()) << "no draw of the water effect";
  EXPECT_FLOAT_EQ(seen["g_fVolumetricDepthScale"].values[0], 5.0f / kWaterDepth);
  ASSERT_FALSE(seen["g_xWavesX"].values.empty());
  EXPECT_FLOAT_EQ(seen["g_xWavesX"].values[0], kWave[0]);
  EXPECT_EQ(seen["g_xBackBufferTexture"].texture, Kovan_PC_GetSceneCaptureTexture());
  EXPECT_NE(seen["g_xBackBufferTexture"].texture, nullptr);
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Env_Water"));
  ASSERT_NE(effect, nullptr);
  ID3DXEffect* d3dx = effect->m_pxEffect;
  IDirect3DBaseTexture9* capture = Kovan_PC_GetDefaultTexture();
  ASSERT_EQ(d3dx->GetTexture(d3dx->GetParameterByName(nullptr, "g_xBackBufferTexture"), &capture), D3D_OK);
  EXPECT_EQ(capture, nullptr);
  uint32_t compared = 0, mismatched = 0, cleared = 0;
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t actual = drawn[static_cast<size_t>(y * kWidth + x)];
      float worldX = 0.0f, worldZ = 0.0f;
      if (!FloorPoint(x, y, &worldX, &worldZ) || worldZ > kFloorFar + 1.0f) {
        cleared += actual == (kWaterClear & 0xFFFFFF) ? 1u : 0u;
        continue;
      }
      // Pixels on the floor's edges are left to the rasteriser's fill rule.
      if (std::fabs(worldX) > kFloorX - 0.5f || worldZ < kFloorNear + 0.2f || worldZ > kFloorFar - 2.0f) continue;
      ++compared;
      const uint32_t expected = 0xFF000000u | ExpectedWater(worldX, worldZ, Kovan_Time_GetClock().scaledTotal, fog);
      bool close = true;
      for (int32_t shift = 0; shift < 32; shift += 8)
        close = close && std::abs(static_cast<int32_t>((actual >> shift) & 0xFF) -
                                  static_cast<int32_t>((expected >> shift) & 0xFF)) <= 1;
      if (!close && ++mismatched <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
    }
  }
  EXPECT_EQ(mismatched, 0u);
  EXPECT_GT(compared, 1000u);
  EXPECT_GT(cleared, static_cast<uint32_t>(kWidth * kHeight / 4));
  const std::vector<uint32_t> gBuffer = GBufferPixels();
  EXPECT_EQ(std::count(gBuffer.begin() + kWidth * kHeight, gBuffer.end(), 0u), kWidth * kHeight);
}

// The per-batch values the water parameter set carries, from the material's fields: the
// defaults, every field moved, and a volumetric depth of 0 (which would divide by zero)
// counted as the default.
TEST(WaterValuesTest, EachValueComesFromItsMaterialFieldAndTheGameTime) {
  const Kovan_RenderMaterial plain;
  Kovan_PC_WaterValues v;
  Kovan_PC_Env_WaterValuesOf(plain, nullptr, 2.0f, &v);
  EXPECT_FALSE(v.m_bUseTransparencyMap);
  EXPECT_FALSE(v.m_bDualNormalMap);
  const float defaults[] = {v.m_fWaterFogScale, v.m_fVolumetricDepthScale, v.m_fRippleScale, v.m_fDistortionScale,
                            v.m_afReflectionColour[0], v.m_afRefractionColour[3], v.m_afFogColour[1],
                            v.m_afScroll[2], v.m_afWavesX[1], v.m_afWavesZ[2]};
  const float expectedDefaults[] = {1.0f, 5.0f, 1.0f, 1.0f, 0.5f, 0.5f, 0.25f, 1.0f, 1.0f, 2.0f};
  for (size_t i = 0; i < std::size(defaults); ++i) EXPECT_FLOAT_EQ(defaults[i], expectedDefaults[i]) << i;

  Kovan_RenderMaterial m;
  for (int32_t i = 0; i < 8; ++i) m.m_afHalfParameters[i] = 0.1f * static_cast<float>(i + 1);
  for (int32_t i = 0; i < 4; ++i) m.m_afQuarterParameters[i] = 0.05f * static_cast<float>(i + 1);
  m.m_fUnitParameter = 2.0f;
  const float scrolls[6] = {0.25f, -0.5f, 3.0f, 1.0f, 2.0f, 0.5f};
  const float waves[6] = {0.2f, 4.0f, 1.5f, 0.1f, 2.0f, -1.0f};
  std::copy(scrolls, scrolls + 6, m.m_afRangeA);
  std::copy(waves, waves + 6, m.m_afRangeB);
  m.m_afUnitParameters[0] = 0.5f, m.m_afUnitParameters[1] = 0.75f, m.m_afUnitParameters[2] = 1.25f;
  m.m_aiTextureSlots[3] = 7;  // a transparency map
  Kovan_RenderMaterial second;
  second.m_aiTextureSlots[1] = 8;  // a normal map on the second layer
  Kovan_PC_Env_WaterValuesOf(m, &second, 2.0f, &v);
  EXPECT_TRUE(v.m_bUseTransparencyMap);
  EXPECT_TRUE(v.m_bDualNormalMap);
  const struct {
    float actual, expected;
  } kCases[] = {
      {v.m_fWaterFogScale, 0.5f},        {v.m_fVolumetricDepthScale, 2.5f}, {v.m_fRippleScale, 0.75f},
      {v.m_fDistortionScale, 1.25f},     {v.m_afReflectionColour[0], 0.1f}, {v.m_afReflectionColour[3], 0.4f},
      {v.m_afRefractionColour[0], 0.5f}, {v.m_afRefractionColour[3], 0.8f}, {v.m_afFogColour[3], 0.2f},
      {v.m_afScroll[0], 0.5f},           {v.m_afScroll[1], -1.0f},          {v.m_afScroll[2], 3.0f},
      {v.m_afScroll2[0], 2.0f},          {v.m_afScroll2[2], 0.5f},          {v.m_afScroll2[3], 0.0f},
      {v.m_afWavesX[0], 0.2f},           {v.m_afWavesX[1], 4.0f},           {v.m_afWavesX[2], 3.0f},
      {v.m_afWavesZ[2], -2.0f},          {v.m_afWavesZ[3], 0.0f},
  };
  for (size_t i = 0; i < std::size(kCases); ++i) EXPECT_FLOAT_EQ(kCases[i].actual, kCases[i].expected) << i;
  m.m_fUnitParameter = 0.0f;
  Kovan_PC_Env_WaterValuesOf(m, nullptr, 0.0f, &v);
  EXPECT_FLOAT_EQ(v.m_fVolumetricDepthScale, 5.0f);
  EXPECT_FALSE(v.m_bDualNormalMap);
}

}  // namespace
