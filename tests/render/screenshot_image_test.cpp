// A frame the rasteriser drew (a clear, shaded, turned and translucent screen quads,
// screen lines, text in the debug font) saved as screenshot 42, opened with stb's image reader and compared
// pixel for pixel with the reviewed reference image stored as PNG (read with libpng).
// With KOVAN_WRITE_REFERENCE_IMAGES set the case writes the reference image from this
// run instead (to be reviewed before it is committed).

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Kovan_DebugFont.h"
#include "engine/render/Kovan_DebugText.h"
#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_Screenshot.h"
#include "engine/render/Kovan_RenderDebugDraw.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "tests/render/font_fixture.h"
#include "tests/render/png_image.h"

namespace {

// Draws one fixed frame, saves it through the screenshot writer and checks the file twice: against
// the back buffer, then against a stored PNG. The fixture points XDG_DATA_HOME at a temporary
// folder so that the save lands there, and puts the variable back afterwards. The debug font is
// built and loaded by the test itself, after the device is created and before the frame is drawn.
// In reference-writing mode the second check is replaced by writing the PNG.
constexpr uint32_t kWidth = 64, kHeight = 48;
const std::string kReference = std::string(KOVAN_RENDER_IMAGES) + "/screenshot_frame.png";

bool ReadWithStb(const std::string& path, PngImage* image) {
  int width = 0, height = 0, channels = 0;
  // The last argument asks for three channels whatever the file holds, so the copy below can count
  // on three bytes a pixel. Rows come top first, which matches PixelAt.
  stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  if (pixels == nullptr) return false;
  image->width = static_cast<uint32_t>(width);
  image->height = static_cast<uint32_t>(height);
  // The pixels are copied because the buffer belongs to stb and is freed on the next line.
  image->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}

class ScreenshotImageTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    // mkdtemp replaces the X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char pattern[] = "/tmp/kovan_screenshot_image_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sDocuments = pattern;
    const char* previous = getenv("XDG_DATA_HOME");
    // An unset variable differs from an empty one, so its presence is remembered apart from its
    // value. The value is copied because setenv may invalidate the pointer.
    m_bHadDataHome = previous != nullptr;
    if (m_bHadDataHome) m_sPreviousDataHome = previous;
    setenv("XDG_DATA_HOME", m_sDocuments.c_str(), 1);
    Kovan_PC_DebugLines_InstallServices();
    CreateDevice(kWidth, kHeight);
    LoadDebugFont();
  }
  void TearDown() override {
    if (m_bHadDataHome) {
      setenv("XDG_DATA_HOME", m_sPreviousDataHome.c_str(), 1);
    } else {
      unsetenv("XDG_DATA_HOME");
    }
    std::error_code ignored;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(m_sDocuments, ignored);
    Kovan_Font_Shutdown();
    FontFixture::TearDown();
  }

  // The tools font the debug text prints in, from the font builder.
  void LoadDebugFont() {
    const Kovan_FontBuild debugFont = Kovan_FontBuilder_Build(Kovan_FontBuilder_DebugFontDesign());
    for (const auto& [path, bytes] : Kovan_FontBuilder_PageFiles(debugFont)) {
      std::string relative = path;
      // The builder names its pages with backslashes, which are ordinary characters in a POSIX
      // file name and would not lead into the folders.
      for (char& ch : relative)
        if (ch == '\\') ch = '/';
      WriteFile(relative, bytes);
    }
    Kovan_ChunkWriter chunks;
    Kovan_FontBuilder_AddChunks(chunks, debugFont);
    WriteFile("Fonts/Tools/ToolsFont.kvr", chunks.FinishContainer());
    Kovan_Font_Init();
    Kovan_DebugText_LoadFont();
    Kovan_Texture_LoadPending();
    ASSERT_GE(Kovan_DebugText_GetFont(), 0);
  }

  static void DrawFrame() {
    Kovan_PC_BeginFrame();
    Kovan_PC_GetD3DDevice()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF204060, 1.0f, 0);
    Kovan_Render_ScreenQuad shaded;
    shaded.SetRect(4, 4, 24, 16);
    shaded.perCornerColour = true;
    const uint32_t corners[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    for (int i = 0; i < 4; ++i) shaded.corners[i].colour = corners[i];
    Kovan_PC_DrawScreenQuad(shaded);
    Kovan_Render_ScreenQuad turned;
    turned.SetRotatedRect(44, 30, 20, 10, 0.5f);
    turned.corners[0].colour = 0xFFFFC000;
    Kovan_PC_DrawScreenQuad(turned);
    // This quad comes after the other two because it overlaps both and its half alpha has to blend
    // over them. Drawn earlier, it would be covered and the image would change.
    Kovan_Render_ScreenQuad glass;
    glass.SetRect(16, 12, 24, 20);
    glass.corners[0].colour = 0x80FFFFFF;
    glass.blendPreset = 1;
    Kovan_PC_DrawScreenQuad(glass);
    Kovan_Render_DrawScreenLineXY(2, 44, 60, 44, 0xFF00FF00);
    Kovan_Render_DrawScreenLineXY(60, 2, 34, 40, 0xFFFF00FF);
    Kovan_DebugText_Print(0.5f, 2.0f, 0xFFFFFFFF, kKovanDebugTextFont, "Kovan");
    // Without the flush, batched draws could be absent from the back buffer when it is saved.
    Kovan_PC_FlushBatches();
  }

  std::string m_sDocuments;
  std::string m_sPreviousDataHome;
  bool m_bHadDataHome = false;
};

TEST_F(ScreenshotImageTest, TheSavedFrameEqualsTheReviewedReference) {
  DrawFrame();
  ASSERT_TRUE(Kovan_PC_SaveScreenshot(42));
  PngImage saved;
  ASSERT_TRUE(ReadWithStb(m_sDocuments + "/Screenshots/Kovan0042.bmp", &saved));
  // The loops below index the saved pixels with the fixed size, so a file of another size must
  // stop the test here.
  ASSERT_EQ(saved.width, kWidth);
  ASSERT_EQ(saved.height, kHeight);
  // The file holds the back buffer.
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint8_t* p = &saved.rgb[(y * kWidth + x) * 3];
      ASSERT_EQ((uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2], PixelAt(x, y)) << x << "," << y;
    }
  // This comes after the comparison with the back buffer, so a new reference is written only from
  // a file that matched the screen.
  if (getenv("KOVAN_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(PngImage_Write(kReference, saved));
    GTEST_SKIP() << "wrote " << kReference << ": review it before committing";
  }
  PngImage reference;
  ASSERT_TRUE(PngImage_Read(kReference, &reference)) << kReference;
  ASSERT_EQ(reference.width, kWidth);
  ASSERT_EQ(reference.height, kHeight);
  uint32_t mismatched = 0;
  for (size_t i = 0; i < saved.rgb.size(); i += 3) {
    if (saved.rgb[i] == reference.rgb[i] && saved.rgb[i + 1] == reference.rgb[i + 1] &&
        saved.rgb[i + 2] == reference.rgb[i + 2])
      continue;
    // The first five differing pixels are named and the rest only counted. Byte index 591 is pixel
    // 197, which is x 5, y 3 at a width of 64.
    if (++mismatched <= 5) ADD_FAILURE() << "pixel " << (i / 3) % kWidth << "," << (i / 3) / kWidth << " differs";
  }
  EXPECT_EQ(mismatched, 0u);
}

}  // namespace
