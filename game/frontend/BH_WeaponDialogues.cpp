/*
 * Keeps the cursors and the countdown of two small HUD dialogues, one for weapons and one for
 * explosives. Console commands drive them: an init command fills the countdown, and the matching
 * update command takes the frame's game time off it and closes the page when nothing is left. A
 * weapon step moves the cursor, refills the countdown, shifts the GUI focus and has the local
 * player select the matching slot. Init has to run before the first update, because the countdown
 * starts at zero.
 */
#include "game/frontend/BH_WeaponDialogues.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/Kovan_GUIMenuTypes.h"
#include "game/flow/BH_Seams.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_GameVariables.h"

namespace {

constexpr int32_t kPermanent = 0;
constexpr int32_t kPlaces = 2;
// The dialogues' elements by cursor place, and the explosive each place chooses.
constexpr uint32_t kWeaponElements[kPlaces] = {0x9E937472u, 0x849AFBE4u};
constexpr uint32_t kExplosiveElements[kPlaces] = {0x8B341789u, 0xCB9F353Bu};
constexpr uint32_t kExplosiveKeys[kPlaces] = {0x6706C1FFu, 0x2997C536u};

// One countdown serves both dialogues, so starting either one also resets the time of the other.
struct DialogueState {
  int32_t m_iWeaponCursor = 1;
  int32_t m_iExplosiveCursor = 0;
  float m_fTimeLeft = 0.0f;
};
DialogueState g_xState;

// Place 1 shows loadout slot 0, place 0 every other slot.
int32_t LoadoutIndexOf(int32_t cursor) { return cursor == 1 ? 0 : 1; }

void RestartCountdown() { g_xState.m_fTimeLeft = BH_GameVariables_Get().m_fDialogMaxTimeout; }

// True once the time is up; the dialogue's page is closed then.
bool CountDown(int32_t hudRow) {
  g_xState.m_fTimeLeft -= BH_Seams_Get().m_pxPlatform->GetGameFrameTime();
  // Exactly 0 counts as up: with 0.5 s left, a frame of 0.5 s closes the page.
  if (g_xState.m_fTimeLeft > 0.0f) return false;
  g_xState.m_fTimeLeft = 0.0f;
  BH_Seams_Get().m_pxHud->ClosePage(hudRow);
  return true;
}

bool InitWeaponSelectCommand(bool help) {
  if (BH_Console_Help(help, u"Command Console Init function for weapons dialogue menu.")) return true;
  RestartCountdown();
  return true;
}

bool UpdateWeaponSelectCommand(bool help) {
  if (BH_Console_Help(help, u"Command Console update function for weapons dialogue menu.")) return true;
  CountDown(kBHHudWeaponDialogue);
  return true;
}

bool InitExplosiveSelectCommand(bool help) {
  if (BH_Console_Help(help, u"Command Console Init function for explosives dialogue menu.")) return true;
  RestartCountdown();
  return true;
}

bool UpdateExplosiveSelectCommand(bool help) {
  if (BH_Console_Help(help, u"Command Console update function for Explosive dialog menu.")) return true;
  // Running out of time is what makes the choice: the explosive under the cursor is selected after
  // the page is closed.
  if (CountDown(kBHHudExplosiveDialogue))
    BH_Seams_Get().m_pxLocalPlayer->SelectExplosive(kExplosiveKeys[g_xState.m_iExplosiveCursor]);
  return true;
}

}  // namespace

void BH_WeaponDialogues_Register() {
  const Kovan_Console_CommandEntry<Kovan_Console_NoArgFn> commands[] = {
      {u"BH.HUD.Weapons.InitWeaponSelect", InitWeaponSelectCommand, kPermanent, 0},
      {u"BH.HUD.Weapons.UpdateWeaponSelect", UpdateWeaponSelectCommand, kPermanent, 0},
      {u"BH.HUD.Weapons.InitExplosiveSelect", InitExplosiveSelectCommand, kPermanent, 0},
      {u"BH.HUD.Weapons.UpdatExplosiveSelect", UpdateExplosiveSelectCommand, kPermanent, 0},
  };
  for (const auto& command : commands) Kovan_Console_RegisterCommandNoArg(command);
}

void BH_WeaponDialogues_Reset() { g_xState = DialogueState{}; }

int32_t BH_WeaponSelect_GetCursor() { return g_xState.m_iWeaponCursor; }
int32_t BH_ExplosiveSelect_GetCursor() { return g_xState.m_iExplosiveCursor; }
float BH_WeaponDialogues_GetTimeLeft() { return g_xState.m_fTimeLeft; }

uint32_t BH_ExplosiveSelect_GetParentPage() {
  return g_xState.m_iExplosiveCursor == 1 ? kExplosiveElements[1] : 0u;
}

void BH_WeaponSelect_SetIndex(int32_t loadoutIndex) {
  // Slots 1 and 2 would both put the cursor on place 0, while the player still gets the index as
  // it came. The countdown is not restarted here.
  g_xState.m_iWeaponCursor = loadoutIndex == 0 ? 1 : 0;
  BH_Seams_Get().m_pxLocalPlayer->SelectLoadoutIndex(loadoutIndex);
}

bool BH_WeaponSelect_Step(char key) {
  if (key != '#' && key != '\'' && key != '-') return false;
  // The old place is still needed after the cursor moves, as both focus messages name the element
  // being left.
  const int32_t old = g_xState.m_iWeaponCursor;
  // Two places: down and up both land on the other one.
  g_xState.m_iWeaponCursor = (old + 1) % kPlaces;
  RestartCountdown();
  const uint32_t from = kWeaponElements[old], to = kWeaponElements[g_xState.m_iWeaponCursor];
  Kovan_GUIMenu_PostMessage(to, 0, kKovanGuiMsgTakeFocus, from, 0);
  Kovan_GUIMenu_PostMessage(from, 0, kKovanGuiMsgLoseFocus, from, 0);
  // A step from place 1 gives (1 + 1) % 2 = 0, and place 0 stands for loadout slot 1.
  return BH_Seams_Get().m_pxLocalPlayer->SelectLoadoutIndex(LoadoutIndexOf(g_xState.m_iWeaponCursor));
}
