#pragma once
// What the device layer needs of the renderer's neighbours: the texture registry and
// streaming, the graphics options, the render frame's switches, the current camera, the
// GUI, lighting, particles and foliage, full-screen effects and debug lines. Each of
// those installs its entries when it starts; an entry left null is skipped (a query
// answers its default), so the device layer runs with any subset of them.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

// The graphics options the device reads (their console variables live with the options).
struct Kovan_PC_GraphicsOptions {
  uint32_t adapter = 0;
  D3DDEVTYPE deviceType = D3DDEVTYPE_HAL;
  bool multiMonitor = false;
  D3DFORMAT depthFormat = D3DFMT_D24S8;
  D3DFORMAT fullScreenFormat = D3DFMT_X8R8G8B8;
  int32_t anisotropy = 1;
  bool trilinear = true;
  int32_t multithreadedDevice = 1;
  uint32_t width = 1280;
  uint32_t height = 720;
  uint32_t refreshRate = 0;
};

// The camera values of the current view that the device turns into its transforms.
struct Kovan_PC_CameraView {
  float position[3] = {0, 0, 0};
  float orientation[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // rows
  float verticalHalfAngle = 0.5f;
  float aspect = 16.0f / 9.0f;
  float nearPlane = 0.1f;
  float farPlane = 1000.0f;
  float offsetX = 0.0f, offsetY = 0.0f;  // viewport offset, fractions of the back buffer
  float scaleX = 1.0f, scaleY = 1.0f;    // viewport size, fractions
};

struct Kovan_PC_RenderServices {
  // Textures (texture registry and streaming)
  IDirect3DBaseTexture9* (*getLoadedTexture)(int32_t slot) = nullptr;
  IDirect3DBaseTexture9* (*getStreamedTexture)(int32_t slot) = nullptr;  // null unless resident
  // Graphics options: fills head i's presentation parameters; false refuses the head.
  bool (*fillPresentParameters)(uint32_t head, D3DPRESENT_PARAMETERS* parameters) = nullptr;
  void (*setResolution)(uint32_t width, uint32_t height) = nullptr;
  void (*registerGraphicsOptions)() = nullptr;
  void (*freeDisplayModes)() = nullptr;
  // Render frame switches and views
  bool (*isWireframe)() = nullptr;
  bool (*isMirrored)() = nullptr;
  bool (*isSceneCaptureSelected)() = nullptr;
  bool (*hasSeveralViews)() = nullptr;
  bool (*getCurrentCamera)(Kovan_PC_CameraView* camera) = nullptr;
  void (*getSubPixelOffset)(float* x, float* y) = nullptr;
  float (*getCurrentTime)() = nullptr;
  // Fog of the lighting subsystem: on when density > 0 and the switch is on.
  bool (*getFog)(D3DCOLOR* colour, float* nearDistance, float* farDistance) = nullptr;
  // GUI
  void (*setVirtualScreenSize)(float width, float height) = nullptr;
  // Release and re-create hooks of the reset sequence, in its order.
  void (*pfxReleaseRenderTargets)() = nullptr;
  void (*lightingReleaseObjectTable)() = nullptr;
  void (*foliageReleaseBuffers)() = nullptr;
  void (*pfxReleaseBuffers)() = nullptr;
  void (*pfxCreateBuffers)() = nullptr;
  void (*foliageRecreateBuffers)() = nullptr;
  void (*foliageBuildIndexTable)() = nullptr;
  void (*pfxRecreateRenderTargets)() = nullptr;
  void (*updateFogTexture)() = nullptr;
  void (*lightingClearObjectTable)() = nullptr;
  void (*lightingShutdownObjects)() = nullptr;
  // Debug lines (their batches are flushed per head with the quad batches)
  void (*debugLinesCreate)() = nullptr;
  void (*debugLinesReset)() = nullptr;
  void (*debugLinesDestroy)() = nullptr;
  void (*flushLineBatches)(uint32_t head) = nullptr;
  // Full-screen effect chain; the model renderer's state cache (forgotten before the
  // sorted list is drawn)
  void (*renderFullScreenEffects)() = nullptr;
  void (*forgetModelRenderCache)() = nullptr;
  // Render init, shutdown and reset list members of the neighbours, in list order.
  void (*initHooks[16])() = {};
  void (*shutdownHooks[16])() = {};
  void (*resetHooks[16])() = {};
  // Failed device creation: shows "Direct3d driver error" and ends the program.
  void (*fatalDriverError)() = nullptr;
};

Kovan_PC_RenderServices& Kovan_PC_GetRenderServices();
Kovan_PC_GraphicsOptions& Kovan_PC_GetGraphicsOptions();
// Back to no services and default options (tests and restarts).
void Kovan_PC_ResetRenderServices();

// Calls a hook when it is installed.
inline void Kovan_PC_CallHook(void (*hook)()) {
  if (hook != nullptr) hook();
}
