// Shadow maps on the software device at 160 x 120: a floor in the scene set, a square plate
// over it that only casts (drawn into a map, not into the scene), and a spot light above
// the plate. The frame step draws the plate's caster into its map, then either the spot is
// shadowed by it (a shadow of its own) or the spot lights the floor whole and the darkening
// pass darkens the plate's shadow. Every floor pixel is compared with the image computed
// from the planes and docs/LIGHTING.md ("Shadow maps"): the shadow is where the segment from
// the floor point to the light crosses the plate; pixels within a texel's reach of the
// plate's shadow edge are left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kShapeId = 0x5a17e;
constexpr uint32_t kVertexBytes = 68;
// The plate lies halfway between the fixture's floor and the spot, which looks straight down.
constexpr float kPlateY = 0.0f, kPlateHalf = 1.0f;
const Kovan_Vector3 kLightPosition{0.0f, -4.0f, 12.0f};
constexpr float kLightRadius = 10.0f, kInnerCosine = 0.7f, kOuterCosine = 0.5f, kLightGrey = 0.6f;
constexpr float kEdgeMargin = 0.05f;  // plate units: wider than a 512-texel map's texel there

class ShadowApplyTest : public LitViewTest<kWidth, kHeight> {
 protected:
  void SetUp() override {
    LitViewTest::SetUp();
    Kovan_ShadowMaps_Install();
    Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
    MakePlateMesh();
    m_xPlate.m_uShapeId = kShapeId;
    m_xPlate.m_pxShape = &m_xPlate;  // any shape: the caster asks for the id alone
    const float position[3] = {kLightPosition.x, kPlateY, kLightPosition.z};
    std::copy(position, position + 3, m_xPlate.m_afPosition);
    const float bounds[6] = {-kPlateHalf,
                             kPlateHalf,
                             kPlateY,
                             kPlateY,
                             kLightPosition.z - kPlateHalf,
                             kLightPosition.z + kPlateHalf};
    std::copy(bounds, bounds + 6, m_xPlate.m_afBounds);
  }
  void TearDown() override {
    m_xPlate.m_pxShape = nullptr;
    Kovan_ShadowMaps_Remove();
    Kovan_PC_ShapeMeshClear();
    LitViewTest::TearDown();
  }

  static void MakePlateMesh() {
    Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeMeshCreate(kShapeId);
    ASSERT_NE(mesh, nullptr);
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    mesh->m_bWideVertices = true;
    mesh->m_uTriangleCount = 2;
    mesh->m_uVertexCount = 4;
    mesh->m_uIndexCount = 6;
    ASSERT_EQ(
        device->CreateVertexBuffer(4 * kVertexBytes, 0, 0, D3DPOOL_MANAGED, &mesh->m_pxVertices, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(12, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &mesh->m_pxIndices, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(mesh->m_pxVertices->Lock(0, 0, &data, 0), D3D_OK);
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int32_t i = 0; i < 4; ++i) {
      float vertex[kVertexBytes / 4] = {corners[i][0] * kPlateHalf, 0.0f, corners[i][1] * kPlateHalf};
      std::memcpy(static_cast<uint8_t*>(data) + i * kVertexBytes, vertex, kVertexBytes);
    }
    mesh->m_pxVertices->Unlock();
    ASSERT_EQ(mesh->m_pxIndices->Lock(0, 0, &data, 0), D3D_OK);
    const uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    std::memcpy(data, indices, sizeof indices);
    mesh->m_pxIndices->Unlock();
  }

  Kovan_Light& AddSpot(uint32_t shadowFlags) {
    Kovan_Light& light = AddLight(kLightPosition, kLightRadius, shadowFlags);
    light.m_xColour = {kLightGrey, kLightGrey, kLightGrey};
    light.m_uFlags |= kKovanLightCone;
    light.m_xOrientation = Kovan_Math_OrthonormalBasis({0.0f, 1.0f, 0.0f});
    light.m_fConeInnerCosine = kInnerCosine;
    light.m_fConeOuterCosine = kOuterCosine;
    return light;
  }

  // The plate's shadow towards the spot, asked for as an object would.
  void AddPlateCaster(const Kovan_Light& light) {
    Kovan_ShadowRequest request;
    request.m_iKind = kKovanShadowLightKind;
    request.m_iHandle = light.m_iHandle;
    request.m_xPosition = light.m_xPosition;
    request.m_fRange = light.m_fRadius;
    request.m_fStrength = 1.0f;
    request.m_uFlags = light.m_xShadow.m_uFlags;
    ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, m_xPlate)));
  }

  void DrawFrame(const Kovan_Light& light) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_EndDeferredPass();
    AddPlateCaster(light);
    Kovan_Deferred_FrameStep();
    device->EndScene();
  }

  // Whether the segment from floor point p to the light crosses the plate grown by `margin`.
  static bool BehindPlate(const Kovan_Vector3& p, float margin) {
    const float t = (kPlateY - kLightPosition.y) / (p.y - kLightPosition.y);
    const Kovan_Vector3 q = kLightPosition + (p - kLightPosition) * t;
    return std::fabs(q.x - kLightPosition.x) <= kPlateHalf + margin &&
           std::fabs(q.z - kLightPosition.z) <= kPlateHalf + margin;
  }

  // The floor point through pixel (x, y)'s centre; false above the horizon or off the floor.
  bool FloorPoint(uint32_t x, uint32_t y, Kovan_Vector3* p) const {
    const float dirX = (static_cast<float>(x) / kWidth * 2.0f - 1.0f) / m_afProjection[0][0];
    const float dirY = (1.0f - static_cast<float>(y) / kHeight * 2.0f) / m_afProjection[1][1];
    if (!(dirY > 0.0f)) return false;
    const float z = kFloorY / dirY;
    *p = {dirX * z, kFloorY, z};
    return z >= kFloorNear && z <= kFloorFar && std::fabs(p->x) <= kFloorHalfWidth;
  }

  static float Term(const Kovan_Vector3& p) {
    const Kovan_Vector3 toLight = kLightPosition - p;
    const float d = toLight.Length();
    const float cosine = -toLight.y / d;
    return std::max(0.0f, 1.0f - d / kLightRadius) *
           std::clamp((cosine - kOuterCosine) / (kInnerCosine - kOuterCosine), 0.0f, 1.0f);
  }

  // Every floor pixel against the image computed from the planes: with `darkening` the spot
  // lights the floor whole and the shadow darkens the result, else the shadow takes from the
  // spot's term.
  void ExpectTheComputedImage(bool darkening) const {
    // The plate's sphere (its half diagonal r) seen from the light g away: the caster's
    // strength is 1 - h / range with h = g - r.
    const float r = std::sqrt(2.0f) * kPlateHalf, g = kPlateY - kLightPosition.y;
    const float strength = 1.0f - (g - r) / kLightRadius;
    const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
    int32_t shadowed = 0, lit = 0, mismatched = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        Kovan_Vector3 p;
        // The rasteriser settles the floor's own edges.
        if (!(depths[y * kWidth + x] < 1.0f) || !FloorPoint(x, y, &p)) continue;
        const bool inside = BehindPlate(p, -kEdgeMargin), outside = !BehindPlate(p, kEdgeMargin);
        if (!inside && !outside) continue;
        const float term = Term(p), shadow = inside ? 1.0f - strength : 1.0f;
        const float litFloor = std::round(std::min(
            255.0f, kFloorGrey * (1.0f + std::min(1.0f, kLightGrey * (darkening ? term : term * shadow)))));
        const float expected = darkening ? std::round(litFloor * shadow) : litFloor;
        const float drawn = static_cast<float>(Pixel(x, y) & 0xFF);
        if (std::fabs(drawn - expected) > 1.0f && ++mismatched <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << drawn << ", not " << expected;
        if (inside && term > 0.0f) ++shadowed;
        if (!inside && term > 0.0f) ++lit;
      }
    }
    EXPECT_EQ(mismatched, 0);
    EXPECT_GT(shadowed, 50);
    EXPECT_GT(lit, 100);
  }

  Kovan_Render_ObjectInstance m_xPlate;
};

TEST_F(ShadowApplyTest, TheSpotsFloorIsShadowedWhereThePlateHidesTheLight) {
  struct Case {
    const char* what;
    uint32_t flags;
    bool darkening;
  };
  const Case cases[] = {{"a shadow of the spot's own", kKovanShadowIndividual, false},
                        {"a darkening shadow", kKovanShadowIndividual | kKovanShadowDarkening, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Light& light = AddSpot(c.flags);
    DrawFrame(light);
    EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 1);
    EXPECT_EQ(Kovan_ShadowMaps_CountTextures(), 1);
    ExpectTheComputedImage(c.darkening);
    Kovan_Light_Destroy(&light);
  }
}

// The maps live in the device's default pool, which a lost device loses: a reset releases
// them, and the next frame makes and draws them again.
TEST_F(ShadowApplyTest, ADeviceResetReleasesTheMapsAndTheNextFrameDrawsThemAgain) {
  const Kovan_Light& light = AddSpot(kKovanShadowIndividual);
  DrawFrame(light);
  ASSERT_EQ(Kovan_ShadowMaps_CountTextures(), 1);
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  EXPECT_EQ(Kovan_ShadowMaps_CountTextures(), 0);
  DrawFrame(light);
  EXPECT_EQ(Kovan_ShadowMaps_CountTextures(), 1);
  ExpectTheComputedImage(false);
}

}  // namespace
