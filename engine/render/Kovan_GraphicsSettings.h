#pragma once
// The graphics settings record the device builds its presentation parameters from, the
// per-adapter lists of display modes the video menu offers, the stored resolutions of
// the windowed and the full-screen mode, and the menu's small setters (gamma ramp,
// multisampling level, anisotropy). The device layer reads the part it needs through
// Kovan_PC_GraphicsOptions, which every change here keeps up to date.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/gfx/Kovan_D3D9Device.h"

struct Kovan_GraphicsSettings {
  int32_t m_iWidth = 1280;
  int32_t m_iHeight = 720;
  bool m_bTrilinear = true;
  int32_t m_iTextureDetail = 3;  // 0..3
  float m_fGamma = 0.5f;
  int32_t m_iAnisotropy = 0;
  int32_t m_aiReserved[3] = {1, 1, 1};
  bool m_bShadowFiltering = true;
  bool m_bMultiMonitor = false;  // an adapter-group device over every monitor
  int32_t m_iAdapter = 0;
  D3DFORMAT m_eDepthStencilFormat = D3DFMT_D24S8;
  D3DFORMAT m_eDisplayModeFormat = D3DFMT_X8R8G8B8;
  D3DFORMAT m_eAdapterFormat = D3DFMT_X8R8G8B8;
  int32_t m_iBackBufferCount = 1;
  int32_t m_iMultisampleType = 0;
  int32_t m_iMultisampleQuality = 0;
  int32_t m_iSwapEffect = D3DSWAPEFFECT_DISCARD;
  int32_t m_iRefreshRate = 60;
  uint32_t m_uPresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
  int32_t m_iDeviceType = D3DDEVTYPE_HAL;
  D3DFORMAT m_eRenderTargetFormat = D3DFMT_A8R8G8B8;
  D3DFORMAT m_eReservedFormat = D3DFMT_D24S8;
  // The game sets this before the device is made; its start-up has no such step yet, so
  // the record starts with the value it sets (the streaming thread creates textures).
  int32_t m_iMultithreadedDevice = 1;
};

// One offered display mode and its menu text.
struct Kovan_DisplayModeEntry {
  D3DDISPLAYMODE m_xMode;
  char m_acText[32];  // "%ix%i", at most 30 characters
};
static_assert(sizeof(Kovan_DisplayModeEntry) == 48);

// The record as a whole (the resolution lists stay where they are).
Kovan_GraphicsSettings Kovan_GraphicsSettings_Get();
void Kovan_GraphicsSettings_Set(const Kovan_GraphicsSettings& settings);
// Back to the defaults, no resolutions, no display mode lists (tests and restarts).
void Kovan_GraphicsSettings_Reset();

// Installs the device layer's option entries and hands it the current settings.
void Kovan_GraphicsSettings_InstallServices();
// Frees the display mode and resolution lists.
void Kovan_GraphicsSettings_Shutdown();

// Presentation parameters for an adapter from the stored resolution and the display
// modes (full screen) or the desktop (windowed).
bool Kovan_GraphicsSettings_FillPresentParameters(D3DPRESENT_PARAMETERS* out, int32_t adapter);
// Stores the size for the adapter in the current mode's list (full screen or windowed).
void Kovan_GraphicsSettings_SetResolution(int32_t width, int32_t height, int32_t adapter);

// The adapter's (-1: the settings' adapter) modes of at least 640 x 480, one per size,
// in reverse enumeration order; built on first use, `rebuild` frees it first. Null
// without a Direct3D object.
const std::vector<Kovan_DisplayModeEntry>* Kovan_GraphicsSettings_GetDisplayModes(int32_t adapter, bool rebuild);
void Kovan_GraphicsSettings_FreeDisplayModes(int32_t adapter);  // -1: all

uint32_t Kovan_GraphicsSettings_GetMaxAnisotropy();
// The settings' multisampling while the swap effect is discard, else 0.
int32_t Kovan_GraphicsSettings_GetMultisampleType();
int32_t Kovan_GraphicsSettings_GetMultisampleQuality();
// Menu levels 0..4 are multisample types 0, 2, 4, 6, 8; an odd type reads as level 5.
int32_t Kovan_GraphicsSettings_GetMultisampleLevel();
// False (nothing changed) for a level outside 0..4.
bool Kovan_GraphicsSettings_SetMultisampleLevel(int32_t level);
bool Kovan_GraphicsSettings_IsMultisampleLevelSupported(int32_t level);

// The quadratic ramp through 0 and 1 whose middle control value is x (0.5: identity),
// set on swap chain 0 with calibration.
void Kovan_GraphicsSettings_SetGamma(float x);
void Kovan_GraphicsSettings_BuildGammaRamp(float x, D3DGAMMARAMP* ramp);

void Kovan_GraphicsSettings_SetTextureDetail(int32_t detail);
void Kovan_GraphicsSettings_SetTrilinear(bool trilinear);
// Values above the device maximum are ignored; others set the default device state again.
void Kovan_GraphicsSettings_SetAnisotropy(int32_t anisotropy);
void Kovan_GraphicsSettings_SetShadowFiltering(bool filtering);
void Kovan_GraphicsSettings_SetMultiMonitor(bool multiMonitor);

// True when a Direct3D object exists or one can be made (it is released at once).
bool Kovan_Direct3D_IsAvailable();
