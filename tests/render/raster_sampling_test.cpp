// The rasteriser's texture filters: point sampling takes the texel a coordinate falls in;
// linear sampling weighs the four texels around it (their centres at half-texel
// positions), so a texture drawn texel for pixel shows exactly, and a magnified one
// ramps between its texels under clamp or wrap addressing.

#include <cstring>

#include "tests/render/render_fixture.h"

namespace {

struct ScreenVertex {
  float x, y, z, rhw;
  float u, v;
};

class RasterSamplingTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 8;
    Kovan_PC_GetGraphicsOptions().height = 4;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  void TearDown() override {
    if (texture_ != nullptr) texture_->Release();
    RenderFixture::TearDown();
  }
  void MakeTexture(UINT width, UINT height, const uint32_t* texels) {
    ASSERT_EQ(Device()->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr),
              D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture_->LockRect(0, &locked, nullptr, 0), D3D_OK);
    for (UINT row = 0; row < height; ++row)
      std::memcpy(static_cast<uint8_t*>(locked.pBits) + row * locked.Pitch, texels + row * width, width * 4);
    texture_->UnlockRect(0);
  }
  // The texture over pixels 0..width-1 of row 0..height-1, the quad's edges on the pixel
  // edges (half a pixel off the centres), with the filter and addressing given.
  void Draw(float width, float height, DWORD filter, DWORD address) {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    Device()->SetTexture(0, texture_);
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSU, address);
    Device()->SetSamplerState(0, D3DSAMP_ADDRESSV, address);
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_TEX1);
    Device()->SetVertexShader(nullptr);
    Device()->SetPixelShader(nullptr);
    const ScreenVertex quad[4] = {{-0.5f, -0.5f, 0.5f, 1, 0, 0},
                                  {width - 0.5f, -0.5f, 0.5f, 1, 1, 0},
                                  {-0.5f, height - 0.5f, 0.5f, 1, 0, 1},
                                  {width - 0.5f, height - 0.5f, 0.5f, 1, 1, 1}};
    Device()->BeginScene();
    Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
    Device()->EndScene();
    Device()->SetTexture(0, nullptr);
  }
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(RasterSamplingTest, LinearSamplingTexelForPixelIsExact) {
  const uint32_t texels[8] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0,
                              0xFFC0FFEE, 0xFF123456, 0xFF654321, 0xFFFFFFFF};
  MakeTexture(4, 2, texels);
  Draw(4, 2, D3DTEXF_LINEAR, D3DTADDRESS_WRAP);
  for (uint32_t y = 0; y < 2; ++y)
    for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelAt(x, y), texels[y * 4 + x] & 0xFFFFFF) << x << "," << y;
}

TEST_F(RasterSamplingTest, MagnifiedTexelsRampUnderLinearAndStepUnderPoint) {
  const uint32_t texels[2] = {0xFF000000, 0xFFFFFFFF};  // black, white
  MakeTexture(2, 1, texels);
  struct Case {
    DWORD filter, address;
    int expected[8];  // red of pixels 0..7, the two texels over eight pixels
  } cases[] = {
      {D3DTEXF_POINT, D3DTADDRESS_CLAMP, {0, 0, 0, 0, 255, 255, 255, 255}},
      // Centres at u = (x + 0.5) / 8: a ramp between the texel centres at pixels 1.5 and 5.5.
      {D3DTEXF_LINEAR, D3DTADDRESS_CLAMP, {0, 0, 32, 96, 159, 223, 255, 255}},
      // Wrapped, the left end mixes with the last texel and the right end with the first.
      {D3DTEXF_LINEAR, D3DTADDRESS_WRAP, {96, 32, 32, 96, 159, 223, 223, 159}},
  };
  for (const Case& c : cases) {
    Draw(8, 1, c.filter, c.address);
    for (uint32_t x = 0; x < 8; ++x)
      EXPECT_NEAR(static_cast<int>(PixelAt(x, 0) >> 16), c.expected[x], 1) << x << " filter " << c.filter
                                                                            << " address " << c.address;
  }
}

}  // namespace
