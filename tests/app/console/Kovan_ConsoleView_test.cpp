#include "engine/app/console/Kovan_ConsoleCanvas.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "tests/app/console/Kovan_ConsoleTestSupport.h"

#include <gmock/gmock.h>

#include <algorithm>

using ::testing::ElementsAre;

namespace {

// A canvas with fixed metrics (every character 8 pixels wide at scale 1, lines 16
// pixels high) that records what is drawn.
class RecordingCanvas : public Kovan_ConsoleCanvas {
 public:
  struct Text {
    std::string text;
    float x;
    float y;
    uint32_t argb;
    uint32_t flags;
  };

  float ScreenWidth() const override { return screenWidth; }
  float ScreenHeight() const override { return screenHeight; }
  // Fonts 0 and 1 exist; the font test relies on -1 and 7 being refused.
  bool FontExists(int32_t font) const override { return font >= 0 && font < 2; }
  int32_t FindFont(const char* name) const override { return std::string(name) == "Big" ? 1 : -1; }
  void SelectFont(int32_t font) override { selectedFont = font; }
  float LineHeight(int32_t) const override { return 16.0f; }
  float TextWidth(int32_t, const char16_t*, int32_t count, float scale) const override {
    // Width depends on the count alone, so expected positions can be worked out by hand: 5
    // characters at scale 0.75 take 30 pixels.
    return 8.0f * scale * count;
  }
  int32_t FindLineBreak(int32_t, const char16_t* text, float width, float scale) const override {
    // The cast rounds down, so a character that fits only in part goes to the next line.
    const int32_t fits = static_cast<int32_t>(width / (8.0f * scale));
    int32_t length = 0;
    while (text[length] != 0) ++length;
    // -1 means that the rest of the text fits on one line; otherwise the result is the number of
    // characters to keep on this one.
    return length > fits ? fits : -1;
  }
  void DrawText(const char16_t* text, float x, float y, uint32_t argb, uint32_t flags, float) override {
    // Narrow copies the characters, so a record stays valid after the caller's buffer changes. The
    // scale is not stored; tests see its effect through the positions.
    texts.push_back({Narrow(text), x, y, argb, flags});
  }
  int32_t RegisterTexture(const char* name, bool* outIsNew) override {
    registeredTexture = name;
    *outIsNew = true;
    // An arbitrary handle that the drawing test expects to find again in quadTexture.
    return 5;
  }
  void LoadPendingTextures() override { ++loads; }
  void DrawQuad(uint32_t argb, int32_t texture, const Kovan_ConsoleRect& rect,
                const Kovan_ConsoleRect& textureRect) override {
    quadColour = argb;
    quadTexture = texture;
    quadRect = rect;
    quadTextureRect = textureRect;
    ++quads;
  }
  void FlushBatches() override { ++flushes; }

  float screenWidth = 640.0f;
  float screenHeight = 480.0f;
  // -1 is no valid font here, so a test can tell "never selected" from font 0.
  int32_t selectedFont = -1;
  std::vector<Text> texts;
  std::string registeredTexture;
  int loads = 0;
  int quads = 0;
  int flushes = 0;
  // The quad fields keep the latest quad, while quads counts them all.
  uint32_t quadColour = 0;
  int32_t quadTexture = 0;
  Kovan_ConsoleRect quadRect = {};
  Kovan_ConsoleRect quadTextureRect = {};
};

// Lets the captureless createView lambda reach the canvas of the running test.
RecordingCanvas* g_canvas = nullptr;

class ConsoleViewTest : public ConsoleTest {
 protected:
  // Replaces the base SetUp instead of extending it, because createView must be set after
  // ResetHooks and before Init. CapturePrinted is not installed here. The inherited TearDown shuts
  // the console down while the canvas member still exists.
  void SetUp() override {
    g_canvas = &canvas;
    Kovan_Console_Shutdown();
    Kovan_Console_ResetHooks();
    Kovan_Console_Hooks().createView = []() -> Kovan_ConsoleView* {
      return new Kovan_ConsoleViewTop(g_canvas);
    };
    Kovan_Console_Init();
  }

  // The cast is valid because createView above returns a Kovan_ConsoleViewTop.
  Kovan_ConsoleViewTop& View() { return *static_cast<Kovan_ConsoleViewTop*>(Kovan_Console_GetView()); }

  // Height after each of `frames` frames of `step` seconds.
  std::vector<float> Slide(int frames, float step) {
    std::vector<float> heights;
    for (int i = 0; i < frames; ++i) {
      View().Update(step);
      heights.push_back(View().GetHeight());
    }
    return heights;
  }

  RecordingCanvas canvas;
};

TEST_F(ConsoleViewTest, OpeningSlidesAt800PixelsPerSecond) {
  EXPECT_FALSE(Kovan_Console_IsOpen());
  Kovan_Console_Open();
  EXPECT_EQ(View().GetTargetHeight(), 400.0f);
  // Each step adds 800 x 0.2 = 160 pixels; the third would reach 480 and stops at the target of
  // 400.
  EXPECT_THAT(Slide(3, 0.2f), ElementsAre(160.0f, 320.0f, 400.0f));
  Kovan_Console_Close(false, false);
  EXPECT_THAT(Slide(2, 0.25f), ElementsAre(200.0f, 0.0f));
}

TEST_F(ConsoleViewTest, AShortScreenLimitsTheHeight) {
  canvas.screenHeight = 300.0f;
  Kovan_Console_Open();
  // The second step would reach 400 pixels, but the screen ends at 300.
  EXPECT_THAT(Slide(2, 0.25f), ElementsAre(200.0f, 300.0f));
  Kovan_Console_Close(true, true);
  EXPECT_EQ(View().GetHeight(), 0.0f) << "closing at once";
}

TEST_F(ConsoleViewTest, CaretBlinksWhileShown) {
  Kovan_Console_Open();
  std::vector<bool> on;
  for (int i = 0; i < 6; ++i) {
    View().Update(0.25f);
    // Samples fall at 0.25, 0.5, 0.75 s and so on. 0.75 is the first one past 0.65, and 1.0
    // already lies beyond 0.85, where the caret goes off.
    on.push_back(View().IsCaretOn());
  }
  // Off for 0.65 s, on for 0.2 s, then off again.
  EXPECT_THAT(on, ElementsAre(false, false, true, false, false, false));
}

TEST_F(ConsoleViewTest, DrawsBackgroundInputCaretAndNewestLines) {
  Kovan_Console_SetOutputRedirect(nullptr);
  for (int i = 0; i < 3; ++i) Kovan_Console_Printf(u"out %d", i);
  Kovan_Console_SetInput(u"abc");
  Kovan_Console_Open();
  View().Update(0.1f);  // 80 pixels
  // 80 + 480 pixels are cut to 400, and the total of 0.7 s falls inside the caret's on-time of
  // 0.65 to 0.85 s. Other steps could leave no caret to draw.
  View().Update(0.6f);  // caret on, full height
  ASSERT_TRUE(View().IsCaretOn());
  Kovan_Console_Draw();

  EXPECT_EQ(canvas.registeredTexture, "\\console\\consbk.dds");
  EXPECT_EQ(canvas.loads, 1);
  EXPECT_EQ(canvas.quadColour, 0xC0FFFFFFu);
  EXPECT_EQ(canvas.quadTexture, 5);
  EXPECT_EQ(canvas.quadRect.width, 640.0f);
  EXPECT_EQ(canvas.quadRect.height, 400.0f);
  // The quad shows the lower 400/480 of the texture, so the picture's bottom edge stays at the
  // console's bottom edge while it slides.
  EXPECT_FLOAT_EQ(canvas.quadTextureRect.y, 1.0f - 400.0f / 480.0f);
  EXPECT_FLOAT_EQ(canvas.quadTextureRect.height, 400.0f / 480.0f);

  // Input line, caret and three output lines, in drawing order.
  ASSERT_EQ(canvas.texts.size(), 5u);
  const float line = 16.0f * 0.75f;
  const float x = 3.25f * 8.0f * 0.75f;
  EXPECT_EQ(canvas.texts[0].text, "> abc");
  EXPECT_EQ(canvas.texts[0].flags, 0x1002u);
  EXPECT_FLOAT_EQ(canvas.texts[0].x, x);
  EXPECT_FLOAT_EQ(canvas.texts[0].y, 400.0f - (line + 2.0f));
  EXPECT_EQ(canvas.texts[1].text, "|");
  EXPECT_EQ(canvas.texts[1].argb, 0xFFEF2222u);
  // The caret stands after the five characters of "> abc", prompt included: 19.5 + 30 = 49.5.
  EXPECT_FLOAT_EQ(canvas.texts[1].x, x + 8.0f * 0.75f * 5);
  std::vector<std::string> lines;
  for (size_t i = 2; i < canvas.texts.size(); ++i) lines.push_back(canvas.texts[i].text);
  EXPECT_THAT(lines, ElementsAre("out 2", "out 1", "out 0"));
  // Output starts two line heights above the input, 386 - 24 = 362, and runs upwards from the
  // newest line.
  EXPECT_FLOAT_EQ(canvas.texts[2].y, canvas.texts[0].y - 2.0f * line);
}

TEST_F(ConsoleViewTest, ScrollStepsTenLinesAndStopsAtTheNewest) {
  Kovan_Console_SetOutputRedirect(nullptr);
  for (int i = 0; i < 40; ++i) Kovan_Console_AppendLine(u"x");
  View().SetScroll(0);
  Kovan_Console_HandleKey(kKovanKeyPageDown);
  EXPECT_EQ(View().GetScroll(), 10);
  Kovan_Console_HandleKey(kKovanKeyPageDown);
  Kovan_Console_HandleKey(kKovanKeyPageDown);
  // The third key press would give 30; scrolling ends where the last 14 of the 40 lines are shown.
  EXPECT_EQ(View().GetScroll(), 26) << "40 lines - 14 shown";
  Kovan_Console_HandleKey(kKovanKeyPageUp);
  EXPECT_EQ(View().GetScroll(), 16);
}

TEST_F(ConsoleViewTest, LongTextWrapsWhereTheViewSays) {
  Kovan_Console_SetOutputRedirect(nullptr);
  // Changed after Init, so the view has to ask the canvas for the width when text is appended.
  canvas.screenWidth = 123.0f;  // (123 - 2 x 3.25 x 6) / 6 = 14 characters a line
  Kovan_Console_AppendLine(u"abcdefghijklmnopqrstuvwxyz");
  char16_t* const* lines = nullptr;
  int32_t lineCount = 0;
  Kovan_Console_GetOutput(&lines, nullptr, &lineCount, nullptr);
  ASSERT_EQ(lineCount, 2);
  EXPECT_EQ(Narrow(lines[0]), "abcdefghijklmn");
  EXPECT_EQ(Narrow(lines[1]), "opqrstuvwxyz");
}

TEST_F(ConsoleViewTest, FontChoiceFallsBackToTheDefault) {
  EXPECT_FALSE(Kovan_Console_SetFont(-1));
  EXPECT_FALSE(Kovan_Console_SetFont(7));
  Kovan_Console_SetFontName("Big");
  Kovan_Console_Open();
  View().Update(1.0f);
  Kovan_Console_Draw();
  EXPECT_EQ(canvas.selectedFont, 1);
  Kovan_Console_SetFontName("Unknown");
  Kovan_Console_Draw();
  // The unknown name yields -1 from FindFont, and drawing then selects font 0 instead of keeping
  // "Big".
  EXPECT_EQ(canvas.selectedFont, 0);
  EXPECT_TRUE(Kovan_Console_SetFont(1));
}

TEST_F(ConsoleViewTest, NotificationsShowLinesWhileClosed) {
  Kovan_Console_AddNotification(1.0f);
  Kovan_Console_AddNotification(0.5f);
  Kovan_Console_AddNotification(0.0f);
  // The notification with no time to live is not counted.
  EXPECT_EQ(Kovan_Console_GetNotificationCount(), 2);
  // Two lines of 12 pixels plus 2 make 26, with the console itself still closed.
  EXPECT_FLOAT_EQ(View().GetTargetHeight(), 16.0f * 0.75f * 2 + 2.0f);
  EXPECT_FALSE(View().ShowsInput());
  Kovan_Console_UpdateNotifications(0.6f);
  // After 0.6 s the 0.5 s notification is gone and the other has 0.4 s left.
  EXPECT_EQ(Kovan_Console_GetNotificationCount(), 1);
  Kovan_Console_UpdateNotifications(0.6f);
  EXPECT_EQ(Kovan_Console_GetNotificationCount(), 0);
  EXPECT_EQ(View().GetTargetHeight(), 0.0f);
}

TEST_F(ConsoleViewTest, UpdateOpensOnTheKeyAndTypesWhileOpen) {
  // Static because captureless lambdas cannot reach locals; the values are set again below so that
  // a repeated run starts the same way.
  static bool toggle = false;
  static int pushes = 0;
  static int pops = 0;
  toggle = true;
  pushes = pops = 0;
  Kovan_ConsoleHooks& hooks = Kovan_Console_Hooks();
  hooks.toggleRequested = [] { return toggle; };
  hooks.pushInputMap = [] { ++pushes; };
  hooks.popInputMap = [] { ++pops; };
  hooks.readFrameKeys = [](int32_t* codes, int32_t capacity) {
    const int32_t typed[] = {'h', 'i', kKovanKeyLeft, 'x'};
    const int32_t count = std::min<int32_t>(4, capacity);
    std::copy_n(typed, count, codes);
    return count;
  };
  // This update opens the console but types nothing. Had it read the keys as well, the text after
  // the next update would be longer than "hxi".
  Kovan_Console_Update();
  EXPECT_TRUE(Kovan_Console_IsOpen());
  EXPECT_EQ(pushes, 1);
  toggle = false;
  Kovan_Console_Update();
  const char16_t* input = nullptr;
  Kovan_Console_GetInput(&input, nullptr);
  // Left moves the cursor between 'h' and 'i', so 'x' lands there.
  EXPECT_EQ(Narrow(input), "hxi");
  toggle = true;
  Kovan_Console_Update();
  EXPECT_FALSE(Kovan_Console_IsOpen()) << "the key closes it again";
  EXPECT_EQ(pops, 1);
  Kovan_Console_SetEnabled(false);
  // The toggle is still requested here, so being disabled is what keeps the console shut.
  Kovan_Console_Update();
  EXPECT_FALSE(Kovan_Console_IsOpen()) << "a disabled console does not open";
}

}  // namespace
