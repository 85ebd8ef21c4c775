// A lit scene at 160 x 120 on the software device: a floor and a box in front of the camera,
// drawn into the back buffer with the scene set's depth texture and written into the
// G-buffer, then a point light and a spot drawn by the light runs' device side. Every pixel
// is compared with the image computed from the scene's planes, albedos and normals and
// docs/LIGHTING.md ("Light pass"), within one
// 8-bit step per light reaching the pixel, and the frame with the reviewed reference image
// (tests/render/images). With KOVAN_WRITE_REFERENCE_IMAGES set the case writes the reference image from this
// run instead (to be reviewed before it is committed).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/deferred/Kovan_PhotonDraw.h"
#include "platform/gfx/Kovan_D3D9Resources.h"
#include "tests/render/deferred/lit_view_fixture.h"
#include "tests/render/png_image.h"

namespace {

constexpr uint32_t kWidth = 160, kHeight = 120;
const std::string kReference = std::string(KOVAN_RENDER_IMAGES) + "/deferred_lit_scene.png";

// The box's front face stands on the fixture's floor at z = 9.
constexpr float kBoxZ = 9.0f, kBoxLeft = -2.5f, kBoxRight = 0.5f, kBoxTop = -1.0f;
constexpr uint32_t kBoxRed = 0xA0, kBoxGreen = 0x50, kBoxBlue = 0x40;

struct SceneLight {
  Kovan_Vector3 position;
  float radius;
  Kovan_Vector3 colour;
  bool cone;
};
// A warm point light between the camera and the box, and a bluish spot along the view axis
// from the left (its cone between 0.9 and 0.97).
const SceneLight kLights[] = {{{1.5f, 0.5f, 7.0f}, 4.5f, {1.0f, 0.8f, 0.5f}, false},
                              {{-3.0f, 1.0f, 2.0f}, 14.0f, {0.5f, 0.7f, 1.0f}, true}};
constexpr float kInnerCosine = 0.97f, kOuterCosine = 0.9f;

class LitSceneTest : public LitViewTest<kWidth, kHeight> {
 protected:
  void DrawFrame() const {
    IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
    BeginOpaqueScene();
    DrawFloor();
    const float box[4][3] = {{kBoxLeft, kBoxTop, kBoxZ},
                             {kBoxRight, kBoxTop, kBoxZ},
                             {kBoxRight, kFloorY, kBoxZ},
                             {kBoxLeft, kFloorY, kBoxZ}};
    DrawQuad(box, 0xFF000000u | kBoxRed << 16 | kBoxGreen << 8 | kBoxBlue);
    Kovan_PC_EndDeferredPass();
    for (const SceneLight& l : kLights) {
      Kovan_Light light;
      light.m_xPosition = l.position;
      light.m_fRadius = l.radius;
      light.m_xColour = l.colour;
      light.m_uFlags = kKovanLightOn | (l.cone ? kKovanLightCone : 0u);
      light.m_fConeInnerCosine = kInnerCosine;
      light.m_fConeOuterCosine = kOuterCosine;
      Kovan_PhotonDraw_Light(light, Kovan_PhotonPass_ChooseVolume(light, {}, false),
                             Kovan_PhotonPass_LightConstants(light, 1.0f), Kovan_PhotonPass_PassNumber(light),
                             false);
    }
    device->EndScene();
  }

  // The image computed from the planes: the surface a pixel shows is the one whose depth
  // its stored depth matches (the rasteriser settles the edges), its world point where the
  // pixel's ray meets that surface's plane, lit by each light in turn by its albedo and
  // normal in 8-bit steps.
  // `reaching` counts the lights whose term is above 0 there.
  uint32_t Expected(uint32_t x, uint32_t y, float depth, int32_t* reaching) const {
    const float dirX = (static_cast<float>(x) / kWidth * 2.0f - 1.0f) / m_afProjection[0][0];
    const float dirY = (1.0f - static_cast<float>(y) / kHeight * 2.0f) / m_afProjection[1][1];
    const float boxDepth = m_afProjection[2][2] + m_afProjection[3][2] / kBoxZ;
    if (!(depth < 1.0f)) return 0;
    const bool box = std::fabs(depth - boxDepth) < 1e-4f;
    const float z = box ? kBoxZ : kFloorY / dirY;
    const Kovan_Vector3 p{dirX * z, dirY * z, z};
    float colour[3] = {box ? float{kBoxRed} : float{kFloorGrey}, box ? float{kBoxGreen} : float{kFloorGrey},
                       box ? float{kBoxBlue} : float{kFloorGrey}};
    const float albedo[3] = {colour[0], colour[1], colour[2]};
    for (const SceneLight& l : kLights) {
      const Kovan_Vector3 toLight = l.position - p;
      const float d = toLight.Length();
      float term = std::max(0.0f, 1.0f - d / l.radius);
      if (l.cone)
        term *= std::clamp((toLight.z / -d - kOuterCosine) / (kInnerCosine - kOuterCosine), 0.0f, 1.0f);
      if (term > 0.0f) ++*reaching;
      const float rgb[3] = {l.colour.x, l.colour.y, l.colour.z};
      const Kovan_Vector3 normal = box ? Kovan_Vector3{0.0f, 0.0f, -1.0f} : Kovan_Vector3{0.0f, -1.0f, 0.0f};
      for (int32_t c = 0; c < 3; ++c)
        colour[c] = Lit(colour[c], albedo[c], rgb[c], term, normal, p, l.position);
    }
    return static_cast<uint32_t>(colour[0]) << 16 | static_cast<uint32_t>(colour[1]) << 8 |
           static_cast<uint32_t>(colour[2]);
  }
};

TEST_F(LitSceneTest, TheFrameEqualsTheImageComputedFromTheScene) {
  DrawFrame();
  IDirect3DSurface9* backBuffer = nullptr;
  Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(backBuffer->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
  const std::vector<float>& depths = Kovan_PC_GetSceneDepthTexture()->Level(0, 0)->Depth();
  PngImage frame{kWidth, kHeight, std::vector<uint8_t>(kWidth * kHeight * 3)};
  uint32_t mismatched = 0, lit = 0;
  for (uint32_t y = 0; y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) {
      const uint32_t drawn = static_cast<const uint32_t*>(locked.pBits)[y * (locked.Pitch / 4) + x];
      int32_t reaching = 0;
      const uint32_t expected = Expected(x, y, depths[y * kWidth + x], &reaching);
      // Each light's 8-bit step may round the other way, and the next light scales that step.
      const int32_t tolerance = std::max(1, reaching);
      for (int32_t c = 0; c < 3; ++c) {
        const int32_t channel = static_cast<int32_t>((drawn >> (16 - 8 * c)) & 0xFF);
        const int32_t wanted = static_cast<int32_t>((expected >> (16 - 8 * c)) & 0xFF);
        frame.rgb[(y * kWidth + x) * 3 + c] = static_cast<uint8_t>(channel);
        if (std::abs(channel - wanted) > tolerance && ++mismatched <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << channel << ", not "
                        << wanted;
      }
      if (reaching > 0) ++lit;
    }
  }
  backBuffer->UnlockRect();
  backBuffer->Release();
  EXPECT_EQ(mismatched, 0u);
  EXPECT_GT(lit, 500u);
  if (getenv("KOVAN_WRITE_REFERENCE_IMAGES") != nullptr) {
    ASSERT_TRUE(PngImage_Write(kReference, frame));
    GTEST_SKIP() << "wrote " << kReference << ": review it before committing";
  }
  PngImage reference;
  ASSERT_TRUE(PngImage_Read(kReference, &reference)) << kReference;
  ASSERT_EQ(reference.width, kWidth);
  ASSERT_EQ(reference.height, kHeight);
  EXPECT_TRUE(reference.rgb == frame.rgb) << "the frame differs from " << kReference;
}

}  // namespace
