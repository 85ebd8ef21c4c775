// The sky box on the graphics stand-in: from a fixed camera inside the cube every pixel is
// a face, tinted by the loaded sky colour (no face texture here, so the texel is white),
// and the effect's parameters carry what the draw used. A procedural sky's frame equals
// the image computed from its layers along each pixel's direction through the camera.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/fx/Kovan_ProceduralSky.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Skybox.h"
#include "engine/fx/Kovan_SkyObjects.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "tests/fx/Kovan_FxDeviceTestSupport.h"
#include "tests/platform/gfx/gfx_row_routine_check.h"
#include "tools/fx/Kovan_EnvironmentChunkWriter.h"

namespace {

class Skybox : public Kovan_FxDeviceTest {
 protected:
  // Clears the target to black and the depth to 1, so a pixel that still reads 0 was not drawn on.
  void SetUp() override {
    Kovan_FxDeviceTest::SetUp();
    Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = true;
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
  }
  // The fog is global and one test switches it on, so it goes back to defaults and off before the
  // device fixture closes.
  void TearDown() override {
    Kovan_Fog_SetCurrent(Kovan_FogSettings{});
    Kovan_Fog_SetEnabled(false);
    Kovan_FxDeviceTest::TearDown();
  }
  // Written as version 12, which stays a box sky although no face is named here; from 13 on, empty
  // names would make it procedural and no faces would be drawn.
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
  // Reads a parameter back from the effect itself, to compare with what the draw reported. The
  // lookup's result is used unchecked, so the effect has to be loaded at this point.
  static D3DXVECTOR4 EffectVector(const char* name) {
    ID3DXEffect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase("Skybox"))->m_pxEffect;
    D3DXVECTOR4 value;
    effect->GetVector(effect->GetParameterByName(nullptr, name), &value);
    return value;
  }
};

// Rounds to nearest instead of cutting off, so 30/255 comes back as 30 and 0.5 gives 128. It does
// not clamp: the channel must lie in 0 to 1, or its bits would spill into the next channel once
// shifted.
uint32_t Byte(float channel) { return static_cast<uint32_t>(std::lround(channel * 255.0f)); }

TEST_F(Skybox, EveryPixelFromInsideTheCubeIsTheSkyColourWithItsChannelsTurned) {
  ASSERT_TRUE(LoadColour(10.0f, 20.0f, 30.0f));
  Kovan_Sky_Render();
  const Kovan_SkyboxDraw& draw = Kovan_Skybox_GetLastDraw();
  EXPECT_EQ(draw.m_iFaces, 6);
  // The loaded colour is on a 0 to 255 scale and comes out with red and blue exchanged: 10, 20, 30
  // is drawn as 30, 20, 10, each over 255, with alpha 1.
  EXPECT_FLOAT_EQ(draw.m_afColour[0], 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[1], 20.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[2], 10.0f / 255.0f);
  EXPECT_FLOAT_EQ(draw.m_afColour[3], 1.0f);
  const D3DXVECTOR4 parameter = EffectVector("SkyboxColour");
  EXPECT_FLOAT_EQ(parameter.x, 30.0f / 255.0f);
  EXPECT_FLOAT_EQ(parameter.w, 1.0f);
  // The pixels in ARGB: red from the first value of "SkyboxColour".
  const uint32_t expected = Byte(draw.m_afColour[0]) << 16 | Byte(draw.m_afColour[1]) << 8 | Byte(draw.m_afColour[2]);
  // Samples a grid over the whole target, where each pixel must be 0x1E140A; the mask drops the
  // alpha byte.
  for (UINT y = 0; y < m_pxTarget->Height(); y += 37)
    for (UINT x = 0; x < m_pxTarget->Width(); x += 41) ASSERT_EQ(m_pxTarget->ReadPixel(x, y) & 0xFFFFFF, expected);
}

// With the flag set, face 2 draws the name of slot 1 upside down while face 4 keeps its own.
// Loading again without the flag must give face 2 its own slot back.
TEST_F(Skybox, SharedFacesTakeTheOtherSlotMirrored) {
  ASSERT_TRUE(LoadColour(1.0f, 2.0f, 3.0f, true));
  EXPECT_EQ(Kovan_Skybox_FaceSource(2).m_iName, 1);
  EXPECT_TRUE(Kovan_Skybox_FaceSource(2).m_bFlipVertical);
  EXPECT_EQ(Kovan_Skybox_FaceSource(4).m_iName, 4);
  EXPECT_FALSE(Kovan_Skybox_FaceSource(4).m_bFlipVertical);
  ASSERT_TRUE(LoadColour(1.0f, 2.0f, 3.0f, false));
  EXPECT_EQ(Kovan_Skybox_FaceSource(2).m_iName, 2);
}

// The blend equals the fog factor only when fog is enabled and its density is not zero; each
// condition is broken in turn and must bring the blend to exactly 0.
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
  // The switch goes back on first, so that the destroyed effect is the one reason left for drawing
  // nothing.
  Kovan_Render_GetSwitches().m_abSwitch[kKovanSwitchSkybox] = true;
  Kovan_PC_Effect_DestroyAll();
  Kovan_Sky_Render();
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_iFaces, 0);
  EXPECT_EQ(m_pxTarget->ReadPixel(5, 5) & 0xFFFFFF, 0u);
}

// The face's pixels a row at a time on the band threads are the one-pixel reference path's,
// over seeded faces, tints, fog colours and blends.
TEST_F(Skybox, RowsWriteThePixelsOfTheReferencePath) {
  // Without a registered routine of this name there would be nothing to compare.
  ASSERT_NE(Kovan_Gfx_FindPixelRoutine("ps_skybox"), nullptr);
  for (uint32_t seed : {3u, 611u, 70001u}) {
    SCOPED_TRACE(seed);
    const std::vector<uint32_t> reference = GfxRowCheck_Draw(Device(), "ps_skybox", seed, GfxRowCheckPath::Reference);
    EXPECT_EQ(GfxRowCheck_Draw(Device(), "ps_skybox", seed, GfxRowCheckPath::Rows), reference);
    // At least a quarter of the image must be drawn, otherwise two empty images would count as
    // equal.
    EXPECT_GT(GfxRowCheck_Drawn(reference), reference.size() / 4);
  }
}

// A sky blue above, hazed warm towards the horizon by the first layer (mirrored below it),
// with the second layer's sun and no haze of its own.
Kovan_SkySettings HazeAndSun() {
  Kovan_SkySettings sky;
  // One name would be enough to keep a version 13 sky from being procedural.
  for (std::string& name : sky.m_axNames) name.clear();
  Kovan_SkyProcedural& p = sky.m_xProcedural;
  const float skyColour[3] = {0.1f, 0.2f, 0.5f}, haze[3] = {0.9f, 0.8f, 0.6f}, sun[3] = {1.0f, 0.6f, 0.3f};
  std::copy(skyColour, skyColour + 3, p.m_afSkyColour);
  std::copy(haze, haze + 3, p.m_axLayers[0].m_afHazeColour);
  p.m_axLayers[0].m_fHazeGradientPower = 2.0f;
  p.m_axLayers[0].m_bMirrorBelowHorizon = true;
  // Each layer supplies one thing, the haze here and the sun in the other, so the expected colour
  // needs just one term for each.
  p.m_axLayers[0].m_bDisableSun = true;
  p.m_axLayers[1].m_bDisableHaze = true;
  std::copy(sun, sun + 3, p.m_axLayers[1].m_afSunColour);
  p.m_axLayers[1].m_fSunGradientPower = 16.0f;
  // Slightly above the horizon, since up is -y. Its length is about 1.18, so the sky has to
  // normalise it for the picture to match.
  const float towardsSun[3] = {0.6f, -0.2f, 1.0f};
  std::copy(towardsSun, towardsSun + 3, p.m_axLayers[1].m_afSunDirection);
  return sky;
}

// The fixture's sky along a direction, written out: up is -y.
void ExpectedHazeAndSun(const float (&d)[3], float (&out)[3]) {
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float sunLength = std::sqrt(0.6f * 0.6f + 0.2f * 0.2f + 1.0f);
  // Haze is 0 straight up and 1 at the horizon. For the direction (0, -1, 1) it is (1 - 0.707)
  // squared, about 0.086. Taking the absolute height gives the same haze below the horizon, which
  // matches the mirrored layer.
  const float haze = std::pow(1.0f - std::abs(d[1]) / length, 2.0f);
  const float facing = (0.6f * d[0] - 0.2f * d[1] + d[2]) / (length * sunLength);
  // Negative values are cut to 0 first, because an even power would turn -1 into 1 and put a
  // second sun opposite the first.
  const float sun = std::pow(std::max(facing, 0.0f), 16.0f);
  const float skyColour[3] = {0.1f, 0.2f, 0.5f}, hazeColour[3] = {0.9f, 0.8f, 0.6f}, sunColour[3] = {1.0f, 0.6f, 0.3f};
  // The haze blends the sky colour towards its own, the sun is added on top, and the clamp comes
  // last. Red at the horizon facing the sun would be 0.9 plus 1.0 times the sun term, which is
  // limited to 1.
  for (int c = 0; c < 3; ++c)
    out[c] = std::clamp(skyColour[c] + (hazeColour[c] - skyColour[c]) * haze + sunColour[c] * sun, 0.0f, 1.0f);
}

// The direction through a pixel's centre by the camera's own screen mapping (its axes and
// cotangents), not the device's matrices.
void PixelDirection(const Kovan_RenderCamera& camera, UINT x, UINT y, UINT width, UINT height, float (&out)[3]) {
  // The half moves to the pixel's centre, and the result runs from about -0.5 to 0.5 across the
  // picture: at a width of 640, column 0 gives -0.4992.
  const float sx = (static_cast<float>(x) + 0.5f) / static_cast<float>(width) - 0.5f;
  const float sy = (static_cast<float>(y) + 0.5f) / static_cast<float>(height) - 0.5f;
  const float right = 2.0f * sx / camera.m_fHorizontalCotangent;
  // Positive values point down the screen. Since up is -y in the world, the camera's y axis runs
  // the same way and no sign has to be turned.
  const float up = 2.0f * sy / (camera.m_fEffectiveAspect * camera.m_fHorizontalCotangent);
  float world[4][4];
  // This takes no camera argument, so the camera passed in must be the current one, or the axes
  // and the cotangents would belong to different views.
  Kovan_RenderCamera_GetWorldMatrix(world);
  // Uses the three axis rows and not the position, as a sky does not shift when the camera moves.
  // The result is not of unit length; ExpectedHazeAndSun divides by the length itself.
  for (int c = 0; c < 3; ++c) out[c] = right * world[0][c] + up * world[1][c] + world[2][c];
}

TEST_F(Skybox, TheProceduralSkyIsItsLayersAlongEachPixelsDirection) {
  Kovan_ChunkWriter chunks;
  Kovan_EnvChunk_AddSky(chunks, HazeAndSun(), 13, true);
  ASSERT_TRUE(Load(chunks));
  ASSERT_TRUE(Kovan_Sky_Get().m_bProcedural) << "a recent sky naming no face";
  Kovan_RenderCamera_InstallServices();  // the device takes its view from the camera
  Kovan_RenderCamera_ResetViews();
  Kovan_RenderCamera_SetViewCount(1);
  Kovan_RenderCamera_SelectViewport(0);
  // Away from the origin, so a sky that wrongly depended on the camera's position would differ
  // from the expected image.
  const float position[3] = {5.0f, -3.0f, 2.0f};
  Kovan_RenderCamera_SetPosition(position);
  Kovan_RenderCamera_SetOrientationEuler(0.35f, 0.4f, 0.0f);  // the horizon and the sun in view
  Kovan_RenderCamera_SetHorizontalFov(1.5f, 1.0f);
  Kovan_Sky_Render();
  EXPECT_TRUE(Kovan_Skybox_GetLastDraw().m_bProcedural);
  EXPECT_EQ(Kovan_Skybox_GetLastDraw().m_iFaces, 0) << "no box behind it";
  const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
  const UINT width = m_pxTarget->Width(), height = m_pxTarget->Height();
  uint32_t checked = 0, wrong = 0, hazed = 0, sunlit = 0;
  for (UINT y = 1; y < height; y += 7) {
    for (UINT x = 2; x < width; x += 11) {
      float direction[3], expected[3];
      PixelDirection(camera, x, y, width, height, direction);
      ExpectedHazeAndSun(direction, expected);
      const uint32_t pixel = m_pxTarget->ReadPixel(x, y);
      ++checked;
      for (int c = 0; c < 3; ++c) {
        // Shifts by 16, 8 and 0 pick red, green and blue out of the ARGB pixel, in the order of
        // the expected colour.
        const auto seen = static_cast<int32_t>((pixel >> (16 - 8 * c)) & 0xFF);
        // Allows two steps of 255 for rounding differences. It counts channels, so one pixel can
        // add up to three.
        if (std::abs(seen - static_cast<int32_t>(Byte(expected[c]))) > 2) ++wrong;
      }
      // Both counts come from the expected colour and prove that the view shows what is being
      // tested. Haze alone lifts red to 0.9 at most, so a value above 0.95 needs the sun.
      hazed += expected[0] > 0.5f ? 1 : 0;
      sunlit += expected[0] > 0.95f ? 1 : 0;
    }
  }
  EXPECT_EQ(wrong, 0u) << "of " << checked << " pixels";
  EXPECT_GT(hazed, checked / 10) << "the view takes in the horizon's haze";
  EXPECT_GT(sunlit, 0u) << "and the sun";
}

TEST(ProceduralSkyColour, TheHazeThickensTowardsTheHorizonAndAMirroredLayerRepeatsBelowIt) {
  Kovan_SkyProcedural sky;
  const float blue[3] = {0.0f, 0.0f, 1.0f}, grey[3] = {0.5f, 0.5f, 0.5f};
  std::copy(blue, blue + 3, sky.m_afSkyColour);
  std::copy(grey, grey + 3, sky.m_axLayers[0].m_afHazeColour);
  sky.m_axLayers[0].m_fHazeGradientPower = 1.0f;
  // Both suns and the second layer's haze are off, which leaves the first layer's haze as the only
  // influence on the result.
  for (Kovan_SkyLayer& layer : sky.m_axLayers) layer.m_bDisableSun = true;
  sky.m_axLayers[1].m_bDisableHaze = true;
  struct Case {
    float direction[3];
    bool mirrored;
    float blue;
  };
  // With grey at 0.5 and a power of 1, blue is 1 - 0.5 * haze. Halfway up, at (0, -1, 1), the haze
  // is 1 - 0.707 = 0.293 and blue is about 0.854.
  const Case cases[] = {
      {{0.0f, -1.0f, 0.0f}, false, 1.0f},   // straight up: no haze
      {{0.0f, -2.0f, 0.0f}, false, 1.0f},   // any length
      {{1.0f, 0.0f, 0.0f}, false, 0.5f},    // the horizon: all haze
      {{0.0f, -1.0f, 1.0f}, false, 1.0f - 0.5f * (1.0f - std::sqrt(0.5f))},
      {{0.0f, 1.0f, 0.0f}, false, 0.5f},    // below the horizon: all haze
      {{0.0f, 1.0f, 0.0f}, true, 1.0f},     // mirrored: as straight up
  };
  for (const Case& c : cases) {
    sky.m_axLayers[0].m_bMirrorBelowHorizon = c.mirrored;
    float out[3];
    Kovan_ProceduralSky_Colour(sky, c.direction, out);
    EXPECT_NEAR(out[2], c.blue, 1e-5f) << c.direction[0] << " " << c.direction[1] << " " << c.direction[2];
    // Red rises from 0 to 0.5 by the same haze that takes blue from 1 to 0.5, so the two add up to
    // 1.
    EXPECT_NEAR(out[0], 1.0f - c.blue, 1e-5f) << "red moves with the haze";
  }
}

// What the sky pass asked of each object: "<id><pass> <tint red>".
class RecordingSkyObject : public Kovan_SkyObject {
 public:
  // The log is borrowed, not owned, and must outlive the object.
  RecordingSkyObject(std::vector<std::string>* log, int id) : m_pLog(log), m_iId(id) {}
  // The tint arrives on the 0 to 255 scale, so a red of 128 in the second pass of object 3 is
  // logged as "3b 128".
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
  // The copy carries 99 as its id in the log, so it would give itself away if it took the place of
  // the moon under id 7.
  RecordingSkyObject moon(&log, 7), hills(&log, 3), copy(&log, 99);
  // Added with the higher id first, so that the order in the log can only come from sorting by id.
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
  // The first pass runs over both objects before the second begins. The tint is the 128 set for
  // objects, not the red of 10 loaded for the sky.
  EXPECT_EQ(log, (std::vector<std::string>{"3a 128", "7a 128", "3b 128", "7b 128"}));

  log.clear();
  Kovan_SkyObjects_Remove(3);
  // Losing the effect stops the box but must not stop the sky pass itself, and the removed object
  // 3 must no longer be called.
  Kovan_PC_Effect_DestroyAll();
  Kovan_Sky_Render();
  EXPECT_EQ(log, (std::vector<std::string>{"7a 128", "7b 128"})) << "objects draw without the box";

  // The registered objects are locals of this test, so the reset also keeps the list from holding
  // pointers to them after it ends.
  Kovan_Sky_Reset();
  EXPECT_EQ(Kovan_SkyObjects_Count(), 0);
}

}  // namespace
