// The light runs drawn on the software device: a grey wall facing the camera, drawn into the
// back buffer with the scene set's depth texture and written into the G-buffer, lit by point
// lights, spots and a directional light. Each pixel is checked against the light's term and
// response at the wall point its ray meets, found from the camera's projection alone (not
// from the pass's matrix), as docs/LIGHTING.md "Light pass" computes it.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderTargetSet.h"
#include "engine/render/deferred/Kovan_DeferredRuns.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "tests/render/deferred/lit_view_fixture.h"

namespace {

constexpr uint32_t kWidth = 32, kHeight = 24;
constexpr uint32_t kWallColumns = 24;  // the wall covers these columns; the rest shows nothing drawn
constexpr float kWall = 10.0f;         // the wall's distance along the view axis
constexpr uint32_t kGrey = 0x80;
const Kovan_Vector3 kWallNormal{0.0f, 0.0f, -1.0f};

// The cube textures the render services hand out for slots 0 (a light's projected cube) and 1
// (its blurred form).
IDirect3DCubeTexture9* g_apxCubes[2] = {};

// A 4-texel cube whose faces (+x, -x, +y, -y, +z, -z) are each one colour.
IDirect3DCubeTexture9* MakeCube(const D3DCOLOR (&faces)[6]) {
  IDirect3DCubeTexture9* cube = nullptr;
  if (FAILED(Kovan_PC_GetD3DDevice()->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube, nullptr)))
    return nullptr;
  for (uint32_t face = 0; face < 6; ++face) {
    D3DLOCKED_RECT locked{};
    cube->LockRect(static_cast<D3DCUBEMAP_FACES>(face), 0, &locked, nullptr, 0);
    for (uint32_t row = 0; row < 4; ++row)
      std::fill_n(reinterpret_cast<D3DCOLOR*>(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch), 4,
                  faces[face]);
    cube->UnlockRect(static_cast<D3DCUBEMAP_FACES>(face), 0);
  }
  return cube;
}

// The face a direction points at (its largest component, x before y before z on a tie), or -1
// within 2% of an edge between two faces, where either may be read.
int32_t CubeFaceOf(const float d[3]) {
  float size[3];
  for (int32_t axis = 0; axis < 3; ++axis) size[axis] = std::fabs(d[axis]);
  const int32_t major = size[0] >= size[1] && size[0] >= size[2] ? 0 : size[1] >= size[2] ? 1 : 2;
  for (int32_t axis = 0; axis < 3; ++axis)
    if (axis != major && size[axis] > 0.98f * size[major]) return -1;
  return 2 * major + (d[major] >= 0.0f ? 0 : 1);
}

class PhotonDrawTest : public LitViewTest<kWidth, kHeight> {
 protected:
  // How the wall reaches the G-buffer: as drawn, with its corners in the other order (its
  // normal looking away from the eye), or not at all.
  enum class Written { kFacing, kFacingAway, kNot };
  void DrawWall(Written written = Written::kFacing) {
    struct Vertex {
      float x, y, z, rhw;
      D3DCOLOR colour;
    };
    const float depth = m_afProjection[2][2] + m_afProjection[3][2] / kWall;
    constexpr float kRight = kWallColumns - 0.5f, kBottom = kHeight - 0.5f;
    constexpr D3DCOLOR kColour = 0xFF000000u | kGrey << 16 | kGrey << 8 | kGrey;
    const Vertex quad[4] = {{-0.5f, -0.5f, depth, 1, kColour},
                            {kRight, -0.5f, depth, 1, kColour},
                            {kRight, kBottom, depth, 1, kColour},
                            {-0.5f, kBottom, depth, 1, kColour}};
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    IDirect3DSurface9* backBuffer = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
    device->SetRenderTarget(0, backBuffer);
    backBuffer->Release();
    Kovan_PC_BeginDeferredPass();
    device->ColorFill(backBuffer, nullptr, kColour);
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    states.SetDepthTest(true);
    states.SetDepthWrite(true);
    states.SetDepthFunc(0);
    states.SetBlendMode(0);
    states.SetCullMode(0);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    float corners[4][3];
    const float screen[4][2] = {{-0.5f, -0.5f}, {kRight, -0.5f}, {kRight, kBottom}, {-0.5f, kBottom}};
    for (int32_t i = 0; i < 4; ++i) {
      const Kovan_Vector3 corner = Unproject(screen[i][0], screen[i][1], kWall);
      corners[i][0] = corner.x, corners[i][1] = corner.y, corners[i][2] = corner.z;
    }
    if (written == Written::kFacingAway) {
      std::swap(corners[1], corners[3]);
    }
    if (written != Written::kNot) WriteSurface(corners, kColour);
    Kovan_PC_EndDeferredPass();
  }

  // The wall point seen through the centre of pixel (x, y) of a viewport of that left column
  // and width, which lies at (x - left) / width of the way across clip space (the device's
  // pixel centres are at whole coordinates).
  void WallPoint(uint32_t x, uint32_t y, float p[3], uint32_t left = 0, uint32_t width = kWidth) const {
    const float ndcX = static_cast<float>(x - left) / static_cast<float>(width) * 2.0f - 1.0f;
    const float ndcY = 1.0f - static_cast<float>(y) / kHeight * 2.0f;
    p[0] = ndcX * kWall / m_afProjection[0][0];
    p[1] = ndcY * kWall / m_afProjection[1][1];
    p[2] = kWall;
  }

  // Calls check(x, y, point) for every pixel of the first `columns` columns, with the wall point it shows.
  template <typename Check>
  void ForEachWallPixel(uint32_t columns, Check check) const {
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < columns; ++x) {
        SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
        float p[3];
        WallPoint(x, y, p);
        check(x, y, Kovan_Vector3{p[0], p[1], p[2]});
      }
    }
  }

  // A case's light: on, of `kind` (0 a point light); a spot points along +z (its orientation's
  // third axis), its cone's edge 30 degrees out.
  struct LightCase {
    const char* what;
    Kovan_Vector3 position;
    float radius;
    Kovan_Vector3 colour;
    uint32_t kind;
    bool cube = false;  // drawn as its bounding cube instead of a sphere
    Kovan_Light Light() const {
      Kovan_Light light;
      light.m_xPosition = position;
      light.m_fRadius = radius;
      light.m_xColour = colour;
      light.m_uFlags = kKovanLightOn | kind;
      light.m_fConeInnerCosine = 0.95f;
      light.m_fConeOuterCosine = 0.866f;
      return light;
    }
  };

  static IDirect3DBaseTexture9* AlbedoTexture() {
    return Kovan_PC_GetDeferredTargets()->m_apxTextures[kKovanGBufferAlbedoTarget];
  }

  // Checks every pixel against the light's term and response at its wall point (a spot's cone
  // from cosine 0.866 to 0.95 about +z, a directional light's direction `towards`), its colour
  // times `fade`; the pixels the light reaches.
  int32_t ExpectWallLitBy(const Kovan_Light& light, float fade, const Kovan_Vector3& towards) const {
    const bool directional = (light.m_uFlags & kKovanLightDirectional) != 0;
    const float colour[3] = {light.m_xColour.x * fade, light.m_xColour.y * fade, light.m_xColour.z * fade};
    int32_t lit = 0;
    ForEachWallPixel(kWidth, [&](uint32_t x, uint32_t y, const Kovan_Vector3& point) {
      const Kovan_Vector3 toLight = light.m_xPosition - point;
      const float d = toLight.Length();
      float term = directional ? 1.0f : std::max(0.0f, 1.0f - d / light.m_fRadius);
      if ((light.m_uFlags & kKovanLightCone) != 0)
        term *= std::clamp((-toLight.z / d - 0.866f) / (0.95f - 0.866f), 0.0f, 1.0f);
      if (x >= kWallColumns) term = 0.0f;
      const Kovan_Vector3 source = directional ? point + towards : light.m_xPosition;
      for (int32_t channel = 0; channel < 3; ++channel) {
        const float expected = Lit(kGrey, kGrey, colour[channel], term, kWallNormal, point, source);
        const float drawn = static_cast<float>((Pixel(x, y) >> (16 - 8 * channel)) & 0xFF);
        EXPECT_NEAR(drawn, expected, 1.0f) << "channel " << channel;
      }
      if (term > 0.0f) ++lit;
    });
    return lit;
  }
};

TEST_F(PhotonDrawTest, EachWallPixelAddsItsAlbedoTimesTheLightsTermAndCosine) {
  // A directional light lights every pixel the scene drew, however far it is placed.
  const LightCase cases[] = {
      {"point light", {2.0f, -1.0f, 8.0f}, 5.0f, {1.0f, 0.5f, 0.25f}, 0},
      {"spot along the view axis", {0.0f, 0.0f, 4.0f}, 9.0f, {0.5f, 1.0f, 1.0f}, kKovanLightCone},
      {"point light in its cube", {-1.0f, 1.0f, 8.5f}, 4.0f, {1.0f, 1.0f, 0.5f}, 0, true},
      {"spot in a cube around the camera",
       {0.0f, 0.0f, 4.0f},
       9.0f,
       {1.0f, 0.5f, 1.0f},
       kKovanLightCone,
       true},
      {"directional light far away",
       {0.0f, 0.0f, 500.0f},
       1.0f,
       {0.25f, 0.5f, 0.75f},
       kKovanLightDirectional},
  };
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Kovan_Light light = c.Light();
    const Kovan_PhotonConstants constants = Kovan_PhotonPass_LightConstants(light, 1.0f);
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall();
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, c.cube), constants,
                           Kovan_PhotonPass_PassNumber(light), false);
    Kovan_PC_GetD3DDevice()->EndScene();
    const Kovan_Vector3 towards{constants.m_afDirection[0], constants.m_afDirection[1], constants.m_afDirection[2]};
    EXPECT_GT(ExpectWallLitBy(light, 1.0f, towards), 20);
  }
}

// The frame step's light runs reach the device through the function the deferred init
// installs: a dynamic light in front of the wall brightens it where it reaches, and only there.
TEST_F(PhotonDrawTest, TheFramesLightRunsDrawThroughTheDeviceSide) {
  Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
  AddLight({0.0f, 0.0f, 9.0f}, 3.0f, 0);
  Kovan_PC_GetD3DDevice()->BeginScene();
  DrawWall();
  Kovan_Deferred_FrameStep();
  Kovan_PC_GetD3DDevice()->EndScene();
  EXPECT_EQ(Kovan_Deferred_GetLastFrame().m_iLightsFirst + Kovan_Deferred_GetLastFrame().m_iLightsSecond, 1);
  EXPECT_GT(Pixel(kWidth / 2, kHeight / 2) & 0xFF, kGrey + 40);  // a unit from the light: term 2/3
  EXPECT_EQ(Pixel(0, 0) & 0xFF, kGrey);
}

// A camera's view in the right half of the target: its pixels are lit in the view's own
// clip space, the left half is left alone.
TEST_F(PhotonDrawTest, AViewInHalfTheTargetIsLitInItsOwnCoordinates) {
  constexpr uint32_t kLeft = kWidth / 2, kViewWidth = kWidth / 2;
  Kovan_RenderCamera_SetAspectRatio(static_cast<float>(kViewWidth) / static_cast<float>(kHeight));
  Kovan_RenderCamera_GetProjection(m_afProjection);
  Kovan_Light light;
  light.m_xPosition = {0.5f, 0.0f, 8.5f};
  light.m_fRadius = 4.0f;
  light.m_xColour = {1.0f, 1.0f, 1.0f};
  light.m_uFlags = kKovanLightOn;
  Kovan_PC_GetD3DDevice()->BeginScene();
  DrawWall();
  D3DVIEWPORT9 view{kLeft, 0, kViewWidth, kHeight, 0.0f, 1.0f};
  Kovan_PC_GetD3DDevice()->SetViewport(&view);
  Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                         Kovan_PhotonPass_LightConstants(light, 1.0f), 1, false);
  Kovan_PC_GetD3DDevice()->EndScene();
  int32_t litPixels = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      float p[3];
      WallPoint(x, y, p, kLeft, kViewWidth);
      const float d = (light.m_xPosition - Kovan_Vector3{p[0], p[1], p[2]}).Length();
      const bool lit = x >= kLeft && x < kWallColumns;
      const float term = lit ? std::max(0.0f, 1.0f - d / light.m_fRadius) : 0.0f;
      const Kovan_Vector3 point{p[0], p[1], p[2]};
      EXPECT_NEAR(static_cast<float>(Pixel(x, y) & 0xFF),
                  Lit(kGrey, kGrey, 1.0f, term, kWallNormal, point, light.m_xPosition), 1.0f);
      if (term > 0.0f) ++litPixels;
    }
  }
  EXPECT_GT(litPixels, 20);
}

// What the light finds in the G-buffer decides the pixel: a wall written with its normal
// looking away from the eye is lit as the side seen (open geometry seen from behind), and a
// wall no object wrote the G-buffer for takes no light at all.
TEST_F(PhotonDrawTest, TheWallIsLitByTheSideOfItTheGBufferHolds) {
  struct Case {
    const char* what;
    Written written;
    bool lit;
  };
  const Case cases[] = {{"normal facing the eye", Written::kFacing, true},
                        {"normal looking away", Written::kFacingAway, true},
                        {"not in the G-buffer", Written::kNot, false}};
  Kovan_Light light;
  light.m_xPosition = {-1.0f, 0.5f, 8.0f};
  light.m_fRadius = 5.0f;
  light.m_xColour = {1.0f, 0.75f, 0.5f};
  light.m_uFlags = kKovanLightOn;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall(c.written);
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), 1, false);
    Kovan_PC_GetD3DDevice()->EndScene();
    int32_t brightened = 0;
    for (uint32_t y = 0; y < kHeight; ++y) {
      for (uint32_t x = 0; x < kWallColumns; ++x) {
        float p[3];
        WallPoint(x, y, p);
        const Kovan_Vector3 point{p[0], p[1], p[2]};
        const float term = std::max(0.0f, 1.0f - (light.m_xPosition - point).Length() / light.m_fRadius);
        const float red =
            c.lit ? Lit(kGrey, kGrey, light.m_xColour.x, term, kWallNormal, point, light.m_xPosition)
                  : float{kGrey};
        const float drawn = static_cast<float>((Pixel(x, y) >> 16) & 0xFF);
        EXPECT_NEAR(drawn, red, 1.0f) << "pixel " << x << ", " << y;
        if (drawn > kGrey) ++brightened;
      }
    }
    if (c.lit) {
      EXPECT_GT(brightened, 20);
    }
  }
}

// A light reaches its pixels through the light effect's values alone: with the routine's
// registers holding nonsense before the draw, the pass's logged "g_xLightPosScale",
// "g_xLightColour" (faded by half before the factor 2), "g_xFalloff", cone switch,
// "g_xTwoOverScreen" and "g_xCameraTanHalfFOV" are those computed from the light, the viewport
// and the camera, its pass loads them into the routine's registers, and the wall is lit by the
// light as placed, coloured and faded at the points rebuilt from the screen and camera values; the pass is given the G-buffer's albedo texture,
// which the effect lets go of after the light.
TEST_F(PhotonDrawTest, ALightsEffectValuesReachItsPixelsThroughItsPass) {
  const LightCase cases[] = {{"point light", {1.5f, 0.5f, 8.0f}, 6.0f, {0.8f, 0.4f, 1.0f}, 0},
                             {"spot", {0.0f, 0.0f, 5.0f}, 9.0f, {1.0f, 0.6f, 0.2f}, kKovanLightCone}};
  constexpr float kFade = 0.5f;
  constexpr unsigned kPosition = kKovanPhotonDrawPositionRegister, kCone = kKovanPhotonDrawConeRegister;
  constexpr unsigned kLast = kKovanPhotonDrawTangentRegister;
  const std::vector<float> twoOverScreen{2.0f / kWidth, 2.0f / kHeight, 0.0f, 0.0f};
  const std::vector<float> tangents{1.0f / m_afProjection[0][0], -1.0f / m_afProjection[1][1], 0.0f, 0.0f};
  Kovan_GfxControl& control = Kovan_Gfx_GetControl();
  control.loggedConstants = kKovanPhotonDrawEyeRegister + 1;
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Kovan_Light light = c.Light();
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    device->BeginScene();
    DrawWall();
    float nonsense[4 * (kLast - kPosition + 1)];
    std::fill(std::begin(nonsense), std::end(nonsense), 7.0f);
    device->SetPixelShaderConstantF(kPosition, nonsense, kLast - kPosition + 1);
    control.drawLog.clear();
    control.logDraws = true;
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, kFade), Kovan_PhotonPass_PassNumber(light), false);
    control.logDraws = false;
    device->EndScene();
    const bool cone = c.kind == kKovanLightCone;
    const std::vector<float> posScale{c.position.x, c.position.y, c.position.z, 1.0f / c.radius};
    const std::vector<float> colour{2 * kFade * c.colour.x, 2 * kFade * c.colour.y, 2 * kFade * c.colour.z,
                                    kFade * (c.colour.x + c.colour.y + c.colour.z) / 3};
    int32_t drawn = 0;
    for (const Kovan_GfxDrawRecord& record : control.drawLog) {
      if (!record.hasEffect || record.effect.effect != kKovanPhotonDrawEffect) continue;
      ++drawn;
      EXPECT_EQ(record.effect.pass, cone ? 2u : 1u);
      std::map<std::string, std::vector<float>> values;
      for (const Kovan_GfxLoggedParameter& parameter : record.effect.parameters) values[parameter.name] = parameter.values;
      const auto expectNear = [](const std::vector<float>& got, const std::vector<float>& expected, const char* what) {
        ASSERT_EQ(got.size(), expected.size()) << what;
        for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6f) << what << " [" << i << "]";
      };
      expectNear(values["g_xLightPosScale"], posScale, "position and inverse radius");
      expectNear(values["g_xLightColour"], colour, "colour");
      expectNear(values["g_xTwoOverScreen"], twoOverScreen, "two over the screen");
      expectNear(values["g_xCameraTanHalfFOV"], tangents, "the camera's tangents");
      EXPECT_EQ(values["g_bUseAngularRange"], std::vector<float>{cone ? 1.0f : 0.0f});
      if (cone) {
        const std::vector<float>& falloff = values["g_xFalloff"];
        ASSERT_EQ(falloff.size(), 4u);
        expectNear({falloff[2], falloff[3]}, {-0.866f, 1.0f / (0.95f - 0.866f)}, "cone offset and scale");
      }
      for (const Kovan_GfxLoggedParameter& parameter : record.effect.parameters)
        if (parameter.name == "g_xAlbedoBuffer") {
          EXPECT_EQ(parameter.texture, AlbedoTexture());
        }
      ASSERT_GE(record.pixelConstants.size(), 4u * (kLast + 1));
      const auto registerAt = [&](unsigned index) {
        return std::vector<float>(record.pixelConstants.begin() + 4 * index, record.pixelConstants.begin() + 4 * index + 4);
      };
      expectNear(registerAt(kPosition), posScale, "the routine's position register");
      expectNear(registerAt(kKovanPhotonDrawColourRegister), colour, "the routine's colour register");
      expectNear(registerAt(kKovanPhotonDrawScreenRegister), twoOverScreen, "the routine's screen register");
      expectNear(registerAt(kKovanPhotonDrawTangentRegister), tangents, "the routine's tangent register");
      EXPECT_EQ(registerAt(kCone)[0], cone ? 1.0f : 0.0f);
    }
    EXPECT_EQ(drawn, 1);
    EXPECT_GT(ExpectWallLitBy(light, kFade, {}), 20);
    // Once the light is drawn the effect no longer holds the scene's textures.
    ID3DXEffect* effect = Kovan_PC_Effect_FindByHash(Kovan_Hash_NameNoCase(kKovanPhotonDrawEffect))->m_pxEffect;
    IDirect3DBaseTexture9* held = AlbedoTexture();
    ASSERT_EQ(effect->GetTexture(effect->GetParameterByName(nullptr, "g_xAlbedoBuffer"), &held), D3D_OK);
    EXPECT_EQ(held, nullptr);
  }
}

// A light's projected cube colours it: each wall pixel takes the light's term and response
// times the colour of the cube face its direction from the light meets in the light's own axes
// (turned a quarter about y the light sees the wall through other faces); with a blurred cube
// that colour goes towards the blurred cube's by distance / blend distance, the blurred one's
// alone beyond it.
TEST_F(PhotonDrawTest, AProjectedCubeColoursTheLightByTheFaceItsDirectionMeets) {
  const D3DCOLOR sharp[6] = {0xFFFF4040, 0xFF40FF40, 0xFF4040FF, 0xFFFFFF40, 0xFFFF8000, 0xFF0080FF};
  const D3DCOLOR blurred[6] = {0xFF20C878, 0xFF20C878, 0xFF20C878, 0xFF20C878, 0xFF20C878, 0xFF20C878};
  g_apxCubes[0] = MakeCube(sharp);
  g_apxCubes[1] = MakeCube(blurred);
  ASSERT_NE(g_apxCubes[0], nullptr);
  ASSERT_NE(g_apxCubes[1], nullptr);
  Kovan_PC_GetRenderServices().getLoadedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return slot == 0 || slot == 1 ? g_apxCubes[slot] : nullptr;
  };
  Kovan_Matrix33 quarterTurn;  // columns: the light's axes
  quarterTurn.m[0][0] = 0.0f, quarterTurn.m[0][2] = 1.0f, quarterTurn.m[2][0] = -1.0f, quarterTurn.m[2][2] = 0.0f;
  struct Case {
    const char* what;
    Kovan_Matrix33 orientation;
    int32_t blurredSlot;
    float blendDistance;
  };
  const Case cases[] = {{"sharp cube", Kovan_Matrix33{}, -1, 0.0f},
                        {"turned a quarter about y", quarterTurn, -1, 0.0f},
                        {"blurred over 3 units", Kovan_Matrix33{}, 1, 3.0f},
                        {"blurred throughout without a blend distance", Kovan_Matrix33{}, 1, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Light light;
    light.m_xPosition = {0.0f, 0.0f, 8.5f};
    light.m_fRadius = 5.0f;
    light.m_xColour = {1.0f, 1.0f, 1.0f};
    light.m_uFlags = kKovanLightOn;
    light.m_xOrientation = c.orientation;
    light.m_iProjectedCube = 0;
    light.m_iBlurredCube = c.blurredSlot;
    light.m_fCubeBlendDistance = c.blendDistance;
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall();
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light), false);
    Kovan_PC_GetD3DDevice()->EndScene();
    uint32_t facesSeen = 0;
    ForEachWallPixel(kWallColumns, [&](uint32_t x, uint32_t y, const Kovan_Vector3& point) {
      const Kovan_Vector3 offset = point - light.m_xPosition;
      float local[3];
      for (int32_t axis = 0; axis < 3; ++axis)
        local[axis] = offset.x * c.orientation.m[0][axis] + offset.y * c.orientation.m[1][axis] +
                      offset.z * c.orientation.m[2][axis];
      const int32_t face = CubeFaceOf(local);
      const float term = std::max(0.0f, 1.0f - offset.Length() / light.m_fRadius);
      if (face < 0 || !(term > 0.0f)) return;
      facesSeen |= 1u << face;
      const float weight =
          c.blurredSlot < 0 ? 0.0f : c.blendDistance > 0.0f ? std::min(offset.Length() / c.blendDistance, 1.0f) : 1.0f;
      for (int32_t channel = 0; channel < 3; ++channel) {
        const int32_t shift = 16 - 8 * channel;
        const float own = static_cast<float>((sharp[face] >> shift) & 0xFF) / 255.0f;
        const float soft = static_cast<float>((blurred[face] >> shift) & 0xFF) / 255.0f;
        const float expected =
            Lit(kGrey, kGrey, own + (soft - own) * weight, term, kWallNormal, point, light.m_xPosition);
        EXPECT_NEAR(static_cast<float>((Pixel(x, y) >> shift) & 0xFF), expected, 1.0f) << "channel " << channel;
      }
    });
    EXPECT_GE(std::popcount(facesSeen), 4);
  }
  Kovan_PC_GetRenderServices().getLoadedTexture = nullptr;
  for (IDirect3DCubeTexture9*& cube : g_apxCubes) cube->Release(), cube = nullptr;
}

// A light run through the device side leaves the scene's depth tests and culling, depth writes
// on and no blending, whatever the states before it, the camera inside or outside its lights,
// and also when it draws no light.
TEST_F(PhotonDrawTest, ALightRunLeavesTheScenesTestsWithDepthWritesAndNoBlending) {
  struct Case {
    const char* what;
    Kovan_Vector3 position;
    float radius;
    uint32_t shadowFlags;  // 0: in the plain run; 0x01: in the first run alone
    int32_t drawn;
  };
  const Case cases[] = {{"seen from outside", {0.0f, 0.0f, 9.0f}, 3.0f, 0, 1},
                        {"around the camera", {0.0f, 0.0f, 1.0f}, 5.0f, 0, 1},
                        {"not in the run", {0.0f, 0.0f, 9.0f}, 3.0f, kKovanShadowAveraged, 0}};
  Kovan_PhotonPass_SetDrawFunction(Kovan_PhotonDraw_Light);
  Kovan_PhotonPass_SetRunEndFunction(Kovan_PhotonDraw_EndRun);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Kovan_Light& light = AddLight(c.position, c.radius, c.shadowFlags);
    Kovan_PC_GetD3DDevice()->BeginScene();
    DrawWall();
    MoveStatesAway();
    EXPECT_EQ(Kovan_PhotonPass_Run(false, true, true), c.drawn);
    Kovan_PC_GetD3DDevice()->EndScene();
    ExpectTheScenesTests();
    ExpectRenderStates({{D3DRS_ZWRITEENABLE, 1, "depth writes"}, {D3DRS_ALPHABLENDENABLE, 0, "blending"}});
    EXPECT_TRUE(Kovan_PC_GetRenderStates().m_bDepthWrite);
    EXPECT_EQ(Kovan_PC_GetRenderStates().m_iBlendPreset, 0);
    Kovan_Light_Destroy(&light);
  }
}

// Every light, whatever its kind and whether its own shadow ran, leaves the 16 samplers reading
// their textures as stored: sRGB reads switched on before it are off after its draw.
TEST_F(PhotonDrawTest, EveryLightLeavesTheSamplersReadingWithoutSrgb) {
  const LightCase cases[] = {{"point light", {1.0f, 0.0f, 8.0f}, 5.0f, {1.0f, 1.0f, 1.0f}, 0},
                             {"directional light", {0.0f, 0.0f, 500.0f}, 1.0f, {1.0f, 1.0f, 1.0f}, kKovanLightDirectional},
                             {"spot with its own shadow", {0.0f, 0.0f, 4.0f}, 9.0f, {1.0f, 1.0f, 1.0f}, kKovanLightCone}};
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  for (const LightCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Kovan_Light light = c.Light();
    for (DWORD sampler = 0; sampler < 16; ++sampler) device->SetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, 1);
    device->BeginScene();
    DrawWall();
    Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                           Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light),
                           c.kind == kKovanLightCone);
    device->EndScene();
    for (DWORD sampler = 0; sampler < 16; ++sampler) {
      DWORD srgb = 1;
      ASSERT_EQ(device->GetSamplerState(sampler, D3DSAMP_SRGBTEXTURE, &srgb), D3D_OK);
      EXPECT_EQ(srgb, 0u) << "sampler " << sampler;
    }
  }
}

}  // namespace
