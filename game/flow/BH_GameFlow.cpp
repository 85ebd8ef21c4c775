#include "game/flow/BH_GameFlow.h"

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "game/flow/BH_SampleLoader.h"
#include "game/frontend/BH_GraphicsTextureDetail.h"
#include "platform/process/Kovan_ProcessSignals.h"

namespace {

constexpr float kFrameRateCap = 60.0f;
bool g_quitRequested = false;

}  // namespace

void BH_Game_Boot() {
  // Texture loads from here on follow the game's detail setting.
  Kovan_Texture_SetDetailRule(BH_Graphics_GetTextureDetail);
}

void BH_Game_Init() {
  g_quitRequested = false;
  // Closing the window is a quit request like SIGTERM: the frame loop ends and the
  // program shuts down in order.
  Kovan_Platform_GetWindowState().onClose = Kovan_Process_RequestQuit;
  Kovan_Time_SetFrameRateCap(kFrameRateCap);
  // Where the game's init begins its "Common" group and loads its common container; the
  // interim loader stands in for that step and the loading states that follow it.
  BH_SampleLoader_LoadAll();
}

bool BH_Game_Frame() {
  if (g_quitRequested || Kovan_Process_IsQuitRequested()) return false;
  Kovan_Time_UpdateFrame();
  Kovan_Input_BeginFrame();
  Kovan_Input_UpdateActionMaps();
  // The world update: entities, then the physics step at the fixed rate from the game
  // time of this frame, effects, then sound; the render frame brackets what is drawn.
  Kovan_Entity_FrameStep();
  Kovan_Physics_Update();
  Kovan_SpecialFX_Update();
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  Kovan_Render_BeginFrame();
  Kovan_Entity_RenderPass();
  Kovan_SpecialFX_RenderMain();
  Kovan_SpecialFX_RenderHUDEffects();
  Kovan_Render_EndFrame();
  return true;
}

void BH_Game_Shutdown() {}

bool BH_Game_RequestQuit() {
  g_quitRequested = true;
  return true;
}
