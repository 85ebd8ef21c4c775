// The projector runs drawn on the software device: a grey wall across the view at z = 10 and
// an untextured projector looking at it along +z, in each mode (a light, a coloured
// projection and the four plain blend kinds), seen from outside its frustum and from inside
// it, and an orthographic light throwing a box of parallel rays. Each pixel is the blend of the
// wall and the pass's colour at the wall point its ray meets, computed from docs/LIGHTING.md
// ("Projector pass") and the cone weight (the box's weight for the orthographic one), the
// wall points rebuilt from the screen's and the camera's values the effect is given.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <random>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_ProjectorDraw.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 32, kHeight = 24;
constexpr float kWall = 10.0f;
constexpr uint32_t kGrey = 0x80;
const Kovan_Vector3 kColour{0.5f, 0.25f, 1.0f};
constexpr float kEdgeWeight = 0.02f, kBoxEdgeWeight = 0.25f;

class ProjectorDrawTest : public LitViewTest<kWidth, kHeight> {
 protected:
  void DrawWall() const {
    BeginOpaqueScene();
    const float wall[4][3] = {{-30, -30, kWall}, {30, -30, kWall}, {30, 30, kWall}, {-30, 30, kWall}};
    DrawQuad(wall, 0xFF000000u | kGrey << 16 | kGrey << 8 | kGrey);
    Kovan_PC_EndDeferredPass();
  }

  Kovan_Vector3 WallPoint(uint32_t x, uint32_t y) const {
    const float ndcX = static_cast<float>(x) / kWidth * 2.0f - 1.0f;
    const float ndcY = 1.0f - static_cast<float>(y) / kHeight * 2.0f;
    return {ndcX * kWall / m_afProjection[0][0], ndcY * kWall / m_afProjection[1][1], kWall};
  }

  // After a projector the passes after it find the scene's depth tests and culling, blending by
  // source alpha over the scene without alpha testing (reference 10), sampler 0 filtering
  // linearly and samplers 1 and 3 reading without sRGB, whatever the states before it.
  static void ExpectTheStatesAfterAProjector() {
    ExpectTheScenesTests();
    ExpectRenderStates({{D3DRS_ALPHABLENDENABLE, 1, "blending"},
                        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA, "source factor"},
                        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA, "destination factor"},
                        {D3DRS_ALPHATESTENABLE, 0, "alpha test"},
                        {D3DRS_ALPHAREF, 10, "alpha reference"}});
    EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, 1);
    const struct {
      DWORD sampler;
      D3DSAMPLERSTATETYPE state;
      DWORD value;
    } samplers[] = {{0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR},
                    {0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR},
                    {1, D3DSAMP_SRGBTEXTURE, 0},
                    {3, D3DSAMP_SRGBTEXTURE, 0}};
    for (const auto& e : samplers) {
      DWORD value = ~e.value;
      Kovan_PC_GetD3DDevice()->GetSamplerState(e.sampler, e.state, &value);
      EXPECT_EQ(value, e.value) << "sampler " << e.sampler << " state " << e.state;
    }
  }
};

// The projector effect's "g_xProjectionMatrix" on the logged draw takes camera view-space points
// to the projected texture: a point on the projector's axis to its centre (0.5, 0.5), one at the
// edge of its cone (or box) across to u 1 and up to v 0; the routine's registers c22..c25 hold it.
void ExpectTheTextureMatrix(const Kovan_GfxDrawRecord& record, const Kovan_Projector& projector,
                            float orthographicSize) {
  const std::vector<float>* matrix = nullptr;
  for (const Kovan_GfxLoggedParameter& parameter : record.effect.parameters)
    if (parameter.name == "g_xProjectionMatrix") matrix = &parameter.values;
  ASSERT_NE(matrix, nullptr);
  ASSERT_EQ(matrix->size(), 16u);
  ASSERT_GE(record.pixelConstants.size(), 26u * 4u);
  for (size_t i = 0; i < 16; ++i) EXPECT_EQ(record.pixelConstants[22 * 4 + i], (*matrix)[i]);
  float view[4][4];
  Kovan_RenderCamera_GetViewMatrix(view);
  constexpr float kDepth = 6.0f;
  const float half = orthographicSize > 0.0f ? orthographicSize : kDepth * std::tan(projector.m_fFieldOfView * 0.5f);
  const Kovan_Vector3 ahead = projector.m_xPosition + projector.m_xOrientation.GetColumn(2) * kDepth;
  const struct {
    Kovan_Vector3 world;
    float u, v;
  } points[] = {{ahead, 0.5f, 0.5f},
                {ahead + projector.m_xOrientation.GetColumn(0) * (half * projector.m_fAspect), 1.0f, 0.5f},
                {ahead + projector.m_xOrientation.GetColumn(1) * half, 0.5f, 0.0f}};
  for (const auto& point : points) {
    const float world[4] = {point.world.x, point.world.y, point.world.z, 1.0f};
    float inView[4] = {}, texture[4] = {};
    for (int32_t column = 0; column < 4; ++column)
      for (int32_t row = 0; row < 4; ++row) inView[column] += world[row] * view[row][column];
    for (int32_t column = 0; column < 4; ++column)
      for (int32_t row = 0; row < 4; ++row) texture[column] += inView[row] * (*matrix)[static_cast<size_t>(row * 4 + column)];
    EXPECT_NEAR(texture[0] / texture[3], point.u, 1e-4f);
    EXPECT_NEAR(texture[1] / texture[3], point.v, 1e-4f);
  }
}

// The screen's and the camera's values the projector's routine rebuilds its points from: the
// effect is given 2 / the viewport's width and height and the camera's tangents across and up
// (those of the projection the scene was drawn with), and its pass loads them into the routine's
// registers 14 to 17 (each in x).
void ExpectTheScreenAndCameraValues(const Kovan_GfxDrawRecord& record, const float projection[4][4]) {
  const std::pair<const char*, float> expected[] = {{"g_fTwoOverScreenWidth", 2.0f / kWidth},
                                                    {"g_fTwoOverScreenHeight", 2.0f / kHeight},
                                                    {"g_fCameraTanHalfHorizFOV", 1.0f / projection[0][0]},
                                                    {"g_fCameraTanHalfVertFOV", -1.0f / projection[1][1]}};
  ASSERT_GE(record.pixelConstants.size(), 18u * 4u);
  for (size_t i = 0; i < std::size(expected); ++i) {
    const auto& [name, value] = expected[i];
    const auto logged = std::find_if(record.effect.parameters.begin(), record.effect.parameters.end(),
                                     [&](const Kovan_GfxLoggedParameter& parameter) { return parameter.name == name; });
    ASSERT_NE(logged, record.effect.parameters.end()) << name;
    EXPECT_EQ(logged->values, std::vector<float>{value}) << name;
    EXPECT_EQ(record.pixelConstants[(14 + i) * 4], value) << name << " in its register";
  }
}

// An orthographic projection's weight at a local point p (looking along +z, aspect 1): its box's
// sides take the cone's place, the depth along the axis the distance's.
float BoxWeight(const Kovan_Vector3& p, float size, float far) {
  return 1.0f - std::max(std::max(std::fabs(p.x), std::fabs(p.y)) / size, 2.0f * p.z / far - 1.0f);
}

// The wall's channel after the pass wrote `source` with alpha `a` in the mode's blend.
float Blend(int32_t preset, float wall, float source, float a) {
  switch (preset) {
    case 13:  // one / one
      return wall + source;
    case 9:  // destination colour / one
      return wall + wall * source;
    case 5:  // source alpha / one
      return wall + source * a;
    case 3:  // destination colour / zero
      return wall * source;
    case 4:  // destination colour / source colour
      return 2.0f * wall * source;
    default:  // source alpha / inverse source alpha
      return wall * (1.0f - a) + source * a;
  }
}

// Each drawn in its mode's pass of the projector effect, through the effect's texture matrix,
// leaving the states above.
TEST_F(ProjectorDrawTest, EachModeBlendsTheProjectionOverTheWallInsideTheCone) {
  struct Case {
    const char* what;
    bool light;
    bool coloured;
    int32_t blendKind;
    float z;  // the projector's place on the view axis; at -2 the camera is inside its frustum
    uint32_t pass;  // of the projector effect's technique 0: 1 a light, 2 coloured, 3 blended
    float orthographicSize = 0.0f;  // 0: a perspective projector
  };
  const Case cases[] = {{"a light", true, false, 2, 4.0f, 1},
                        {"a coloured projection", false, true, 2, 4.0f, 2},
                        {"added by alpha", false, false, 0, 4.0f, 3},
                        {"multiplied", false, false, 1, 4.0f, 3},
                        {"multiplied twice", false, false, 2, 4.0f, 3},
                        {"blended by alpha", false, false, 3, 4.0f, 3},
                        {"a light around the camera", true, false, 2, -2.0f, 1},
                        {"an orthographic light", true, false, 2, 4.0f, 1, 2.0f},
                        {"an orthographic stain", false, false, 1, 4.0f, 3, 3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Projector projector;
    projector.m_xPosition = {0.0f, 0.0f, c.z};
    projector.m_bLight = c.light;
    projector.m_bColoured = c.coloured;
    projector.m_iBlendKind = c.blendKind;
    projector.m_fFieldOfView = 0.8f;
    projector.m_fFar = 16.0f;
    projector.m_xColour = kColour;
    if (c.orthographicSize > 0.0f) {
      projector.m_iProjectionType = 0;
      projector.m_fOrthographicSize = c.orthographicSize;
    }
    projector.UpdateFrustum();
    const Kovan_ProjectorMode mode = Kovan_ProjectorPass_ChooseMode(projector);
    const bool inside = projector.ContainsSphere({}, 1.0f);
    EXPECT_EQ(inside, c.z < 0.0f);
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall();
    MoveStatesAway();
    Kovan_Gfx_GetControl().logDraws = true;
    Kovan_Gfx_GetControl().loggedConstants = 26;
    Kovan_Gfx_GetControl().drawLog.clear();
    Kovan_ProjectorDraw_Draw(projector, mode, 1.0f, inside);
    Kovan_Gfx_GetControl().logDraws = false;
    Kovan_PC_GetD3DDevice()->EndScene();
    ExpectTheStatesAfterAProjector();
    int32_t inPass = 0;
    for (const Kovan_GfxDrawRecord& record : Kovan_Gfx_GetControl().drawLog) {
      if (record.kind != Kovan_GfxRecordKind::Draw) continue;
      EXPECT_TRUE(record.hasEffect && record.effect.effect == "ApplyProjectedTexture_MaterialResponse");
      if (record.effect.pass != c.pass) continue;
      ++inPass;
      ExpectTheTextureMatrix(record, projector, c.orthographicSize);
      ExpectTheScreenAndCameraValues(record, m_afProjection);
    }
    EXPECT_EQ(inPass, 1) << "the frustum drawn in the mode's pass";
    const uint32_t n = mode.m_uNeutralColour;
    const float neutral[3] = {((n >> 16) & 0xFF) / 255.0f, ((n >> 8) & 0xFF) / 255.0f, (n & 0xFF) / 255.0f};
    const float colour[3] = {kColour.x, kColour.y, kColour.z};
    const int32_t preset = mode.m_bMultiplies ? 9 : mode.m_iBlendPreset;
    int32_t covered = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWidth; ++x) {
        const Kovan_Vector3 p = WallPoint(x, y) - projector.m_xPosition;
        const float weight = c.orthographicSize > 0.0f ? BoxWeight(p, c.orthographicSize, projector.m_fFar)
                                                       : projector.WeightAt(WallPoint(x, y));
        const float a = weight > 0.0f ? std::min(weight, 1.0f) : 0.0f;
        // The cone's edge is the frustum's side: a pixel there may fall either side of it. The
        // box's weight falls by a quarter a pixel at its sides, so its edge band is that wide.
        const float edge = c.orthographicSize > 0.0f ? kBoxEdgeWeight : kEdgeWeight;
        if (a > 0.0f && a < edge) continue;
        if (a > 0.0f) ++covered;
        for (int32_t channel = 0; channel < 3; ++channel) {
          const float source =
              a > 0.0f ? neutral[channel] + (colour[channel] - neutral[channel]) * a : neutral[channel];
          const float expected = std::clamp(Blend(preset, kGrey / 255.0f, source, a), 0.0f, 1.0f) * 255.0f;
          const float drawn = static_cast<float>((Pixel(x, y) >> (16 - 8 * channel)) & 0xFF);
          if (std::fabs(drawn - expected) > 1.5f)
            ADD_FAILURE() << "pixel " << x << "," << y << " channel " << channel << ": " << drawn << ", not "
                          << expected << " (local z " << p.z << ")";
        }
      }
    }
    EXPECT_GT(covered, 20);
  }
}

// A projector reaches its pixels through the projector effect's values: with the routine's
// registers holding nonsense before the draw, the pass logs each value of its table computed
// from the projector (its position and direction, colour times intensity, twice the fade, the
// neutral colour of its mode, its falloff and cone values, its detail offset and scale, the near
// plane in the camera's view space running from 0 there to 1 at the far plane, no detail
// texture), loads the position, colour, neutral colour and fade into the routine's registers,
// and the wall under it is lit by the colour faded by half. After the draw the effect holds
// neither G-buffer texture and samplers 1 and 3 read without sRGB.
TEST_F(ProjectorDrawTest, AProjectorsEffectValuesReachItsPixelsThroughItsPass) {
  Kovan_Projector projector;
  projector.m_xPosition = {0.0f, 0.0f, 4.0f};
  projector.m_bLight = true;
  projector.m_fFieldOfView = 0.8f;
  projector.m_fFar = 16.0f;
  projector.m_xColour = kColour;
  projector.m_fIntensity = 1.5f;
  projector.m_afFalloff[0] = 0.75f, projector.m_afFalloff[1] = 2.0f;
  projector.m_fConeOffset = -0.5f, projector.m_fConeScale = 3.0f;
  projector.m_afDetailOffset[0] = 0.25f, projector.m_afDetailOffset[1] = 0.125f;
  projector.m_fDetailScale = 6.0f;
  projector.UpdateFrustum();
  constexpr float kFade = 0.5f;
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (DWORD sampler : {1u, 3u}) device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 1);
  device->BeginScene();
  DrawWall();
  const float nonsense[4] = {7.0f, 7.0f, 7.0f, 7.0f};
  for (unsigned index : {4u, 11u, 12u, 26u}) device->SetPixelShaderConstantF(index, nonsense, 1);
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  control.logDraws = true;
  control.loggedConstants = 27;
  control.drawLog.clear();
  Kovan_ProjectorDraw_Draw(projector, Kovan_ProjectorPass_ChooseMode(projector), kFade, false);
  control.logDraws = false;
  device->EndScene();
  const float depth = projector.m_fFar - projector.m_fNear;
  const struct {
    const char* name;
    std::vector<float> value;
    int32_t reg;  // the routine's register it is loaded into, or -1
  } expected[] = {
      {"g_xProjectorPosition", {0.0f, 0.0f, 4.0f, 1.0f}, 4},
      {"g_xLightColour", {kColour.x * 1.5f, kColour.y * 1.5f, kColour.z * 1.5f, 1.0f}, 11},
      {"g_xNeutralColour", {0.0f, 0.0f, 0.0f, 0.0f}, 12},
      {"g_fDistanceFade", {2.0f * kFade}, 26},
      {"g_xProjectionDirection", {0.0f, 0.0f, 1.0f, 1.0f}, -1},
      {"g_xFalloff", {0.75f, 2.0f, -0.5f, 3.0f}, -1},
      {"g_xNearPlane", {0.0f, 0.0f, 1.0f / depth, -(4.0f + projector.m_fNear) / depth}, -1},
      {"g_bUseDetailTexture", {0.0f}, -1},
  };
  const Kovan_GfxDrawRecord* drawn = nullptr;
  for (const Kovan_GfxDrawRecord& record : control.drawLog)
    if (record.kind == Kovan_GfxRecordKind::Draw && record.hasEffect && record.effect.pass == 1) drawn = &record;
  ASSERT_NE(drawn, nullptr);
  ASSERT_GE(drawn->pixelConstants.size(), 27u * 4u);
  for (const auto& e : expected) {
    SCOPED_TRACE(e.name);
    const auto logged = std::find_if(drawn->effect.parameters.begin(), drawn->effect.parameters.end(),
                                     [&](const Kovan_GfxLoggedParameter& parameter) { return parameter.name == e.name; });
    ASSERT_NE(logged, drawn->effect.parameters.end());
    ASSERT_EQ(logged->values.size(), e.value.size());
    for (size_t i = 0; i < e.value.size(); ++i) {
      EXPECT_NEAR(logged->values[i], e.value[i], 1e-6f) << "[" << i << "]";
      if (e.reg >= 0) {
        EXPECT_NEAR(drawn->pixelConstants[static_cast<size_t>(e.reg) * 4 + i], e.value[i], 1e-6f);
      }
    }
  }
  const auto detail = std::find_if(drawn->effect.parameters.begin(), drawn->effect.parameters.end(),
                                   [](const Kovan_GfxLoggedParameter& parameter) {
                                     return parameter.name == "g_xDetailTextureScaleAndOffset";
                                   });
  ASSERT_NE(detail, drawn->effect.parameters.end());
  ASSERT_EQ(detail->values.size(), 4u);
  EXPECT_EQ(std::vector<float>(detail->values.begin(), detail->values.begin() + 3),
            (std::vector<float>{0.25f, 0.125f, 6.0f}));
  // The wall's point on the projector's axis, under the projection at half its weight.
  const float a = std::min(projector.WeightAt(WallPoint(kWidth / 2, kHeight / 2)), 1.0f) * kFade;
  ASSERT_GT(a, 0.0f);
  const float colour[3] = {kColour.x * 1.5f, kColour.y * 1.5f, kColour.z * 1.5f};
  for (int32_t channel = 0; channel < 3; ++channel) {
    const float wanted = std::min(1.0f, kGrey / 255.0f + colour[channel] * a) * 255.0f;
    EXPECT_NEAR(static_cast<float>((Pixel(kWidth / 2, kHeight / 2) >> (16 - 8 * channel)) & 0xFF), wanted, 1.5f)
        << "channel " << channel;
  }
  ID3DXEffect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kKovanProjectorDrawEffect))->m_pxEffect;
  for (const char* buffer : {"g_xNormalDepthBuffer", "g_xAlbedoBuffer"}) {
    IDirect3DBaseTexture9* held = nullptr;
    ASSERT_EQ(effect->GetTexture(effect->GetParameterByName(nullptr, buffer), &held), D3D_OK);
    EXPECT_EQ(held, nullptr) << buffer;
  }
  for (DWORD sampler : {1u, 3u}) {
    DWORD srgb = 1;
    device->GetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, &srgb);
    EXPECT_EQ(srgb, 0u) << "sampler " << sampler;
  }
}

// A row at a time, each kind of projection writes the very pixels of the rasteriser's one-pixel
// reference path, over the wall's depths replaced by seeded ones (some pixels left empty), seen
// from outside the frustum and from inside it.
TEST_F(ProjectorDrawTest, EachKindOfProjectionWritesThePixelsOfTheReferencePath) {
  struct Case {
    const char* what;
    bool light, coloured;
    int32_t blendKind;
    float z;
    float orthographicSize;
  };
  const Case cases[] = {{"a light", true, false, 2, 4.0f, 0.0f},
                        {"a coloured projection", false, true, 2, 4.0f, 0.0f},
                        {"blended by alpha around the camera", false, false, 3, -2.0f, 0.0f},
                        {"an orthographic stain", false, false, 1, 4.0f, 3.0f}};
  std::mt19937 random(77);
  std::uniform_real_distribution<float> distance(4.5f, 20.0f);
  const auto drawn = [](Kovan_Projector& projector, const Kovan_ProjectorMode& mode, bool inside) {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    device->ColorFill(backBuffer, nullptr, 0xFF000000u | kGrey << 16 | kGrey << 8 | kGrey);
    backBuffer->Release();
    device->BeginScene();
    Kovan_ProjectorDraw_Draw(projector, mode, 1.0f, inside);
    device->EndScene();
    std::vector<uint32_t> pixels;
    for (uint32_t y = 0; y < kHeight; ++y)
      for (uint32_t x = 0; x < kWidth; ++x) pixels.push_back(Pixel(x, y));
    return pixels;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall();
    Kovan_PC_GetD3DDevice()->EndScene();
    for (float& z : Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth()) {
      const float d = distance(random);
      z = random() % 8 == 0 ? 1.0f : 100.0f * (d - 1.0f) / (d * 99.0f);
    }
    Kovan_Projector projector;
    projector.m_xPosition = {0.0f, 0.0f, c.z};
    projector.m_bLight = c.light;
    projector.m_bColoured = c.coloured;
    projector.m_iBlendKind = c.blendKind;
    projector.m_fFieldOfView = 0.8f;
    projector.m_fFar = 16.0f;
    projector.m_xColour = kColour;
    if (c.orthographicSize > 0.0f) {
      projector.m_iProjectionType = 0;
      projector.m_fOrthographicSize = c.orthographicSize;
    }
    projector.UpdateFrustum();
    const Kovan_ProjectorMode mode = Kovan_ProjectorPass_ChooseMode(projector);
    const bool inside = projector.ContainsSphere({}, 1.0f);
    Kovan_Gfx_GetControl().scalarOutput = true;
    Kovan_Gfx_GetControl().bandThreads = 0;
    const std::vector<uint32_t> reference = drawn(projector, mode, inside);
    Kovan_Gfx_ResetControl();
    const std::vector<uint32_t> rows = drawn(projector, mode, inside);
    const uint32_t wall = 0xFF000000u | kGrey << 16 | kGrey << 8 | kGrey;
    EXPECT_GT(std::count_if(reference.begin(), reference.end(), [&](uint32_t p) { return p != wall; }), 40);
    EXPECT_EQ(rows, reference);
  }
}

}  // namespace
