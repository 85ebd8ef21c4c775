#pragma once
// The game's display options: the start-up display mode, the two menus that change the
// mode (the options page with "Profile.CMD." commands and the video page of the video
// menu table), each with a confirmation countdown, the detail steppers, anisotropy,
// the gamma ramp, the stencil hook the renderer calls per draw and the fatal driver
// error. The device is seen through BH_DisplayDevice so a fake mode list can stand in.
//
// Main thread only.

#include <cstdint>
#include <vector>

#include "platform/gfx/Kovan_D3D9Types.h"

struct BH_DisplayMode {
  int32_t m_iWidth = 0;
  int32_t m_iHeight = 0;
  int32_t m_iRefresh = 0;
  int32_t m_iFormat = 0;
};

class BH_DisplayDevice {
 public:
  virtual ~BH_DisplayDevice() = default;
  // The adapter's modes in adapter order.
  virtual std::vector<BH_DisplayMode> GetModes();
  // A device reset with the new size; false keeps the old mode.
  virtual bool SetMode(int32_t width, int32_t height);
  virtual bool IsWindowed();
  virtual void GetDesktopSize(int32_t* width, int32_t* height);
  virtual uint32_t GetMaxAnisotropy();
  virtual void SetGammaRamp(const D3DGAMMARAMP& ramp);
  // The process ends with this code.
  virtual void Exit(int32_t code);
};
// Null: the renderer's device.
void BH_Video_SetDisplayDevice(BH_DisplayDevice* device);
BH_DisplayDevice& BH_Video_GetDisplayDevice();

struct BH_VideoState {
  int32_t m_aiCurrentResolution[2] = {1280, 720};
  float m_fAspect = 16.0f / 9.0f;
  int32_t m_iStoredIndex = 0;
  BH_DisplayMode m_xConfirmed;
  bool m_bFirstInit = true;
  float m_fVideoCountdown = 15.0f;
  float m_fOptionsCountdown = 15.0f;
  // The video menu table's variables.
  int32_t m_iResChangeTimer = 15;
  bool m_bResHasChanged = false;
  bool m_bResTimeoutOccurred = false;
};
BH_VideoState& BH_Video_GetState();
// The state at load (tests, restarts).
void BH_Video_Reset();

// A profile's full-list resolution index as it may be used: one past the mode list gives
// the start-up mode's index (the mode nearest the current resolution), logged.
uint32_t BH_Video_HoldResolutionIndex(uint32_t index);

// Modes wider than 799 and taller than 599, by index.
bool BH_Video_GetListedMode(int32_t n, BH_DisplayMode* out);
bool BH_Video_SetListedMode(int32_t n);
void BH_Video_ChooseStartupMode();
void BH_Video_SetAspect(float aspect);
// The live render settings into the renderer: the display mode of the resolution index
// (a full-list index) when asked, filtering, gamma, and texture and shadow quality.
void BH_Video_ApplyRender(bool withResolution);
// Texture and shadow quality (0..2) into the renderer's options, each only when it differs
// from the level the renderer has.
void BH_Video_ApplyQuality();

// Anisotropy levels run 0 (off), 2, 3, .., maximum and never 1.
uint32_t BH_Video_StepAnisotropyRight(uint32_t level, uint32_t maximum);
uint32_t BH_Video_StepAnisotropyLeft(uint32_t level, uint32_t maximum);
uint32_t BH_Video_StepVisualDetails(uint32_t level);

// e = 3^gamma, entry i = (i / 256)^(1 / e) x 65535 rounded, for each channel.
void BH_Video_BuildGammaRamp(float gamma, D3DGAMMARAMP* out);
void BH_Video_SetGamma(float gamma);

struct BH_StencilState {
  bool m_bEnabled = false;
  uint32_t m_uWriteMask = 0;
  uint32_t m_uFunction = 0;
  uint32_t m_uReference = 0;
  uint32_t m_uReadMask = 0;
  uint32_t m_uPass = 0;
  uint32_t m_uFail = 0;
  uint32_t m_uDepthFail = 0;
};
BH_StencilState BH_Video_StencilFor(int32_t first, int32_t second);
// The renderer's per-draw stencil callback.
void BH_Video_StencilHook(int32_t first, int32_t second);
// The renderer's fatal error when no device can be made: the text through the message
// box, then the process ends with code 1 (a failure, not success).
void BH_Video_DriverError();

// The front end's video page: entry, and every frame (the countdown runs on the real
// frame time).
void BH_Video_InitOptions();
void BH_Video_UpdateOptions(float realSeconds);
// The options page's resolution countdown, from the render settings' refresh.
void BH_Video_UpdateConfirm(float realSeconds);

// The "Profile.CMD." display commands, of the per-level scope: the engine's reset drops
// them and the game's static tables bring them back.
void BH_Video_RegisterConsole();
bool BH_Video_StoreResIndex(bool help);
bool BH_Video_AcceptNewRes(bool help);
bool BH_Video_ApplySettings(bool help);
bool BH_Video_RevertToOldRes(bool help);
