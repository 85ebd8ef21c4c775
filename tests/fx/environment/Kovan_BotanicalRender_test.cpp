// The foliage on the graphics stand-in: visible instances are drawn and flagged for the
// next update, those out of view are neither, and the level-of-detail parameter follows
// the set's tuning.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalChunk.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_BotanicalChunkWriter.h"

namespace {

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
    Kovan_FxDeviceTest::TearDown();
  }
  // Two plants in front of the camera (at the origin, looking along +z) and one behind it.
  static void LoadPlants() {
    Kovan_BotanicalSetDesc set;
    set.m_uId = 1;
    set.m_fRadius = 1.0f;
    set.m_xLayout = {0, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone, kKovanBotanicalNone};
    set.m_axLods = {Kovan_Botanical_CardLod(1.0f, 2.0f, 0xFF00FF00u)};
    Kovan_BotanicalGroupDesc group;
    group.m_uSetId = 1;
    group.m_xBounds = Kovan_Bounds::FromMinMax({-2.0f, -2.0f, -6.0f}, {2.0f, 1.0f, 6.0f});
    for (const Kovan_Vector3& at : {Kovan_Vector3{-1.0f, 1.0f, 4.0f}, Kovan_Vector3{1.0f, 1.0f, 4.0f},
                                    Kovan_Vector3{0.0f, 1.0f, -5.0f}})
      group.m_axInstances.push_back(Kovan_Botanical_UprightInstance(at));
    const Kovan_Bytes body = Kovan_BotanicalChunk_Body({set}, {group});
    Kovan_BufferStream stream(body.data(), body.size());
    ASSERT_TRUE(Kovan_Botanical_LoadRenderChunk(stream, kKovanBotanicalChunkVersion));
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

class BotanicalBillboard : public BotanicalRender, public testing::WithParamInterface<BillboardView> {
 protected:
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
};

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
  const Kovan_Bytes body = Kovan_BotanicalChunk_Body({set}, {group});
  Kovan_BufferStream stream(body.data(), body.size());
  ASSERT_TRUE(Kovan_Botanical_LoadRenderChunk(stream, kKovanBotanicalChunkVersion));

  Kovan_Botanical_RenderFrame();
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBatches, 1);
  EXPECT_EQ(Kovan_Botanical_GetLastDraw().m_iBillboards, 1);

  // The rectangle from the card's corners: right = the orientation's first column, up its second.
  const auto& m = view.m_afOrientation;
  const Kovan_Vector3 right{m[0][0], m[1][0], m[2][0]}, up{m[0][1], m[1][1], m[2][1]};
  float low[2] = {1e9f, 1e9f}, high[2] = {-1e9f, -1e9f};
  for (float x : {-kWidth / 2.0f, kWidth / 2.0f}) {
    for (float y : {0.0f, -kHeight}) {
      const Kovan_Vector3 corner = base + right * x + up * y;
      const float pixel[2] = {ScreenX(corner), ScreenY(corner)};
      for (int32_t a = 0; a < 2; ++a) low[a] = std::min(low[a], pixel[a]), high[a] = std::max(high[a], pixel[a]);
    }
  }
  ASSERT_GT(high[0] - low[0], 20.0f);
  constexpr float kEdge = 1.5f;  // the rasteriser's pixel centres near the edge
  uint32_t wrong = 0, inside = 0;
  for (UINT y = 0; y < m_pxTarget->Height(); y += 3) {
    for (UINT x = 0; x < m_pxTarget->Width(); x += 3) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      const bool in = px > low[0] + kEdge && px < high[0] - kEdge && py > low[1] + kEdge && py < high[1] - kEdge;
      const bool out = px < low[0] - kEdge || px > high[0] + kEdge || py < low[1] - kEdge || py > high[1] + kEdge;
      const uint32_t colour = m_pxTarget->ReadPixel(x, y) & 0xFFFFFF;
      inside += in;
      wrong += (in && colour != 0x00FF00) || (out && colour != 0);
    }
  }
  EXPECT_GT(inside, 50u);
  EXPECT_EQ(wrong, 0u);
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

}  // namespace
