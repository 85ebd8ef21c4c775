// A projector's environment caster on the software device: the level's geometry (a level
// plate of environment batches) drawn into the caster's map from the projector looking
// straight down at it, beside a blended square, a square of a material that casts no
// shadow and a water square, all nearer the projector. Every texel of the map is compared with the depths
// computed from the plate's distance and the caster's camera (docs/LIGHTING.md, "Shadow
// maps"): the plate's depth inside its footprint, the cleared 1 outside it; texels within
// two of the footprint's edge are left out. A point light's cube caster (an opaque square over
// the plate too) then draws the shared cube's six faces, and the light it leaves at each point of
// the plate is 0 where the segment to the light crosses the opaque square and 1 elsewhere (the
// plate never shadows itself, nor do the other three squares cast), within a margin of the
// shadow's edge; as a darkening shadow it darkens the floor the plate lies on there.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_PhotonPass.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowCaster.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_PC_EnvShadow.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_EnvVisibility.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/lit_view_fixture.h"
#include "tests/render/skin_model_fixture.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kBlendedMaterial = 0xB1E2D, kShadowlessMaterial = 0x6e05ad1, kWaterMaterial = 0x3A7E2;
const Kovan_Vector3 kSource{0.5f, -6.0f, 9.0f};
constexpr float kNear = 0.1f, kFar = 20.0f, kFieldOfView = 1.2f;
// The plate 8 below the source (y grows downwards), the two squares 3 below it.
constexpr float kPlateDrop = 8.0f, kPlateHalf = 3.0f, kSquareDrop = 3.0f, kSquareHalf = 0.8f;
constexpr int32_t kMapSize = 512;
constexpr float kOccluderHalf = 0.3f;

class EnvironmentCasterTest : public LitViewTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    LitViewTest::SetUp();
    Kovan_ShadowMaps_Install();
    Kovan_RenderMaterial_Create(kBlendedMaterial)->m_iBlendMode = 2;
    Kovan_RenderMaterial_Create(kShadowlessMaterial)->m_iMode = 1;
    Kovan_RenderMaterial_Create(kWaterMaterial)->m_bWater = true;
    ASSERT_TRUE(MakeGeometry());
  }
  void TearDown() override {
    Kovan_PC_EnvironmentGeometry_Clear();
    Kovan_RenderMaterial_Clear(true);
    Kovan_ShadowMaps_Remove();
    LitViewTest::TearDown();
  }

  // Level squares, one strip of four vertices each: the plate, then the blended, the
  // shadowless and the water squares over it (and the opaque occluder when asked). Each is
  // wound to turn its back to the light, as a ceiling's top does, since the faces that look
  // at the light are culled; `facingLight` turns them all round.
  static bool MakeGeometry(bool occluder = false, bool facingLight = false) {
    struct Square {
      float m_fCentreX, m_fCentreZ, m_fDrop, m_fHalf;
      uint32_t m_uMaterial;
    };
    const Square squares[] = {{kSource.x, kSource.z, kPlateDrop, kPlateHalf, 0},
                              {kSource.x - 1.2f, kSource.z, kSquareDrop, kSquareHalf, kBlendedMaterial},
                              {kSource.x + 1.2f, kSource.z, kSquareDrop, kSquareHalf, kShadowlessMaterial},
                              {kSource.x, kSource.z + 1.8f, kSquareDrop, kSquareHalf, kWaterMaterial},
                              {kSource.x, kSource.z, kSquareDrop, kOccluderHalf, 0}};
    const uint32_t kSquares = occluder ? 5 : 4;
    std::vector<uint8_t> vertices(kSquares * 4 * kKovanEnvVertexBytes, 0);
    std::vector<uint16_t> indices;
    Kovan_PC_EnvironmentGeometry& g = Kovan_PC_GetEnvironmentGeometry();
    std::vector<Kovan_PC_EnvironmentBatch> batches;
    for (uint32_t s = 0; s < kSquares; ++s) {
      const Square& square = squares[s];
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (uint32_t v = 0; v < 4; ++v) {
        const float position[3] = {square.m_fCentreX + corners[v][0] * square.m_fHalf, kSource.y + square.m_fDrop,
                                   square.m_fCentreZ + corners[v][1] * square.m_fHalf};
        std::memcpy(vertices.data() + (s * 4 + v) * kKovanEnvVertexBytes, position, sizeof(position));
      }
      static constexpr uint16_t kBackToLight[4] = {0, 1, 3, 2}, kFacingLight[4] = {1, 0, 2, 3};
      for (const uint16_t corner : facingLight ? kFacingLight : kBackToLight)
        indices.push_back(static_cast<uint16_t>(s * 4 + corner));
      Kovan_PC_EnvironmentBatch batch;
      batch.m_auWords[0] = 2;
      batch.m_auWords[2] = s * 4;
      batch.m_auWords[3] = 4;
      batch.m_auWords[5] = s * 4;
      batch.m_auWords[kKovanEnvBatchMaterialWord] = square.m_uMaterial;
      const float bounds[6] = {square.m_fCentreX - square.m_fHalf, square.m_fCentreX + square.m_fHalf,
                               kSource.y + square.m_fDrop,         kSource.y + square.m_fDrop,
                               square.m_fCentreZ - square.m_fHalf, square.m_fCentreZ + square.m_fHalf};
      for (uint32_t b = 0; b < 6; ++b) batch.m_auWords[kKovanEnvBatchBoundsWord + b] = std::bit_cast<uint32_t>(bounds[b]);
      batches.push_back(batch);
    }
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    Kovan_PC_EnvironmentGeometry_Clear();
    g.m_axBatches.assign(batches.begin(), batches.end());
    IDirect3DVertexBuffer9* vertexBuffer = nullptr;
    IDirect3DIndexBuffer9* indexBuffer = nullptr;
    const bool made =
        device->CreateVertexBuffer(static_cast<UINT>(vertices.size()), 0, 0, D3DPOOL_MANAGED, &vertexBuffer,
                                   nullptr) == D3D_OK &&
        device->CreateIndexBuffer(static_cast<UINT>(indices.size() * 2), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                  &indexBuffer, nullptr) == D3D_OK;
    g.m_apxVertexBuffers = {vertexBuffer};
    g.m_apxIndexBuffers = {indexBuffer};
    g.m_bLoaded = true;
    return made && FillSkinBuffer(vertexBuffer, vertices.data(), vertices.size()) &&
           FillSkinBuffer(indexBuffer, indices.data(), indices.size() * 2);
  }
  // An environment request as the frame step makes it: a projector's looking down +y (its
  // axes, columns, x, -z and y), or a point light's all round (a cube).
  static Kovan_ShadowRequest Request(bool cube = false) {
    Kovan_ShadowRequest request;
    request.m_iKind = cube ? kKovanShadowLightKind : kKovanShadowProjectorKind;
    request.m_iHandle = cube ? 4 : 3;
    request.m_xPosition = kSource;
    request.m_xDirection = cube ? Kovan_Vector3{0.0f, 0.0f, 1.0f} : Kovan_Vector3{0.0f, -1.0f, 0.0f};
    request.m_fRange = kFar;
    request.m_fStrength = 1.0f;
    request.m_bCube = cube;
    request.m_fFieldOfView = cube ? 6.2831855f : kFieldOfView;
    request.m_fNear = kNear;
    request.m_fFar = kFar;
    const float rows[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    if (!cube) std::memcpy(request.m_xOrientation.m, rows, sizeof(rows));
    return request;
  }
  static Kovan_ShadowRequest CubeRequest() { return Request(true); }

  // Whether the segment from point p to `light` crosses the opaque square, its half grown by
  // `margin` (in plate units, taken to the square's plane).
  static bool BehindOccluder(const Kovan_Vector3& p, const Kovan_Vector3& light, float margin) {
    const float t = (kSource.y + kSquareDrop - light.y) / (p.y - light.y);
    const Kovan_Vector3 q = light + (p - light) * t;
    return std::max(std::fabs(q.x - kSource.x), std::fabs(q.z - kSource.z)) < kOccluderHalf + margin * t;
  }

  // Points lit from a light compared with what the square leaves: `full` outside its shadow,
  // full x (1 - darkness) inside, within `tolerance`; points within a margin of the shadow's
  // edge (the filter's reach) left out, the first five mismatches reported.
  struct PlateTally {
    uint32_t mismatched = 0, shadowed = 0, lit = 0;
    void Compare(const Kovan_Vector3& p, const Kovan_Vector3& light, float full, float drawn, float darkness = 1.0f,
                 float tolerance = 1e-6f) {
      constexpr float kMargin = 0.15f;
      const bool inside = BehindOccluder(p, light, -kMargin), outside = !BehindOccluder(p, light, kMargin);
      if (!inside && !outside) return;
      const float expected = inside ? full * (1.0f - darkness) : full;
      if (std::fabs(drawn - expected) > tolerance && ++mismatched <= 5)
        ADD_FAILURE() << "point " << p.x << "," << p.y << "," << p.z << ": " << drawn << ", not " << expected;
      ++(inside ? shadowed : lit);
    }
    void Expect(uint32_t leastLit) const {
      EXPECT_EQ(mismatched, 0u);
      EXPECT_GT(shadowed, 30u);
      EXPECT_GT(lit, leastLit);
    }
  };

  // The shared cube drawn for the caster and bound from register kFirst; false when not made.
  static constexpr unsigned kFirst = 20;
  static bool DrawAndBindCube(const Kovan_ShadowCaster& caster) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->BeginScene();
    Kovan_ShadowMaps_DrawCube(caster);
    device->EndScene();
    if (Kovan_ShadowMaps_GetCube() == nullptr) return false;
    Kovan_ShadowMaps_BindCube(device, kFirst, caster);
    return true;
  }

  // A projector caster's environment drawn into map 0.
  static void DrawProjectorMap(Kovan_ShadowCaster_Light& caster) {
    Kovan_ShadowTarget target{&caster, 0, kMapSize};
    Kovan_PC_GetD3DDevice()->BeginScene();
    Kovan_ShadowMaps_BeginMap(caster, target);
    caster.RenderToTarget(target);
    Kovan_PC_GetD3DDevice()->EndScene();
  }

  // Depth z / w of a point `distance` ahead of the caster.
  static float DepthAhead(float distance) { return (distance - kNear) * kFar / ((kFar - kNear) * distance); }
};

TEST_F(EnvironmentCasterTest, TheMapHoldsTheLevelsShadowingGeometryAsTheProjectorSeesIt) {
  Kovan_ShadowCaster_Light caster(Request());
  ASSERT_TRUE(caster.IsEnvironment());
  DrawProjectorMap(caster);
  IDirect3DTexture9* map = Kovan_ShadowMaps_GetTexture(0);
  ASSERT_NE(map, nullptr);
  const std::vector<float>& depths = map->Level(0, 0)->Depth();
  ASSERT_EQ(depths.size(), static_cast<size_t>(kMapSize * kMapSize));
  // The plate's footprint in texels about the map's centre: half / (drop x tan(fov / 2)) of
  // the half size.
  const float footprint = kPlateHalf / (kPlateDrop * std::tan(kFieldOfView * 0.5f)) * kMapSize * 0.5f;
  const float plateDepth = DepthAhead(kPlateDrop);
  uint32_t mismatched = 0, onPlate = 0;
  for (int32_t j = 0; j < kMapSize; ++j) {
    for (int32_t i = 0; i < kMapSize; ++i) {
      const float reach = std::max(std::fabs(i - kMapSize * 0.5f), std::fabs(j - kMapSize * 0.5f));
      if (std::fabs(reach - footprint) < 2.0f) continue;
      const float expected = reach < footprint ? plateDepth : 1.0f;
      const float drawn = depths[static_cast<size_t>(j * kMapSize + i)];
      if (std::fabs(drawn - expected) > 1e-5f && ++mismatched <= 5)
        ADD_FAILURE() << "texel " << i << "," << j << ": " << drawn << ", not " << expected;
      onPlate += reach < footprint ? 1 : 0;
    }
  }
  EXPECT_EQ(mismatched, 0u);
  EXPECT_GT(onPlate, 10000u);
}

TEST_F(EnvironmentCasterTest, WithoutLoadedGeometryTheMapStaysCleared) {
  Kovan_PC_GetEnvironmentGeometry().m_bLoaded = false;
  Kovan_ShadowCaster_Light caster(Request());
  DrawProjectorMap(caster);
  ASSERT_NE(Kovan_ShadowMaps_GetTexture(0), nullptr);
  for (const float depth : Kovan_ShadowMaps_GetTexture(0)->Level(0, 0)->Depth()) ASSERT_EQ(depth, 1.0f);
}

// The level's squares turned to face the light are culled: nothing reaches the map.
TEST_F(EnvironmentCasterTest, SquaresFacingTheLightAreCulledFromTheMap) {
  ASSERT_TRUE(MakeGeometry(false, true));
  Kovan_ShadowCaster_Light caster(Request());
  DrawProjectorMap(caster);
  ASSERT_NE(Kovan_ShadowMaps_GetTexture(0), nullptr);
  for (const float depth : Kovan_ShadowMaps_GetTexture(0)->Level(0, 0)->Depth()) ASSERT_EQ(depth, 1.0f);
}

// The environment goes into a projector's map with "Env_Shadow"'s first technique and into
// the cube's faces with its second, culling the faces that look at the light (counter-clockwise
// through the shadow camera); without the effect nothing is drawn.
TEST_F(EnvironmentCasterTest, TheEnvironmentDrawsWithTheShadowEffectAtTheMapsTechnique) {
  struct Case {
    bool cube;
    const char* technique;
  };
  for (const Case& c : {Case{false, "Technique0"}, Case{true, "Technique1"}}) {
    SCOPED_TRACE(c.technique);
    Kovan_ShadowCaster_Light caster(Request(c.cube));
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_Gfx_GetControl().logDraws = true;
    if (c.cube) {
      Kovan_PC_GetD3DDevice()->BeginScene();
      Kovan_ShadowMaps_DrawCube(caster);
      Kovan_PC_GetD3DDevice()->EndScene();
    } else {
      DrawProjectorMap(caster);
    }
    Kovan_Gfx_GetControl().logDraws = false;
    uint32_t draws = 0;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog) {
      if (record.kind != Kovan_GfxRecordKind::Draw) continue;
      ++draws;
      ASSERT_TRUE(record.hasEffect);
      EXPECT_EQ(record.effect.effect, "Env_Shadow");
      EXPECT_EQ(record.effect.technique, c.technique);
      EXPECT_EQ(record.cullMode, static_cast<DWORD>(D3DCULL_CW));
    }
    Kovan_Gfx_GetControl().drawLog.clear();
    EXPECT_GT(draws, 0u) << "the plate casts";
  }
}

TEST_F(EnvironmentCasterTest, WithoutTheShadowEffectNoBatchIsDrawn) {
  // The effect is there but failed to load.
  Kovan_PC_Effect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Env_Shadow"));
  ASSERT_NE(effect, nullptr);
  ID3DXEffect* loaded = std::exchange(effect->m_pxEffect, nullptr);
  const Kovan_ShadowCaster_Light caster(CubeRequest());
  Kovan_PC_Env_TakeShadowBatchCount();
  const bool drawn = DrawAndBindCube(caster);
  effect->m_pxEffect = loaded;
  ASSERT_TRUE(drawn);
  Kovan_ShadowMaps_UnbindCube(Kovan_PC_GetD3DDevice());
  EXPECT_EQ(Kovan_PC_Env_TakeShadowBatchCount(), 0u);
  for (int32_t face = 0; face < kKovanCubeFaces; ++face) {
    IDirect3DSurface9* surface = nullptr;
    Kovan_ShadowMaps_GetCube()->GetCubeMapSurface(static_cast<D3DCUBEMAP_FACES>(face), 0, &surface);
    ASSERT_NE(surface, nullptr);
    for (const float depth : surface->Depth()) ASSERT_EQ(depth, 1.0f) << "face " << face;
    surface->Release();
  }
}

// The shared cube holds the view of the caster it was last drawn for: drawn for one light and
// then for another beside it, it shadows the plate where the square hides the second light.
TEST_F(EnvironmentCasterTest, TheSharedCubeShadowsThePlateFromTheLightItWasLastDrawnFor) {
  ASSERT_TRUE(MakeGeometry(true));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const Kovan_Vector3 lights[] = {kSource, kSource + Kovan_Vector3{0.9f, 0.0f, -0.6f}};
  for (const Kovan_Vector3& light : lights) {
    SCOPED_TRACE(testing::Message() << "light at " << light.x << "," << light.y << "," << light.z);
    Kovan_ShadowRequest request = CubeRequest();
    request.m_xPosition = light;
    Kovan_ShadowCaster_Light caster(request);
    ASSERT_TRUE(caster.IsCube());
    ASSERT_TRUE(DrawAndBindCube(caster));
    PlateTally tally;
    for (float x = -kPlateHalf + 0.05f; x < kPlateHalf; x += 0.1f) {
      for (float z = -kPlateHalf + 0.05f; z < kPlateHalf; z += 0.1f) {
        const Kovan_Vector3 p{kSource.x + x, kSource.y + kPlateDrop, kSource.z + z};
        const float point[3] = {p.x, p.y, p.z};
        tally.Compare(p, light, 1.0f, Kovan_ShadowMaps_CubeLightAt(device->GetPipeline(), kFirst, point));
      }
    }
    Kovan_ShadowMaps_UnbindCube(device);
    tally.Expect(2000);
  }
}

// The shared cube is released with the device's other default-pool objects when the device is
// reset, and the next draw makes it again and holds the light's view as before.
TEST_F(EnvironmentCasterTest, ADeviceResetReleasesTheCubeAndTheNextDrawMakesItAgain) {
  ASSERT_TRUE(MakeGeometry(true));
  const Kovan_ShadowCaster_Light caster(CubeRequest());
  ASSERT_TRUE(DrawAndBindCube(caster));
  Kovan_ShadowMaps_UnbindCube(Kovan_PC_GetD3DDevice());
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  EXPECT_EQ(Kovan_ShadowMaps_GetCube(), nullptr);
  ASSERT_TRUE(DrawAndBindCube(caster));
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  const float underSquare[3] = {kSource.x, kSource.y + kPlateDrop, kSource.z};
  const float plateCorner[3] = {kSource.x + kPlateHalf - 0.2f, kSource.y + kPlateDrop, kSource.z - kPlateHalf + 0.2f};
  EXPECT_EQ(Kovan_ShadowMaps_CubeLightAt(device->GetPipeline(), kFirst, underSquare), 0.0f);
  EXPECT_EQ(Kovan_ShadowMaps_CubeLightAt(device->GetPipeline(), kFirst, plateCorner), 1.0f);
  Kovan_ShadowMaps_UnbindCube(device);
}

// The frame step gives each point light's cube caster a slot and draws no cube; each light's own
// pass draws the shared cube for its caster into its mask, however many cube casters the frame
// holds; a light without one draws none.
TEST_F(EnvironmentCasterTest, EachPointLightsOwnPassDrawsTheSharedCubeForItsCaster) {
  ASSERT_TRUE(MakeGeometry(true));
  constexpr int32_t kCubeLights = 3, kFirstHandle = 4;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  device->BeginScene();
  for (int32_t i = 0; i < kCubeLights; ++i) {
    Kovan_ShadowRequest request = CubeRequest();
    request.m_iHandle = kFirstHandle + i;
    ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request)));
  }
  Kovan_ShadowMaps_TakeCubeDrawCount();
  Kovan_Shadow_BeginFrame();
  ASSERT_EQ(Kovan_Shadow_CountTargets(), kCubeLights);
  EXPECT_EQ(Kovan_Shadow_CountMapsUsed(), 0) << "a cube takes no two-dimensional map";
  EXPECT_EQ(Kovan_ShadowMaps_TakeCubeDrawCount(), 0) << "the cube is drawn when applied, not when ranked";
  Kovan_Light light;
  light.m_xPosition = kSource;
  light.m_fRadius = kFar;
  light.m_uFlags = kKovanLightOn;
  for (int32_t handle = kFirstHandle; handle <= kFirstHandle + kCubeLights; ++handle) {
    const bool own = handle < kFirstHandle + kCubeLights;
    light.m_iHandle = handle;
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light), true);
    EXPECT_EQ(Kovan_ShadowMaps_TakeCubeDrawCount(), own ? 1 : 0) << "light " << handle;
  }
  device->EndScene();
  Kovan_Shadow_EndFrame();
}

// A point light whose shadow darkens the scene: the darkening step draws its cube and multiplies
// the floor (which the plate lies on) by 1 - its strength where the square hides the light.
TEST_F(EnvironmentCasterTest, ADarkeningPointLightDarkensTheFloorWhereTheSquareHidesIt) {
  ASSERT_TRUE(MakeGeometry(true));
  constexpr float kStrength = 0.75f;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  BeginOpaqueScene();
  DrawFloor();
  Kovan_PC_EndDeferredPass();
  Kovan_ShadowRequest request = CubeRequest();
  request.m_uFlags = kKovanShadowDarkening;
  request.m_fStrength = kStrength;
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Light(request)));
  Kovan_ShadowMaps_TakeCubeDrawCount();
  Kovan_Shadow_BeginFrame();
  Kovan_ShadowApply_Darken();
  EXPECT_EQ(Kovan_ShadowMaps_TakeCubeDrawCount(), 1);
  device->EndScene();
  Kovan_Shadow_EndFrame();
  const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
  PlateTally tally;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      Kovan_Vector3 p;
      if (depths[y * kWidth + x] < 1.0f && FloorPoint(x, y, &p))
        tally.Compare(p, kSource, kFloorGrey, static_cast<float>(Pixel(x, y) & 0xFF), kStrength, 1.0f);
    }
  }
  tally.Expect(100);
}

// A darkening cube caster's sphere is the light pass's mesh of level int(distance / far x 0.5),
// held to 0..3, around its source at the far plane's radius.
TEST_F(EnvironmentCasterTest, ADarkeningCubesSphereCoarsensWithTheCamerasDistance) {
  const Kovan_ShadowCaster_Light caster(CubeRequest());
  struct Case {
    float farTimes;
    int32_t level;
  };
  const Case cases[] = {{0.5f, 0}, {1.99f, 0}, {2.0f, 1}, {4.0f, 2}, {6.0f, 3}, {40.0f, 3}};
  for (const Case& c : cases) {
    const Kovan_PhotonVolume volume =
        Kovan_ShadowApply_CubeVolume(caster, kSource + Kovan_Vector3{kFar * c.farTimes, 0.0f, 0.0f});
    EXPECT_EQ(volume.m_eKind, Kovan_PhotonVolumeKind::Sphere) << c.farTimes;
    EXPECT_EQ(volume.m_iSphereMesh, c.level) << c.farTimes << " x far";
    EXPECT_EQ(volume.m_afMeshScaleAndPos[3], kFar);
  }
}

}  // namespace
