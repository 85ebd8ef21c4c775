// Skinned models drawn on the software device under a fixed camera: the back buffer must
// equal the image computed here from the bone palette and the view-projection (each
// vertex blended over its bones, projected, and every pixel centre inside a projected
// triangle given its part's texel).

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/render/Kovan_PC_AnimatedDraw.h"
#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "tests/render/colour_draws.h"
#include "tests/render/render_fixture.h"

namespace {

constexpr uint32_t kModelId = 0x5eed0002;
constexpr uint32_t kClear = 0xFF000000;
// A 2 x 2 texture; the left quad samples texel 0, the right one texel 1.
constexpr uint32_t kTexels[4] = {0xFF30A050, 0xFFC02010, 0xFF0000FF, 0xFFFFFFFF};
constexpr uint16_t kHalfQuarter = 0x3400, kHalfThreeQuarters = 0x3A00;

struct SkinVertex {
  float position[3];
  uint8_t bones[2];
  int16_t weights[2];  // of 32767
  uint16_t uv[2];      // half floats
};

constexpr uint16_t kQ = kHalfQuarter, kT = kHalfThreeQuarters;
// Two quads facing the camera, the left one on bone 0, the right one on bone 1 but for
// its top right corner, which bones 1 and 0 share about half and half.
const SkinVertex kVertices[8] = {
    {{-1.7f, -0.9f, 0}, {0, 0}, {32767, 0}, {kQ, kQ}},   {{-0.3f, -0.9f, 0}, {0, 0}, {32767, 0}, {kQ, kQ}},
    {{-0.3f, 0.8f, 0}, {0, 0}, {32767, 0}, {kQ, kQ}},    {{-1.7f, 0.8f, 0}, {0, 0}, {32767, 0}, {kQ, kQ}},
    {{0.2f, -0.6f, 0}, {1, 0}, {32767, 0}, {kT, kQ}},    {{1.4f, -0.6f, 0}, {1, 0}, {32767, 0}, {kT, kQ}},
    {{1.4f, 0.7f, 0}, {1, 0}, {16384, 16383}, {kT, kQ}}, {{0.2f, 0.7f, 0}, {1, 0}, {32767, 0}, {kT, kQ}},
};
const uint16_t kIndices[12] = {0, 3, 2, 0, 2, 1, 4, 7, 6, 4, 6, 5};
constexpr int kTriangles = 4;
// Part 0 (the left quad) has visibility index 0, part 1 (the right quad) index 1.
constexpr uint32_t kPartOfTriangle[kTriangles] = {0, 0, 1, 1};
constexpr uint32_t kTexelOfPart[2] = {0, 1};

// Bone 0 moves its quad left and up, bone 1 right and scales it by 1.5.
const float kPalette[2][4][4] = {
    {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {-0.45f, 0.35f, 0, 1}},
    {{1.5f, 0, 0, 0}, {0, 1.5f, 0, 0}, {0, 0, 1, 0}, {0.55f, -0.2f, 0, 1}},
};

std::vector<uint8_t> VertexBytes() {
  std::vector<uint8_t> bytes(8 * kKovanModelVertexBytes, 0);
  for (uint32_t v = 0; v < 8; ++v) {
    uint8_t* vertex = bytes.data() + v * kKovanModelVertexBytes;
    std::memcpy(vertex, kVertices[v].position, 12);
    std::memcpy(vertex + 12, kVertices[v].bones, 2);
    std::memcpy(vertex + 16, kVertices[v].weights, 4);
    std::memcpy(vertex + 48, kVertices[v].uv, 4);
  }
  return bytes;
}

float Edge(const float a[2], const float b[2], float x, float y) {
  return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]);
}

class AnimatedDrawTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_RenderInit();
    ASSERT_NE(Device(), nullptr);
    // Other cases leave the current camera moved or with a level-of-detail scale of its
    // own; these cases measure distances from the origin at scale 1.
    Kovan_RenderCamera* camera = Kovan_RenderCamera_GetCurrent();
    for (float& axis : camera->m_afPosition) axis = 0.0f;
    camera->m_fLodScale = 1.0f;
    ASSERT_TRUE(Kovan_PC_Skin_CreateShaders());
    MakeModel();
    MakeTexture();
    draw_.m_afWorld[3][2] = 6.0f;  // the instance stands 6 in front of the camera
    draw_.m_pafPalette = kPalette;
    draw_.m_uPaletteCount = 2;
  }
  void TearDown() override {
    Kovan_PC_ModelClear();
    Kovan_PC_Skin_ReleaseShaders();
    if (texture_ != nullptr) texture_->Release();
    RenderFixture::TearDown();
  }

  void MakeModel() {
    Kovan_PC_Model* model = Kovan_PC_ModelCreate(kModelId);
    ASSERT_NE(model, nullptr);
    model->m_bFlag = true;  // triangle lists
    model->m_bLoaded = true;
    model->m_uVertexCount = 8;
    model->m_uIndexCount = 12;
    const uint32_t parts[2][6] = {{0, 0, 6, 0, 0, 0}, {0, 0, 6, 1, 0, 0}};
    model->m_auParts.resize(sizeof(parts));
    std::memcpy(model->m_auParts.data(), parts, sizeof(parts));
    const std::vector<uint8_t> vertices = VertexBytes();
    const UINT vertexBytes = static_cast<UINT>(vertices.size());
    ASSERT_EQ(Device()->CreateVertexBuffer(vertexBytes, 0, 0, D3DPOOL_MANAGED, &model->m_pxVertices, nullptr),
              D3D_OK);
    FillDeviceBuffer(model->m_pxVertices, vertices.data(), vertexBytes);
    ASSERT_EQ(Device()->CreateIndexBuffer(sizeof(kIndices), 0, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                                          &model->m_pxIndices, nullptr),
              D3D_OK);
    FillDeviceBuffer(model->m_pxIndices, kIndices, sizeof(kIndices));
  }

  void MakeTexture() {
    ASSERT_EQ(Device()->CreateTexture(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (int row = 0; row < 2; ++row)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, kTexels + 2 * row, 8);
    texture_->UnlockRect(0);
  }

  void Draw() {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kClear, 1.0f, 0);
    Device()->SetTexture(0, texture_);
    Device()->BeginScene();
    Kovan_PC_DrawAnimated(draw_, 1);
    Device()->EndScene();
    Device()->SetTexture(0, nullptr);
  }

  // Each vertex blended over its bones, moved by the world matrix and projected by the
  // view-projection the draw applied, in back buffer pixels.
  void ProjectVertices(float screen[8][2]) const {
    const D3DXMATRIX& viewProjection = Kovan_PC_GetViewProjectionMatrix();
    const float width = static_cast<float>(Kovan_PC_GetBackBufferWidth());
    const float height = static_cast<float>(Kovan_PC_GetBackBufferHeight());
    for (int v = 0; v < 8; ++v) {
      const float local[4] = {kVertices[v].position[0], kVertices[v].position[1], kVertices[v].position[2],
                              1};
      float skinned[4] = {0, 0, 0, 1};
      for (int slot = 0; slot < 2; ++slot) {
        float moved[4];
        TransformRow(local, kPalette[kVertices[v].bones[slot]], moved);
        for (int axis = 0; axis < 3; ++axis)
          skinned[axis] += kVertices[v].weights[slot] / 32767.0f * moved[axis];
      }
      float world[4], clip[4];
      TransformRow(skinned, draw_.m_afWorld, world);
      TransformRow(world, viewProjection.m, clip);
      screen[v][0] = (clip[0] / clip[3] * 0.5f + 0.5f) * width;
      screen[v][1] = (0.5f - clip[1] / clip[3] * 0.5f) * height;
    }
  }

  // The texel of the shown triangle covering the pixel centre (on the integers), or the
  // clear colour.
  uint32_t ExpectedPixel(const float screen[8][2], const bool partShown[2], float x, float y) const {
    for (int t = 0; t < kTriangles; ++t) {
      if (!partShown[kPartOfTriangle[t]]) continue;
      const float* a = screen[kIndices[3 * t]];
      const float* b = screen[kIndices[3 * t + 1]];
      const float* c = screen[kIndices[3 * t + 2]];
      const float e0 = Edge(a, b, x, y), e1 = Edge(b, c, x, y), e2 = Edge(c, a, x, y);
      if ((e0 > 0 && e1 > 0 && e2 > 0) || (e0 < 0 && e1 < 0 && e2 < 0))
        return kTexels[kTexelOfPart[kPartOfTriangle[t]]] & 0x00FFFFFF;
    }
    return kClear & 0x00FFFFFF;
  }

  // Compares the whole back buffer; the pixels covered by each part are counted.
  void ExpectImage(const bool partShown[2], uint32_t* covered) {
    float screen[8][2];
    ProjectVertices(screen);
    *covered = 0;
    uint32_t mismatched = 0;
    const int32_t width = Kovan_PC_GetBackBufferWidth(), height = Kovan_PC_GetBackBufferHeight();
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const uint32_t expected =
            ExpectedPixel(screen, partShown, static_cast<float>(x), static_cast<float>(y));
        if (expected != (kClear & 0x00FFFFFF)) ++*covered;
        const uint32_t actual = PixelAt(x, y);
        if (actual != expected && ++mismatched <= 5)
          ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << actual << " not " << expected;
      }
    }
    EXPECT_EQ(mismatched, 0u);
  }

  Kovan_PC_AnimatedDraw draw_;
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(AnimatedDrawTest, TwoBoneModelLandsWhereThePaletteAndProjectionPutIt) {
  const Kovan_PC_SkinLevel level{kModelId, 2, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  Draw();
  const bool shown[2] = {true, true};
  uint32_t covered = 0;
  ExpectImage(shown, &covered);
  EXPECT_GT(covered, 1000u);
}

TEST_F(AnimatedDrawTest, HiddenPartsAreLeftOut) {
  const Kovan_PC_SkinLevel level{kModelId, 2, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  const uint8_t visible[2] = {1, 0};
  draw_.m_puPartVisible = visible;
  draw_.m_uPartVisibleCount = 2;
  Draw();
  const bool shown[2] = {true, false};
  uint32_t covered = 0;
  ExpectImage(shown, &covered);
  EXPECT_GT(covered, 0u);
}

// Level 0 names no skin, level 1 the model: bone 0 stands 6.0 from the camera.
TEST_F(AnimatedDrawTest, TheDistanceToBoneZeroPicksTheLevel) {
  const float boneZeroDistance = 6.0f;
  struct Case {
    float switchDistance;
    bool drawn;
  } cases[] = {{boneZeroDistance - 0.5f, true}, {boneZeroDistance + 0.5f, false}};
  for (const Case& c : cases) {
    const Kovan_PC_SkinLevel coarse{kModelId, 2, nullptr, 0.0f};
    const Kovan_PC_SkinLevel fine{0xdead, 2, &coarse, c.switchDistance};
    draw_.m_pxLevel = &fine;
    // Bone 0 moved to the instance's origin so its distance is exactly the world offset.
    float palette[2][4][4];
    std::memcpy(palette, kPalette, sizeof(palette));
    palette[0][3][0] = palette[0][3][1] = 0.0f;
    draw_.m_pafPalette = palette;
    const size_t before = ColourDraws().size();
    Draw();
    EXPECT_EQ(ColourDraws().size() > before, c.drawn) << c.switchDistance;
  }
}

TEST_F(AnimatedDrawTest, AHundredBonesUploadEighty) {
  std::vector<float[4][4]> palette(100);
  for (uint32_t bone = 0; bone < 100; ++bone) {
    std::memset(palette[bone], 0, sizeof(palette[bone]));
    for (int axis = 0; axis < 4; ++axis) palette[bone][axis][axis] = 1.0f;
    palette[bone][3][0] = static_cast<float>(bone);
  }
  const Kovan_PC_SkinLevel level{kModelId, 100, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  draw_.m_pafPalette = palette.data();
  draw_.m_uPaletteCount = 100;
  Draw();
  float lastBone[4], pastTheLimit[4];
  Device()->GetVertexShaderConstantF(11 + 3 * 79, lastBone, 1);
  Device()->GetVertexShaderConstantF(11 + 3 * 80, pastTheLimit, 1);
  EXPECT_EQ(lastBone[3], 79.0f);  // first column's translation
  EXPECT_EQ(pastTheLimit[3], 0.0f);
}

std::vector<std::pair<int32_t, int32_t>> g_stencilCalls;

// Without any material, not even "default", every part is drawn and the callback hears -1
// for both materials.
TEST_F(AnimatedDrawTest, TheStencilCallbackHearsEachDrawnPart) {
  const Kovan_PC_SkinLevel level{kModelId, 2, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  g_stencilCalls.clear();
  Kovan_RenderMaterial_SetStencilCallback(
      [](int32_t first, int32_t second) { g_stencilCalls.emplace_back(first, second); });
  Draw();
  Kovan_RenderMaterial_SetStencilCallback(nullptr);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{-1, -1}, {-1, -1}};
  EXPECT_EQ(g_stencilCalls, expected);
}

// A part without material is drawn in both passes of the translucent pass: first into
// depth only, then in colour; the extra targets are off meanwhile and back afterwards.
TEST_F(AnimatedDrawTest, TheTranslucentPassDrawsDepthFirstIntoTheMainTargetOnly) {
  IDirect3DSurface9* extra = nullptr;
  ASSERT_EQ(
      Device()->CreateRenderTarget(16, 16, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, false, &extra, nullptr),
      D3D_OK);
  Device()->SetRenderTarget(1, extra);
  const Kovan_PC_SkinLevel level{kModelId, 2, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  const size_t before = ColourDraws().size();
  Device()->BeginScene();
  Kovan_PC_Skin_Draw(draw_, level, true);
  Device()->EndScene();
  const std::vector<const Kovan_GfxDrawRecord*> draws = ColourDraws();
  ASSERT_EQ(draws.size() - before, 4u);
  const DWORD colourWrites[4] = {0, 0, 0xF, 0xF};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(draws[before + i]->colourWrite, colourWrites[i]) << i;
    EXPECT_EQ(draws[before + i]->renderTargets[1], nullptr) << i;
  }
  IDirect3DSurface9* bound = nullptr;
  Device()->GetRenderTarget(1, &bound);
  EXPECT_EQ(bound, extra);
  if (bound != nullptr) bound->Release();
  Device()->SetRenderTarget(1, nullptr);
  extra->Release();
}

// A chain sorts as translucent as soon as any of its levels has a blended part; a level
// without a skin blends nothing. Its sort material is always -1.
TEST_F(AnimatedDrawTest, AChainWithABlendedPartIsNotOpaque) {
  const Kovan_PC_SkinLevel coarse{0xdead, 2, nullptr, 0.0f};
  const Kovan_PC_SkinLevel fine{kModelId, 2, &coarse, 10.0f};
  EXPECT_TRUE(Kovan_PC_LodChain_IsOpaque(&fine));  // parts without materials
  Kovan_RenderMaterial* blended = Kovan_RenderMaterial_Create(0xB2);
  ASSERT_NE(blended, nullptr);
  blended->m_iBlendMode = 2;
  Kovan_PC_Model* model = const_cast<Kovan_PC_Model*>(Kovan_PC_ModelFind(kModelId));
  const uint32_t hash = 0xB2;
  std::memcpy(model->m_auParts.data() + kKovanModelPartBytes, &hash, 4);
  EXPECT_TRUE(Kovan_PC_LodChain_IsOpaque(&coarse));
  EXPECT_FALSE(Kovan_PC_LodChain_IsOpaque(&fine));
  EXPECT_TRUE(Kovan_PC_LodChain_IsOpaque(nullptr));
  EXPECT_EQ(Kovan_PC_LodChain_GetMaterial(&fine), -1);
  Kovan_RenderMaterial_Shutdown();
}

// The shader cache does not see the skin's shaders, so the device is left as it was.
TEST_F(AnimatedDrawTest, TheBoundShadersAreLeftAsTheyWere) {
  const Kovan_PC_SkinLevel level{kModelId, 2, nullptr, 0.0f};
  draw_.m_pxLevel = &level;
  Device()->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
  Draw();
  EXPECT_EQ(ColourDraws().back()->fvf,
            0u);  // the skin drew through its declaration
  DWORD fvf = 0;
  IDirect3DVertexShader9* vertexShader = nullptr;
  IDirect3DPixelShader9* pixelShader = nullptr;
  Device()->GetFVF(&fvf);
  Device()->GetVertexShader(&vertexShader);
  Device()->GetPixelShader(&pixelShader);
  EXPECT_EQ(fvf, DWORD{D3DFVF_XYZ | D3DFVF_DIFFUSE});
  EXPECT_EQ(vertexShader, nullptr);
  EXPECT_EQ(pixelShader, nullptr);
}

TEST_F(AnimatedDrawTest, NothingDrawsWithoutALevelOrItsSkin) {
  const Kovan_PC_SkinLevel missing{0xdead, 1, nullptr, 0.0f};
  const size_t before = ColourDraws().size();
  Draw();
  draw_.m_pxLevel = &missing;
  Draw();
  EXPECT_EQ(ColourDraws().size(), before);
}

}  // namespace
