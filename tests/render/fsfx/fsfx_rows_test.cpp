// The full-screen passes drawn a row at a time on the band threads against the one-pixel
// reference path: over seeded pictures, scene depths and settings, two frames of the bloom
// (the second fading the first in), the depth of field (its near-field blur made with
// the bloom's routine), the blur and the depth-limited blur (their four-tap routine) and the
// colour passes (brightness and contrast, gamma, colourise), the double vision, the fish eye
// and the colour map (through a seeded map) write the very pixels the reference writes.

#include <cstring>
#include <memory>
#include <random>
#include <utility>
#include <vector>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "tests/render/fsfx/fsfx_picture_fixture.h"

namespace {

// The slot the colour map element is given in SeededSettings and the one slot the lookup installed
// in SetUp answers, so the two must agree.
constexpr int32_t kSeededMapSlot = 3;
constexpr UINT kSeededMapSize = 16;
// Kept at file scope because the getLoadedTexture lambda captures nothing. The fixture owns one
// reference from CreateTexture in SetUp until TearDown releases it.
IDirect3DTexture9* g_pxSeededMap = nullptr;

class FsfxRowsTest : public FsfxPictureFixture, public ::testing::WithParamInterface<uint32_t> {
 protected:
  // Depths and map texels come from one generator seeded with the test parameter, drawn in a fixed
  // order, so a failing seed can be run again with the same scene. Adding a draw in the middle
  // changes everything drawn after it.
  void SetUp() override {
    FsfxPictureFixture::SetUp();
    Kovan_PC_Effect_CreateAll();
    IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
    ASSERT_NE(depth, nullptr);
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    std::mt19937 random(GetParam());
    std::uniform_real_distribution<float> distance(camera.m_fNearPlane, 80.0f);
    const float nearPlane = camera.m_fNearPlane, farPlane = camera.m_fFarPlane;
    for (float& z : depth->Level(0, 0)->Depth()) {
      const float d = distance(random);
      // The inverse of distance = n * f / (f - z * (f - n)), so the near plane stores 0 and the
      // far plane would store 1. With planes at 1 and 101, a distance of 2 gives 101 * 1 / (2 *
      // 100) = 0.505.
      z = farPlane * (d - nearPlane) / (d * (farPlane - nearPlane));
    }
    ASSERT_EQ(Device()->CreateTexture(kSeededMapSize, kSeededMapSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                      &g_pxSeededMap, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(g_pxSeededMap->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT y = 0; y < kSeededMapSize; ++y)
      for (UINT x = 0; x < kSeededMapSize; ++x) {
        // The low 24 bits are random and alpha is fixed at 255, so the map varies in colour alone.
        const uint32_t texel = 0xFF000000u | (static_cast<uint32_t>(random()) & 0xFFFFFFu);
        // Rows are stepped by the locked pitch, which may be larger than the 64 bytes that 16
        // texels take.
        uint8_t* row = static_cast<uint8_t*>(locked.pBits) + y * static_cast<UINT>(locked.Pitch);
        std::memcpy(row + x * 4, &texel, 4);
      }
    g_pxSeededMap->UnlockRect(0);
    Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
      return slot == kSeededMapSlot ? g_pxSeededMap : nullptr;
    };
  }
  // Runs even when an assertion in SetUp failed, hence the null test. The map goes before the base
  // class takes the device fixture down, and the control is reset last because the test leaves its
  // output path and thread count changed.
  void TearDown() override {
    if (g_pxSeededMap != nullptr) g_pxSeededMap->Release();
    g_pxSeededMap = nullptr;
    FsfxPictureFixture::TearDown();
    Kovan_Gfx_ResetControl();
  }
  // A seeded noise with smooth bright patches, so that the threshold passes some of it.
  uint32_t Picture(uint32_t x, uint32_t y) const override {
    // An integer hash of position and seed; unsigned overflow wraps, so the value is well defined.
    // The picture depends on nothing else, which lets PaintPicture restore the same pixels before
    // each pass.
    uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (GetParam() * 83492791u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Cells of 12 x 10 pixels, one in three bright along a row. With seed 3 the cell at x = 0..11,
    // y = 0..9 is bright and the next two to its right are dark.
    const uint32_t patch = ((x / 12 + y / 10 + GetParam()) % 3 == 0) ? 0xC0u : 0u;
    // Six hash bits give 0..63, so dark cells hold 0..63 and bright ones 192..255. The bloom
    // thresholds, drawn from 0 to 0.9 (about 230 of 255), therefore fall below, between or inside
    // these ranges.
    auto channel = [&](int shift) { return std::min(0xFFu, patch + ((h >> shift) & 0x3Fu)); };
    return 0xFF000000u | channel(0) << 16 | channel(8) << 8 | channel(16);
  }
  // Copies the pixels out row by row, so pixel (x, y) is at y * 64 + x and the copy outlives the
  // next PaintPicture.
  static std::vector<uint32_t> BackBuffer() {
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(PixelAt(x, y));
    return pixels;
  }
};

struct Settings {
  Kovan_Fsfx_Element_Bloom bloom;
  Kovan_Fsfx_Element_DepthOfField depthOfField;
  Kovan_Fsfx_Element_Blur blur;
  Kovan_Fsfx_Element_DepthBlur depthBlur;
  Kovan_Fsfx_Element_BrightnessContrast brightnessContrast;
  Kovan_Fsfx_Element_Gamma gamma;
  Kovan_Fsfx_Element_Colourise colourise;
  Kovan_Fsfx_Element_DoubleVision doubleVision;
  Kovan_Fsfx_Element_FishEye fishEye;
  Kovan_Fsfx_Element_ColourMap colourMap;
  float weight = 1.0f;
};

// The order of the draws is part of the result: each call to between advances the generator, so
// moving or inserting one gives other settings for the same seed. Switches and counts come from
// remainders of the seed instead, which spreads them evenly over the suite.
Settings SeededSettings(uint32_t seed) {
  std::mt19937 random(seed);
  auto between = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
  Settings s;
  Kovan_Fsfx_Element_Bloom& b = s.bloom;
  for (float& threshold : b.m_afThreshold) threshold = between(0.0f, 0.9f);
  for (float& output : b.m_afOutput) output = between(0.0f, 1.5f);
  b.m_fBlurWidth = between(0.0f, 10.0f);
  b.m_fSaturation = between(0.0f, 1.5f);
  b.m_bAccumulate = seed % 2 == 0;
  b.m_fAccumulationFade = between(0.0f, 1.0f);
  // Seeds 4, 8 and 12 give no blur iterations at all, which covers the bloom without its blur.
  b.m_iIterations = static_cast<int32_t>(seed % 4);
  b.m_bReplace = seed % 5 == 0;
  b.m_fInputScale = between(0.2f, 3.0f);
  Kovan_Fsfx_Element_DepthOfField& d = s.depthOfField;
  d.m_fBlurWidth = between(0.0f, 6.0f);
  d.m_iIterations = 1 + static_cast<int32_t>(seed % 3);
  d.m_bOpaque = seed % 3 == 0;
  d.m_fDesaturation = between(0.0f, 1.0f);
  // Each ramp runs forwards, but the near one may end beyond the start of the far one: 18 + 8 = 26
  // against a sharp distance of 22. Both ramps then act on the same pixels.
  const float nearEnd = between(0.0f, 20.0f), sharp = between(20.0f, 40.0f);
  const float focal[4] = {nearEnd, nearEnd + between(0.0f, 10.0f), sharp, sharp + between(0.0f, 30.0f)};
  std::copy(focal, focal + 4, d.m_afFocalDistances);
  d.m_fNearFieldScale = between(0.5f, 2.0f);
  s.blur.m_fRadius = between(40.0f, 200.0f);
  s.blur.m_fStrength = between(20.0f, 100.0f);
  s.depthBlur.m_fRadius = between(40.0f, 200.0f);
  s.depthBlur.m_fStrength = between(20.0f, 100.0f);
  s.depthBlur.m_fNearDepth = between(0.0f, 20.0f);
  s.depthBlur.m_fFarDepth = between(20.0f, 60.0f);
  s.brightnessContrast.m_fBrightness = between(-50.0f, 50.0f);
  s.brightnessContrast.m_fContrast = between(-50.0f, 100.0f);
  s.gamma.m_fGamma = between(0.4f, 2.5f);
  s.colourise.m_fAmount = between(0.0f, 100.0f);
  for (float& colour : s.colourise.m_afColour) colour = between(0.0f, 200.0f);
  for (Kovan_Fsfx_VisionImage& image : s.doubleVision.m_axImages) {
    for (float& offset : image.m_afOffset) offset = between(-20.0f, 20.0f);
    for (float& swing : image.m_afSwing) swing = between(0.0f, 10.0f);
    image.m_fPhase = between(0.0f, 6.0f);
  }
  s.fishEye.m_iMode = 1 + static_cast<int32_t>(seed % 3);
  s.fishEye.m_fFieldOfView = between(0.5f, 2.5f);
  s.fishEye.m_fStrength = between(0.2f, 1.0f);
  s.colourMap.m_iTextureSlot = kSeededMapSlot;
  s.weight = between(0.1f, 1.0f);
  return s;
}

TEST_P(FsfxRowsTest, RowsOnTheBandThreadsWriteThePixelsOfTheReference) {
  const Settings settings = SeededSettings(GetParam());
  // Each frame's pixels, from the same start, through one path.
  auto frames = [&](bool reference) {
    Kovan_GfxControl& control = Kovan_Gfx_GetControl();
    control.scalarOutput = reference;
    // The reference takes the scalar output with no band threads, the other path the row output
    // with three.
    control.bandThreads = reference ? 0 : 3;
    Kovan_Fsfx_Reset();
    // Elements are copied from the constant settings for each path, so anything a pass changes in
    // its own element during one run cannot reach the other.
    auto bloom = std::make_unique<Kovan_Fsfx_Element_Bloom>(settings.bloom);
    auto depthOfField = std::make_unique<Kovan_Fsfx_Element_DepthOfField>(settings.depthOfField);
    std::pair<Kovan_Fsfx_Element_Blur, Kovan_Fsfx_Element_DepthBlur> blurs{settings.blur, settings.depthBlur};
    Kovan_Fsfx_Element_BrightnessContrast brightnessContrast = settings.brightnessContrast;
    Kovan_Fsfx_Element_Gamma gamma = settings.gamma;
    Kovan_Fsfx_Element_Colourise colourise = settings.colourise;
    Kovan_Fsfx_Element_DoubleVision doubleVision = settings.doubleVision;
    Kovan_Fsfx_Element_FishEye fishEye = settings.fishEye;
    Kovan_Fsfx_Element_ColourMap colourMap = settings.colourMap;
    std::vector<std::vector<uint32_t>> pictures;
    // One bloom element draws both frames, and the picture is repainted in between. The second
    // frame thus starts from the plain picture rather than from bloomed pixels, and what it adds
    // can come only from accumulation, which the even seeds switch on.
    for (int32_t frame = 0; frame < 2; ++frame) {
      PaintPicture();
      bloom->Render(settings.weight);
      pictures.push_back(BackBuffer());
    }
    PaintPicture();
    depthOfField->Render(settings.weight);
    pictures.push_back(BackBuffer());
    for (Kovan_Fsfx_Element* blur : {static_cast<Kovan_Fsfx_Element*>(&blurs.first),
                                     static_cast<Kovan_Fsfx_Element*>(&blurs.second)}) {
      PaintPicture();
      blur->Render(1.0f);
      pictures.push_back(BackBuffer());
    }
    for (Kovan_Fsfx_Element* pass :
         {static_cast<Kovan_Fsfx_Element*>(&brightnessContrast), static_cast<Kovan_Fsfx_Element*>(&gamma),
          static_cast<Kovan_Fsfx_Element*>(&colourise), static_cast<Kovan_Fsfx_Element*>(&doubleVision),
          static_cast<Kovan_Fsfx_Element*>(&fishEye), static_cast<Kovan_Fsfx_Element*>(&colourMap)}) {
      PaintPicture();
      pass->Render(settings.weight);
      pictures.push_back(BackBuffer());
    }
    return pictures;
  };
  // Both series run before anything is compared, and they share the device, so each depends on the
  // lambda setting the control and resetting the effects first.
  const std::vector<std::vector<uint32_t>> reference = frames(true);
  const std::vector<std::vector<uint32_t>> rows = frames(false);
  const char* names[] = {"first bloom",        "accumulated bloom",       "depth of field", "blur",
                         "depth-limited blur", "brightness and contrast", "gamma",          "colourise",
                         "double vision",      "fish eye",                "colour map"};
  for (size_t i = 0; i < reference.size(); ++i) {
    size_t differing = 0;
    // Counts whole ARGB words that differ, alpha included, with no tolerance. One count per pass
    // keeps a broken pass from printing thousands of failures.
    for (size_t p = 0; p < reference[i].size(); ++p) differing += reference[i][p] != rows[i][p];
    EXPECT_EQ(differing, 0u) << names[i];
  }
  // The passes changed the picture, or the comparison would prove little.
  PaintPicture();
  // After the repaint the back buffer holds the untouched picture. The accumulated bloom and the
  // passes from the blur onwards must differ from it; the first bloom and the depth of field are
  // not held to this.
  EXPECT_NE(BackBuffer(), reference[1]);
  for (size_t i = 3; i < reference.size(); ++i) EXPECT_NE(BackBuffer(), reference[i]) << names[i];
}

// The end of the range is excluded, so seeds 1 to 12 run. That is one full cycle of the remainders
// by 3 and by 4, so each pairing of them occurs once; bloom replacement is on for seeds 5 and 10.
INSTANTIATE_TEST_SUITE_P(Seeds, FsfxRowsTest, ::testing::Range(1u, 13u));

}  // namespace
