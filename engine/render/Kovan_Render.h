#pragma once
// The render frame: the Begin/End bracket of every drawn frame with its statistics, the
// scene switches that turn whole passes off from the console, the viewport modes (full
// screen, a centred pixel rectangle, or the largest centred rectangle of an aspect
// ratio) and the renderer's place in the engine lists. Kovan_Render_Init also installs
// what the lower layers call back into: the device layer's render services, the resource
// groups' texture pools, the font chunks' texture functions and the loaders' frame
// bracket for progress redraws.
//
// The thread that draws the frame only (main thread, or the boot thread during the
// loading screen).

#include <cstdint>

inline constexpr int32_t kKovanRenderSwitchCount = 21;  // 20 named, the cutscene one last
inline constexpr int32_t kKovanRenderSwitchCutscene = 20;
enum Kovan_RenderSwitch : int32_t {
  kKovanSwitchSkybox = 0,
  kKovanSwitchEnv,
  kKovanSwitchObjects,
  kKovanSwitchBotanicals,
  kKovanSwitchCarpet,
  kKovanSwitchWater,
  kKovanSwitchShadows,
  kKovanSwitchBeams,
  kKovanSwitchDecals,
  kKovanSwitchPhotons,
  kKovanSwitchProjectors,
  kKovanSwitchPFX,
  kKovanSwitchCoronas,
  kKovanSwitchLightShafts,
  kKovanSwitchFog,
  kKovanSwitchFSFX,
  kKovanSwitchHUD,
  kKovanSwitchClearScreen,
  kKovanSwitchCSM,
  kKovanSwitchHDRbloom,
};

struct Kovan_Render_FrameStats {
  uint32_t m_auTriangles[11] = {};
  uint32_t m_uTotalTriangles = 0;
  uint32_t m_auDraws[5] = {};
  uint32_t m_uFrameCounter = 0;  // never zeroed
};

struct Kovan_Render_SwitchBlock {
  bool m_abSwitch[kKovanRenderSwitchCount] = {};
  bool m_bWireframe = false;
  bool m_bTestBorders = false;
};

Kovan_Render_FrameStats& Kovan_Render_GetFrameStats();
Kovan_Render_SwitchBlock& Kovan_Render_GetSwitches();
bool Kovan_Render_IsSwitchOn(int32_t index);
// The console names of switches 0..19.
const char16_t* Kovan_Render_GetSwitchName(int32_t index);
bool Kovan_Render_IsSceneCaptureSelected();
void Kovan_Render_ClearSceneCaptureSelect();

void Kovan_Render_BeginFrame();
bool Kovan_Render_EndFrame();
void Kovan_Render_MarkObjectPass(bool begin);
void Kovan_Render_EffectsStepHook();

void Kovan_Render_Init();
void Kovan_Render_Shutdown();
void Kovan_Render_ShutdownDevice();
void Kovan_Render_Reset();

void Kovan_Render_SetViewportMode(int32_t mode, int32_t width, int32_t height, uint32_t colour);
void Kovan_Render_ResetViewport();
bool Kovan_Render_SetDisplayMode(int32_t width, int32_t height, int32_t option);

// What the render frame asks of the GUI and of lighting; each installs its entries, a
// null entry does nothing.
struct Kovan_Render_NeighbourFunctions {
  void (*setGuiScreenSize)(float width, float height) = nullptr;
  void (*setGuiScreenOffset)(float x, float y) = nullptr;
  void (*onGuiScreenResized)() = nullptr;                  // Kovan_GUIMenu_OnScreenResized
  void (*releaseVisibilityBuffers)() = nullptr;            // lighting's per-module buffers
};
void Kovan_Render_SetNeighbourFunctions(const Kovan_Render_NeighbourFunctions& functions);
const Kovan_Render_NeighbourFunctions& Kovan_Render_GetNeighbourFunctions();
