// Shadow maps on the software device at 160 x 120: a floor in the scene set, a square plate
// over it that only casts (drawn into a map, not into the scene; both its faces, as a thin
// solid's), and a spot light above the plate. The frame step draws the plate's caster into
// its map, then either the spot is shadowed by it (a shadow of its own) or the spot lights
// the floor whole and the darkening pass darkens the plate's shadow (with the spot's light
// when the spot comes before it). Every floor pixel is
// compared with the image computed from the planes and docs/LIGHTING.md ("Shadow maps"):
// the shadow is where the segment from the floor point to the light crosses the plate;
// pixels within a texel's reach of the plate's shadow edge are left out. The floor cast
// towards the light instead faces it: it must not shadow itself, whether only its far side
// reaches the map or, open, its lit face does too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ProjectorDraw.h"
#include "engine/render/deferred/Kovan_ProjectorPass.h"
#include "engine/render/deferred/Kovan_ShadowApply.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
constexpr uint32_t kPlateShapeId = 0x5a17e, kFloorShapeId = 0xf1002;
constexpr uint32_t kVertexBytes = 68;
// The plate lies halfway between the fixture's floor and the spot, which looks straight down.
constexpr float kPlateY = 0.0f, kPlateHalf = 1.0f;
const Kovan_Vector3 kLightPosition{0.0f, -4.0f, 12.0f};
constexpr float kLightRadius = 10.0f, kInnerCosine = 0.7f, kOuterCosine = 0.5f, kLightGrey = 0.6f;
constexpr float kPatchHalf = 2.0f;  // the floor patch cast towards the spot
constexpr uint32_t kOpenWallShapeId = 0xf1003;
constexpr uint32_t kShadowlessPlateShapeId = 0x5a17f, kNoShadowMaterial = 0x6e05ad0;
constexpr float kEdgeMargin = 0.05f;  // plate units: wider than a 512-texel map's texel there

class ShadowApplyTest : public LitViewTest<kWidth, kHeight> {
 protected:
  static constexpr float kPatch[4][3] = {{-kPatchHalf, kFloorY, -kPatchHalf},
                                         {kPatchHalf, kFloorY, -kPatchHalf},
                                         {kPatchHalf, kFloorY, kPatchHalf},
                                         {-kPatchHalf, kFloorY, kPatchHalf}};
  static constexpr float kPatchAt[3] = {kLightPosition.x, 0.0f, kLightPosition.z};
  // An open square standing across the view over the patch, both its faces in its maps.
  static constexpr float kWall[4][3] = {{-kPatchHalf, -kPatchHalf, 0.0f},
                                        {kPatchHalf, -kPatchHalf, 0.0f},
                                        {kPatchHalf, kPatchHalf, 0.0f},
                                        {-kPatchHalf, kPatchHalf, 0.0f}};

  void SetUp() override {
    LitViewTest::SetUp();
    Kovan_ShadowMaps_Install();
    Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
    const float plate[4][3] = {{-kPlateHalf, 0.0f, -kPlateHalf},
                               {kPlateHalf, 0.0f, -kPlateHalf},
                               {kPlateHalf, 0.0f, kPlateHalf},
                               {-kPlateHalf, 0.0f, kPlateHalf}};
    const float plateAt[3] = {kLightPosition.x, kPlateY, kLightPosition.z};
    Place(m_xPlate, kPlateShapeId, plate, plateAt, true);
    Kovan_RenderMaterial_Create(kNoShadowMaterial)->m_iMode = 1;
    Place(m_xShadowlessPlate, kShadowlessPlateShapeId, plate, plateAt, true, kNoShadowMaterial);
    // The patch of floor under the spot, its face as the camera sees it, which is the face
    // the light sees too.
    Place(m_xFloor, kFloorShapeId, kPatch, kPatchAt, false);
    Place(m_xOpenWall, kOpenWallShapeId, kWall, kPatchAt, true);
  }
  void TearDown() override {
    m_xPlate.m_pxShape = nullptr;
    m_xShadowlessPlate.m_pxShape = nullptr;
    Kovan_RenderMaterial_Clear(true);
    m_xFloor.m_pxShape = nullptr;
    m_xOpenWall.m_pxShape = nullptr;
    Kovan_ShadowMaps_Remove();
    Kovan_PC_ShapeMeshClear();
    LitViewTest::TearDown();
  }

  // A quad shape of the given corners (the camera's winding; with `bothFaces` the reversed
  // one too) at `position`, its world box from its corners.
  static void Place(Kovan_Render_ObjectInstance& object, uint32_t id, const float corners[4][3],
                    const float position[3], bool bothFaces, uint32_t material = 0) {
    MakeQuadMesh(id, corners, bothFaces, material);
    object.m_uShapeId = id;
    object.m_pxShape = &object;  // any shape: the caster asks for the id alone
    std::copy(position, position + 3, object.m_afPosition);
    for (int32_t axis = 0; axis < 3; ++axis) {
      float& low = object.m_afBounds[axis * 2];
      float& high = object.m_afBounds[axis * 2 + 1];
      for (int32_t i = 0; i < 4; ++i) {
        low = std::min(low, position[axis] + corners[i][axis]);
        high = std::max(high, position[axis] + corners[i][axis]);
      }
    }
  }

  static void MakeQuadMesh(uint32_t id, const float corners[4][3], bool bothFaces, uint32_t material) {
    Kovan_PC_ShapeMesh* mesh = Kovan_PC_ShapeRenderData_FindOrAdd(id);
    ASSERT_NE(mesh, nullptr);
    mesh->m_uMaterialHash = material;
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
    mesh->m_bWideVertices = true;
    mesh->m_uTriangleCount = bothFaces ? 4 : 2;
    mesh->m_uVertexCount = 4;
    mesh->m_uIndexCount = mesh->m_uTriangleCount * 3;
    ASSERT_EQ(
        device->CreateVertexBuffer(4 * kVertexBytes, 0, 0, D3DPOOL_MANAGED, &mesh->m_pxVertices, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(sizeof indices, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                        &mesh->m_pxIndices, nullptr),
              D3D_OK);
    void* data = nullptr;
    ASSERT_EQ(mesh->m_pxVertices->Lock(0, 0, &data, 0), D3D_OK);
    for (int32_t i = 0; i < 4; ++i) {
      float vertex[kVertexBytes / 4] = {corners[i][0], corners[i][1], corners[i][2]};
      std::memcpy(static_cast<uint8_t*>(data) + i * kVertexBytes, vertex, kVertexBytes);
    }
    mesh->m_pxVertices->Unlock();
    ASSERT_EQ(mesh->m_pxIndices->Lock(0, 0, &data, 0), D3D_OK);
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

  // An object's shadow towards the spot, asked for as an object would.
  static Kovan_ShadowRequest SpotRequest(const Kovan_Light& light) {
    Kovan_ShadowRequest request;
    request.m_iKind = kKovanShadowLightKind;
    request.m_iHandle = light.m_iHandle;
    request.m_xPosition = light.m_xPosition;
    request.m_fRange = light.m_fRadius;
    request.m_fStrength = 1.0f;
    request.m_uFlags = light.m_xShadow.m_uFlags;
    return request;
  }
  // The plate's caster from the spot's request: its sphere (half diagonal r) seen from the
  // light g away has the strength 1 - h / range with h = g - r.
  static float SpotDarkness() {
    const float r = std::sqrt(2.0f) * kPlateHalf, g = kPlateY - kLightPosition.y;
    return 1.0f - (g - r) / kLightRadius;
  }

  void DrawFrame(const Kovan_Light& light) { DrawFrameCasting(SpotRequest(light), m_xPlate); }
  void DrawFrameCasting(const Kovan_ShadowRequest& request, Kovan_Render_ObjectInstance& caster) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_EndDeferredPass();
    ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, caster)));
    Kovan_Deferred_FrameStep();
    device->EndScene();
  }

  // Whether the segment from floor point p to the source crosses the plate grown by `margin`.
  static bool BehindPlate(const Kovan_Vector3& p, const Kovan_Vector3& source, float margin) {
    const float t = (kPlateY - source.y) / (p.y - source.y);
    const Kovan_Vector3 q = source + (p - source) * t;
    return std::fabs(q.x - kLightPosition.x) <= kPlateHalf + margin &&
           std::fabs(q.z - kLightPosition.z) <= kPlateHalf + margin;
  }

  static float Term(const Kovan_Vector3& p) {
    const Kovan_Vector3 toLight = kLightPosition - p;
    const float d = toLight.Length();
    const float cosine = -toLight.y / d;
    return std::max(0.0f, 1.0f - d / kLightRadius) *
           std::clamp((cosine - kOuterCosine) / (kInnerCosine - kOuterCosine), 0.0f, 1.0f);
  }

  // How the plate's shadow falls: cast from `source` with `darkness` (0: nothing is cast);
  // with `darkening` the shadow darkens the floor and the spot lights it whole after, else
  // the shadow takes from the spot's term.
  struct Shadowing {
    bool darkening;
    Kovan_Vector3 source;
    float darkness;
    bool lightFirst = false;  // the spot is in the run before the darkening
    int32_t casters = 1;  // darkening casters sharing the darkness, each blended (and rounded) in turn
  };
  // A darkening caster of the spot's own puts the spot in the run before the darkening.
  static Shadowing SpotShadow(bool darkening) {
    return {darkening, kLightPosition, SpotDarkness(), darkening};
  }

  // Calls visit(x, y, p) for each pixel the floor was drawn at, p its floor point; the
  // rasteriser settles the floor's own edges.
  template <typename Visit>
  void ForEachFloorPixel(const Visit& visit) const {
    const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        Kovan_Vector3 p;
        if (depths[y * kWidth + x] < 1.0f && FloorPoint(x, y, &p)) visit(x, y, p);
      }
    }
  }

  // Floor pixels compared with their computed values: the first five mismatches reported, the
  // shadowed and lit pixels a source reaches counted.
  struct FloorTally {
    int32_t shadowed = 0, lit = 0, mismatched = 0;
    void Compare(uint32_t x, uint32_t y, float expected, bool inside, bool reached) {
      const float drawn = static_cast<float>(Pixel(x, y) & 0xFF);
      if (std::fabs(drawn - expected) > 1.0f && ++mismatched <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << ": " << drawn << ", not " << expected;
      if (reached) ++(inside ? shadowed : lit);
    }
    void Expect(bool shadowSeen) const {
      EXPECT_EQ(mismatched, 0);
      if (shadowSeen) {
        EXPECT_GT(shadowed, 30);
      }
      EXPECT_GT(lit, 100);
    }
  };

  // Every floor pixel against the image computed from the planes.
  void ExpectTheComputedImage(const Shadowing& shadowing) const {
    const bool plateCasts = shadowing.darkness > 0.0f, darkening = shadowing.darkening;
    FloorTally tally;
    ForEachFloorPixel([&](uint32_t x, uint32_t y, const Kovan_Vector3& p) {
      const bool inside = plateCasts && BehindPlate(p, shadowing.source, -kEdgeMargin);
      const bool outside = !plateCasts || !BehindPlate(p, shadowing.source, kEdgeMargin);
      if (!inside && !outside) return;
      const float term = Term(p), shadow = inside ? 1.0f - shadowing.darkness : 1.0f;
      // A darkening shadow darkens the spot's light with the floor when the spot comes
      // before it, else only the floor the spot's light is added to.
      const bool darkenedLight = darkening && shadowing.lightFirst;
      float base = kFloorGrey;
      const float eachShadow = std::pow(shadow, 1.0f / static_cast<float>(shadowing.casters));
      for (int32_t i = 0; darkening && !darkenedLight && i < shadowing.casters; ++i) base = std::round(base * eachShadow);
      const float litFloor = Lit(base, kFloorGrey, kLightGrey, darkening ? term : term * shadow,
                                 {0.0f, -1.0f, 0.0f}, p, kLightPosition);
      tally.Compare(x, y, darkenedLight ? std::round(litFloor * shadow) : litFloor, inside, term > 0.0f);
    });
    tally.Expect(plateCasts);
  }

  Kovan_Render_ObjectInstance m_xPlate;
  Kovan_Render_ObjectInstance m_xShadowlessPlate;  // the plate of a material that casts no shadow
  Kovan_Render_ObjectInstance m_xFloor;
  Kovan_Render_ObjectInstance m_xOpenWall;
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
    EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iFilteredMaps, 1) << "the near plate's shadow is filtered";
    ExpectTheComputedImage(SpotShadow(c.darkening));
    Kovan_Light_Destroy(&light);
  }
}

// A plate whose material casts no shadow gets its map but draws nothing into it: the spot
// lights the floor whole.
TEST_F(ShadowApplyTest, APlateOfAMaterialThatCastsNoShadowLeavesTheFloorLit) {
  Kovan_Light& light = AddSpot(kKovanShadowIndividual);
  DrawFrameCasting(SpotRequest(light), m_xShadowlessPlate);
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 1);
  ExpectTheComputedImage({false, kLightPosition, 0.0f, false});
}

// An averaged shadow's caster boosts its request's strength by half again for soft edges;
// the map darkens by the request's strength, not black (the spot, with no caster of its
// own, lights the floor whole).
TEST_F(ShadowApplyTest, AnAveragedShadowDarkensByItsRequestsStrength) {
  AddSpot(kKovanShadowIndividual);
  constexpr float kRequested = 0.7f, kLead = 5.0f;  // the averaged shape's source lead
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowAveragedKind;
  request.m_xDirection = {0.0f, -1.0f, 0.0f};
  request.m_fStrength = kRequested;
  DrawFrameCasting(request, m_xPlate);
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 1);
  const Kovan_Vector3 source{kLightPosition.x, kPlateY - kLead, kLightPosition.z};
  ExpectTheComputedImage({true, source, kRequested, false});
}

// Six averaged shadows of the plate: the floor under it is darkened by all six, each in turn,
// 1 - (1 - 0.2)^6 in all.
TEST_F(ShadowApplyTest, EveryDarkeningMapOfTheFrameDarkensNotOnlyTheFirstFour) {
  AddSpot(kKovanShadowIndividual);
  constexpr float kRequested = 0.2f, kLead = 5.0f;
  constexpr int32_t kCasters = 6;
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowAveragedKind;
  request.m_xDirection = {0.0f, -1.0f, 0.0f};
  request.m_fStrength = kRequested;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  BeginOpaqueScene();
  DrawFloor();
  Kovan_PC_EndDeferredPass();
  for (int32_t i = 0; i < kCasters; ++i)
    ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, m_xPlate)));
  Kovan_Deferred_FrameStep();
  device->EndScene();
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, kCasters);
  const Kovan_Vector3 source{kLightPosition.x, kPlateY - kLead, kLightPosition.z};
  ExpectTheComputedImage(
      {true, source, 1.0f - std::pow(1.0f - kRequested, static_cast<float>(kCasters)), false, kCasters});
}

// The object casters' bias set to `values` (slope, bias, distance) while the scope lasts.
class SkinBias {
 public:
  explicit SkinBias(const float values[3]) {
    for (int32_t i = 0; i < 3; ++i) {
      m_afSaved[i] = Kovan_Console_GetVarFloatA(kNames[i]);
      EXPECT_TRUE(Kovan_Console_SetVarFloat(kNames[i], values[i])) << kNames[i];
    }
  }
  ~SkinBias() {
    for (int32_t i = 0; i < 3; ++i) Kovan_Console_SetVarFloat(kNames[i], m_afSaved[i]);
  }
  SkinBias(const SkinBias&) = delete;
  SkinBias& operator=(const SkinBias&) = delete;

 private:
  static constexpr const char* kNames[3] = {"Render.Shadows.Bias.Skin_Slope", "Render.Shadows.Bias.Skin_Bias",
                                            "Render.Shadows.Bias.Skin_Dist"};
  float m_afSaved[3] = {};
};

// The floor patch under the spot faces the spot it is cast towards: its lit face never reaches the map, so no
// floor pixel meets its own depth, even with no bias at all (without culling, or culling the
// other faces, the floor would stripe itself in shadow).
TEST_F(ShadowApplyTest, ALitFaceCastingTowardsTheLightDoesNotShadowItself) {
  const float noBias[3] = {0.0f, 0.0f, 0.0f};
  const SkinBias bias(noBias);
  for (const uint32_t flags : {kKovanShadowIndividual, kKovanShadowIndividual | kKovanShadowDarkening}) {
    SCOPED_TRACE(flags);
    Kovan_Light& light = AddSpot(flags);
    DrawFrameCasting(SpotRequest(light), m_xFloor);
    EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 1);
    ExpectTheComputedImage({(flags & kKovanShadowDarkening) != 0, kLightPosition, 0.0f});
    Kovan_Light_Destroy(&light);
  }
}

// A caster whose lit face reaches its map (a skinned one's, an open one's) reads back its own
// depth as the map's texels hold it; with the default bias no point of that face may be
// shadowed by it, whichever way its light looks at it (slanted, the depth a texel holds is off
// the point's own by the slope across up to a texel: broad stripes of self-shadow), while a
// point a little behind the face is. Square on to the open wall, then low over it from eight
// sides round it, through the filter's plain kernel and its kernel turned by the noise table;
// the points cover the wall finer than its texels.
TEST_F(ShadowApplyTest, AFaceInItsOwnMapDoesNotShadowItselfFromAnySlant) {
  const Kovan_Vector3 wall{kPatchAt[0], kPatchAt[1], kPatchAt[2]};
  constexpr float kFront = 1.5f, kAside = 4.0f, kEighthTurn = 0.7853982f, kBehind = 0.5f;
  std::vector<Kovan_Vector3> sources{wall - Kovan_Vector3{0.0f, 0.0f, kAside}};
  for (int32_t side = 0; side < 8; ++side) {
    const float angle = static_cast<float>(side) * kEighthTurn;
    sources.push_back(wall + Kovan_Vector3{kAside * std::cos(angle), kAside * std::sin(angle), -kFront});
  }
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  constexpr unsigned kFirst = 20;
  constexpr int32_t kSteps = 97;  // an odd count: the points fall all over the texels
  for (const Kovan_Vector3& source : sources) {
    for (const uint32_t noise : {0u, kKovanShadowNoise}) {
      SCOPED_TRACE(testing::Message()
                   << "source " << source.x << "," << source.y << "," << source.z << ", noise " << noise);
      Kovan_Light& light = AddSpot(kKovanShadowIndividual);
      Kovan_ShadowRequest request = SpotRequest(light);
      request.m_xPosition = source;
      request.m_uFlags |= noise;
      BeginOpaqueScene();
      ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, m_xOpenWall)));
      Kovan_Shadow_BeginFrame();
      // Read through the filter: its taps beside the point must not shadow the face either.
      EXPECT_GT(Kovan_ShadowMaps_FilterRadius(*Kovan_Shadow_GetTarget(0).m_pxCaster), 0.0f);
      ASSERT_EQ(Kovan_ShadowMaps_Bind(
                    device, kFirst, [](const Kovan_ShadowCaster&, const void*) { return true; }, nullptr),
                1);
      int32_t selfShadowed = 0, unshadowedBehind = 0;
      for (int32_t i = 0; i < kSteps; ++i) {
        for (int32_t j = 0; j < kSteps; ++j) {
          const float a = (static_cast<float>(i) / (kSteps - 1) * 1.8f - 0.9f) * kPatchHalf;
          const float b = (static_cast<float>(j) / (kSteps - 1) * 1.8f - 0.9f) * kPatchHalf;
          const Kovan_Vector3 on = wall + Kovan_Vector3{a, b, 0.0f};
          Kovan_Vector3 away = on - source;
          away.Normalise();
          const Kovan_Vector3 behind = on + away * kBehind;
          const float onPoint[3] = {on.x, on.y, on.z}, behindPoint[3] = {behind.x, behind.y, behind.z};
          if (Kovan_ShadowMaps_LightAt(device->GetPipeline(), kFirst, onPoint) < 1.0f) ++selfShadowed;
          if (!(Kovan_ShadowMaps_LightAt(device->GetPipeline(), kFirst, behindPoint) < 1.0f))
            ++unshadowedBehind;
        }
      }
      EXPECT_EQ(selfShadowed, 0);
      EXPECT_EQ(unshadowedBehind, 0);
      Kovan_ShadowMaps_Unbind(device, 1);
      Kovan_Shadow_EndFrame();
      device->EndScene();
      Kovan_Light_Destroy(&light);
    }
  }
}

// A light projector in the spot's place, with a mask of its own: its own caster (the plate)
// takes its light off the floor behind the plate by the caster's darkness, and the floor
// round it takes the projection whole: grey + 255 x colour x min(cone weight, 1) x the light
// left, blended one / one. Without the caster the projection lights the floor behind the
// plate too.
TEST_F(ShadowApplyTest, ALightProjectorIsShadowedByItsOwnCasters) {
  constexpr int32_t kHandle = 7;
  constexpr float kGreyLight = 0.5f;
  Kovan_Projector projector;
  projector.m_iHandle = kHandle;
  projector.m_xPosition = kLightPosition;
  projector.m_xOrientation = Kovan_Math_OrthonormalBasis({0.0f, 1.0f, 0.0f});
  projector.m_bLight = true;
  projector.m_fFieldOfView = 1.2f;
  projector.m_fFar = kLightRadius;
  projector.m_xColour = {kGreyLight, kGreyLight, kGreyLight};
  projector.m_xShadow.m_uFlags = kKovanShadowIndividual;
  projector.UpdateFrustum();
  Kovan_ShadowRequest request;
  request.m_iKind = kKovanShadowProjectorKind;
  request.m_iHandle = kHandle;
  request.m_xPosition = kLightPosition;
  request.m_fRange = projector.m_fFar;
  request.m_fStrength = 1.0f;
  request.m_uFlags = kKovanShadowIndividual;
  for (const bool withCaster : {true, false}) {
    SCOPED_TRACE(withCaster ? "its own caster" : "no caster");
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    BeginOpaqueScene();
    DrawFloor();
    Kovan_PC_EndDeferredPass();
    if (withCaster) {
      ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, m_xPlate)));
    }
    Kovan_Shadow_BeginFrame();
    const Kovan_ProjectorMode mode = Kovan_ProjectorPass_ChooseMode(projector);
    EXPECT_EQ(mode.m_bOwnShadow, withCaster);
    Kovan_ProjectorDraw_Draw(projector, mode, 1.0f, false);
    Kovan_Shadow_EndFrame();
    device->EndScene();
    FloorTally tally;
    ForEachFloorPixel([&](uint32_t x, uint32_t y, const Kovan_Vector3& p) {
      const bool inside = withCaster && BehindPlate(p, kLightPosition, -kEdgeMargin);
      const bool outside = !withCaster || !BehindPlate(p, kLightPosition, kEdgeMargin);
      const float weight = projector.WeightAt(p);
      if ((!inside && !outside) || (weight > 0.0f && weight < 0.05f)) return;  // the edges either side
      const float left = inside ? 1.0f - SpotDarkness() : 1.0f;
      const float amount = std::clamp(weight, 0.0f, 1.0f) * left;
      tally.Compare(x, y, std::min(255.0f, kFloorGrey + std::round(255.0f * kGreyLight * amount)), inside,
                    weight > 0.0f);
    });
    tally.Expect(withCaster);
  }
}

// The filter's radius in map texels: the whole 11 x softness x 0.2 up to 4 units inside
// "Render.Shadows.MaxFilterDistance" (150), fading to nothing at it; none with the
// shadow-filtering option off.
TEST_F(ShadowApplyTest, TheFilterRadiusFollowsThePriorityTheSoftnessAndTheOption) {
  struct Case {
    float priority, softness;
    bool option;
    float radius;
  };
  const Case cases[] = {{146.0f, 1.0f, true, 2.2f}, {148.0f, 1.0f, true, 1.1f}, {150.0f, 1.0f, true, 0.0f},
                        {160.0f, 1.0f, true, 0.0f}, {0.0f, 2.0f, true, 4.4f},   {0.0f, 0.0f, true, 0.0f},
                        {0.0f, 1.0f, false, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "priority " << c.priority << ", softness " << c.softness << ", option "
                                    << c.option);
    Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering = c.option;
    Kovan_ShadowRequest request;
    request.m_fSoftness = c.softness;
    Kovan_ShadowCaster_Shape caster(request, m_xPlate);
    caster.m_fPriority = c.priority;
    EXPECT_NEAR(Kovan_ShadowMaps_FilterRadius(caster), c.radius, 1e-5f);
  }
  Kovan_GraphicsOptions_Reset();
}

// Each caster is applied with the "ApplyShadows" technique of its map: 0 / 1 a float map, 2 / 3 a
// depth texture, 4 / 5 the cube, the second of each filtered: with the filtering option on, and
// for a two-dimensional map only nearer than "Render.Shadows.MaxFilterDistance" (150).
TEST_F(ShadowApplyTest, EachCasterIsAppliedWithTheTechniqueOfItsMapAndFiltering) {
  struct Case {
    bool floatMaps, cube;
    float priority;
    bool option;
    uint32_t technique;
  };
  const Case cases[] = {{false, false, 146.0f, true, 3}, {false, false, 160.0f, true, 2},
                        {false, false, 146.0f, false, 2}, {true, false, 146.0f, true, 1},
                        {true, false, 150.0f, true, 0},  {false, true, 160.0f, true, 5},
                        {true, true, 0.0f, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "float " << c.floatMaps << ", cube " << c.cube << ", priority "
                                    << c.priority << ", option " << c.option);
    Kovan_Gfx_GetControl().unsupportedQueries.clear();
    if (!c.floatMaps) Kovan_Gfx_GetControl().unsupportedQueries.push_back(D3DQUERYTYPE_VERTEXSTATS);
    Kovan_ShadowMaps_Install();
    Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering = c.option;
    Kovan_ShadowRequest request;
    request.m_iKind = kKovanShadowLightKind;
    request.m_bCube = c.cube;
    Kovan_ShadowCaster_Light light(request);
    Kovan_ShadowCaster_Shape shape(request, m_xPlate);
    Kovan_ShadowCaster& caster = c.cube ? static_cast<Kovan_ShadowCaster&>(light) : shape;
    ASSERT_EQ(caster.IsCube(), c.cube);
    caster.m_fPriority = c.priority;
    EXPECT_EQ(Kovan_ShadowApply_Technique(caster), c.technique);
  }
  Kovan_GraphicsOptions_Reset();
  Kovan_Gfx_GetControl().unsupportedQueries = Kovan_GfxControl().unsupportedQueries;
  Kovan_ShadowMaps_Install();
}

// A darkening caster is drawn through its frustum's box under "ApplyShadows" (technique 2 or 3 of
// a depth texture), blending black by its share; a light's own caster into target 0's alpha alone
// with blend operation maximum, the light added after it weighed by the inverse destination alpha.
TEST_F(ShadowApplyTest, DarkeningBlendsOverTheSceneAndAnOwnShadowIsKeptInTheAlphaByMaximum) {
  for (const bool darkening : {true, false}) {
    SCOPED_TRACE(darkening ? "darkening" : "own shadow");
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_Light& light = AddSpot(darkening ? kKovanShadowDarkening | kKovanShadowIndividual : kKovanShadowIndividual);
    DrawFrame(light);
    Kovan_Gfx_GetControl().logDraws = false;
    int32_t applied = 0;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog) {
      if (!record.hasEffect || record.effect.effect != "ApplyShadows") continue;
      ++applied;
      EXPECT_TRUE(record.effect.technique == "Technique2" || record.effect.technique == "Technique3")
          << record.effect.technique;
      EXPECT_EQ(record.primitiveCount, 12u) << "the frustum's box";
      EXPECT_EQ(record.colourWrite, darkening ? 0xFu : 0x8u);
      EXPECT_EQ(record.srcBlend, darkening ? D3DBLEND_SRCALPHA : D3DBLEND_SRCALPHA);
      EXPECT_EQ(record.destBlend, darkening ? D3DBLEND_INVSRCALPHA : D3DBLEND_ONE);
    }
    EXPECT_EQ(applied, 1);
    ExpectTheComputedImage(SpotShadow(darkening));
    Kovan_Light_Destroy(&light);
  }
}

// The values "ApplyShadows" is given for the spot's own caster, as its apply draw logged them,
// against the matrices computed from the camera and the caster: view to world V^-1, view to the
// light's view and clip V^-1 L and V^-1 LP, the light's clip box into the camera's (LP x it = VP),
// the texture transform with the half-texel offset of a 512 map; the apply routine's registers
// (c12..c15) hold the view-to-light-clip matrix, and once the run is over the effect holds no map.
TEST_F(ShadowApplyTest, TheApplyEffectIsGivenTheCastersMatricesAndItsRoutineReadsThem) {
  // The routine's registers past the cube's: the screen's and the camera's values, each in x.
  constexpr unsigned kRays = 11 + kKovanShadowCubeRegisters;
  Kovan_Gfx_GetControl().loggedConstants = kRays + 4;
  const Kovan_Light& light = AddSpot(kKovanShadowIndividual);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  BeginOpaqueScene();
  DrawFloor();
  Kovan_PC_EndDeferredPass();
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(SpotRequest(light), m_xPlate)));
  Kovan_Shadow_BeginFrame();
  ASSERT_EQ(Kovan_Shadow_CountTargets(), 1);
  const Kovan_ShadowCaster& caster = *Kovan_Shadow_GetTarget(0).m_pxCaster;
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_ShadowApply_ForSource(kKovanShadowLightKind, light.m_iHandle);
  Kovan_Gfx_GetControl().logDraws = false;
  const auto matrix = [](const float m[4][4]) {
    D3DXMATRIX out;
    std::memcpy(out.m, m, sizeof out.m);
    return out;
  };
  float view[4][4], projection[4][4], cameraWorld[4][4], lightView[4][4], lightClip[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_RenderCamera_GetProjection(projection);
  Kovan_RenderCamera_GetWorldMatrix(cameraWorld);
  Kovan_PC_ShadowViewMatrix(Kovan_ShadowMaps_ViewOf(caster), lightView);
  Kovan_ShadowMaps_CameraMatrix(caster, lightClip);
  const D3DXMATRIX toWorld = matrix(cameraWorld), seen = matrix(lightView), clip = matrix(lightClip),
                   v = matrix(view), p = matrix(projection);
  D3DXMATRIX viewToLightView, viewToLightClip, viewProjection;
  D3DXMatrixMultiply(&viewToLightView, &toWorld, &seen);
  D3DXMatrixMultiply(&viewToLightClip, &toWorld, &clip);
  D3DXMatrixMultiply(&viewProjection, &v, &p);
  const auto expectNear = [](const std::vector<float>& values, const float* expected, const char* what) {
    ASSERT_EQ(values.size(), 16u) << what;
    for (size_t i = 0; i < 16; ++i)
      EXPECT_NEAR(values[i], expected[i], 1e-4f * std::max(1.0f, std::fabs(expected[i]))) << what << " [" << i << "]";
  };
  int32_t applied = 0;
  for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog) {
    if (!record.hasEffect || record.effect.effect != "ApplyShadows") continue;
    ++applied;
    const auto value = [&](const char* name) -> const Kovan_GfxLoggedParameter& {
      for (const Kovan_GfxLoggedParameter& p : record.effect.parameters)
        if (p.name == name) return p;
      static const Kovan_GfxLoggedParameter kNone;
      ADD_FAILURE() << name << " missing";
      return kNone;
    };
    expectNear(value("g_xCameraViewSpaceToWorldSpace").values, &cameraWorld[0][0], "view to world");
    expectNear(value("g_xCameraViewSpaceToLightViewSpace").values, &viewToLightView.m[0][0], "view to light view");
    expectNear(value("g_xCameraViewSpaceToLightClipSpace").values, &viewToLightClip.m[0][0], "view to light clip");
    D3DXMATRIX boxToCamera, lightClipToCamera;
    std::memcpy(lightClipToCamera.m, value("g_xLightClipSpaceToCameraClipSpace").values.data(), 64);
    D3DXMatrixMultiply(&boxToCamera, &clip, &lightClipToCamera);
    expectNear(std::vector<float>(&boxToCamera.m[0][0], &boxToCamera.m[0][0] + 16), &viewProjection.m[0][0],
               "light clip box into the camera's clip space");
    const float offset = 0.5f + 0.5f / 512.0f;
    const float uv[16] = {0.5f, 0, 0, offset, 0, 0.5f, 0, offset, 0, 0, 1, 0, 0, 0, 0, 1};
    expectNear(value("g_xUVXForm").values, uv, "texture transform");
    const std::vector<float> source = value("g_xLightPos").values;
    EXPECT_EQ(source, (std::vector<float>{caster.m_xSource.x, caster.m_xSource.y, caster.m_xSource.z, 1.0f}));
    EXPECT_EQ(value("g_bCreatingShadowMask").values, std::vector<float>{1.0f});
    EXPECT_EQ(value("g_xShadowBuffer").texture, Kovan_ShadowMaps_GetTexture(Kovan_Shadow_GetTarget(0).m_iMap));
    EXPECT_EQ(value("g_xKernelRotationTexture").texture, Kovan_ShadowMaps_GetKernelTexture());
    ASSERT_GE(record.pixelConstants.size(), (kRays + 4u) * 4u);
    expectNear(std::vector<float>(record.pixelConstants.begin() + 12 * 4, record.pixelConstants.begin() + 16 * 4),
               &viewToLightClip.m[0][0], "the routine's registers");
    // The points the routine takes to the map are rebuilt from these (the projection's own tangents).
    const std::pair<const char*, float> rays[] = {{"g_fTwoOverScreenWidth", 2.0f / kWidth},
                                                  {"g_fTwoOverScreenHeight", 2.0f / kHeight},
                                                  {"g_fCameraTanHalfHorizFOV", 1.0f / projection[0][0]},
                                                  {"g_fCameraTanHalfVertFOV", -1.0f / projection[1][1]}};
    for (unsigned i = 0; i < 4; ++i) {
      EXPECT_EQ(value(rays[i].first).values, std::vector<float>{rays[i].second}) << rays[i].first;
      EXPECT_EQ(record.pixelConstants[(kRays + i) * 4], rays[i].second) << rays[i].first << " in its register";
    }
  }
  EXPECT_EQ(applied, 1);
  ID3DXEffect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("ApplyShadows"))->m_pxEffect;
  IDirect3DBaseTexture9* held = nullptr;
  ASSERT_EQ(effect->GetTexture(effect->GetParameterByName(nullptr, "g_xShadowBuffer"), &held), D3D_OK);
  EXPECT_EQ(held, nullptr);
  Kovan_Shadow_EndFrame();
  device->EndScene();
}

// The frame's draws go through their effects' passes: the floor writes the G-buffer in the object
// effect's technique 0 (technique 1 in the sorted list's second pass); a spot with a shadow of its
// own clears its mask in the light effect's pass 0, its caster is applied (filtered: technique 3),
// and it is added in pass 2, a cone's; with a darkening shadow it draws in pass 2 alone, before
// the darkening. The frame report counts the same.
TEST_F(ShadowApplyTest, TheFramesDrawsGoThroughTheirEffectsTechniquesAndPasses) {
  struct Case {
    const char* what;
    uint32_t shadowFlags;
    std::vector<std::string> sequence;  // effect/technique/pass of each logged effect draw
    int32_t lightPasses[4];
  };
  const std::string floor = "Object_MaterialResponse/Technique0/0", light = "ApplyDeferredPhoton_MaterialResponse";
  const Case cases[] = {
      {"own shadow",
       kKovanShadowIndividual,
       {floor, floor, light + "/Technique0/0", "ApplyShadows/Technique3/0", light + "/Technique0/2"},
       {1, 0, 1, 0}},
      {"darkening",
       kKovanShadowDarkening | kKovanShadowIndividual,
       {floor, floor, light + "/Technique0/2", "ApplyShadows/Technique3/0"},
       {0, 0, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_Light& spot = AddSpot(c.shadowFlags);
    DrawFrame(spot);
    Kovan_Gfx_GetControl().logDraws = false;
    std::vector<std::string> sequence;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
      if (record.kind == Kovan_GfxRecordKind::Draw && record.hasEffect)
        sequence.push_back(record.effect.effect + "/" + record.effect.technique + "/" +
                           std::to_string(record.effect.pass));
    EXPECT_EQ(sequence, c.sequence);
    const Kovan_DeferredFrameReport& report = Kovan_Deferred_GetLastFrame();
    EXPECT_EQ(std::vector<int32_t>(report.m_aiLightPasses, report.m_aiLightPasses + 4),
              std::vector<int32_t>(c.lightPasses, c.lightPasses + 4));
    Kovan_Light_Destroy(&spot);
  }
  // The floor drawn by the sorted list, whose callbacks draw again in its second pass.
  struct FloorItem final : Kovan_Render_SortCallback {
    explicit FloorItem(std::function<void()> draw) : m_fnDraw(std::move(draw)) {}
    void Draw(uint32_t) override { m_fnDraw(); }
    void GetPosition(float out[3]) const override { out[0] = out[1] = out[2] = 0.0f; }
    std::function<void()> m_fnDraw;
  } item([this] { DrawFloor(); });
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Gfx_GetControl().drawLog.clear();
  BeginOpaqueScene();
  Kovan_Render_SortedList_Begin();
  Kovan_Render_SortedList_AddCallback(&item, 1);
  Kovan_Render_SortedList_Flush();
  Kovan_Render_SortedList_DrawSecondPass();
  Kovan_PC_EndDeferredPass();
  Kovan_PC_GetD3DDevice()->EndScene();
  Kovan_Gfx_GetControl().logDraws = false;
  std::vector<std::string> techniques;
  for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
    if (record.hasEffect && record.effect.effect == "Object_MaterialResponse") techniques.push_back(record.effect.technique);
  EXPECT_EQ(techniques, (std::vector<std::string>{"Technique0", "Technique0", "Technique1", "Technique1"}));
}

// Two casters of the spot's own shadow over the same floor, the weaker drawn second: its mask
// keeps the larger share (maximum), so the floor is shadowed as by the stronger alone, not by
// their product.
TEST_F(ShadowApplyTest, AnOwnShadowMaskKeepsTheStrongerOfTwoCastersNotTheirProduct) {
  const Kovan_Light& light = AddSpot(kKovanShadowIndividual);
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  BeginOpaqueScene();
  DrawFloor();
  Kovan_PC_EndDeferredPass();
  Kovan_ShadowRequest weaker = SpotRequest(light);
  weaker.m_fStrength = 0.5f;
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(SpotRequest(light), m_xPlate)));
  ASSERT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(weaker, m_xPlate)));
  Kovan_Deferred_FrameStep();
  device->EndScene();
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iMaps, 2);
  ExpectTheComputedImage(SpotShadow(false));
}

// The kernel's turns as a texture: every texel of its 64 x 64 level holds (sine, cosine) x 127 +
// 127 of its angle from the seeded table, blue and green; each smaller level the first texel of
// its block.
TEST_F(ShadowApplyTest, TheKernelTextureHoldsTheTurnsOfTheSeededTable) {
  IDirect3DTexture9* kernel = Kovan_ShadowMaps_GetKernelTexture();
  ASSERT_NE(kernel, nullptr);
  ASSERT_EQ(kernel->GetLevelCount(), 7u);
  Kovan_Random random;
  random.Seed(0x5eed);
  std::vector<uint32_t> expected(64 * 64);
  for (uint32_t& word : expected) {
    const float angle = static_cast<float>(random.Next()) * 4.656613e-10f * 6.2831853f;
    const auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int32_t>(v * 127.0f + 127.0f)); };
    word = byte(std::sin(angle)) | byte(std::cos(angle)) << 8;
  }
  for (UINT level = 0; level < kernel->GetLevelCount(); ++level) {
    const IDirect3DSurface9* surface = kernel->Level(0, level);
    const UINT size = 64u >> level;
    ASSERT_EQ(surface->Width(), size);
    int32_t wrong = 0;
    for (UINT y = 0; y < size; ++y)
      for (UINT x = 0; x < size; ++x) {
        uint32_t word = 0;
        std::memcpy(&word, surface->ReadBits() + y * surface->Pitch() + x * 4, 4);
        wrong += word != expected[(y << level) * 64 + (x << level)] ? 1 : 0;
      }
    EXPECT_EQ(wrong, 0) << "level " << level;
  }
}

// The plate's shadow edge on the floor (x = 1.5 at the floor's height under the spot), read
// through the plate's map at kEdgeSteps points from 2 bands inside to 2 bands outside of it,
// with the spot's request's flags and `extraFlags`; `beforeReading` runs once the map is bound.
constexpr float kEdge = 1.5f, kBand = 0.075f;  // the edge's margin of the image tests, on the floor
constexpr int32_t kEdgeSteps = 401;
float EdgeStepX(int32_t i) { return kEdge - 2.0f * kBand + 4.0f * kBand * static_cast<float>(i) / (kEdgeSteps - 1); }

class ShadowEdgeTest : public ShadowApplyTest {
 protected:
  template <typename BeforeReading>
  std::vector<float> SharesAcrossTheEdge(uint32_t extraFlags, const BeforeReading& beforeReading) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    constexpr unsigned kFirst = 20;
    Kovan_Light& light = AddSpot(kKovanShadowIndividual);
    Kovan_ShadowRequest request = SpotRequest(light);
    request.m_uFlags |= extraFlags;
    BeginOpaqueScene();
    std::vector<float> shares;
    EXPECT_TRUE(Kovan_Shadow_AddCaster(new (std::nothrow) Kovan_ShadowCaster_Shape(request, m_xPlate)));
    Kovan_Shadow_BeginFrame();
    EXPECT_EQ(Kovan_ShadowMaps_Bind(
                  device, kFirst, [](const Kovan_ShadowCaster&, const void*) { return true; }, nullptr),
              1);
    beforeReading();
    const float* map = device->GetPipeline().pixelConstants.data() + (kFirst + 1) * 4;
    for (int32_t i = 0; i < kEdgeSteps; ++i) {
      const float p[3] = {kLightPosition.x + EdgeStepX(i), kFloorY, kLightPosition.z};
      shares.push_back(Kovan_ShadowMaps_ShadowAt(device->GetPipeline(), kKovanShadowMapFirstStage, map, p));
    }
    Kovan_ShadowMaps_Unbind(device, 1);
    Kovan_Shadow_EndFrame();
    device->EndScene();
    Kovan_Light_Destroy(&light);
    return shares;
  }
  std::vector<float> SharesAcrossTheEdge(uint32_t extraFlags) {
    return SharesAcrossTheEdge(extraFlags, [] {});
  }
};

// Unfiltered the floor is wholly shadowed or wholly lit; filtered, a band about as wide as the
// kernel (about 0.02 there, 2.2 texels) is partly shadowed, with the plain kernel and with the
// kernel turned by the noise table, and nothing beyond the image tests' margin of the edge.
TEST_F(ShadowEdgeTest, AFilteredShadowEdgeFadesAcrossTheKernel) {
  struct Case {
    const char* what;
    bool filtering;
    uint32_t extraFlags;
  };
  const Case cases[] = {{"unfiltered", false, 0},
                        {"filtered", true, 0},
                        {"filtered, turned by the noise", true, kKovanShadowNoise}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering = c.filtering;
    const std::vector<float> shares = SharesAcrossTheEdge(c.extraFlags);
    int32_t partial = 0, outsideTheBand = 0;
    for (int32_t i = 0; i < kEdgeSteps; ++i) {
      const float x = EdgeStepX(i), shadow = shares[static_cast<size_t>(i)];
      partial += shadow > 0.0f && shadow < 1.0f ? 1 : 0;
      const bool expectedWhole = x < kEdge - kBand ? shadow == 1.0f : x > kEdge + kBand ? shadow == 0.0f : true;
      outsideTheBand += expectedWhole ? 0 : 1;
    }
    EXPECT_EQ(outsideTheBand, 0);
    if (c.filtering) {
      EXPECT_GT(partial, 3);
    } else {
      EXPECT_EQ(partial, 0);
    }
  }
  Kovan_GraphicsOptions_Reset();
}

// The noise's turns are sampled from the kernel texture bound beside the map: the seeded turns
// move some taps off the plain kernel's, and with every texel of the texture's first level
// rewritten to no turn (sine byte 127, cosine byte 254) the noisy edge is the plain one, share
// for share.
TEST_F(ShadowEdgeTest, TheNoisesTurnsAreSampledFromTheKernelTexture) {
  Kovan_GraphicsOptions_Get().m_xShadow.m_bFiltering = true;
  const std::vector<float> plain = SharesAcrossTheEdge(0);
  const std::vector<float> seeded = SharesAcrossTheEdge(kKovanShadowNoise);
  EXPECT_NE(seeded, plain);
  const std::vector<float> unturned = SharesAcrossTheEdge(kKovanShadowNoise, [] {
    IDirect3DBaseTexture9* bound = Kovan_PC_GetD3DDevice()->GetPipeline().textures[kKovanShadowKernelStage];
    ASSERT_EQ(bound, Kovan_ShadowMaps_GetKernelTexture());
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(Kovan_ShadowMaps_GetKernelTexture()->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) {
        uint8_t* texel = static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch + x * 4;
        texel[0] = 127, texel[1] = 254;
      }
    Kovan_ShadowMaps_GetKernelTexture()->UnlockRect(0);
  });
  EXPECT_EQ(unturned, plain);
  Kovan_GraphicsOptions_Reset();
}

// Installing the maps registers the bias variables of every kind of caster with the
// defaults of a depth-texture map, within 0 .. 1.
TEST_F(ShadowApplyTest, TheBiasVariablesAreRegisteredWithTheirDefaults) {
  struct Variable {
    const char* name;
    float value;
  };
  const Variable variables[] = {
      {"Render.Shadows.Bias.Skin_Slope", 0.06f},  {"Render.Shadows.Bias.Skin_Bias", 0.001f},
      {"Render.Shadows.Bias.Skin_Dist", 0.001f},  {"Render.Shadows.Bias.Env_Slope", 0.0f},
      {"Render.Shadows.Bias.Env_Bias", 0.002f},   {"Render.Shadows.Bias.Env_Dist", 0.0f},
      {"Render.Shadows.Bias.Cube_Slope", 0.001f}, {"Render.Shadows.Bias.Cube_Bias", 0.001f},
      {"Render.Shadows.Bias.Cube_Dist", 0.01f}};
  for (const Variable& v : variables) {
    SCOPED_TRACE(v.name);
    EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA(v.name), v.value);
    EXPECT_FALSE(Kovan_Console_SetVarFloat(v.name, 1.5f));
    EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA(v.name), v.value);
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
  ExpectTheComputedImage(SpotShadow(false));
}

// The maps' mode follows the device's answers: depth textures where the adapter takes a D24S8
// depth texture and the device refuses vertex-statistics queries (the software device's own
// answers); float maps otherwise, unless the device cannot draw R32F targets while it takes depth
// textures.
TEST_F(ShadowApplyTest, TheMapsModeFollowsTheDevicesFormatAndQueryAnswers) {
  struct Case {
    bool depthTextures, statisticsRefused, floatTargets;
    Kovan_ShadowMapMode mode;
  };
  constexpr auto kDepth = Kovan_ShadowMapMode::kDepthTexture;
  constexpr auto kFloat = Kovan_ShadowMapMode::kFloat;
  const Case cases[] = {{true, true, true, kDepth},    {true, false, true, kFloat},
                        {false, true, true, kFloat},   {false, false, true, kFloat},
                        {true, true, false, kDepth},   {true, false, false, kDepth},
                        {false, true, false, kFloat}};
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "D24S8 " << c.depthTextures << ", query 6 refused " << c.statisticsRefused
                                    << ", R32F targets " << c.floatTargets);
    control.refusedFormats.clear();
    if (!c.depthTextures) control.refusedFormats.push_back(D3DFMT_D24S8);
    if (!c.floatTargets) control.refusedFormats.push_back(D3DFMT_R32F);
    control.unsupportedQueries.clear();
    if (c.statisticsRefused) control.unsupportedQueries.push_back(D3DQUERYTYPE_VERTEXSTATS);
    EXPECT_EQ(Kovan_ShadowMaps_ChooseMode(Kovan_PC_GetDirect3D(), Kovan_PC_GetD3DDevice()), c.mode);
  }
  control.refusedFormats.clear();
  control.unsupportedQueries = Kovan_GfxControl().unsupportedQueries;
  EXPECT_EQ(Kovan_ShadowMaps_ChooseMode(Kovan_PC_GetDirect3D(), Kovan_PC_GetD3DDevice()), kDepth);
  EXPECT_EQ(Kovan_ShadowMaps_ChooseMode(nullptr, nullptr), kDepth);
}

// Installed on a device that counts vertex statistics, the maps are R32F colour targets with
// their mode's bias defaults, drawn with their casters' linear depths and read by the passes as a
// depth texture is, made again after a reset; installed again on the plain device they are depth
// textures with theirs.
TEST_F(ShadowApplyTest, FloatMapsAreColourTargetsWithTheirOwnBiasAndFollowAReset) {
  Kovan_Gfx_GetControl().unsupportedQueries.clear();
  Kovan_ShadowMaps_Install();
  ASSERT_EQ(Kovan_ShadowMaps_GetMode(), Kovan_ShadowMapMode::kFloat);
  struct Bias {
    Kovan_ShadowBiasKind kind;
    Kovan_ShadowBias floatMap, depthTexture;
  };
  const Bias biases[] = {{Kovan_ShadowBiasKind::kObject, {0.001f, 0.0f, 0.0f}, {0.06f, 0.001f, 0.001f}},
                         {Kovan_ShadowBiasKind::kEnvironment, {0.001f, 0.001f, 0.02f}, {0.0f, 0.002f, 0.0f}},
                         {Kovan_ShadowBiasKind::kCube, {0.001f, 0.001f, 0.01f}, {0.001f, 0.001f, 0.01f}}};
  const auto expectBias = [&](bool floatMaps) {
    for (const Bias& b : biases) {
      const Kovan_ShadowBias got = Kovan_ShadowMaps_GetBias(b.kind);
      const Kovan_ShadowBias& want = floatMaps ? b.floatMap : b.depthTexture;
      EXPECT_FLOAT_EQ(got.m_fSlope, want.m_fSlope);
      EXPECT_FLOAT_EQ(got.m_fBias, want.m_fBias);
      EXPECT_FLOAT_EQ(got.m_fDistance, want.m_fDistance);
    }
  };
  expectBias(true);
  EXPECT_FLOAT_EQ(Kovan_Console_GetVarFloatA("Render.Shadows.Bias.Env_Dist"), 0.02f);
  const auto expectMap = [](D3DFORMAT format, DWORD usage) {
    IDirect3DTexture9* map = Kovan_ShadowMaps_GetTexture(0);
    ASSERT_NE(map, nullptr);
    D3DSURFACE_DESC desc{};
    ASSERT_EQ(map->GetLevelDesc(0, &desc), D3D_OK);
    EXPECT_EQ(desc.Format, format);
    EXPECT_EQ(desc.Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL), usage);
    EXPECT_EQ(desc.Width, 512u);
  };
  const Kovan_Light& light = AddSpot(kKovanShadowIndividual);
  DrawFrame(light);
  expectMap(D3DFMT_R32F, D3DUSAGE_RENDERTARGET);
  ExpectTheComputedImage(SpotShadow(false));
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  EXPECT_EQ(Kovan_ShadowMaps_CountTextures(), 0);
  DrawFrame(light);
  expectMap(D3DFMT_R32F, D3DUSAGE_RENDERTARGET);
  ExpectTheComputedImage(SpotShadow(false));

  Kovan_Gfx_GetControl().unsupportedQueries = Kovan_GfxControl().unsupportedQueries;
  ASSERT_TRUE(Kovan_PC_ResetDevice(false, false));
  Kovan_ShadowMaps_Install();
  EXPECT_EQ(Kovan_ShadowMaps_GetMode(), Kovan_ShadowMapMode::kDepthTexture);
  EXPECT_EQ(Kovan_ShadowMaps_CountTextures(), 0);
  expectBias(false);
  DrawFrame(light);
  expectMap(D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL);
  ExpectTheComputedImage(SpotShadow(false));
}

}  // namespace
