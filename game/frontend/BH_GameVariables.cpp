/*
 * Owns the one BH_GameVariables object and registers its fields with the console under the names
 * the menus and HUD pages read. The fields themselves are the variables' storage, so game code
 * that writes one through BH_GameVariables_Get changes what a page reads with no further call.
 * BH_ConsoleVars_RegisterPermanent starts all the registering, partly through the helpers for
 * control values and menu mirrors, and locks the values the console may not write. The two
 * interaction commands read the prompt slots when they are called.
 */
#include "game/frontend/BH_GameVariables.h"

#include <cfloat>
#include <iterator>
#include <string>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/frontend/BH_ConsoleTable.h"
#include "game/frontend/BH_TuningVariables.h"

namespace {

constexpr int32_t kPermanent = 0;
// The largest int32_t. Unsigned console variables are stored in signed fields here, and this bound
// keeps a large value from turning negative.
constexpr int32_t kLargestId = 2147483647;
constexpr int32_t kPromptKinds = 18;
// Indexed by prompt kind, so the order is fixed: kind 3 gives INTERACT_LADDER and kind 17 gives
// ACTION_AMMO_FULL. A null entry is a kind without text. A new kind needs kPromptKinds raised,
// which also raises the highest value the prompt variables accept.
constexpr const char* kPromptKeys[kPromptKinds] = {nullptr,
                                                   "INTERACT_OPEN_DOOR",
                                                   "INTERACT_USE_GENERIC",
                                                   "INTERACT_LADDER",
                                                   "INTERACT_FAST_ROPE",
                                                   "INTERACT_VAULT",
                                                   nullptr,
                                                   nullptr,
                                                   "INTERACT_MOUNT_EMPLACED_WEAPON",
                                                   "INTERACT_DISMOUNT_EMPLACED_WEAPON",
                                                   "INTERACT_HEAL_TEAMMATE",
                                                   "INTERACT_ORDER_DOOR_BREACH",
                                                   "INTERACT_KILL_MOVE",
                                                   "INTERACT_RELOAD",
                                                   "INTERACT_PICKUP_WEAPON",
                                                   "INTERACT_FINISH_MOVE",
                                                   "ACTION_OUT_OF_AMMO",
                                                   "ACTION_AMMO_FULL"};

// Constant-initialised: the live settings, built during dynamic initialisation, write here.
constinit BH_GameVariables g_xVariables;

// The slot number comes from a console argument and may be anything; one outside 0..2 reads as
// kind 0, no prompt, instead of indexing past the array.
int32_t SlotKind(int32_t slot) {
  return slot >= 0 && slot < kBHPromptSlots ? g_xVariables.m_aiActionPrompt[slot] : 0;
}

// The prompt's text key; its localised text and button glyph join it with the
// interaction prompt's own text.
bool PromptCommand(int32_t slot, bool noArgument, bool help) {
  if (help || noArgument) return true;
  // A slot whose kind has no key prints nothing, and the command still succeeds.
  if (const char* key = BH_Interaction_PromptKey(SlotKind(slot))) {
    // Widens the key one char at a time, which is correct for the plain ASCII names in the table.
    const std::u16string wide(key, key + std::char_traits<char>::length(key));
    Kovan_Console_Printf(u"%s", wide.c_str());
  }
  return true;
}

bool ShowPromptCommand(int32_t slot, bool, bool help) {
  if (help) return true;
  // Tests the kind and not the key, so a slot holding kind 6 or 7 answers 1 although PromptCommand
  // prints nothing for it.
  Kovan_Console_Printf(SlotKind(slot) != 0 ? u"1" : u"0");
  return true;
}

void RegisterReadOnlyUInt(const char16_t* name, int32_t* value, int32_t maximum) {
  Kovan_Console_RegisterUIntVar(name, value, 0, maximum, kPermanent, 0);
  // The lock finds the variable by name, so it has to come after the registration.
  Kovan_Console_SetVarReadOnly(name);
}

void RegisterControlValues(BH_GameVariables& v) {
  const BH_BoolVarRow bools[] = {{u"BH.Controls.AutoCenterCamera", &v.m_bAutoCenterCamera},
                                 {u"BH.Controls.Tilt.InvertAxis", &v.m_bTiltInvertAxis},
                                 {u"BH.Controls.Assist.Aim", &v.m_bAimAssist},
                                 {u"BH.Controls.Assist.Look", &v.m_bLookAssist}};
  BH_Console_RegisterPermanentBools(bools, static_cast<int32_t>(std::size(bools)));
  // Free values: positive, never zero.
  Kovan_Console_RegisterFloatVar(u"BH.Controls.Tilt.Sensitivity", &v.m_fTiltSensitivity, FLT_MIN, FLT_MAX,
                                 kPermanent, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Controls.Turn.Sensitivity", &v.m_fTurnSensitivity, FLT_MIN, FLT_MAX,
                                 kPermanent, 0);
}

void RegisterMenuMirrors(BH_GameVariables& v) {
  const BH_BoolVarRow bools[] = {{u"BH.Menu.Controls.AutoCenter", &v.m_bMenuAutoCenter},
                                 {u"BH.Menu.Controls.Invert X-Axis", &v.m_bMenuInvertX},
                                 {u"BH.Menu.Controls.Invert Y-Axis", &v.m_bMenuInvertY},
                                 {u"BH.Menu.Controls.Vibrations", &v.m_bMenuVibrations},
                                 {u"BH.Menu.Controls.LeftHanded", &v.m_bMenuLeftHanded},
                                 {u"BH.Menu.Controls.SimpleMovement", &v.m_bMenuSimpleMovement},
                                 {u"BH.Menu.Cheats.GodMode", &v.m_bGodMode},
                                 {u"BH.Menu.Cheats.FreezeTime", &v.m_bFreezeTime},
                                 {u"BH.Menu.Cheats.InfiniteAmmo", &v.m_bInfiniteAmmo},
                                 {u"BH.HUD.Render", &v.m_bHudRender},
                                 {u"BH.HUD.IsGamePaused", &v.m_bHudGamePaused},
                                 {u"BH.Game.FPS.Render", &v.m_bFpsRender},
                                 {u"BH.Game.FPS.Reset", &v.m_bFpsReset}};
  BH_Console_RegisterPermanentBools(bools, static_cast<int32_t>(std::size(bools)));
  // Here 0 is both the default and the middle of the range, and negative values are allowed,
  // unlike the tilt and turn sensitivities above.
  Kovan_Console_RegisterFloatVar(u"BH.Menu.Controls.X-Axis Sensitivity", &v.m_fMenuXSensitivity, -2.0f, 2.0f,
                                 kPermanent, 0);
  Kovan_Console_RegisterFloatVar(u"BH.Menu.Controls.Y-Axis Sensitivity", &v.m_fMenuYSensitivity, -2.0f, 2.0f,
                                 kPermanent, 0);
  Kovan_Console_RegisterIntVar(u"BH.Menu.Cheats.CameraMode", &v.m_iCameraMode, 0, 4, kPermanent, 0);
  Kovan_Console_RegisterUIntVar(u"BH.Menu.Video.PCResIndex", &v.m_iResolutionIndex, 0, 50, kPermanent, 0);
}

}  // namespace

BH_GameVariables& BH_GameVariables_Get() { return g_xVariables; }

const char* BH_Interaction_PromptKey(int32_t kind) {
  // The range check lets callers pass a raw kind. The text returned is a literal, so nobody frees
  // it.
  return kind >= 0 && kind < kPromptKinds ? kPromptKeys[kind] : nullptr;
}

void BH_ConsoleVars_RegisterPermanent() {
  // A static object, so the field addresses given to the console stay good until the program ends.
  BH_GameVariables& v = g_xVariables;
  Kovan_Console_RegisterFloatVar(u"BH.AI.FiringFrustrum", &v.m_fFiringFrustum, 0.0f, 180.0f, kPermanent, 0);
  Kovan_Console_RegisterUIntVar(u"BH.Animation.DebugDisplayGuid", &v.m_iDebugDisplayGuid, 0, kLargestId,
                                kPermanent, 0);
  Kovan_Console_RegisterCommandUInt({u"BH.Game.Interaction.Prompt", PromptCommand, kPermanent, 0});
  Kovan_Console_RegisterCommandUInt({u"BH.Game.Interaction.ShowPrompt", ShowPromptCommand, kPermanent, 0});
  RegisterReadOnlyUInt(u"BH.Game.LevelNumber", &v.m_iLevelNumber, kLargestId);
  Kovan_Console_RegisterIntVar(u"BH.Controls.ControlScheme", &v.m_iControlScheme, 0, 1, kPermanent, 0);
  const char16_t* prompts[kBHPromptSlots] = {u"BH.HUD.ActionPrompt", u"BH.HUD.ActionPrompt1",
                                             u"BH.HUD.ActionPrompt2"};
  // The bound passed is the last kind, 17, so a slot's value stays a valid index into kPromptKeys.
  for (int32_t slot = 0; slot < kBHPromptSlots; ++slot)
    RegisterReadOnlyUInt(prompts[slot], &v.m_aiActionPrompt[slot], kPromptKinds - 1);
  Kovan_Console_RegisterFloatVar(u"BH.HUD.Weapons.DialogMaxTimeout", &v.m_fDialogMaxTimeout, 0.1f, 5.0f,
                                 kPermanent, 0);
  const char16_t* health[5] = {u"BH.HUD.Health.Parametric_1", u"BH.HUD.Health.Parametric_2",
                               u"BH.HUD.Health.Parametric_3", u"BH.HUD.Health.Parametric_4",
                               u"BH.HUD.Health.Parametric_5"};
  for (int32_t i = 0; i < 5; ++i) {
    Kovan_Console_RegisterFloatVar(health[i], &v.m_afHealthParametric[i], 0.0f, FLT_MAX, kPermanent, 0);
    // BH_HUD::WriteHealth fills these five through the struct, which the read-only mark does not
    // stop.
    Kovan_Console_SetVarReadOnly(health[i]);
  }
  RegisterControlValues(v);
  RegisterMenuMirrors(v);
  BH_TuningVars_RegisterPermanent();
}
