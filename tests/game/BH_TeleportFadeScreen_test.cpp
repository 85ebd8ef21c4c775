// The game's draw of the teleport's fade: halfway through fading out to blue, the frame
// equals the cleared screen with the fade's colour blended over every pixel at the alpha
// of half the fade.
#include <gtest/gtest.h>

#include "engine/world/types/Kovan_TeleportFade.h"
#include "game/world/BH_EngineWorldServices.h"
#include "tests/render/font_fixture.h"
#include "tests/render/screen_compare.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

namespace {

constexpr uint32_t kObject = 100500;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr float kFadeSeconds = 0.5f;

Kovan_Bytes Payload(uint32_t colour) {
  Kovan_ByteWriter out;
  out.U32(1).F32(3.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(0.0f).F32(1.0f);
  out.F32(kFadeSeconds).F32(0.25f).U32(colour);
  return out.Bytes();
}

class BH_TeleportFadeScreenTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    Kovan_TeleportFade_Reset();
    Kovan_TeleportFade_SetObject(0, kObject);
  }
  void TearDown() override {
    Kovan_TeleportFade_Reset();
    FontFixture::TearDown();
  }
};

TEST_F(BH_TeleportFadeScreenTest, TheFadesMidpointIsItsColourAtHalfAlphaOverTheWholeScreen) {
  CreateDevice(160, 90);
  const Kovan_Bytes payload = Payload(kBlue);
  ASSERT_EQ(Kovan_TeleportFade_Start(payload.data(), static_cast<uint32_t>(payload.size())), kKovanTeleportFadingOut);
  Kovan_TeleportFade_Update(0.0f);  // the frame the request arrives in
  Kovan_TeleportFade_Update(kFadeSeconds / 2.0f);
  ASSERT_TRUE(Kovan_TeleportFade_IsDrawn());
  const uint32_t overlay = Kovan_TeleportFade_GetOverlayColour();
  const uint32_t alpha = overlay >> 24;
  EXPECT_EQ(alpha, 128u) << "half of the fade's 255";
  EXPECT_EQ(overlay & 0x00FFFFFFu, kBlue & 0x00FFFFFFu);

  BeginFrame(0xFF204060u);
  BH_EngineWorldServices().DrawTeleportFade();

  Kovan_ScreenImage expected = Kovan_ScreenImage_Make(160, 90, 0x204060u);
  Kovan_ScreenImage_FillRect(expected, 0, 0, 160, 90, (alpha << 24) | (kBlue & 0x00FFFFFFu));
  ExpectScreen(expected, "teleport_fade_midpoint_160x90");
}

}  // namespace
