// The foliage on the graphics stand-in: visible instances are drawn and flagged for the
// next update, those out of view are neither, and the level-of-detail parameter follows
// the set's tuning.
#include <gtest/gtest.h>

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
