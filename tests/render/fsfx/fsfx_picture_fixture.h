#pragma once
// A 64 x 48 software back buffer holding a picture the test chooses, the full-screen effects
// started and a scene begun, for passes drawn and read back pixel by pixel.

#include <cstdint>

#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "tests/render/render_fixture.h"

class FsfxPictureFixture : public RenderFixture {
 protected:
  static constexpr uint32_t kWidth = 64;
  static constexpr uint32_t kHeight = 48;

  // The picture's ARGB at a pixel.
  virtual uint32_t Picture(uint32_t x, uint32_t y) const = 0;

  void SetUp() override {
    RenderFixture::SetUp();
    options_ = Kovan_PC_GetGraphicsOptions();
    Kovan_PC_GetGraphicsOptions().width = kWidth;
    Kovan_PC_GetGraphicsOptions().height = kHeight;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_Fsfx_Init();
    PaintPicture();
    Device()->BeginScene();
  }
  // The picture back in the back buffer, the captures of the last one forgotten.
  void PaintPicture() {
    IDirect3DSurface9* target = nullptr;
    Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    uint8_t* bits = target->Bits();
    for (uint32_t y = 0; y < kHeight; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(bits + y * target->Pitch());
      for (uint32_t x = 0; x < kWidth; ++x) row[x] = Picture(x, y);
    }
    target->Release();
    Kovan_PC_InvalidateSceneCaptures();
  }
  void TearDown() override {
    Device()->EndScene();
    Kovan_Fsfx_Shutdown();
    RenderFixture::TearDown();
    Kovan_PC_GetGraphicsOptions() = options_;
  }

 private:
  Kovan_PC_GraphicsOptions options_;
};
