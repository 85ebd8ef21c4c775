// The render frame: switches and their console variables, the frame counter, viewport
// modes, the border test and the debug text grid, over the full start-up path
// (Kovan_Render_Init creates the device).

#include <cmath>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/render/Kovan_DebugText.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_PC_BlobShadow.h"
#include "engine/render/Kovan_PC_QuadBatch.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tests/render/texture_fixture.h"
#include "tools/fonts/Kovan_FontBuilder.h"
#include "tools/textures/Kovan_ToolImages.h"

namespace {

// The cases below lean on this size: 32 by 18 is exactly half of it in both directions, and 64 to
// 36 is the 16:9 shape that the viewport scales are worked out from.
constexpr uint32_t kWidth = 64, kHeight = 36;  // 16:9

class RenderFrameTest : public TextureFixture {
 protected:
  // The frame size goes into the graphics options before Kovan_Render_Init, because that call
  // creates the device and its back buffer. The console is started earlier still, so it is there
  // for the switches' variables that the first case looks up.
  void SetUp() override {
    TextureFixture::SetUp();
    Kovan_Console_Init();
    Kovan_RenderCamera_ResetViews();
    // The switches outlive a single case. The border test turns m_bTestBorders on and leaves it
    // so, and this assignment puts the defaults back before the next start-up.
    Kovan_Render_GetSwitches() = {};
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    Kovan_Render_Init();
    Kovan_PC_InstallTextureServices();
    Kovan_RenderCamera_Reset();
  }
  // Takes things down roughly in reverse: debug text and device go while the console still exists,
  // and the base fixture goes last.
  void TearDown() override {
    Kovan_DebugText_Forget();
    Kovan_Render_ShutdownDevice();
    Kovan_Console_Shutdown();
    Kovan_RenderCamera_ResetViews();
    TextureFixture::TearDown();
  }
  // Adds up the vertices waiting in the batches, four for each queued quad. A flushed batch counts
  // as zero, so the result covers just what was queued since the last flush.
  static uint32_t QueuedVertices() {
    uint32_t count = 0;
    Kovan_PC_QuadBatch* batches = Kovan_PC_GetQuadBatches(&count);
    uint32_t vertices = 0;
    for (uint32_t i = 0; i < count; ++i) vertices += batches[i].m_uVertexCount;
    return vertices;
  }
  // Returns a copy, so a value taken before a mode change keeps the old numbers.
  static Kovan_RenderViewport Viewport() { return Kovan_RenderCamera_GetCurrent()->m_xViewport; }
};

// Valid switch indices run from 0 to 19. Index 20 is the first one past them, and its name comes
// back as null.
TEST_F(RenderFrameTest, TwentyNamedSwitchesAreOnAndTheRestOff) {
  for (int32_t i = 0; i < 20; ++i) {
    EXPECT_TRUE(Kovan_Render_IsSwitchOn(i)) << i;
    EXPECT_NE(Kovan_Console_FindVar(Kovan_Render_GetSwitchName(i)), nullptr) << i;
  }
  EXPECT_FALSE(Kovan_Render_IsSwitchOn(kKovanRenderSwitchCutscene));
  EXPECT_FALSE(Kovan_Render_GetSwitches().m_bWireframe);
  EXPECT_FALSE(Kovan_Render_GetSwitches().m_bTestBorders);
  EXPECT_NE(Kovan_Console_FindVar(u"Render.Wireframe"), nullptr);
  EXPECT_NE(Kovan_Console_FindVar(u"Render.Test.Borders"), nullptr);
  EXPECT_EQ(Kovan_Render_GetSwitchName(20), nullptr);
}

TEST_F(RenderFrameTest, TheFrameCounterSurvivesBeginFrameAndCountsPresents) {
  // The counter is never zeroed, so it counts on from wherever earlier frames left it.
  const uint32_t start = Kovan_Render_GetFrameStats().m_uFrameCounter;
  for (int frame = 0; frame < 3; ++frame) {
    Kovan_Render_BeginFrame();
    EXPECT_TRUE(Kovan_Render_IsSceneCaptureSelected());
    // A marker for triangles counted during a frame. It has to be gone once the next frame has
    // begun, while the frame counter in the same stats block must survive.
    Kovan_Render_GetFrameStats().m_auTriangles[4] = 99;
    Kovan_Render_EndFrame();
  }
  Kovan_Render_BeginFrame();
  EXPECT_EQ(Kovan_Render_GetFrameStats().m_auTriangles[4], 0u);
  // Three frames have ended and a fourth is open, so the counter stands at start + 3: it moves
  // when a frame ends, not when one begins.
  EXPECT_EQ(Kovan_Render_GetFrameStats().m_uFrameCounter, start + 3);
  EXPECT_EQ(Device()->FrameCount(), 3u);
  Kovan_Render_EndFrame();
  // The device is new for this case and counts from zero, while the render counter carries on from
  // earlier cases. Subtracting start makes the two comparable; both give 4 here.
  EXPECT_EQ(Device()->FrameCount(), Kovan_Render_GetFrameStats().m_uFrameCounter - start);
}

TEST_F(RenderFrameTest, ViewportModes) {
  // In mode 2 the width and height are a shape, in mode 1 a size in pixels, and mode 0 takes the
  // whole screen. For 235:100 the shape is wider than 16:9, so the height scale is 1.778 / 2.35 =
  // 0.757 and half of the remaining 0.243 becomes the top offset. For 4:3 the width scale is 1.333
  // / 1.778 = 0.75, which leaves 0.125 at each side.
  const struct {
    const char* name;
    int32_t mode, width, height;
    float scaleX, scaleY, offsetX, offsetY, aspect;
  } cases[] = {
      {"letterbox", 2, 235, 100, 1.0f, (16.0f / 9.0f) / 2.35f, 0.0f, (1.0f - (16.0f / 9.0f) / 2.35f) * 0.5f, 2.35f},
      {"pillarbox", 2, 4, 3, 0.75f, 1.0f, 0.125f, 0.0f, 4.0f / 3.0f},
      {"centred pixels", 1, 32, 18, 0.5f, 0.5f, 0.25f, 0.25f, 32.0f / 18.0f},
      {"pixels held to the screen", 1, 1000, 1000, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f * kWidth / kHeight},
      {"full screen", 0, 0, 0, 1.0f, 1.0f, 0.0f, 0.0f, 1.0f * kWidth / kHeight},
  };
  for (const auto& c : cases) {
    Kovan_Render_SetViewportMode(c.mode, c.width, c.height, 0);
    const Kovan_RenderViewport v = Viewport();
    EXPECT_FLOAT_EQ(v.m_fScaleX, c.scaleX) << c.name;
    EXPECT_FLOAT_EQ(v.m_fScaleY, c.scaleY) << c.name;
    EXPECT_FLOAT_EQ(v.m_fOffsetX, c.offsetX) << c.name;
    EXPECT_FLOAT_EQ(v.m_fOffsetY, c.offsetY) << c.name;
    EXPECT_FLOAT_EQ(Kovan_RenderCamera_GetAspectRatio(), c.aspect) << c.name;
  }
  // Sets a half-size viewport first. The loop above ended on full screen, where a refused call
  // could not be told from one that fell back to a scale of 1.
  Kovan_Render_SetViewportMode(1, 32, 18, 0);
  // Each pair is a mode and a width of zero. Both modes must turn it down and leave the earlier
  // 0.5 scale in place.
  for (const auto& refused : {std::pair{1, 0}, std::pair{2, 0}}) {
    Kovan_Render_SetViewportMode(refused.first, refused.second, 10, 0);
    EXPECT_FLOAT_EQ(Viewport().m_fScaleX, 0.5f);
  }
}

TEST_F(RenderFrameTest, TestBordersFillTheScreenAndRestoreTheViewportBeforePresent) {
  Kovan_Render_GetSwitches().m_bTestBorders = true;
  Kovan_Render_BeginFrame();
  // With the switch on, the picture shrinks to the middle half: 32 by 18 pixels starting at (16,
  // 9). The two screen corners read next lie outside it and so show the border colour.
  EXPECT_FLOAT_EQ(Viewport().m_fScaleX, 0.5f);
  EXPECT_FLOAT_EQ(Viewport().m_fOffsetX, 0.25f);
  EXPECT_EQ(PixelAt(0, 0), 0xff8000u);
  EXPECT_EQ(PixelAt(kWidth - 1, kHeight - 1), 0xff8000u);
  Kovan_Render_EndFrame();
  EXPECT_FLOAT_EQ(Viewport().m_fScaleX, 1.0f);
  EXPECT_FLOAT_EQ(Viewport().m_fOffsetX, 0.0f);
}

TEST_F(RenderFrameTest, DebugTextDrawsOneQuadPerCharacterFromTheFontCell) {
  Kovan_FontDesign patterns;  // the tools patterns, each as wide as a cell
  patterns.m_axPages = {Kovan_FontBuilder_Range(u' ', u'~', 10)};
  WriteFile("Graphics/tools/font.dds",
            Kovan_DdsWriter_Write(Kovan_DdsLayout::A8R8G8B8, {{Kovan_FontBuilder_ToolsGrid(patterns)}}));
  Kovan_DebugText_LoadToolsTexture();
  ASSERT_TRUE(Kovan_DebugText_IsToolsTextureLoaded());
  Kovan_Texture_LoadPending();
  Kovan_Render_BeginFrame();
  Kovan_DebugText_Print(1.0f, 2.0f, 0xFFFFFFFF, 0, "%s", "A");
  // Printing just queues the quad, so the vertices can be counted here; the pixels exist after the
  // flush further down.
  EXPECT_EQ(QueuedVertices(), 4u);
  // A reference to the quad that the text code fills for each character, so it holds the last one
  // printed. Cells are 10 by 14 pixels: cell (1, 2) starts at (10, 28), less the half-pixel shift.
  // Character 65 sits in column 1, row 4 of a grid of 16-pixel cells, and sampling starts one
  // pixel inside, at (17, 65).
  const Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  EXPECT_EQ(quad.corners[0].x, 9.5f);
  EXPECT_EQ(quad.corners[0].y, 27.5f);
  EXPECT_EQ(quad.corners[2].x, 19.5f);
  EXPECT_EQ(quad.corners[2].y, 41.5f);
  EXPECT_FLOAT_EQ(quad.corners[0].u, 17.0f / 256.0f);
  EXPECT_FLOAT_EQ(quad.corners[0].v, 65.0f / 256.0f);
  EXPECT_FLOAT_EQ(quad.corners[2].u, 27.0f / 256.0f);
  Kovan_PC_FlushBatches();
  for (uint32_t y = 0; y < 8; ++y)  // the rows above the bottom of the 36-pixel screen
    for (uint32_t x = 0; x < 10; ++x)
      ASSERT_EQ(PixelAt(10 + x, 28 + y), Kovan_FontBuilder_GlyphPixel(u'A', x, y) ? 0xFFFFFFu : 0u) << x << "," << y;

  Kovan_DebugText_Print(0.0f, 0.0f, 0xFFFFFFFF, 0, "A B");
  EXPECT_EQ(QueuedVertices(), 8u);  // the blank costs nothing
  // The shared quad now describes the B in column 2: 2 x 10 - 0.5 = 19.5. The blank queued no quad
  // but still moved the position on by one cell.
  EXPECT_EQ(quad.corners[0].x, 19.5f);
}

TEST_F(RenderFrameTest, DebugTextMeasures) {
  EXPECT_EQ(Kovan_DebugText_GetWidth("abc", 0), 3.0f);
  EXPECT_EQ(Kovan_DebugText_GetWidth(nullptr, 0), 0.0f);
  EXPECT_EQ(Kovan_DebugText_GetWidth("abcd", kKovanDebugTextFont), 4.0f);  // no debug font: the grid
  // The count is line breaks plus one, so the break at the end opens a third, empty line.
  EXPECT_EQ(Kovan_DebugText_CountLines("a\nb\n"), 3);
  EXPECT_EQ(Kovan_DebugText_CountLines(nullptr), 0);
  // Four digits plus the terminating zero: the length is the buffer size needed.
  EXPECT_EQ(Kovan_DebugText_FormattedLength("%d", 1234), 5);
  float x = 20, y = 28;
  Kovan_DebugText_PixelsToCells(&x, &y);
  EXPECT_FLOAT_EQ(x, 2.0f);
  EXPECT_FLOAT_EQ(y, 2.0f);
}

}  // namespace

namespace {

using BlobShadowTest = RenderFrameTest;

TEST_F(BlobShadowTest, OneMultiplyingFanUnderTheBoxWithDepthWritesBackOn) {
  WriteFile("Graphics/graphicnovel/shadow2.bmp", Kovan_BmpWriter_Write(Kovan_ToolImages_BlobShadow(), 24, true));
  Kovan_Render_BeginFrame();
  // The shadow multiplies what is already there, so the target must be white; over black it would
  // leave no trace.
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
  Kovan_RenderCamera_SetVerticalFov(1.0f, 1.0f);
  const float eye[3] = {0.0f, 10.0f, 0.0f};
  Kovan_RenderCamera_SetPosition(eye);
  Kovan_RenderCamera_SetOrientationEuler(1.5707964f, 0.0f, 0.0f);  // looking straight down
  Kovan_PC_ApplyCurrentView();
  // Emptied after the clear and the view set-up, so the single draw expected below can come from
  // the shadow alone.
  Kovan_Gfx_GetControl().drawLog.clear();
  const float box[6] = {-1, 1, 0, 2, -1, 1}, position[3] = {0, 0, 0};
  Kovan_PC_DrawBlobShadow(box, position, position);
  const auto draws = Kovan_Gfx_Records(Kovan_GfxRecordKind::Draw);
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(draws[0]->primitive, D3DPT_TRIANGLEFAN);
  EXPECT_EQ(draws[0]->primitiveCount, 2u);
  EXPECT_EQ(draws[0]->fvf, kKovanBlobShadowFVF);
  EXPECT_EQ(draws[0]->zWrite, 0u);
  EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, 2);
  EXPECT_TRUE(Kovan_PC_GetRenderStates().m_bDepthWrite);
  // The middle of the screen lies over the shadow's darkest texels: white times
  // (1 - texel x 0x60/255); the corners lie outside the fan.
  IDirect3DSurface9* level = LevelOf(Kovan_PC_GetBlobShadowTexture(), 0, 0);
  ASSERT_NE(level, nullptr);
  const uint32_t texel = TexelOf(level, 32, 32) & 0xFF;
  // Adding 127 before dividing by 255 rounds to the nearest whole number. A texel of 255 gives 96,
  // which would darken white to 159; the check allows 2 either way for rounding along the drawing
  // path.
  const uint32_t source = (texel * 0x60 + 127) / 255;
  const uint32_t centre = PixelAt(kWidth / 2, kHeight / 2) & 0xFF;
  EXPECT_NEAR(static_cast<int>(centre), static_cast<int>(255 - source), 2);
  EXPECT_EQ(PixelAt(0, 0), 0xFFFFFFu);
  Kovan_PC_ForgetBlobShadowTexture();
}

// The first material fills entries 0 and 2, and stages 1 and 3 repeat them: 4, 4, 6, 6. The second
// has its own values in entries 1 and 3, so the four stages take 1, 2, 3, 5 unchanged.
TEST_F(BlobShadowTest, MaterialTexturesRepeatTheFirstUnlessDualPass) {
  Kovan_Material_Init();
  const int32_t single = Kovan_Material_Create();
  Kovan_Material_Get(single)->m_aiTextures[0] = 4;
  Kovan_Material_Get(single)->m_aiTextures[2] = 6;
  const int32_t dual = Kovan_Material_Create();
  const int32_t words[6] = {1, 2, 3, 5, -1, -1};
  std::copy(words, words + 6, Kovan_Material_Get(dual)->m_aiTextures);
  Kovan_PC_Effect* effect = Kovan_PC_Effect_GetShared();
  ASSERT_NE(effect, nullptr);
  // Points into the live state cache, so each comparison below reads what the latest
  // SetMaterialTextures call left there.
  const int32_t* stages = Kovan_PC_GetRenderStates().m_aiTextureSlot;
  effect->SetMaterialTextures(single);
  EXPECT_EQ(std::vector<int32_t>(stages, stages + 4), (std::vector<int32_t>{4, 4, 6, 6}));
  effect->SetMaterialTextures(dual);
  EXPECT_EQ(std::vector<int32_t>(stages, stages + 4), (std::vector<int32_t>{1, 2, 3, 5}));
  Kovan_Material_Shutdown();
}

}  // namespace

namespace {

// Kept at namespace scope because the callback is a lambda without captures. The case zeroes it
// first, so a repeated run starts clean.
int g_iResized = 0;

TEST_F(RenderFrameTest, DisplayModeChangesTheBackBufferAndTellsTheGui) {
  g_iResized = 0;
  Kovan_Render_NeighbourFunctions neighbours;
  neighbours.onGuiScreenResized = [] { ++g_iResized; };
  Kovan_Render_SetNeighbourFunctions(neighbours);
  EXPECT_TRUE(Kovan_Render_SetDisplayMode(48, 27, 0));
  EXPECT_EQ(Kovan_PC_GetBackBufferWidth(), 48);
  EXPECT_EQ(Kovan_PC_GetBackBufferHeight(), 27);
  EXPECT_EQ(g_iResized, 1);
  // Puts the default functions back, so that later cases do not call this case's counter.
  Kovan_Render_SetNeighbourFunctions({});
}

}  // namespace
