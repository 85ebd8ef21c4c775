// The sun glare on the graphics stand-in, from the fixture's camera at the origin looking
// along +z: a sun ahead lights the picture in the glare's colour, brightest at the sun's
// place; a sun behind the camera, or weather without the glare's flag, leaves it black; the
// chain follows the back buffer's power-of-two size and the device's loss.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include "engine/fx/Kovan_SunGlare.h"
#include "engine/fx/Kovan_Weather.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

class SunGlare : public Kovan_FxDeviceTest {
 protected:
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_PC_ApplyCurrentView();
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  uint32_t Pixel(UINT x, UINT y) const { return m_pxTarget->ReadPixel(x, y) & 0xFFFFFFu; }
  uint32_t Centre() const { return Pixel(m_pxTarget->Width() / 2, m_pxTarget->Height() / 2); }
  bool AllBlack() const {
    for (UINT y = 0; y < m_pxTarget->Height(); y += 29)
      for (UINT x = 0; x < m_pxTarget->Width(); x += 31)
        if (Pixel(x, y) != 0) return false;
    return true;
  }
  bool LoadWeather(uint32_t flags) {
    Kovan_WeatherSettings weather;
    weather.m_uFlags = flags;
    weather.m_xSunPosition = {0.0f, 0.0f, 100.0f};
    weather.m_afGlareColour[0] = 1.0f;
    Kovan_ChunkWriter chunks;
    Kovan_EnvChunk_AddWeather(chunks, weather, 0xFF808080u, 0.5f);
    return Load(chunks);
  }
};

TEST_F(SunGlare, TheChainHalvesFromTheLargestPowerOfTwoWithinTheBackBuffer) {
  const int32_t width = Kovan_PC_GetBackBufferWidth(), height = Kovan_PC_GetBackBufferHeight();
  const int32_t expected =
      std::max(std::bit_width(static_cast<uint32_t>(width)), std::bit_width(static_cast<uint32_t>(height))) -
      1;
  EXPECT_EQ(Kovan_PC_GetGlareLevels(), std::min(expected, kKovanGlareMaxLevels));
  Kovan_PC_DestroyGlare();
  EXPECT_EQ(Kovan_PC_GetGlareLevels(), 0);
  Kovan_PC_DrawGlare({0.0f, 0.0f, 100.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(AllBlack());
  Kovan_PC_CreateGlare();
  EXPECT_GT(Kovan_PC_GetGlareLevels(), 0);
  // Nothing of the default pool may be held across a reset, the back buffer included.
  m_pxTarget->Release();
  m_pxTarget = nullptr;
  ASSERT_TRUE(Kovan_PC_ResetDevice(true, false));
  EXPECT_EQ(Kovan_PC_GetGlareLevels(), std::min(expected, kKovanGlareMaxLevels));
}

TEST_F(SunGlare, ASunAheadGlowsInTheGlaresColourBrightestWhereItStands) {
  Kovan_PC_DrawGlare({0.0f, 0.0f, 100.0f}, {1.0f, 0.5f, 0.0f});
  const uint32_t centre = Centre();
  EXPECT_GT(centre >> 16, 0x80u);
  EXPECT_LT((centre >> 8) & 0xFFu, centre >> 16);
  EXPECT_EQ(centre & 0xFFu, 0u);
  EXPECT_LT(Pixel(2, 2) >> 16, centre >> 16);
}

TEST_F(SunGlare, ASunBehindTheCameraOrWeatherWithoutTheFlagDrawsNothing) {
  Kovan_PC_DrawGlare({0.0f, 0.0f, -100.0f}, {1.0f, 1.0f, 1.0f});
  EXPECT_TRUE(AllBlack());
  ASSERT_TRUE(LoadWeather(0));
  Kovan_Weather_Render();
  EXPECT_TRUE(AllBlack());
  ASSERT_TRUE(LoadWeather(kKovanWeatherSunGlare));
  Kovan_Weather_Render();
  EXPECT_GT(Centre() >> 16, 0x80u);
  EXPECT_EQ(Centre() & 0xFFFFu, 0u);
}

}  // namespace
