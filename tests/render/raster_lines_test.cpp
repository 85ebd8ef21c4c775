// Lines through the texture stages and pixel routines: a line's pixels are shaded like a
// triangle's (texture times its colour, the texture factor, a bound pixel routine), with
// its colour and coordinates interpolated along it.

#include <cstring>

#include "platform/gfx/Kovan_D3D9Raster.h"
#include "platform/gfx/Kovan_GfxShaderForm.h"
#include "tests/render/render_fixture.h"

namespace {

// Draws one horizontal line on a 16 by 4 target and reads single pixels back to see how they were
// shaded. SetUp creates the device, a two-texel texture and plain render states; each test then
// chooses the texture stage or binds a pixel shader, calls DrawLine and compares pixels. DrawLine
// clears the target first, so a result never depends on the draw before it.
struct LineVertex {
  float x, y, z, rhw;
  uint32_t colour;
  float u, v;
};

void BlueRoutine(const Kovan_GfxPixelInput& in, const IDirect3DDevice9::Pipeline&, float out[4]) {
  out[0] = out[1] = 0.0f;
  // The line's vertices are pure green, so a pure blue pixel shows both that the routine ran and
  // that it received the line's colour.
  out[2] = in.colour[0][1];  // the green it was given, as blue
  out[3] = 1.0f;
}

class RasterLinesTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 16;
    Kovan_PC_GetGraphicsOptions().height = 4;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    // Two texels: grey on the left half, red on the right.
    ASSERT_EQ(Device()->CreateTexture(2, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture_, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    texture_->LockRect(0, &locked, nullptr, 0);
    const uint32_t texels[2] = {0xFF808080, 0xFFFF0000};
    std::memcpy(locked.pBits, texels, sizeof(texels));
    texture_->UnlockRect(0);
    // Depth test and blending are off, so a pixel holds just what the stage or routine gave it.
    Device()->SetRenderState(D3DRS_ZENABLE, 0);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    // Point filtering keeps the two texels unmixed, so pixels on either half see pure grey or pure
    // red.
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Device()->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    // The format must match LineVertex field for field: screen position with rhw, colour, one
    // coordinate pair. Positions are already in pixels and pass through no transform.
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    Device()->SetVertexShader(nullptr);
    Device()->SetPixelShader(nullptr);
  }
  void TearDown() override {
    // The texture is unbound and released while the device still exists; the base class's TearDown
    // comes last.
    Device()->SetTexture(0, nullptr);
    texture_->Release();
    RenderFixture::TearDown();
  }
  // A line along row 1 from pixel 0 to 16, green, its coordinates 0..1 across the texture.
  void DrawLine() {
    Device()->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
    const LineVertex line[2] = {{0, 1, 0.5f, 1, 0xFF00FF00, 0.0f, 0.5f}, {16, 1, 0.5f, 1, 0xFF00FF00, 1.0f, 0.5f}};
    Device()->BeginScene();
    Device()->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(LineVertex));
    Device()->EndScene();
  }
  void SetStage(DWORD op, DWORD arg1, DWORD arg2) {
    Device()->SetTextureStageState(0, D3DTSS_COLOROP, op);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG1, arg1);
    Device()->SetTextureStageState(0, D3DTSS_COLORARG2, arg2);
  }
  IDirect3DTexture9* texture_ = nullptr;
};

TEST_F(RasterLinesTest, ALineTakesItsStagesOperations) {
  Device()->SetTexture(0, texture_);
  Device()->SetRenderState(D3DRS_TEXTUREFACTOR, 0xFF2040C0);
  struct Case {
    const char* what;
    DWORD op, arg1, arg2;
    // Coordinates run 0 to 1 over 16 pixels, so pixel 2 is near u = 0.13 (grey) and pixel 13 near
    // 0.81 (red). Grey times green leaves 0x008000, red times green is black, and the sum clamps
    // per channel: 0x80 + 0xFF gives 0xFF.
    uint32_t left, right;  // pixels 2 and 13
  } cases[] = {
      {"texture x colour", D3DTOP_MODULATE, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x008000, 0x000000},
      {"texture alone", D3DTOP_SELECTARG1, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x808080, 0xFF0000},
      {"colour alone", D3DTOP_SELECTARG2, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x00FF00, 0x00FF00},
      {"texture factor", D3DTOP_SELECTARG1, D3DTA_TFACTOR, D3DTA_DIFFUSE, 0x2040C0, 0x2040C0},
      {"texture + colour", D3DTOP_ADD, D3DTA_TEXTURE, D3DTA_DIFFUSE, 0x80FF80, 0xFFFF00},
  };
  for (const Case& c : cases) {
    SetStage(c.op, c.arg1, c.arg2);
    DrawLine();
    EXPECT_EQ(PixelAt(2, 1), c.left) << c.what;
    EXPECT_EQ(PixelAt(13, 1), c.right) << c.what;
    // The row below stays at the clear colour: the line is one pixel thick.
    EXPECT_EQ(PixelAt(2, 2), 0u) << c.what;
  }
}

TEST_F(RasterLinesTest, ALineRunsTheBoundPixelRoutine) {
  Kovan_Gfx_RegisterPixelRoutine("ps_test_line_blue", BlueRoutine);
  // The shader code is written from the routine's name, the same one it was registered under just
  // above.
  const std::vector<DWORD> code = Kovan_GfxShaderForm_Write(D3DPS_VERSION(3, 0), "ps_test_line_blue");
  IDirect3DPixelShader9* shader = nullptr;
  ASSERT_EQ(Device()->CreatePixelShader(code.data(), &shader), D3D_OK);
  Device()->SetPixelShader(shader);
  DrawLine();
  Device()->SetPixelShader(nullptr);
  shader->Release();
  EXPECT_EQ(PixelAt(5, 1), 0x0000FFu);
}

}  // namespace
