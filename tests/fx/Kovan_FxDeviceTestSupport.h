#pragma once
// The effects' fixture on the graphics stand-in: the particle fixture with a device, the
// built-in effects, the special-effects manager started, a frame begun and the back
// buffer at hand for reading pixels.

#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Effect.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "platform/gfx/Kovan_D3D9Control.h"
#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fx/Kovan_FxTestSupport.h"

class Kovan_FxDeviceTest : public Kovan_FxTest {
 protected:
  void SetUp() override {
    Kovan_FxTest::SetUp();
    Kovan_Gfx_ResetControl();
    Kovan_PC_ResetRenderServices();
    Kovan_GfxLog_Clear();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_Effect_ClearSourceRoots();
    ASSERT_TRUE(Kovan_PC_CreateDevice());
    Kovan_PC_Effect_CreateAll();
    Kovan_SpecialFX_Init();
    Kovan_PC_BeginFrame();
    Device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &m_pxTarget);
  }
  void TearDown() override {
    if (m_pxTarget != nullptr) m_pxTarget->Release();
    Kovan_SpecialFX_Shutdown();
    Kovan_PC_RenderShutdown();
    Kovan_PC_ResetRenderServices();
    Kovan_Gfx_ResetControl();
    Kovan_GfxLog_SetEcho(true);
    Kovan_FxTest::TearDown();
  }
  static IDirect3DDevice9* Device() { return Kovan_PC_GetD3DDevice(); }

  IDirect3DSurface9* m_pxTarget = nullptr;
};
