/*
 * Brackets each frame, holds the render switches and statistics, and fits the picture into the
 * back buffer. One static Frame holds the state, and the console writes its switches through
 * pointers registered at start-up. Start-up installs the callbacks of the lower layers before
 * starting the device layer, and device shutdown undoes this in the opposite order. A viewport
 * change runs from an optional border fill through the camera's rectangle, the GUI and the aspect
 * ratio to the field of view, and ends by applying the view.
 */
#include "engine/render/Kovan_Render.h"

#include <cmath>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/text/Kovan_FontChunks.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureStream.h"

namespace {

constexpr uint32_t kBorderColour = 0xff8000;

// Indexed by Kovan_RenderSwitch, so the order must match the enum. The cutscene switch comes last
// and has no name, which is why the array is one shorter than the switch count.
const char16_t* const kSwitchNames[kKovanRenderSwitchCount - 1] = {
    u"Render.Enable.Skybox",     u"Render.Enable.Env",         u"Render.Enable.Objects",
    u"Render.Enable.Botanicals", u"Render.Enable.Carpet",      u"Render.Enable.Water",
    u"Render.Enable.Shadows",    u"Render.Enable.Beams",       u"Render.Enable.Decals",
    u"Render.Enable.Photons",    u"Render.Enable.Projectors",  u"Render.Enable.PFX",
    u"Render.Enable.Coronas",    u"Render.Enable.LightShafts", u"Render.Enable.Fog",
    u"Render.Enable.FSFX",       u"Render.Enable.HUD",         u"Render.Enable.ClearScreen",
    u"Render.Enable.CSM",        u"Render.Enable.HDRbloom",
};

struct Frame {
  Kovan_Render_FrameStats stats;
  Kovan_Render_SwitchBlock switches;
  bool sceneCaptureSelect = false;
  Kovan_Render_NeighbourFunctions neighbours;
};

// The console keeps addresses inside this object, so it has to stay in one place for the life of
// the program.
Frame& State() {
  static Frame frame;
  return frame;
}

void Call(void (*function)()) {
  if (function != nullptr) function();
}

// The whole back buffer in one colour (opaque: a border fill must show whatever the
// colour's alpha byte says).
void FillScreen(uint32_t colour, float width, float height) {
  // Depth writing is requested off so that the fill leaves the depth buffer alone. It is not
  // turned back on here, so later drawing has to request it.
  if (Kovan_PC_GetRenderStates().m_bDepthWrite) Kovan_PC_RequestDepthWrite(false);
  Kovan_Render_DrawFlatRect(0.0f, 0.0f, width, height, colour | 0xFF000000u);
  Kovan_PC_FlushBatches();
}

void InstallLowerLayerHooks() {
  Kovan_PC_InstallTextureServices();
  Kovan_RenderCamera_InstallServices();
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  // The lambdas read State() when called, so a switch changed from the console shows at the next
  // query without installing anything again.
  services.isWireframe = [] { return State().switches.m_bWireframe; };
  services.isSceneCaptureSelected = [] { return State().sceneCaptureSelect; };
  Kovan_ResourceGroup_SetTexturePoolHooks([](int32_t pool) { Kovan_Texture_SetCurrentPool(pool); },
                                          Kovan_Texture_ReleasePool);
  // The font loader passes only a name, so the lambda fills in the pool current at the time of the
  // call.
  Kovan_FontChunks_SetTextureFunctions({Kovan_Texture_FindByHash, [](const char* name) {
                                          Kovan_TextureRegistration registration;
                                          registration.m_pName = name;
                                          registration.m_iPool = Kovan_Texture_GetCurrentPool();
                                          return Kovan_Texture_Register(registration);
                                        }});
  // EndFrame returns a bool; the lambda drops it to fit a hook without a result.
  Kovan_Resource_SetRenderFrameFunctions(Kovan_Render_BeginFrame, [] { Kovan_Render_EndFrame(); });
}

// Clears the hooks set through setter functions; the entries written into the render services
// structure stay.
void RemoveLowerLayerHooks() {
  Kovan_ResourceGroup_SetTexturePoolHooks(nullptr, nullptr);
  Kovan_FontChunks_SetTextureFunctions({nullptr, nullptr});
  Kovan_Resource_SetRenderFrameFunctions(nullptr, nullptr);
}

}  // namespace

Kovan_Render_FrameStats& Kovan_Render_GetFrameStats() { return State().stats; }
Kovan_Render_SwitchBlock& Kovan_Render_GetSwitches() { return State().switches; }
bool Kovan_Render_IsSwitchOn(int32_t index) {
  // An index out of range reads as off, so a pass asking with a bad index is not drawn.
  return index >= 0 && index < kKovanRenderSwitchCount && State().switches.m_abSwitch[index];
}
const char16_t* Kovan_Render_GetSwitchName(int32_t index) {
  return index >= 0 && index < kKovanRenderSwitchCount - 1 ? kSwitchNames[index] : nullptr;
}
bool Kovan_Render_IsSceneCaptureSelected() { return State().sceneCaptureSelect; }
void Kovan_Render_ClearSceneCaptureSelect() { State().sceneCaptureSelect = false; }

void Kovan_Render_BeginFrame() {
  Frame& f = State();
  // The counter is carried across the reset, so it keeps rising while the other statistics start
  // each frame at zero.
  const uint32_t counter = f.stats.m_uFrameCounter;
  f.stats = {};
  f.stats.m_uFrameCounter = counter;
  f.sceneCaptureSelect = true;
  Kovan_PC_BeginFrame();
  Kovan_TextureStream_Update();
  // Half the width at full height, in mode 2: on 1920x1080 this asks for 960 to 1080, which leaves
  // a band 480 pixels wide on each side.
  if (f.switches.m_bTestBorders)
    Kovan_Render_SetViewportMode(2, Kovan_PC_GetBackBufferWidth() / 2, Kovan_PC_GetBackBufferHeight(), kBorderColour);
}

bool Kovan_Render_EndFrame() {
  Frame& f = State();
  ++f.stats.m_uFrameCounter;
  // Back to the full screen before the device layer ends the frame, so the test rectangle does not
  // carry over into the next one.
  if (f.switches.m_bTestBorders) Kovan_Render_SetViewportMode(0, 0, 0, 0);
  Kovan_PC_EndFrame();
  return Kovan_PC_GetD3DDevice() != nullptr;
}

void Kovan_Render_MarkObjectPass(bool) {}
void Kovan_Render_EffectsStepHook() {}

void Kovan_Render_Init() {
  Frame& f = State();
  for (int32_t i = 0; i < kKovanRenderSwitchCount - 1; ++i) {
    // The default is set before the variable is registered, so the console never sees the switch
    // in its zeroed state.
    f.switches.m_abSwitch[i] = true;
    Kovan_Console_RegisterBoolVar(kSwitchNames[i], &f.switches.m_abSwitch[i], 0, 0);
  }
  Kovan_Console_RegisterBoolVar(u"Render.Wireframe", &f.switches.m_bWireframe, 0, 0);
  Kovan_Console_RegisterBoolVar(u"Render.Test.Borders", &f.switches.m_bTestBorders, 0, 0);
  f.switches.m_abSwitch[kKovanRenderSwitchCutscene] = false;
  // The hooks go in first, so they are already in place for anything the device layer calls during
  // its start.
  InstallLowerLayerHooks();
  Kovan_PC_RenderInit();
}

void Kovan_Render_Shutdown() { Call(State().neighbours.releaseVisibilityBuffers); }

// The device layer shuts down while the hooks still stand; they are removed only afterwards.
void Kovan_Render_ShutdownDevice() {
  Kovan_PC_RenderShutdown();
  RemoveLowerLayerHooks();
}

void Kovan_Render_Reset() {
  Kovan_PC_RenderReset();
  Call(State().neighbours.releaseVisibilityBuffers);
}

// Mode 0 is the full back buffer, mode 1 a centred rectangle in pixels, and mode 2 the largest
// centred rectangle with the ratio width to height. Mode 0 ignores the size and the colour.
void Kovan_Render_SetViewportMode(int32_t mode, int32_t width, int32_t height, uint32_t colour) {
  const int32_t W = Kovan_PC_GetBackBufferWidth(), H = Kovan_PC_GetBackBufferHeight();
  if (State().switches.m_bTestBorders && mode != 0) {
    width = W / 2;
    height = H;
    colour = kBorderColour;
  }
  // A rectangle of no size has no aspect and no centre: such a request changes nothing.
  if ((mode == 1 || mode == 2) && (width <= 0 || height <= 0)) return;
  // Any mode other than 0 fills the screen, even an unknown one, which then returns further down
  // with the viewport unchanged.
  if (mode != 0) FillScreen(colour, static_cast<float>(W), static_cast<float>(H));
  Kovan_RenderViewport viewport;
  float aspect = H > 0 ? static_cast<float>(W) / static_cast<float>(H) : 1.0f;
  if (mode == 1) {
    // Wider or taller than the back buffer is held to it.
    const uint32_t w = static_cast<uint32_t>(width < W ? width : W), h = static_cast<uint32_t>(height < H ? height : H);
    // The offset is half the unused part, as a fraction of the screen: 720 rows on 1080 leave 360,
    // so the offset is 180 / 1080 = 0.167 and the scale 0.667. The shift drops an odd pixel: 1075
    // rows leave 5, the offset is 2 rows and the scale covers 1076.
    viewport.m_fOffsetY = static_cast<float>((static_cast<uint32_t>(H) - h) >> 1) / static_cast<float>(H);
    viewport.m_fOffsetX = static_cast<float>((static_cast<uint32_t>(W) - w) >> 1) / static_cast<float>(W);
    viewport.m_fScaleX = 1.0f - 2.0f * viewport.m_fOffsetX;
    viewport.m_fScaleY = 1.0f - 2.0f * viewport.m_fOffsetY;
    aspect = static_cast<float>(w) / static_cast<float>(h);
  } else if (mode == 2) {
    // Compares the screen's ratio with the one asked for. For 4 to 3 on 1920x1080, r = 480 x (3 /
    // 1080) = 1.333, so the width shrinks to 0.75 with an offset of 0.125. For 21 to 9, r = 0.762
    // and the height shrinks instead.
    const float r = (static_cast<float>(W) / static_cast<float>(width)) * (static_cast<float>(height) / static_cast<float>(H));
    viewport.m_fScaleX = 1.0f;
    viewport.m_fScaleY = r;
    if (r > 1.0f) {
      viewport.m_fScaleX = 1.0f / r;
      viewport.m_fScaleY = 1.0f;
    }
    viewport.m_fOffsetX = (1.0f - viewport.m_fScaleX) * 0.5f;
    viewport.m_fOffsetY = (1.0f - viewport.m_fScaleY) * 0.5f;
    aspect = static_cast<float>(width) / static_cast<float>(height);
  } else if (mode != 0) {
    return;
  }
  Kovan_RenderCamera_SetViewport(viewport);
  const Kovan_Render_NeighbourFunctions& gui = State().neighbours;
  // The GUI works in pixels, so the fractions are multiplied by the back buffer's size.
  if (gui.setGuiScreenSize != nullptr) gui.setGuiScreenSize(W * viewport.m_fScaleX, H * viewport.m_fScaleY);
  if (gui.setGuiScreenOffset != nullptr) gui.setGuiScreenOffset(W * viewport.m_fOffsetX, H * viewport.m_fOffsetY);
  // Has to come before the field of view, which reads the stored aspect ratio to work out the
  // vertical angle.
  Kovan_RenderCamera_SetAspectRatio(aspect);
  // Sets the same horizontal angle again, doubled because the camera stores half of it. The
  // horizontal view stays as it was and the vertical one follows the new aspect.
  Kovan_RenderCamera_SetHorizontalFov(2.0f * Kovan_RenderCamera_GetCurrent()->m_fHorizontalHalfAngle, 1.0f);
  Kovan_PC_ApplyCurrentView();
}

void Kovan_Render_ResetViewport() { Kovan_Render_SetViewportMode(0, 0, 0, 0); }

bool Kovan_Render_SetDisplayMode(int32_t width, int32_t height, int32_t) {
  // Sizes of zero or less stop here, before the casts could turn a negative into a huge unsigned
  // number. The GUI is told in either case, even when the mode did not change.
  const bool changed =
      width > 0 && height > 0 && Kovan_PC_SetDisplayMode(static_cast<uint32_t>(width), static_cast<uint32_t>(height), true);
  Call(State().neighbours.onGuiScreenResized);
  return changed;
}

void Kovan_Render_SetNeighbourFunctions(const Kovan_Render_NeighbourFunctions& functions) {
  // Replaces the whole set, so a module that adds its own entries has to start from a copy of the
  // current ones or it clears those of the others.
  State().neighbours = functions;
}

const Kovan_Render_NeighbourFunctions& Kovan_Render_GetNeighbourFunctions() { return State().neighbours; }
