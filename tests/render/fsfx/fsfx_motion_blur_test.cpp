// The camera's motion blur: when the lagging view starts again, how fast it follows, and one
// frame on a 64 x 48 picture with scene depths, still and turning.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"
#include "engine/render/fsfx/Kovan_PC_FsfxMotionBlur.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "tests/render/fsfx/fsfx_reference_fixture.h"

namespace {

// Small tests drive the history calls directly, while the frame tests draw with an element and
// compare the pixels with a plain CPU computation of the same passes. A blurred frame takes two
// draws: one with the camera still, which gives the lagging view its start, and one after a turn,
// when that view differs from the current one. Velocities then reads the camera, the history and
// the depth texture as the second draw left them, and Reference builds the expected frame on its
// result. Camera and history are global, so the order of these calls matters.
void SetCamera(float yawDegrees, float x) {
  // The yaw is turned into radians here: 6 degrees becomes about 0.105.
  Kovan_RenderCamera_SetOrientationEuler(0.0f, yawDegrees * 3.14159265f / 180.0f, 0.0f);
  const float position[3] = {x, 0.0f, 0.0f};
  Kovan_RenderCamera_SetPosition(position);
}

// One turned frame: cutoff[0] goes to m_fCutoffFrom and cutoff[1] to m_fCutoffTo. Either may be
// the larger, as Velocities takes their minimum and the size of their difference.
struct TurnCase {
  const char* name;
  float amount;
  float weight;
  float cutoff[2];
};

class FsfxMotionBlurTest : public FsfxReferenceFixture {
 protected:
  void SetUp() override {
    FsfxReferenceFixture::SetUp();
    Kovan_RenderCamera_ResetViews();
    Kovan_RenderCamera_SetVerticalFov(1.0f, 1.0f);
    SetCamera(0.0f, 0.0f);
    IDirect3DTexture9* depth = Kovan_PC_GetSceneDepthTexture();
    // A fatal failure ends SetUp here, before the pointer is used to fill the depths.
    ASSERT_NE(depth, nullptr);
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    std::vector<float>& z = depth->Level(0, 0)->Depth();
    // 0.5 .. 4.5 from the camera across the picture: the left edge nearer than the cut-off.
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const float distance = 0.5f + static_cast<float>(x) / 16.0f;
        // Stored depth is not linear in distance: the near plane gives 0 and the far plane gives
        // 1. DistanceOfTexel inverts this formula, so the two must change together.
        z[y * kWidth + x] = camera.m_fFarPlane * (distance - camera.m_fNearPlane) /
                            (distance * (camera.m_fFarPlane - camera.m_fNearPlane));
      }
  }
  void TearDown() override {
    FsfxReferenceFixture::TearDown();
    // The camera outlives the fixture, so the turned pose is dropped here before another test can
    // inherit it.
    Kovan_RenderCamera_ResetViews();
  }
  static std::unique_ptr<Kovan_Fsfx_Element_MotionBlur> MotionBlur() {
    return std::unique_ptr<Kovan_Fsfx_Element_MotionBlur>(
        static_cast<Kovan_Fsfx_Element_MotionBlur*>(Kovan_Fsfx_CreateElement(kKovanFsfxMotionBlur)));
  }
  // One frame still, then the camera turned and the picture painted again for the next.
  void TurnAfterOneFrame(Kovan_Fsfx_Element_MotionBlur& blur) {
    // This draw leaves a lagging view that looks straight ahead; without it the next frame would
    // have no earlier view to differ from.
    blur.Render(1.0f);
    PaintPicture();
    // 6 degrees is well below the turn that counts as a cut (40 degrees keeps the history, 60
    // drops it), so the lag survives into the next frame.
    SetCamera(6.0f, 0.0f);
  }
  // The case's frame after a still one from the painted picture, the camera turned between
  // them; the element that drew them.
  std::unique_ptr<Kovan_Fsfx_Element_MotionBlur> TurnedFrame(const TurnCase& c) {
    // Clearing the history and facing ahead again makes a case independent of the turn that the
    // case before it left behind.
    Kovan_PC_MotionBlur_ClearHistory();
    SetCamera(0.0f, 0.0f);
    PaintPicture();
    auto blur = MotionBlur();
    blur->m_fBlurAmount = c.amount;
    blur->m_fCutoffFrom = c.cutoff[0];
    blur->m_fCutoffTo = c.cutoff[1];
    TurnAfterOneFrame(*blur);
    blur->Render(c.weight);
    // The caller needs the element for its cut-offs, which Velocities reads back.
    return blur;
  }
  // The inverse of the depth formula in SetUp: a stored 0 gives the near plane n, and a stored 1
  // gives n * f / n = f.
  float DistanceOfTexel(int32_t x, int32_t y) const {
    const Kovan_RenderCamera& camera = *Kovan_RenderCamera_GetCurrent();
    const float n = camera.m_fNearPlane, f = camera.m_fFarPlane;
    const float z = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth()[y * kWidth + x];
    return n * f / (f - z * (f - n));
  }

  // The velocity map of the documented passes, for the lagging view the last draw used.
  FsfxImage Velocities(const Kovan_Fsfx_Element_MotionBlur& blur, float weight) const {
    // Matrices are used with row vectors, so history times projection takes a world position
    // straight to the clip space of the lagging view. The camera must not move between the draw
    // and this call, or the current view would no longer be the one drawn with.
    D3DXMATRIX view, projection, inverse, history;
    Kovan_RenderCamera_GetViewMatrix(view.m);
    Kovan_RenderCamera_GetProjection(projection.m);
    Kovan_PC_MotionBlur_GetHistory(history.m);
    D3DXMatrixInverse(&inverse, nullptr, &view);
    D3DXMATRIX previous;
    D3DXMatrixMultiply(&previous, &history, &projection);
    const float W = kWidth, w = kWidth / 2, h = kHeight / 2;
    const float m = std::min(blur.m_fCutoffFrom, blur.m_fCutoffTo);
    const float width = std::fabs(blur.m_fCutoffFrom - blur.m_fCutoffTo) + 1e-5f;
    const float region[4] = {0.5f / w, 0.5f / h, 1 + 0.5f / w, 1 + 0.5f / h};
    return FsfxDrawQuad(kWidth / 2, kHeight / 2, region, [&](float u, float v, int32_t x, int32_t y) {
      float z = 1e30f;
      // Each half-size pixel takes the nearest of its four scene depths, so a block that touches
      // something near is treated as near.
      for (int32_t i = 0; i < 4; ++i) z = std::min(z, DistanceOfTexel(2 * x + i % 2, 2 * y + i / 2));
      // Undoes the projection at distance z: the picture centre, u = v = 0.5, gives x = y = 0. The
      // minus sign is there because v runs down while view-space y runs up.
      const float point[4] = {z / projection.m[0][0] * (2 * u - 1), -z / projection.m[1][1] * (2 * v - 1), z,
                              1};
      float world[4] = {}, last[4] = {};
      for (int32_t j = 0; j < 4; ++j)
        for (int32_t k = 0; k < 4; ++k) world[j] += point[k] * inverse.m[k][j];
      for (int32_t j = 0; j < 4; ++j)
        for (int32_t k = 0; k < 4; ++k) last[j] += world[k] * previous.m[k][j];
      // How far the point has moved across the picture since the lagging view, in texture
      // coordinates; the division by last[3] is the perspective divide.
      const float delta[2] = {u - (last[0] / last[3] * 0.5f + 0.5f), v - (last[1] / last[3] * -0.5f + 0.5f)};
      // 0 up to the smaller cut-off and 1 from about the larger. With 1.2 and 0.8, a distance of
      // 1.0 gives about 0.5. The 1e-5 in the width avoids a division by zero when both cut-offs
      // are equal.
      const float cut = std::clamp((z - m) / width, 0.0f, 1.0f);
      // The noise shortens the smear by up to a tenth: a texel of 0 gives 0.9, one of 255 gives
      // 1.0.
      const float jitter = Kovan_PC_MotionBlur_Noise()[(y % 64) * 64 + x % 64] / 255.0f * 0.1f + 0.9f;
      const float pack[2] = {7.0f, kHeight * 7.0f / W};
      // The length is taken without weight or jitter, so half weight halves the smear but leaves
      // the blend alpha below unchanged. At a cut of 1 that alpha passes 0 at about 0.34 half-size
      // pixels of movement and reaches 1 at about 1.1.
      const float pixels = std::hypot(delta[0] * w, delta[1] * h);
      // Movement is stored around 0.5 so that both directions fit; the factors are 7 across and 48
      // * 7 / 64 = 5.25 down. Reference divides by the same factors.
      return FsfxColour{delta[0] * weight * jitter * pack[0] * cut + 0.5f,
                        delta[1] * weight * jitter * pack[1] * cut + 0.5f, cut,
                        3 * cut * (pixels * 28 / W - 0.15f)};
    });
  }

  // Follows the passes in order: velocity map, half-size copy, three blurs, blend over the scene.
  // Call it straight after the draw it describes, as Velocities reads live state.
  FsfxImage Reference(const Kovan_Fsfx_Element_MotionBlur& blur, float weight) const {
    const FsfxImage p = Velocities(blur, weight);
    const float w = kWidth / 2, h = kHeight / 2;
    const float region[4] = {0.5f / w, 0.5f / h, 1 + 0.5f / w, 1 + 0.5f / h};
    FsfxImage half = FsfxDrawQuad(kWidth / 2, kHeight / 2, region, [&](float u, float v, int32_t, int32_t) {
      float least = 1.0f;
      for (int32_t i = 0; i < 4; ++i)
        least = std::min(
            least, p.Sample(u + (i % 2 == 0 ? 0.7f : -0.7f) / w, v + (i / 2 == 0 ? 0.5f : -0.5f) / h)[2]);
      FsfxColour c = scene_.Sample(u, v);
      // Alpha is the weight of this pixel as a blur tap. The high powers make near pixels count
      // little: a least cut of 0.5 gives 1/64 + 1/256, about 0.02. The floor of 1/255 keeps a
      // little weight even at a cut of 0.
      c[3] = std::max(std::pow(least, 6.0f) + std::pow(least, 8.0f), 1.0f / 255.0f);
      return c;
    });
    // Each draw blurs the result of the one before with half its reach: 1, 0.5, then 0.25 of the
    // movement.
    float scale = 1.0f;
    for (int32_t draw = 0; draw < 3; ++draw, scale *= 0.5f) {
      // The draw reads its neighbours from this copy while half is replaced by the new image.
      const FsfxImage source = half;
      half = FsfxDrawQuad(kWidth / 2, kHeight / 2, region, [&](float u, float v, int32_t x, int32_t y) {
        const FsfxColour info = p.At(x, y);
        const FsfxColour centre = source.At(x, y);
        const float d[2] = {(info[0] - 0.5f) / 7.0f * scale,
                            (info[1] - 0.5f) / (kHeight * 7.0f / kWidth) * scale};
        FsfxColour sum{};
        for (float k : {-0.4f, -0.18f, 0.18f, 0.4f}) {
          const FsfxColour tap = source.Sample(u + k * d[0], v + k * d[1]);
          for (int32_t c = 0; c < 3; ++c) sum[c] += tap[c] * tap[3];
          sum[3] += tap[3];
        }
        FsfxColour out = centre;
        // The loop condition also guards the division by sum[3]. With four taps of alpha 1 and a
        // cut of 1, the colour moves 4/5 of the way to their average; a cut of 0 leaves it alone.
        for (int32_t c = 0; c < 3 && sum[3] > 0; ++c)
          out[c] = centre[c] + info[2] * sum[3] / (sum[3] + 1) * (sum[c] / sum[3] - centre[c]);
        // The first two draws pass the tap weight on, as the next one needs it. The last replaces
        // it with the blend alpha of the velocity map, which the final draw uses.
        out[3] = draw < 2 ? centre[3] : info[3];
        return out;
      });
    }
    const float full[4] = {0.5f / kWidth, 0.5f / kHeight, 1 + 0.5f / kWidth, 1 + 0.5f / kHeight};
    return FsfxDrawQuad(kWidth, kHeight, full, [&](float u, float v, int32_t x, int32_t y) {
      const FsfxColour r = half.Sample(u, v);
      FsfxColour out = scene_.At(x, y);
      for (int32_t c = 0; c < 3; ++c) out[c] = r[c] * r[3] + out[c] * (1 - r[3]);
      return out;
    });
  }
  // Counts pixels, not channels: the break stops at the first colour channel more than 2 of 255
  // away. Alpha is not compared.
  static int32_t ChangedPixels(const FsfxImage& before) {
    int32_t changed = 0;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) {
        const uint32_t pixel = PixelAt(x, y);
        const FsfxColour e = before.At(static_cast<int32_t>(x), static_cast<int32_t>(y));
        for (int32_t c = 0; c < 3; ++c)
          if (std::fabs(static_cast<float>((pixel >> (16 - 8 * c)) & 0xFF) - e[c] * 255.0f) > 2.0f) {
            ++changed;
            break;
          }
      }
    return changed;
  }
};

// The rate is 20 divided by the amount, so a larger amount follows more slowly. Zero and negative
// amounts are raised to 1e-5, which gives a rate of 2 million instead of a division by zero or a
// negative rate.
TEST(FsfxMotionBlurRate, TheBlurAmountSetsHowFastTheLaggingViewFollows) {
  EXPECT_FLOAT_EQ(Kovan_PC_MotionBlur_FollowRate(0.5f), 40.0f);
  EXPECT_FLOAT_EQ(Kovan_PC_MotionBlur_FollowRate(4.0f), 5.0f);
  EXPECT_FLOAT_EQ(Kovan_PC_MotionBlur_FollowRate(0.0f), 20.0f / 1e-5f);
  EXPECT_FLOAT_EQ(Kovan_PC_MotionBlur_FollowRate(-1.0f), 20.0f / 1e-5f);
}

// A pose to jump to from the origin; cut tells whether the history must be gone afterwards.
struct CutCase {
  const char* name;
  float yawDegrees;
  float x;
  bool cut;
};

// The cases close in on both limits: a turn limit between 40 and 60 degrees and a move limit
// between 0.9 and 1.1.
TEST_F(FsfxMotionBlurTest, ASharpTurnOrAJumpStartsTheLagAgain) {
  const CutCase cases[] = {
      {"still", 0.0f, 0.0f, false},
      {"turned 40 degrees", 40.0f, 0.0f, false},
      {"turned 60 degrees", 60.0f, 0.0f, true},
      {"moved 0.9", 0.0f, 0.9f, false},
      {"moved 1.1", 0.0f, 1.1f, true},
  };
  for (const CutCase& c : cases) {
    Kovan_PC_MotionBlur_ClearHistory();
    SetCamera(0.0f, 0.0f);
    Kovan_PC_MotionBlur_CheckCameraCut();
    Kovan_PC_MotionBlur_SmoothView(1.0f);
    // Without a history at this point, the cases that expect a cut would pass for the wrong
    // reason.
    ASSERT_TRUE(Kovan_PC_MotionBlur_HasHistory());
    SetCamera(c.yawDegrees, c.x);
    Kovan_PC_MotionBlur_CheckCameraCut();
    EXPECT_EQ(Kovan_PC_MotionBlur_HasHistory(), !c.cut) << c.name;
  }
}

TEST_F(FsfxMotionBlurTest, TheLaggingViewStartsAtTheCurrentOneAndFollowsAtOnceWithoutAnAmount) {
  Kovan_PC_MotionBlur_ClearHistory();
  SetCamera(10.0f, 0.2f);
  float view[4][4], history[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  // With no history the current view is taken over whole, so the rate of 40 plays no part and the
  // values match exactly.
  Kovan_PC_MotionBlur_SmoothView(Kovan_PC_MotionBlur_FollowRate(0.5f));
  Kovan_PC_MotionBlur_GetHistory(history);
  for (int32_t i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(history[i / 4][i % 4], view[i / 4][i % 4]);

  SetCamera(20.0f, 0.4f);
  Kovan_RenderCamera_GetViewMatrix(view);
  // At a rate of 2 million the remaining share of the old view, exp(-step * rate), vanishes for an
  // ordinary frame time, so one step reaches the current view.
  Kovan_PC_MotionBlur_SmoothView(Kovan_PC_MotionBlur_FollowRate(0.0f));
  Kovan_PC_MotionBlur_GetHistory(history);
  for (int32_t i = 0; i < 16; ++i) EXPECT_NEAR(history[i / 4][i % 4], view[i / 4][i % 4], 1e-6f);

  // A strong blur keeps most of where the view was.
  float before[4][4];
  // Kept aside because the next GetHistory writes over the same array.
  std::copy(&history[0][0], &history[0][0] + 16, &before[0][0]);
  SetCamera(25.0f, 0.4f);
  Kovan_RenderCamera_GetViewMatrix(view);
  Kovan_PC_MotionBlur_SmoothView(Kovan_PC_MotionBlur_FollowRate(4.0f));
  Kovan_PC_MotionBlur_GetHistory(history);
  // The step is the frame time the clock averages, at most 0.05 s.
  const float rate = Kovan_Time_GetClock().averageFrameRate;
  // A rate of 0 has no frame time to give, so the cap stands in for it. At 60 frames a second the
  // step is about 0.0167.
  const float step = rate > 0.0f ? std::min(1.0f / rate, 0.05f) : 0.05f;
  // The 5 is the follow rate for an amount of 4. A step of 0.05 gives t of about 0.22, so some 78
  // percent of the old view remains; each matrix element is blended on its own.
  const float t = 1.0f - std::exp(-step * 5.0f);
  for (int32_t i = 0; i < 16; ++i)
    EXPECT_NEAR(history[i / 4][i % 4], before[i / 4][i % 4] * (1 - t) + view[i / 4][i % 4] * t, 1e-5f);
}

TEST_F(FsfxMotionBlurTest, AStillCameraLeavesThePictureAsItIs) {
  auto blur = MotionBlur();
  blur->Render(1.0f);
  // The lagging view already equals the current one here, so no pixel has moved.
  blur->Render(1.0f);
  ExpectFrame(scene_, "still camera");
}

const TurnCase kTurnCases[] = {
    {"defaults", 0.5f, 1.0f, {1.2f, 0.8f}},
    {"strong, half weight", 4.0f, 0.5f, {1.2f, 0.8f}},
    {"far cut-off", 4.0f, 1.0f, {2.0f, 3.5f}},
};

TEST_F(FsfxMotionBlurTest, ATurnedFrameMatchesTheReference) {
  for (const TurnCase& c : kTurnCases) {
    const auto blur = TurnedFrame(c);
    const FsfxImage expected = Reference(*blur, c.weight);
    ExpectFrame(expected, c.name);
    // A match alone would also pass if neither the draw nor the reference blurred anything; this
    // makes sure the turn shows.
    EXPECT_GT(ChangedPixels(scene_), 100) << c.name;
  }
}

// Drawn a row at a time on the band threads, a turned frame is the one-pixel path's, pixel
// for pixel.
TEST_F(FsfxMotionBlurTest, ATurnedFrameDrawnInRowsIsTheOnePixelPathsFrame) {
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  for (const TurnCase& c : kTurnCases) {
    // Both ways of drawing go through TurnedFrame, which clears the history and repaints, so the
    // second run does not start from the first one's result.
    auto frame = [&](bool onePixel) {
      control.scalarOutput = onePixel;
      control.bandThreads = onePixel ? 0 : 3;
      TurnedFrame(c);
      std::vector<uint32_t> pixels;
      for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(PixelAt(x, y));
      return pixels;
    };
    const std::vector<uint32_t> onePixel = frame(true);
    const std::vector<uint32_t> rows = frame(false);
    size_t differing = 0;
    for (size_t p = 0; p < onePixel.size(); ++p) differing += onePixel[p] != rows[p];
    EXPECT_EQ(differing, 0u) << c.name;
    // This looks at the frame drawn last, the one in rows, and rules out two equal but unblurred
    // pictures.
    EXPECT_GT(ChangedPixels(scene_), 100) << c.name;
  }
  // The output settings are global and would otherwise carry over into later tests.
  Kovan_Gfx_ResetControl();
}

// The lagging view still looks ahead while the camera has turned: the far part of the
// picture smears, the part nearer than the cut-off stays sharp.
TEST_F(FsfxMotionBlurTest, ATurningCameraSmearsOnlyBeyondTheCutoff) {
  auto blur = MotionBlur();
  blur->m_fBlurAmount = 4.0f;
  TurnAfterOneFrame(*blur);
  blur->Render(1.0f);
  EXPECT_GT(ChangedPixels(scene_), 200);
  // These columns lie 0.5 to 0.69 away, inside the smaller default cut-off of 0.8. Column 4, at
  // 0.75, is inside too, so the half-size pixel next to them also has a blend alpha of 0 and
  // filtering brings no blur in.
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < 4; ++x)
      EXPECT_EQ(PixelAt(x, y) & 0xFFFFFF, Picture(x, y) & 0xFFFFFF) << x << ", " << y;
}

TEST_F(FsfxMotionBlurTest, WeightZeroOrTheSwitchOffDrawNothing) {
  auto blur = MotionBlur();
  blur->m_fBlurAmount = 4.0f;
  // A strong amount and a real turn make sure there is something to blur, so an unchanged picture
  // can only come from the weight or the switch.
  TurnAfterOneFrame(*blur);
  blur->Render(0.0f);
  ExpectFrame(scene_, "weight 0");
  Kovan_Console_Var* enabled = Kovan_Console_FindVar(u"Render.MotionBlur.Enabled");
  ASSERT_NE(enabled, nullptr);
  *static_cast<bool*>(enabled->value) = false;
  blur->Render(1.0f);
  ExpectFrame(scene_, "switched off");
}

TEST_F(FsfxMotionBlurTest, TheConsoleChangesTheElementThatDrewLast) {
  auto first = MotionBlur();
  auto second = MotionBlur();
  // The variable does not exist until an element has drawn.
  EXPECT_EQ(Kovan_Console_FindVar(u"Render.MotionBlur.BlurAmount"), nullptr);
  first->Render(1.0f);
  Kovan_Console_Var* amount = Kovan_Console_FindVar(u"Render.MotionBlur.BlurAmount");
  ASSERT_NE(amount, nullptr);
  EXPECT_FLOAT_EQ(*static_cast<float*>(amount->value), 0.5f);
  *static_cast<float*>(amount->value) = 2.0f;
  first->Render(1.0f);
  EXPECT_FLOAT_EQ(first->m_fBlurAmount, 2.0f);

  // Set on the element itself, this value must show up in the console once second has drawn, while
  // first keeps the 2.0 it was given.
  second->m_fCutoffTo = 3.0f;
  second->Render(1.0f);
  Kovan_Console_Var* cutoffTo = Kovan_Console_FindVar(u"Render.MotionBlur.DepthCutoffTo");
  ASSERT_NE(cutoffTo, nullptr);
  EXPECT_FLOAT_EQ(*static_cast<float*>(cutoffTo->value), 3.0f);
  EXPECT_FLOAT_EQ(first->m_fBlurAmount, 2.0f);

  Kovan_Fsfx_Reset();
  EXPECT_EQ(Kovan_Console_FindVar(u"Render.MotionBlur.BlurAmount"), nullptr);
}

TEST_F(FsfxMotionBlurTest, TheNoiseComesFromTheGlobalGenerator) {
  const uint8_t* noise = Kovan_PC_MotionBlur_Noise();
  // Despite its name, this counts the texels that differ from the first one, not the different
  // values. A table filled with one value would give 0.
  const int32_t distinct = static_cast<int32_t>(
      std::count_if(noise, noise + 64 * 64, [&](uint8_t texel) { return texel != noise[0]; }));
  EXPECT_GT(distinct, 64 * 64 / 2);
}

}  // namespace
