// The sky box on the graphics stand-in: from a fixed camera inside the cube every pixel is
// a face, tinted by the loaded sky colour (no face texture here, so the texel is white),
// and the effect's parameters carry what the draw used.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Skybox.h"
#include "engine/fx/Kovan_SkyObjects.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

class Skybox : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = true;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  void TearDown() override {
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
    Kovan_Fog_SetEnabled(false);
    Kovan_FxDeviceTest::TearDown();
  }
  bool LoadColour(float red, float green, float blue, bool face2UsesFace1 = false) {
    Kovan_SkySettings sky;
    sky.m_afColour[0] = red;
    sky.m_afColour[1] = green;
    sky.m_afColour[2] = blue;
    sky.m_bFace2UsesFace1 = face2UsesFace1;
    Kovan_ChunkWriter chunks;
    Kovan_EnvChunk_AddSky(chunks, sky, 12, false);
    return Load(chunks);
  }
  static D3DXVECTOR4 EffectVector(const char* name) {
    ID3DXEffect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Skybox"))->m_pxEffect;
    D3DXVECTOR4 value;
    effect->GetVector(effect->GetParameterByName(nullptr, name), &value);
    return value;
  }
};

uint32_t Byte(float channel) { return static_cast<uint32_t>(std::lround(channel * 255.0f)); }

TEST_F(Skybox, EveryPixelFromInsideTheCubeIsTheSkyColourWithItsChannelsTurned) {
  ASSERT_TRUE(LoadColour(10.0f, 20.0f, 30.0f));
  Kovan_Sky_Render();
  const Kovan_SkyboxDraw& draw = Kovan_Skybox_GetLastDraw();
  EXPECT_EQ(draw.m_iFaces, 6);
  EXPECT_FLOAT_EQ(draw.m_afColour[0], 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[1], 20.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[2], 10.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[3], 1.0f);
  const D3DXVECTOR4 parameter = EffectVector("SkyboxColour");
  EXPECT_FLOAT_EQ(parameter.x, 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(parameter.w, 1.0f);
  // The pixels in ARGB: red from the first value of "SkyboxColour".
  const uint32_t expected = Byte(draw.m_afColour[0]) << 16 | Byte(draw.m_afColour[1]) << 8 | Byte(draw.m_afColour[2]);
  for (UINT y = 0; y < m_pxTarget->Height(); y += 37)
    for (UINT x = 0; x < m_pxTarget->Width(); x += 41) ASSERT_EQ(m_pxTarget->ReadPixel(x, y) & 0xFFFFFF, expected);
}

TEST_F(Skybox, SharedFacesTakeTheOtherSlotMirrored) {
  ASSERT_TRUE(LoadColour(1.0f, 2.0f, 3.0f, true));
  EXPECT_EQ(Kovan_Skybox_FaceSource(2).m_iName, 1);
  EXPECT_TRUE(Kovan_Skybox_FaceSource(2).m_bFlipVertical);
  EXPECT_EQ(Kovan_Skybox_FaceSource(4).m_iName, 4);
  EXPECT_FALSE(Kovan_Skybox_FaceSource(4).m_bFlipVertical);
  ASSERT_TRUE(LoadColour(1.0f, 2.0f, 3.0f, false));
  EXPECT_EQ(Kovan_Skybox_FaceSource(2).m_iName, 2);
}

TEST_F(Skybox, TheFogBlendsOnlyWhileFogIsOnWithADensity) {
  ASSERT_TRUE(LoadColour(40.0f, 40.0f, 40.0f));
  Kovan_Fog_SetFactor(0.75f);
  Kovan_Fog_SetDensity(1.0f);
  Kovan_Fog_SetEnabled(false);
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_fFogBlend, 0.0f);
  Kovan_Fog_SetEnabled(true);
  Kovan_Sky_Render();
  EXPECT_FLOAT_EQ(Kovan_Skybox_GetLastDraw().m_fFogBlend, 0.75f);
  Kovan_Fog_SetDensity(0.0f);
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_fFogBlend, 0.0f);
}

TEST_F(Skybox, NothingIsDrawnWithoutTheEffectOrWithTheSwitchOff) {
  ASSERT_TRUE(LoadColour(10.0f, 20.0f, 30.0f));
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = false;
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_iFaces, 0);
  EXPECT_EQ(m_pxTarget->ReadPixel(5, 5) & 0xFFFFFF, 0u);
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = true;
  Kovan_PC_Effect_DestroyAll();
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_iFaces, 0);
  EXPECT_EQ(m_pxTarget->ReadPixel(5, 5) & 0xFFFFFF, 0u);
}

// What the sky pass asked of each object: "<id><pass> <tint red>".
class RecordingSkyObject : public Kovan_SkyObject {
 public:
  RecordingSkyObject(std::vector<std::string>* log, int id) : m_pLog(log), m_iId(id) {}
  void DrawInSky(const float (&tint)[3], bool secondPass) override {
    m_pLog->push_back(std::to_string(m_iId) + (secondPass ? "b " : "a ") + std::to_string(std::lround(tint[0])));
  }

 private:
  std::vector<std::string>* m_pLog;
  int m_iId;
};

TEST_F(Skybox, SkyObjectsDrawInBothPassesInIdOrderWithTheTintUntilTheReset) {
  ASSERT_TRUE(LoadColour(10.0f, 20.0f, 30.0f));
  Kovan_Sky_SetObjectTint(128.0f, 64.0f, 32.0f);
  std::vector<std::string> log;
  RecordingSkyObject moon(&log, 7), hills(&log, 3), copy(&log, 99);
  ASSERT_TRUE(Kovan_SkyObjects_Add(7, &moon));
  ASSERT_TRUE(Kovan_SkyObjects_Add(3, &hills));
  EXPECT_FALSE(Kovan_SkyObjects_Add(7, &copy)) << "the first object under an id stays";
  EXPECT_FALSE(Kovan_SkyObjects_Add(8, nullptr));

  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = false;
  Kovan_Sky_Render();
  EXPECT_TRUE(log.empty()) << "no sky pass with the switch off";
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = true;
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_iFaces, 6);
  EXPECT_EQ(log, (std::vector<std::string>{"3a 128", "7a 128", "3b 128", "7b 128"}));

  log.clear();
  Kovan_SkyObjects_Remove(3);
  Kovan_PC_Effect_DestroyAll();
  Kovan_Sky_Render();
  EXPECT_EQ(log, (std::vector<std::string>{"7a 128", "7b 128"})) << "objects draw without the box";

  Kovan_Sky_Reset();
  EXPECT_EQ(Kovan_SkyObjects_Count(), 0);
}

}  // namespace
