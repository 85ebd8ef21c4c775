#pragma once
// A renderer over a fresh software device: every test starts with default device
// control, no neighbour services, and tears the device down again.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "platform/gfx/Kovan_GfxLog.h"

class RenderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Gfx_ResetControl();
    Kovan_Gfx_GetControl().logDraws = true;  // these cases read the device's draw log
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
  }
  void TearDown() override {
    Kovan_PC_RenderShutdown();
    // A case that loads effects from a source root must not leave later fixtures loading
    // from it.
    Kovan_PC_Effect_ClearSourceRoots();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
  }
  IDirect3DDevice9* Device() { return Kovan_PC_GetD3DDevice(); }
  static uint32_t PixelAt(uint32_t x, uint32_t y) {
    IDirect3DSurface9* target = nullptr;
    Kovan_PC_GetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    const uint32_t pixel = target->ReadPixel(x, y) & 0x00FFFFFF;
    target->Release();
    return pixel;
  }
};

// Copies `size` bytes into a vertex or index buffer.
template <typename Buffer>
void FillDeviceBuffer(Buffer* buffer, const void* data, UINT size) {
  void* locked = nullptr;
  ASSERT_EQ(buffer->Lock(0, size, &locked, 0), D3D_OK);
  std::memcpy(locked, data, size);
  buffer->Unlock();
}

// Row-vector transform p x m.
inline void TransformRow(const float p[4], const float m[4][4], float out[4]) {
  for (int c = 0; c < 4; ++c) out[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + p[3] * m[3][c];
}
