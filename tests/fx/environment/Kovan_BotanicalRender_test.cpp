// The foliage on the graphics stand-in: visible instances are drawn and flagged for the
// next update, those out of view are neither, and the level-of-detail parameter follows
// the set's tuning.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_BotanicalBuffers.h"
#include "engine/fx/Kovan_BotanicalImposter.h"
#include "engine/fx/Kovan_BotanicalPasses.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "platform/gfx/Kovan_D3D9Raster.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

// The textures the test's materials name, by slot.
std::vector<IDirect3DTexture9*> g_apxTextures;

IDirect3DBaseTexture9* TestTexture(int32_t slot) {
  return slot >= 0 && static_cast<size_t>(slot) < g_apxTextures.size() ? g_apxTextures[static_cast<size_t>(slot)]
                                                                       : nullptr;
}

class BotanicalRender : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Botanical_DeviceStart();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchBotanicals] = true;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  void TearDown() override {
    Kovan_Botanical_GetSystem().Release();
    Kovan_Botanical_DeviceStop();
    Kovan_Botanical_SetFade(1.0f);
    Kovan_RenderMaterial_Clear(true);
    Kovan_PC_GetRenderServices().getLoadedTexture = nullptr;
    for (IDirect3DTexture9* texture : g_apxTextures) texture->Release();
    g_apxTextures.clear();
    Kovan_FxDeviceTest::TearDown();
  }
  // A texture of one row of texels (point sampled), given the next slot; returns the slot.
  static int32_t AddTexture(const std::vector<uint32_t>& texels) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(Device()->CreateTexture(static_cast<UINT>(texels.size()), 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &texture, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    std::memcpy(locked.pBits, texels.data(), texels.size() * sizeof(uint32_t));
    texture->UnlockRect(0);
    g_apxTextures.push_back(texture);
    Kovan_PC_GetRenderServices().getLoadedTexture = TestTexture;
    return static_cast<int32_t>(g_apxTextures.size()) - 1;
  }
  static void AddMaterial(uint32_t hash, int32_t albedo, uint32_t flags) {
    Kovan_RenderMaterial* material = Kovan_RenderMaterial_Create(hash);
    ASSERT_NE(material, nullptr);
    material->m_aiTextureSlots[0] = albedo;
    material->m_uFlags = flags;
  }
  // The foliage's draws in the device's log (those through one of its effects).
  static std::vector<Kovan_GfxDrawRecord> FoliageDraws() {
    std::vector<Kovan_GfxDrawRecord> draws;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
      if (record.kind == Kovan_GfxRecordKind::Draw && record.effect.effect.starts_with("Bot_")) draws.push_back(record);
    return draws;
  }
  static std::vector<float> Parameter(const Kovan_GfxDrawRecord& record, const std::string& name) {
    for (const Kovan_GfxLoggedParameter& parameter : record.effect.parameters)
      if (parameter.name == name) return parameter.values;
    return {};
  }
  // The render chunk of the sets and groups, loaded.
  static void LoadChunk(const std::vector<Kovan_BotanicalSetDesc>& sets,
                        const std::vector<Kovan_BotanicalGroupDesc>& groups) {
    const Kovan_Bytes body = Kovan_BotanicalChunk_Body(sets, groups);
    Kovan_BufferStream stream(body.data(), body.size());
    ASSERT_TRUE(Kovan_Botanical_LoadRenderChunk(stream, kKovanBotanicalChunkVersion));
  }
  // Set 1: a still green card of the width and height, no state.
  static Kovan_BotanicalSetDesc GreenCardSet(float radius, float width, float height) {
    Kovan_BotanicalSetDesc set;
    set.m_uId = 1;
    set.m_fRadius = radius;
    set.m_xLayout = {0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
    set.m_axLods = {Kovan_Botanical_CardLod(width, height, 0xFF00FF00u)};
    return set;
  }
  // Two plants in front of the camera (at the origin, looking along +z) and one behind it.
  static void LoadPlants() {
    const Kovan_BotanicalSetDesc set = GreenCardSet(1.0f, 1.0f, 2.0f);
    Kovan_BotanicalGroupDesc group;
    group.m_uSetId = 1;
    group.m_xBounds = Kovan_Bounds::FromMinMax({-2.0f, -2.0f, -6.0f}, {2.0f, 1.0f, 6.0f});
    for (const Kovan_Vector3& at : {Kovan_Vector3{-1.0f, 1.0f, 4.0f}, Kovan_Vector3{1.0f, 1.0f, 4.0f},
                                    Kovan_Vector3{0.0f, 1.0f, -5.0f}})
      group.m_axInstances.push_back(Kovan_Botanical_UprightInstance(at));
    LoadChunk({set}, {group});
  }
  // A point through the view-projection the draw used, in pixels.
  float Clip(const Kovan_Vector3& p, int32_t k) const {
    const D3DXMATRIX& m = Kovan_PC_GetViewProjectionMatrix();
    return p.x * m.m[0][k] + p.y * m.m[1][k] + p.z * m.m[2][k] + m.m[3][k];
  }
  float ScreenX(const Kovan_Vector3& p) const {
    return (Clip(p, 0) / Clip(p, 3) + 1.0f) * 0.5f * static_cast<float>(m_pxTarget->Width());
  }
  float ScreenY(const Kovan_Vector3& p) const {
    return (1.0f - Clip(p, 1) / Clip(p, 3)) * 0.5f * static_cast<float>(m_pxTarget->Height());
  }
  // The pixel rectangle the corners span must hold `colour` inside and nothing outside
  // (a band of the rasteriser's pixel centres along the edges left out).
  void ExpectOnlyRectangle(const std::vector<Kovan_Vector3>& corners, uint32_t colour) const {
    float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
    for (const Kovan_Vector3& corner : corners) {
      const float pixel[2] = {ScreenX(corner), ScreenY(corner)};
      for (int32_t a = 0; a < 2; ++a) low[a] = std::min(low[a], pixel[a]), high[a] = std::max(high[a], pixel[a]);
    }
    ASSERT_GT(high[0] - low[0], 20.0f);
    constexpr float kEdge = 1.5f;
    uint32_t wrong = 0, inside = 0;
    for (UINT y = 0; y < m_pxTarget->Height(); y += 3) {
      for (UINT x = 0; x < m_pxTarget->Width(); x += 3) {
        const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
        const bool in = px > low[0] + kEdge && px < high[0] - kEdge && py > low[1] + kEdge && py < high[1] - kEdge;
        const bool out = px < low[0] - kEdge || px > high[0] + kEdge || py < low[1] - kEdge || py > high[1] + kEdge;
        const uint32_t pixel = m_pxTarget->ReadPixel(x, y) & 0xFFFFFF;
        inside += in;
        wrong += (in && pixel != colour) || (out && pixel != 0);
      }
    }
    EXPECT_GT(inside, 50u);
    EXPECT_EQ(wrong, 0u);
  }
  uint32_t GreenPixels() const {
    uint32_t green = 0;
    for (UINT y = 0; y < m_pxTarget->Height(); y += 4)
      for (UINT x = 0; x < m_pxTarget->Width(); x += 4)
        green += (m_pxTarget->ReadPixel(x, y) & 0xFFFFFF) == 0x00FF00;
    return green;
  }
};

TEST_F(BotanicalRender, PlantsInViewAreDrawnAndFlaggedAndOneBehindTheCameraIsNot) {
  LoadPlants();
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iInstances, 2);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBatches, 2);
  const Kovan_Botanical_Group& group = *Kovan_Botanical_GetSystem().GetGroup(0);
  EXPECT_EQ(group.m_axInstances[0].m_uDrawn, 1);
  EXPECT_EQ(group.m_axInstances[1].m_uDrawn, 1);
  EXPECT_EQ(group.m_axInstances[2].m_uDrawn, 0);
  EXPECT_GT(GreenPixels(), 100u);

  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Kovan_Botanical_SetFade(0.0f);
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iInstances, 0);
  EXPECT_EQ(GreenPixels(), 0u);
}

// A billboard card 1 m wide and 2 m tall, 5 m ahead of a camera looking along +z or turned to
// look along +x: the drawn card is the rectangle its corners span along the camera's right
// and up vectors, green inside and nothing outside (a card kept in the plant's own frame
// would be edge-on to the turned camera).
struct BillboardView {
  const char* m_szName;
  float m_afOrientation[3][3];
  Kovan_Vector3 m_xForward;
};

void PrintTo(const BillboardView& view, std::ostream* out) { *out << view.m_szName; }

class BotanicalBillboard : public BotanicalRender, public testing::WithParamInterface<BillboardView> {};

TEST_P(BotanicalBillboard, TheCardFacesTheCameraAndCoversTheRectangleItsCornersSpan) {
  const BillboardView& view = GetParam();
  Kovan_RenderCamera_InstallServices();  // the device draws through the render camera's turn
  Kovan_RenderCamera_SetOrientation(view.m_afOrientation);
  constexpr float kWidth = 1.0f, kHeight = 2.0f, kAhead = 5.0f;
  const Kovan_Vector3 base = view.m_xForward * kAhead + Kovan_Vector3{0.0f, 1.0f, 0.0f};
  Kovan_BotanicalSetDesc set;
  set.m_uId = 1;
  set.m_fRadius = 2.0f;
  set.m_xLayout = {0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
  set.m_axLods = {Kovan_Botanical_BillboardLod(kWidth, kHeight, 0xFF00FF00u)};
  Kovan_BotanicalGroupDesc group;
  group.m_uSetId = 1;
  group.m_xBounds = Kovan_Bounds::FromMinMax(base - Kovan_Vector3{2.0f, 3.0f, 2.0f}, base + Kovan_Vector3{2.0f, 1.0f, 2.0f});
  group.m_axInstances.push_back(Kovan_Botanical_UprightInstance(base));
  LoadChunk({set}, {group});

  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBatches, 1);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBillboards, 1);

  // The rectangle from the card's corners: right = the orientation's first column, up its second.
  const auto& m = view.m_afOrientation;
  const Kovan_Vector3 right{m[0][0], m[1][0], m[2][0]}, up{m[0][1], m[1][1], m[2][1]};
  std::vector<Kovan_Vector3> corners;
  for (float x : {-kWidth / 2.0f, kWidth / 2.0f})
    for (float y : {0.0f, -kHeight}) corners.push_back(base + right * x + up * y);
  ExpectOnlyRectangle(corners, 0x00FF00);
}

INSTANTIATE_TEST_SUITE_P(Views, BotanicalBillboard,
                         testing::Values(BillboardView{"AlongZ", {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 1}},
                                         BillboardView{"TurnedToX", {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {1, 0, 0}}),
                         [](const testing::TestParamInfo<BillboardView>& info) { return info.param.m_szName; });

TEST(BotanicalLod, TheParameterRunsFromTheBiasOverTheRangeAndIsHeldToZeroToOne) {
  const float tuning[6] = {2.0f, 1.0f, 10.0f, 0.0f, 1.0f, 1280.0f};
  EXPECT_FLOAT_EQ(Kovan_Botanical_LodParameter(tuning, 7.0f, 1.0f, 1280.0f), 0.5f);
  EXPECT_FLOAT_EQ(Kovan_Botanical_LodParameter(tuning, 1.0f, 1.0f, 1280.0f), 0.0f);
  EXPECT_FLOAT_EQ(Kovan_Botanical_LodParameter(tuning, 50.0f, 1.0f, 1280.0f), 1.0f);
  EXPECT_FLOAT_EQ(Kovan_Botanical_LodParameter(tuning, 7.0f, 1.0f, 640.0f), 1.0f)
      << "half the pixels: twice as far";
  const float untuned[6] = {};
  EXPECT_FLOAT_EQ(Kovan_Botanical_LodParameter(untuned, 7.0f, 1.0f, 1280.0f), 0.0f);
}


// Instancing: every plant a batch draws goes to the device in one draw, its record in
// the instance stream; past the capacity the run is cut, and the capacity then grows.
class BotanicalInstancing : public BotanicalRender {
 protected:
  // `count` small upright cards in a row 6 m ahead, one group.
  static void LoadRow(int32_t count) {
    const Kovan_BotanicalSetDesc set = GreenCardSet(0.05f, 0.002f, 0.002f);
    Kovan_BotanicalGroupDesc group;
    group.m_uSetId = 1;
    group.m_xBounds = Kovan_Bounds::FromMinMax({-2.0f, -0.1f, 5.9f}, {2.0f, 0.1f, 6.1f});
    for (int32_t i = 0; i < count; ++i)
      group.m_axInstances.push_back(
          Kovan_Botanical_UprightInstance({-1.5f + 3.0f * static_cast<float>(i) / static_cast<float>(count), 0.0f, 6.0f}));
    LoadChunk({set}, {group});
  }
  // The foliage's draws in the device's log: the instances each one repeated its batch for.
  static std::vector<UINT> InstancedDraws() {
    std::vector<UINT> counts;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog)
      if (record.kind == Kovan_GfxRecordKind::Draw &&
          record.declaration == Kovan_Botanical_GetDeclaration(kKovanBotanicalMeshDeclaration))
        counts.push_back(record.instanceCount);
    return counts;
  }
};

TEST_F(BotanicalInstancing, OneDrawCarriesEveryPlantOfTheBatch) {
  LoadRow(5);
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(InstancedDraws(), std::vector<UINT>{5});
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iDraws, 1);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBatches, 5);
}

TEST_F(BotanicalInstancing, MorePlantsThanTheCapacityAreCutIntoRunsAndTheCapacityGrows) {
  LoadRow(1200);
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(InstancedDraws(), (std::vector<UINT>{1000, 200}));
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iCapacity, 1200);
  const Kovan_Botanical_Group& group = *Kovan_Botanical_GetSystem().GetGroup(0);
  EXPECT_TRUE(std::all_of(group.m_axInstances.begin(), group.m_axInstances.end(),
                          [](const Kovan_Botanical_Instance& i) { return i.m_uDrawn == 1; }));
  Kovan_Gfx_GetControl().drawLog.clear();
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(InstancedDraws(), std::vector<UINT>{1200});
}

TEST_F(BotanicalInstancing, TheBuffersComeBackWithTheDevicesReset) {
  LoadRow(5);
  m_pxTarget->Release();  // nothing of the default pool may be held across the reset
  m_pxTarget = nullptr;
  ASSERT_TRUE(Kovan_PC_ResetDevice(true, false));
  ASSERT_NE(Kovan_Botanical_GetBuffer(kKovanBotanicalMeshRecord).m_pxVertices, nullptr);
  Kovan_PC_BeginFrame();
  Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pxTarget);
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(InstancedDraws(), std::vector<UINT>{5});
}

// Imposters: a group beyond its set's threshold is drawn from its quads, the quad opened
// from the plant's base along the camera's right and the plant's up axis by the view's
// width and height; a near group, or one no view faces, is not.
struct FarCase {
  const char* m_szName;
  float m_fThreshold;
  Kovan_Vector3 m_xViewDirection;
  bool m_bDrawn;
};

void PrintTo(const FarCase& c, std::ostream* out) { *out << c.m_szName; }

class BotanicalImposters : public BotanicalRender, public testing::WithParamInterface<FarCase> {
 protected:
  static constexpr float kWidth = 1.0f, kHeight = 2.0f;
  static inline const Kovan_Vector3 kBase{0.0f, 1.0f, 6.0f};

  // One plant whose card is drawn only below parameter 0.5 and whose imposter batch has
  // one view; the tuning makes the screen scale 1 for this camera and back buffer.
  static Kovan_BotanicalSetDesc FarSet(float threshold, const Kovan_Vector3& direction, bool sways) {
    Kovan_BotanicalSetDesc set;
    set.m_uId = 1;
    set.m_fRadius = 2.0f;
    set.m_bImposters = true;
    set.m_xLayout = {0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
    if (sways) {
      set.m_bSways = true;
      set.m_xParams.m_xRest = {0.0f, -1.0f, 0.0f};
      set.m_xParams.m_fTipLength = 1.5f;  // one step moves the tip from rest by 0.5 up
      set.m_xParams.m_fMaxDeflection = 1.0f;
      set.m_xLayout = {24, 0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
    }
    const float tuning[6] = {0.0f, 1.0f, 10.0f, threshold, Kovan_RenderCamera_GetCurrent()->m_fHorizontalTangent,
                             static_cast<float>(Kovan_PC_GetBackBufferWidth())};
    std::memcpy(set.m_afTuning, tuning, sizeof(tuning));
    Kovan_Botanical_Lod lod = Kovan_Botanical_CardLod(0.3f, 0.3f, 0xFF00FF00u);
    lod.m_axVariants[0].m_axMeshes[kKovanBotanicalDualSided][0].m_xHeader.m_fLodEnd = 0.5f;
    Kovan_Botanical_ImposterBatch batch;
    batch.m_xHeader.m_fFadeInEnd = 1.0f;
    Kovan_Botanical_ImposterView view;
    view.m_xDirection = direction;
    const float values[9] = {0.5f, 1.0f, 0.0f, kWidth, kHeight, 0.0f, 0.0f, 1.0f, 1.0f};
    std::memcpy(view.m_afValues, values, sizeof(values));
    batch.m_axViews = {view};
    lod.m_axVariants[0].m_axImposters = {batch};
    set.m_axLods = {lod};
    return set;
  }
  static void Load(const Kovan_BotanicalSetDesc& set) {
    Kovan_BotanicalGroupDesc group;
    group.m_uSetId = 1;
    group.m_xBounds = Kovan_Bounds::FromMinMax(kBase - Kovan_Vector3{1.0f, 3.0f, 1.0f}, kBase + Kovan_Vector3{1.0f, 0.0f, 1.0f});
    group.m_axInstances.push_back(Kovan_Botanical_UprightInstance(kBase));
    LoadChunk({set}, {group});
  }
  // The quad's corners for the camera along +z: right is +x, the plant's up axis +y.
  static std::vector<Kovan_Vector3> QuadCorners(const Kovan_Vector3& base) {
    std::vector<Kovan_Vector3> corners;
    for (float x : {-kWidth / 2.0f, kWidth / 2.0f})
      for (float y : {0.0f, -kHeight}) corners.push_back(base + Kovan_Vector3{x, y, 0.0f});
    return corners;
  }
};

TEST_P(BotanicalImposters, AFarGroupIsDrawnAsItsQuadOnlyWhenAViewFacesTheCamera) {
  const FarCase& c = GetParam();
  Load(FarSet(c.m_fThreshold, c.m_xViewDirection, false));
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBatches, 0) << "the card's window ends below this distance";
  const bool far = c.m_fThreshold < 1.0f;
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iFarGroups, far ? 1 : 0);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iImposterDraws, c.m_bDrawn ? 1 : 0);
  if (c.m_bDrawn) {
    ExpectOnlyRectangle(QuadCorners(kBase), 0xFFFFFF);  // prelit white, untextured
  } else {
    EXPECT_EQ(GreenPixels(), 0u);
  }
}

// The group's centre is 6.02 m from the eye and its radius 2.06 m: (6.02 + 2.06) / 10 = 0.81.
INSTANTIATE_TEST_SUITE_P(Distances, BotanicalImposters,
                         testing::Values(FarCase{"BeyondTheThreshold", 0.6f, {0, 0, -1}, true},
                                         FarCase{"WithinTheThreshold", 1.5f, {0, 0, -1}, false},
                                         FarCase{"NoViewFacesTheCamera", 0.6f, {1, 0, 0}, false}),
                         [](const testing::TestParamInfo<FarCase>& info) { return info.param.m_szName; });

// The update writes a drawn plant's world tip offset into its quad's four sway entries;
// the quad is then drawn moved by it.
TEST_F(BotanicalImposters, TheUpdateMovesAFarPlantsQuadByItsTipOffset) {
  Load(FarSet(0.6f, {0, 0, -1}, true));
  Kovan_Botanical_RenderFrame();  // flags the plant drawn
  ASSERT_TRUE(Kovan_Botanical_GetSystem().Update(0.1f));
  const Kovan_BotanicalBuffer& sway = Kovan_Botanical_GetBuffer(kKovanBotanicalSwayRecord);
  ASSERT_NE(sway.m_pxVertices, nullptr);
  ASSERT_EQ(sway.m_uVertices, 4u);
  for (uint32_t corner = 0; corner < 4; ++corner) {
    float entry[4];
    std::memcpy(entry, sway.m_pxVertices->Data() + 16 * corner, sizeof(entry));
    EXPECT_FLOAT_EQ(entry[0], 0.0f);
    EXPECT_FLOAT_EQ(entry[1], -0.5f) << "rest (0, -1, 0) held at tip length 1.5";
    EXPECT_FLOAT_EQ(entry[2], 0.0f);
  }
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  Kovan_Botanical_RenderFrame();
  ExpectOnlyRectangle(QuadCorners(kBase + Kovan_Vector3{0.0f, -0.5f, 0.0f}), 0xFFFFFF);
}

// A set with model slots is never drawn by whole groups: a plant whose model has
// imposters and whose parameter lies in the first imposter batch's window is drawn by its
// own quad.
TEST_F(BotanicalImposters, APlantWithModelSlotsIsDrawnByItsOwnQuadInTheBatchsWindow) {
  Kovan_BotanicalSetDesc set = FarSet(0.6f, {0, 0, -1}, false);
  set.m_xLayout = {4, kKovanBotanicalNone, 0, kKovanBotanicalNone, kKovanBotanicalNone};  // model 0 in its slot
  set.m_axLods[0].m_axVariants[0].m_axImposters[0].m_xHeader.m_fLodEnd = 1.0f;  // holds the plant's 0.6
  Load(set);
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iFarGroups, 0);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iImposterDraws, 1);
  ExpectOnlyRectangle(QuadCorners(kBase), 0xFFFFFF);

  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  uint16_t none = kKovanBotanicalNoModel;
  std::memcpy(Kovan_Botanical_GetSystem().GetGroup(0)->StateRecord(0), &none, sizeof(none));
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iImposterDraws, 0) << "a plant showing no model shows no quad";
}

// Quads of one run share 16-bit indices from its base: a group that would take the run
// past 65,536 vertices starts the next run, and one group larger than a run alone gets
// 32-bit indices rather than cut ones.
TEST_F(BotanicalImposters, AGroupThatWouldCrossTheRunsEndStartsANewRun) {
  Kovan_BotanicalSetDesc set = FarSet(0.6f, {0, 0, -1}, false);
  std::vector<Kovan_BotanicalGroupDesc> groups(3);
  const int32_t sizes[3] = {10, 16380, 1};
  for (int32_t g = 0; g < 3; ++g) {
    groups[g].m_uSetId = 1;
    groups[g].m_xBounds = Kovan_Bounds::FromMinMax({-1, -1, 9}, {1, 0, 11});
    groups[g].m_axInstances.assign(static_cast<size_t>(sizes[g]), Kovan_Botanical_UprightInstance({0, 0, 10}));
  }
  LoadChunk({set}, groups);
  Kovan_Botanical_System& system = Kovan_Botanical_GetSystem();
  const Kovan_Botanical_Group& a = *system.GetGroup(0);
  const Kovan_Botanical_Group& b = *system.GetGroup(1);
  const Kovan_Botanical_Group& c = *system.GetGroup(2);
  EXPECT_EQ(a.m_uBaseVertex, 0u);
  EXPECT_EQ(b.m_uBaseVertex, 40u) << "40 + 65,520 vertices would pass 65,536";
  EXPECT_EQ(b.m_uVertexOffset, 0u);
  EXPECT_EQ(c.m_uBaseVertex, 40u);
  EXPECT_EQ(c.m_uVertexOffset, 65520u);
  EXPECT_EQ(c.m_uFirstIndex, 6u * (10 + 16380));
  EXPECT_EQ(Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord).m_pxIndices->Format(), D3DFMT_INDEX16);

  groups = {groups[1]};
  groups[0].m_axInstances.resize(16385);  // 65,540 vertices
  LoadChunk({set}, groups);
  const Kovan_BotanicalBuffer& quads = Kovan_Botanical_GetBuffer(kKovanBotanicalImposterRecord);
  ASSERT_EQ(quads.m_pxIndices->Format(), D3DFMT_INDEX32);
  uint32_t last = 0;
  std::memcpy(&last, quads.m_pxIndices->Data() + quads.m_pxIndices->Size() - 4, sizeof(last));
  EXPECT_EQ(last, 65539u) << "the last quad's fourth corner";
}

// Two views facing the camera: the quad blends the first view's texture (red) into the
// second's (blue) by the registers' cross-fade, which reach the device through the pass's
// "g_xImposterData".
TEST_F(BotanicalImposters, TwoViewsAreBlendedByTheirCrossFade) {
  constexpr uint32_t kRedView = 0x5EED0010, kBlueView = 0x5EED0011;
  AddMaterial(kRedView, AddTexture({0xFFFF0000u}), 0);
  AddMaterial(kBlueView, AddTexture({0xFF0000FFu}), 0);
  Kovan_BotanicalSetDesc set = FarSet(0.6f, {0, 0, -1}, false);
  Kovan_Botanical_ImposterBatch& batch = set.m_axLods[0].m_axVariants[0].m_axImposters[0];
  batch.m_axViews[0].m_uMaterial = kRedView;
  Kovan_Botanical_ImposterView turned = batch.m_axViews[0];
  turned.m_xDirection = {0.6f, 0.0f, -0.8f};  // 0.6435 rad off: weight 0.32
  turned.m_uMaterial = kBlueView;
  batch.m_axViews.push_back(turned);
  Load(set);
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();

  const Kovan_BotanicalImposterChoice choice =
      Kovan_Botanical_ChooseViews(batch, Kovan_RenderCamera_GetCurrent()->m_afOrientation);
  ASSERT_EQ(choice.Count(), 2);
  EXPECT_EQ(choice.m_aiViews[0], 0);
  const std::vector<Kovan_GfxDrawRecord> draws = FoliageDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].effect.effect, "Bot_Imposter2_Prelighting_Pass");
  const std::vector<float> registers = Parameter(draws[0], "g_xImposterData");
  ASSERT_EQ(registers.size(), 72u);
  const float fade = registers[4];
  ASSERT_GT(fade, 0.1f);
  ASSERT_LT(fade, 0.9f);
  const float blend[4] = {1.0f - fade, 0.0f, fade, 1.0f};
  ExpectOnlyRectangle(QuadCorners(kBase), Kovan_Gfx_PackColour(blend) & 0xFFFFFF);
}

// A card batch takes its material: the albedo on stage 0 (tinting the card's green), the
// self-illumination switch from the flag word's bit 3, and default constants when the batch
// names a material that does not exist. The dual-sided list draws unculled and alpha tested,
// with the console's lighting blend.
struct MaterialCase {
  const char* m_szName;
  bool m_bMaterial;
  uint32_t m_uAlbedo;  // 0: no texture
  uint32_t m_uFlags;
  uint32_t m_uColour;
  bool m_bSelfLit;
};

void PrintTo(const MaterialCase& c, std::ostream* out) { *out << c.m_szName; }

class BotanicalMaterials : public BotanicalRender, public testing::WithParamInterface<MaterialCase> {};

TEST_P(BotanicalMaterials, ACardIsDrawnWithItsBatchsMaterial) {
  const MaterialCase& c = GetParam();
  constexpr uint32_t kMaterial = 0x5EED0001;
  if (c.m_bMaterial) AddMaterial(kMaterial, c.m_uAlbedo != 0 ? AddTexture({c.m_uAlbedo}) : -1, c.m_uFlags);
  Kovan_BotanicalSetDesc set = GreenCardSet(1.0f, 1.0f, 2.0f);
  set.m_axLods[0].m_axVariants[0].m_axMeshes[kKovanBotanicalDualSided][0].m_xHeader.m_uMaterial = kMaterial;
  const Kovan_Vector3 base{0.0f, 1.0f, 4.0f};
  Kovan_BotanicalGroupDesc group;
  group.m_uSetId = 1;
  group.m_xBounds = Kovan_Bounds::FromMinMax(base - Kovan_Vector3{2, 3, 2}, base + Kovan_Vector3{2, 1, 2});
  group.m_axInstances.push_back(Kovan_Botanical_UprightInstance(base));
  LoadChunk({set}, {group});
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();

  std::vector<Kovan_Vector3> corners;
  for (float x : {-0.5f, 0.5f})
    for (float y : {0.0f, -2.0f}) corners.push_back(base + Kovan_Vector3{x, y, 0.0f});
  ExpectOnlyRectangle(corners, c.m_uColour);
  const std::vector<Kovan_GfxDrawRecord> draws = FoliageDraws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0].effect.effect, "Bot_3D_Prelighting_Pass");
  EXPECT_EQ(Parameter(draws[0], "g_bUseSelfIlluminationGraphFXFlag"), std::vector<float>{c.m_bSelfLit ? 1.0f : 0.0f});
  EXPECT_EQ(Parameter(draws[0], "g_bUseAlbedo"), std::vector<float>{c.m_uAlbedo != 0 ? 1.0f : 0.0f});
  EXPECT_EQ(Parameter(draws[0], "g_fDualSidedLightingLerp"), std::vector<float>{0.35f});
  EXPECT_EQ(draws[0].cullMode, static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(draws[0].alphaTest, 1u);
}

INSTANTIATE_TEST_SUITE_P(Batches, BotanicalMaterials,
                         testing::Values(MaterialCase{"TexturedAndSelfLit", true, 0xFFFF80FFu, 0x8, 0x008000, true},
                                         MaterialCase{"UntexturedFlagsOtherThanBit3", true, 0, 0x7, 0x00FF00, false},
                                         MaterialCase{"NoSuchMaterial", false, 0, 0, 0x00FF00, false}),
                         [](const testing::TestParamInfo<MaterialCase>& info) { return info.param.m_szName; });

// After a frame whose passes set their states, the fixed-function ones are back; a frame in
// which nothing was drawn leaves the states as it found them.
TEST_F(BotanicalRender, TheStatesAPassSetAreUndoneAfterTheFrame) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  const auto& pipeline = Device()->GetPipeline();
  states.SetTextureCombine(3);
  states.SetCullMode(Kovan_PC_CullClockwise);
  Kovan_Botanical_RenderFrame();  // nothing loaded, nothing drawn
  EXPECT_EQ(states.m_iCombinePreset, 3);
  EXPECT_EQ(states.m_iCullMode, Kovan_PC_CullClockwise);

  LoadPlants();
  Device()->SetSamplerState(5, D3DSAMP_SRGBTEXTURE, 1);
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();
  ASSERT_FALSE(FoliageDraws().empty());
  EXPECT_EQ(FoliageDraws()[0].alphaTest, 1u) << "drawn alpha tested";
  EXPECT_EQ(states.m_iCombinePreset, 14);
  EXPECT_FALSE(states.m_bAlphaTest);
  EXPECT_EQ(states.m_iAlphaReference, 10);
  EXPECT_EQ(states.m_iCullMode, Kovan_PC_CullNone);
  EXPECT_TRUE(states.m_bDepthTest);
  EXPECT_TRUE(states.m_bDepthWrite);
  EXPECT_EQ(states.m_iDepthFunc, 0);
  EXPECT_EQ(pipeline.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX2));
  EXPECT_EQ(pipeline.declaration, nullptr);
  EXPECT_EQ(pipeline.streams[0].frequency, 1u);
  EXPECT_EQ(pipeline.streams[1].frequency, 1u);
  for (int32_t sampler = 0; sampler < Kovan_PC_StageCount; ++sampler)
    EXPECT_EQ(pipeline.samplerStates[sampler][D3DSAMP_SRGBTEXTURE], 0u) << sampler;
}

// The render states' two helpers touch the device only for a change: the alpha test with its
// reference, and a stage's slot (which the stale value only forgets).
TEST_F(BotanicalRender, TheCachedStateHelpersWriteOnlyChanges) {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  const auto& pipeline = Device()->GetPipeline();
  states.SetAlphaTestRef(true, 40);
  EXPECT_EQ(pipeline.renderStates[D3DRS_ALPHAREF], 40u);
  Device()->SetRenderState(D3DRS_ALPHAREF, 7);  // behind the cache's back
  states.SetAlphaTestRef(true, 40);
  EXPECT_EQ(pipeline.renderStates[D3DRS_ALPHAREF], 7u) << "unchanged: not written";
  states.SetAlphaTestRef(false, 40);
  EXPECT_EQ(pipeline.renderStates[D3DRS_ALPHATESTENABLE], 0u);

  const int32_t slot = AddTexture({0xFF0000FFu});
  states.SetTextureCached(2, slot);
  EXPECT_EQ(pipeline.textures[2], TestTexture(slot));
  Device()->SetTexture(2, nullptr);
  states.SetTextureCached(2, slot);
  EXPECT_EQ(pipeline.textures[2], nullptr) << "cached: not bound again";
  states.SetTextureCached(2, Kovan_PC_TextureStale);
  EXPECT_EQ(states.m_aiTextureSlot[2], Kovan_PC_TextureStale);
  EXPECT_EQ(pipeline.textures[2], nullptr) << "forgetting binds nothing";
  states.SetTextureCached(2, slot);
  EXPECT_EQ(pipeline.textures[2], TestTexture(slot));
}

// The console's switches: "Render.Botanical.Show" off skips the whole drawing (no plant
// flagged drawn), and the dual-sided pass takes the lighting blend set there.
TEST_F(BotanicalRender, TheConsoleHidesTheFoliageAndSetsTheDualSidedBlend) {
  Kovan_Console_Init();
  Kovan_Botanical_RegisterRenderVars();
  LoadPlants();
  ASSERT_TRUE(Kovan_Console_SetVarBool("Render.Botanical.Show", false));
  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iInstances, 0);
  EXPECT_EQ(Kovan_Botanical_GetSystem().GetGroup(0)->m_axInstances[0].m_uDrawn, 0);
  EXPECT_EQ(GreenPixels(), 0u);

  ASSERT_TRUE(Kovan_Console_SetVarBool("Render.Botanical.Show", true));
  ASSERT_TRUE(Kovan_Console_SetVarFloat("Render.Botanical.DualSidedLightingLerp", 0.75f));
  EXPECT_FALSE(Kovan_Console_SetVarFloat("Render.Botanical.DualSidedLightingLerp", 1.5f)) << "range 0 to 1";
  Kovan_Gfx_GetControl().logDraws = true;
  Kovan_Botanical_RenderFrame();
  ASSERT_FALSE(FoliageDraws().empty());
  EXPECT_EQ(Parameter(FoliageDraws()[0], "g_fDualSidedLightingLerp"), std::vector<float>{0.75f});
  Kovan_Botanical_UnregisterRenderVars();
  Kovan_Console_Shutdown();
  EXPECT_TRUE(Kovan_Botanical_IsShown());
}

}  // namespace
