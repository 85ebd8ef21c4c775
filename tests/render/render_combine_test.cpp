// The texture-combine presets of the state cache, drawn by the software device: one pixel
// of a quad per preset, from two textures, a diffuse colour and the texture factor.

#include <cstring>

#include "tests/render/render_fixture.h"

namespace {

struct Vertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

// Bytes: texture 0 = A 80 R FF G 80 B 00; texture 1 = A FF R 00 G 80 B FF; diffuse = A 80
// R FF G 80 B FF; texture factor (where the preset leaves it) = 80808080. With h = 128/255:
// h x h packs to 40, 2 h h to 81, 1 - h to 7F, h h + 1 - h to BF. Preset 21 changes no
// stage, so the device keeps preset 0's stages, which the cache applied at creation.
struct CombineCase {
  int32_t preset;
  uint32_t argb;
};

class CombineTest : public RenderFixture, public ::testing::WithParamInterface<CombineCase> {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    textures_[0] = Texture(0x80FF8000);
    textures_[1] = Texture(0xFF0080FF);
  }
  void TearDown() override {
    for (IDirect3DTexture9* texture : textures_) {
      if (texture != nullptr) texture->Release();
    }
    RenderFixture::TearDown();
  }
  IDirect3DTexture9* Texture(uint32_t argb) {
    IDirect3DTexture9* texture = nullptr;
    EXPECT_EQ(Device()->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    std::memcpy(locked.pBits, &argb, 4);  // the byte order of an A8R8G8B8 texel on this machine
    texture->UnlockRect(0);
    return texture;
  }
  // The raw word of a pixel of a quad drawn with the preset, over a cleared target.
  uint32_t Draw(int32_t preset) {
    IDirect3DDevice9* device = Device();
    Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
    device->BeginScene();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0);
    device->SetRenderState(D3DRS_TEXTUREFACTOR, 0x80808080);
    states.SetBlendMode(0);
    states.SetAlphaTest(false);
    states.SetDepthTest(false);
    states.SetTextureCombine(preset);
    for (DWORD stage = 0; stage < 2; ++stage) device->SetTexture(stage, textures_[stage]);
    device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    const uint32_t d = 0x80FF80FF;
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, d, 0, 0},
                            {3.5f, -0.5f, 0, 1, d, 1, 0},
                            {3.5f, 3.5f, 0, 1, d, 1, 1},
                            {-0.5f, 3.5f, 0, 1, d, 0, 1}};
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, quad, sizeof(Vertex));
    device->EndScene();
    IDirect3DSurface9* target = nullptr;
    device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    const uint32_t pixel = target->ReadPixel(1, 1);
    target->Release();
    return pixel;
  }
  IDirect3DTexture9* textures_[2] = {};
};

TEST_P(CombineTest, PresetCombinesTheStagesAsItsTableSays) {
  EXPECT_EQ(Draw(GetParam().preset), GetParam().argb) << std::hex << Draw(GetParam().preset);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, CombineTest,
    ::testing::Values(CombineCase{0, 0x40FF4000}, CombineCase{1, 0x40FF8100}, CombineCase{2, 0x80800180},
                      CombineCase{3, 0x40002000}, CombineCase{4, 0x20002000}, CombineCase{5, 0xFFFFC180},
                      CombineCase{6, 0x40002000}, CombineCase{7, 0x800040FF}, CombineCase{8, 0x80FF8000},
                      CombineCase{9, 0x80002000}, CombineCase{10, 0x80008100}, CombineCase{11, 0x80510080},
                      CombineCase{12, 0x807FBFFF}, CombineCase{13, 0x80FF80FF}, CombineCase{14, 0x80FFFFFF},
                      CombineCase{15, 0xBF80807F}, CombineCase{16, 0x6080407F}, CombineCase{17, 0x80FF80FF},
                      CombineCase{18, 0x80808080}, CombineCase{19, 0x80FF4000}, CombineCase{20, 0x80804080},
                      CombineCase{21, 0x40FF4000}),
    [](const auto& info) { return "Preset" + std::to_string(info.param.preset); });

}  // namespace
