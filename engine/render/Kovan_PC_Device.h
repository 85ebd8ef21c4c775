#pragma once
// The one graphics device of the program and everything that lives and dies with it:
// the Direct3D object, the device (optionally one adapter-group device over every head),
// one swap chain per head, the device's depth-stencil surface, the capability record,
// the screen-size globals, the default white texture, the full-screen quad, the deferred
// render-target set, the scene captures, and the lost and reset callback lists through
// which other units release and re-create their default-pool resources around a reset.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3DX9Math.h"
#include "platform/kernel/Kovan_Mutex.h"

struct Kovan_PC_RenderTargetSet;

struct Kovan_PC_DeviceCaps {
  float m_fVertexShaderVersion = 0.0f;
  bool m_bHasVertexShaders = false;
  float m_fPixelShaderVersion = 0.0f;
  bool m_bPixelShadersAbove10 = false;
  bool m_bHardwareTransformAndLight = false;
  uint32_t m_uMaxAnisotropy = 0;
  uint32_t m_uSimultaneousRenderTargets = 0;
  uint32_t m_uDepthTextureBits = 0;
  bool m_bNonPowerOfTwo = false;
  bool m_bConditionalNonPowerOfTwo = false;
};

using Kovan_PC_DeviceLostFn = void (*)(void* argument);
using Kovan_PC_DeviceResetFn = bool (*)(void* argument);

// A doubly linked list of {function, argument} nodes; appended at the tail, the first
// node matching both is removed.
template <typename Function>
class Kovan_PC_DeviceCallbackList {
 public:
  struct Node {
    Node* m_pxNext;
    Node* m_pxPrevious;
    Function m_pfnFunction;
    void* m_pArgument;
  };
  Kovan_PC_DeviceCallbackList() = default;
  Kovan_PC_DeviceCallbackList(const Kovan_PC_DeviceCallbackList&) = delete;
  Kovan_PC_DeviceCallbackList& operator=(const Kovan_PC_DeviceCallbackList&) = delete;
  ~Kovan_PC_DeviceCallbackList() { Clear(); }

  bool Add(Function function, void* argument);
  void Remove(Function function, void* argument);
  void Clear();
  int32_t Count() const { return m_iCount; }
  // Calls every function in list order with its argument.
  template <typename Call>
  void ForEach(Call call) const {
    for (Node* node = m_pxHead; node != nullptr; node = node->m_pxNext)
      call(node->m_pfnFunction, node->m_pArgument);
  }

 private:
  Node* m_pxHead = nullptr;
  Node* m_pxTail = nullptr;
  int32_t m_iCount = 0;
};

struct Kovan_PC_HeadRect {
  float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// Lifetime and reset
bool Kovan_PC_CreateDevice();
void Kovan_PC_DestroyDevice();
bool Kovan_PC_ResetDevice(bool applyNewParameters, bool fallBackOnFailure);
bool Kovan_PC_ApplyDisplaySettings(uint32_t width, uint32_t height, bool fallBack);
void Kovan_PC_CreateDirect3D();
void Kovan_PC_FillPresentParameters();
bool Kovan_PC_IsDeviceReady();
void Kovan_PC_AddDeviceLostCallback(Kovan_PC_DeviceLostFn function, void* argument);
void Kovan_PC_RemoveDeviceLostCallback(Kovan_PC_DeviceLostFn function, void* argument);
void Kovan_PC_AddDeviceResetCallback(Kovan_PC_DeviceResetFn function, void* argument);
void Kovan_PC_RemoveDeviceResetCallback(Kovan_PC_DeviceResetFn function, void* argument);
Kovan_Mutex& Kovan_PC_GetDeviceLock();

// Frame, heads and views
void Kovan_PC_DeviceBeginFrame();
bool Kovan_PC_Present();
void Kovan_PC_FlushAllBatches();
void Kovan_PC_SelectHead(int32_t head);
void Kovan_PC_SelectHeadIfNeeded(int32_t head);
void Kovan_PC_RestoreHead0();
void Kovan_PC_ForgetCurrentHead();
int32_t Kovan_PC_GetCurrentHead();
Kovan_PC_HeadRect Kovan_PC_GetHeadRect(int32_t head);
void Kovan_PC_ApplyView();
void Kovan_PC_SetViewProjection(const D3DXMATRIX& view, const D3DXMATRIX& projection);
void Kovan_PC_SetFullScreenViewport();
void Kovan_PC_SetDesktopViewport(float x, float y, float width, float height);
bool Kovan_PC_GetDesktopViewport(float* x, float* y, float* width, float* height);
void Kovan_PC_ClearFrameBuffers();
void Kovan_PC_SetDefaultDeviceState();
void Kovan_PC_BuildWorldMatrix(D3DXMATRIX* out, const float orientation[9], const float position[3],
                               bool rowVectors);
void Kovan_PC_SetRedirected(bool redirected);
bool Kovan_PC_IsRedirected();
void Kovan_PC_SetDepthRange(float minimum, float maximum);

// Textures, targets and captures
IDirect3DBaseTexture9* Kovan_PC_GetTexture(int32_t slot);
IDirect3DBaseTexture9* Kovan_PC_GetDefaultTexture();
void Kovan_PC_ClearRenderTargetsFrom(uint32_t first);
void Kovan_PC_BeginDeferredTargets();
void Kovan_PC_EndDeferredTargets();
Kovan_PC_RenderTargetSet* Kovan_PC_GetDeferredTargets();
// The scene set's depth texture (D24S8; null where the device makes none): the depths the
// scene was drawn with, 0 at the near plane .. 1 at the far plane, read in a pixel routine
// with Kovan_Gfx_SampleDepth. The scene draws into it also when it goes to the back buffer.
IDirect3DTexture9* Kovan_PC_GetSceneDepthTexture();
// The scene's start without the scene set: the current target (the back buffer) with the
// scene set's depth texture when the set has one of the target's size, cleared.
void Kovan_PC_BeginBackBufferScene();
IDirect3DTexture9* Kovan_PC_GetSceneCaptureTexture();
IDirect3DSurface9* Kovan_PC_GetSceneCaptureSurface();
bool Kovan_PC_SceneCaptureExists();
bool Kovan_PC_IsSceneCaptureValid();
void Kovan_PC_InvalidateSceneCaptures();
void Kovan_PC_CaptureScene();
void Kovan_PC_ReleaseSceneCaptures();
// A whole frame held to be shown again in place of drawing it: the back buffer copied into
// the held frame, and back. The held frame goes with a device reset or a new
// back buffer size (then there is none to show) and is released with the device.
bool Kovan_PC_HoldFrame();
bool Kovan_PC_HasHeldFrame();
bool Kovan_PC_ShowHeldFrame();
void Kovan_PC_ReleaseHeldFrame();

// Display modes of adapter 0 (X8R8G8B8)
uint32_t Kovan_PC_GetDisplayModeCount();
D3DDISPLAYMODE* Kovan_PC_GetDisplayMode(D3DDISPLAYMODE* mode, uint32_t index);
bool Kovan_PC_IsDisplayModeAvailable(uint32_t width, uint32_t height, D3DFORMAT format, uint32_t refreshRate);

// The device's globals, read by the rest of the renderer.
IDirect3D9* Kovan_PC_GetDirect3D();
IDirect3DDevice9* Kovan_PC_GetD3DDevice();
const Kovan_PC_DeviceCaps& Kovan_PC_GetDeviceCaps();
uint32_t Kovan_PC_GetHeadCount();
uint32_t Kovan_PC_GetSwapChainCount();
const D3DPRESENT_PARAMETERS* Kovan_PC_GetPresentParameters(uint32_t head);
IDirect3DSurface9* Kovan_PC_GetDepthStencilSurface();
IDirect3DVertexBuffer9* Kovan_PC_GetFullScreenQuad();
IDirect3DVertexDeclaration9* Kovan_PC_GetFullScreenQuadDeclaration();
int32_t Kovan_PC_GetBackBufferWidth();
int32_t Kovan_PC_GetBackBufferHeight();
float Kovan_PC_GetHalfWidth();
float Kovan_PC_GetHalfHeight();
D3DDEVTYPE Kovan_PC_GetDeviceType();
bool Kovan_PC_UseGammaCorrection();
bool Kovan_PC_IsDeviceLostFlagSet();
const D3DXMATRIX& Kovan_PC_GetViewMatrix();
const D3DXMATRIX& Kovan_PC_GetProjectionMatrix();
const D3DXMATRIX& Kovan_PC_GetViewProjectionMatrix();
// Decal projection (particles and decals set it while drawing decals).
void Kovan_PC_SetDecalProjection(bool on);
