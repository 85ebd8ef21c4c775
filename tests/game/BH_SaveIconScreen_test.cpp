// The storage icon drawn from the sample's own icon textures: each prompt state's frame
// equals the cleared screen with the atlas quadrants' colours filled where the icon's
// rectangles lie. Pixels within a pixel and a half of a rectangle's edge (or of the
// disc's two halves) are left out: the filtered texture blends there.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "game/persistence/BH_Storage.h"
#include "game/persistence/BH_StorageIcon.h"
#include "tests/render/font_fixture.h"
#include "tools/sample/Kovan_SampleGameFiles.h"

namespace {

constexpr uint32_t kWidth = 640, kHeight = 360;
constexpr uint32_t kClear = 0xFF102030u;
// c = 0.9 W and d = 0.1 H of the screen.
constexpr float kC = 576.0f, kD = 36.0f;

struct Fill {
  float x, y, width, height;
  uint32_t colour;  // 0: not compared (a turned part)
};

class BH_SaveIconScreenTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    CreateDevice(kWidth, kHeight);
    Kovan_RenderChunks_Install();
    const Kovan_SampleFile icons = Kovan_SampleContent_BuildLoadIcons();
    WriteFile("Graphics/LoadIcon.kvr", icons.m_xBytes);
    ASSERT_TRUE(Kovan_ResourceGroup_LoadFile(icons.m_sPath.c_str(), kKovanTexturePoolPermanent));
    Kovan_Texture_LoadPending();
    BH_Storage_LoadIcons();
  }
  void TearDown() override {
    BH_Storage_Reset();
    Kovan_Texture_Shutdown();
    BH_Storage_LoadIcons();  // no slots left
    Kovan_ResourceGroup_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    FontFixture::TearDown();
  }

  void DrawPrompt(int32_t prompt, uint32_t milliseconds) {
    BH_Storage_Get().m_iPrompt = prompt;
    BeginFrame(kClear);
    BH_Storage_DrawIcon(kWidth, kHeight, milliseconds);
    Kovan_PC_FlushBatches();
  }

  // Later fills cover earlier ones, as the quads do.
  static void ExpectFills(const std::vector<Fill>& fills, const char* label) {
    uint32_t mismatches = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        uint32_t expected = kClear & 0x00FFFFFFu;
        bool nearEdge = false;
        for (const Fill& fill : fills) {
          const float dx = std::min(std::fabs(px - fill.x), std::fabs(px - fill.x - fill.width));
          const float dy = std::min(std::fabs(py - fill.y), std::fabs(py - fill.y - fill.height));
          const bool inside = px > fill.x && px < fill.x + fill.width && py > fill.y && py < fill.y + fill.height;
          const bool nearX = py > fill.y - 1.5f && py < fill.y + fill.height + 1.5f && dx < 1.5f;
          const bool nearY = px > fill.x - 1.5f && px < fill.x + fill.width + 1.5f && dy < 1.5f;
          if (inside || nearX || nearY) nearEdge = nearX || nearY || fill.colour == 0;
          if (inside) expected = fill.colour & 0x00FFFFFFu;
        }
        if (!nearEdge && PixelAt(x, y) != expected && ++mismatches <= 5)
          ADD_FAILURE() << label << ": pixel " << x << "," << y << " is " << std::hex << PixelAt(x, y) << ", not "
                        << expected;
      }
    EXPECT_EQ(mismatches, 0u) << label;
  }
};

const Fill kBackground{kC, kD, 42, 42, kKovanSampleIconBackgroundColour};
// The disc is centred on (c + 4, d + 21).
constexpr float kDiscLeft = kC + 4 - 16, kDiscTop = kD + 21 - 16;

TEST_F(BH_SaveIconScreenTest, EachPromptShowsItsQuadrantsOverTheBackground) {
  struct Case {
    const char* label;
    int32_t prompt;
    uint32_t milliseconds;
    std::vector<Fill> fills;
  };
  const Case cases[] = {
      {"saving, the disc upright at 0 ms", 1, 0,
       {kBackground, {kDiscLeft, kDiscTop, 32, 16, kKovanSampleDiscTopColour},
        {kDiscLeft, kDiscTop + 16, 32, 16, kKovanSampleDiscBottomColour}}},
      // 270 ms turn it by 90 degrees: its upper half comes round to the right.
      {"saving, the disc a quarter turned at 270 ms", 1, 270,
       {kBackground, {kDiscLeft, kDiscTop, 16, 32, kKovanSampleDiscBottomColour},
        {kDiscLeft + 16, kDiscTop, 16, 32, kKovanSampleDiscTopColour}}},
      {"a full turn at 1080 ms", 1, 1080,
       {kBackground, {kDiscLeft, kDiscTop, 32, 16, kKovanSampleDiscTopColour},
        {kDiscLeft, kDiscTop + 16, 32, 16, kKovanSampleDiscBottomColour}}},
      {"the warning over the stopped disc", 2, 0,
       {kBackground, {kDiscLeft - 2, kDiscTop - 2, 36, 36, 0}, {kC + 10, kD + 4, 32, 32, kKovanSampleWarningColour}}},
      {"the error over the stopped disc", 3, 0,
       {kBackground, {kDiscLeft - 2, kDiscTop - 2, 36, 36, 0}, {kC, kD + 2, 38, 38, kKovanSampleErrorColour}}},
      {"the full picture", 4, 0, {kBackground, {kC - 2, kD - 2, 45, 45, kKovanSampleFullIconColour}}},
      {"no prompt draws nothing", 0, 0, {}},
      {"an expired prompt draws nothing", 5, 0, {}},
  };
  for (const Case& c : cases) {
    DrawPrompt(c.prompt, c.milliseconds);
    ExpectFills(c.fills, c.label);
  }
}

TEST_F(BH_SaveIconScreenTest, WithoutItsTexturesTheIconIsNotDrawn) {
  Kovan_Texture_Shutdown();
  Kovan_Texture_Init();
  BH_Storage_LoadIcons();
  DrawPrompt(1, 0);
  ExpectFills({}, "no textures");
}

}  // namespace
