#include "game/frontend/BH_PlayerHudOverlay.h"

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_HudPages.h"

namespace {

constexpr const char* kAliveBits = "BH.HUD.RenderMPAliveBits";

// A paused single-player game, or a match under a page that blocks play, shows no radar.
bool HiddenByMenus() {
  if (BH_Game_IsSinglePlayer()) return BH_Game_IsPausedByMenu();
  return BH_HUD_AnyBlockingPageOpen();
}

}  // namespace

void BH_PlayerHUD_DrawOverlay() {
  Kovan_Console_SetVarInt(kAliveBits, 0);
  if (HiddenByMenus()) return;
  BH_LocalPlayerSeam& player = *BH_Seams_Get().m_pxLocalPlayer;
  if (!player.Exists() || player.GetCharacterId() == kKovanGuidNone) return;
  if (player.DrawCharacterRadar()) Kovan_Console_SetVarInt(kAliveBits, 1);
}
