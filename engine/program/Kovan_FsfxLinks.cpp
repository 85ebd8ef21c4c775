/*
 * Hooks the full-screen effects into the special effects' update and draw steps and ties the
 * screen glow's tint to them. Install sets up the effects and resources before the hooks that use
 * them.
 */
#include "engine/program/Kovan_FsfxLinks.h"

#include "engine/fx/Kovan_ScreenGlow.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"

namespace {

bool g_bInstalled = false;

}  // namespace

void Kovan_FsfxLinks_Install() {
  Kovan_Fsfx_Init();
  Kovan_ScreenGlow_CreateResources();
  Kovan_Fsfx_SetScreenTintLink(Kovan_ScreenGlow_TintLink());
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::UpdateFullScreenEffects, Kovan_Fsfx_UpdateAll);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::DrawFullScreenEffects, Kovan_Fsfx_RenderAll);
  g_bInstalled = true;
}

// Clears the hooks first, so that neither step can run the effect lists once they are shut down,
// and the tint link before the glow behind it goes.
void Kovan_FsfxLinks_Remove() {
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::UpdateFullScreenEffects, nullptr);
  Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step::DrawFullScreenEffects, nullptr);
  Kovan_Fsfx_SetScreenTintLink({});
  Kovan_ScreenGlow_Shutdown();
  Kovan_Fsfx_Shutdown();
  g_bInstalled = false;
}

bool Kovan_FsfxLinks_Installed() { return g_bInstalled; }
