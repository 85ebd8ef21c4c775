#include "game/flow/BH_EngineHooks.h"

#include <cstdio>
#include <new>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/audio/dialogue/Kovan_DialoguePlayer.h"
#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/events/Kovan_SoundEventDefs.h"
#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleViewTop.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/registry/Kovan_StaticRegistrations.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/net/Kovan_NetModule.h"
#include "engine/render/Kovan_GraphicsOptions.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/fsfx/Kovan_Fsfx_Element.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "game/ai/BH_AISystem.h"
#include "game/characters/BH_AttackServices.h"
#include "game/characters/moves/BH_MoveMessageLink.h"
#include "game/flow/BH_BodySections.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_WorldLinks.h"
#include "game/frontend/BH_TextHooks.h"
#include "game/net/BH_GameMessages.h"
#include "game/multiplayer/BH_MultiplayerRules.h"
#include "game/net/BH_PlayerRecords.h"
#include "game/objects/BH_FxStencilMask.h"
#include "game/objects/BH_FxSurfaceImpact.h"
#include "game/objects/BH_GameHooks.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "game/objects/BH_PenetrableGlass.h"
#include "game/objects/BH_PlayerSight.h"
#include "game/objects/BH_Pickup.h"
#include "game/objects/BH_WeatherRing.h"
#include "game/options/BH_SurfaceEffects.h"
#include "game/options/BH_Video.h"
#include "game/persistence/BH_LevelHooks.h"
#include "zell/nav/Zell_RouteNodeTable.h"

namespace {

bool RefuseQuit() { return false; }
void RegisterNothing() {}

// A surface is water when its set of the surface category says "Water" (not 0); the
// engine's materials carry only the set's hash.
bool IsWaterSurface(uint32_t surfaceSet) {
  static const uint32_t kWaterKey = Kovan_Hash_NameNoCase("Water");
  const Kovan_PropertySet* set = surfaceSet != 0 ? Kovan_PropertySet_Find(kBHSurfaceEffectCategory, surfaceSet) : nullptr;
  return set != nullptr && set->GetInt(kWaterKey, 0) != 0;
}

// The network's time-out variables, the debug messages', investigation points' and
// player aim's switches and the pickups' display variables join the console among its late entries.
void RegisterLateEntries() {
  Kovan_Net_RegisterTimeoutVars();
  Kovan_DebugMessage_RegisterConsoleCommand();
  BH_InvestigationPoint_RegisterConsoleCommand();
  BH_PlayerSight_RegisterConsoleCommand();
  BH_Pickups_RegisterVariables();
}

// The console never opens by its own toggle in this game: the opening step asks the
// first question, which answers no; it may always close.
bool BH_Console_CanOpenA() { return false; }
bool BH_Console_CanOpenB() { return true; }
bool BH_Console_CloseHook() { return true; }

// The console drops down over a translucent grey, so the game stays visible behind it.
constexpr uint32_t kConsoleBackground = 0x60606060;
Kovan_ConsoleView* BH_Console_CreateView() {
  auto* view = new (std::nothrow) Kovan_ConsoleViewTop();
  if (view != nullptr) view->SetBackgroundColour(kConsoleBackground);
  return view;
}

// Radio lines are framed by a squelch, heard before the first line of a radio event and
// after each radio line, everywhere at full volume.
constexpr uint32_t kRadioTemplateHash = 0x067413FB;
constexpr uint32_t kRadioSquelchHash = 0x79E89F6A;
constexpr uint32_t kRadioSquelchSource = 999;

bool IsRadioLine(const Kovan_DialogueLine& line) {
  return line.m_pxTemplate != nullptr && line.m_pxTemplate->m_uNameHash == kRadioTemplateHash;
}

void PlayRadioSquelch() {
  if (Kovan_SoundEvent* squelch = Kovan_SoundEvent_Find(kRadioSquelchHash))
    Kovan_SoundEvent_Play(squelch, nullptr, nullptr, 1.0f, kRadioSquelchSource);
}

bool BH_Audio_OnDialogueLineStart(const Kovan_DialogueEvent* event) {
  if (event == nullptr || event->m_axEntries.empty()) return true;
  const Kovan_DialogueNode* first = event->m_axEntries[0].m_pxNode;
  if (first != nullptr && first->IsLine() && IsRadioLine(static_cast<const Kovan_DialogueLine&>(*first)))
    PlayRadioSquelch();
  return true;
}

void BH_Audio_OnDialogueLineEnd(const Kovan_DialogueLine& line) {
  if (IsRadioLine(line)) PlayRadioSquelch();
}

const Kovan_DialogueGameHooks kDialogueHooks{
    .eventLineStarting = BH_Audio_OnDialogueLineStart,
    .lineEnded = BH_Audio_OnDialogueLineEnd,
};

// The game limits none of the user's quality options: every applier may apply its value.
bool BH_Render_IsOptionAllowed() { return true; }
const Kovan_GraphicsOptionHooks kRenderOptionHooks{
    .textureDetailAllowed = BH_Render_IsOptionAllowed,
    .trilinearAllowed = BH_Render_IsOptionAllowed,
    .anisotropyAllowed = BH_Render_IsOptionAllowed,
    .shadowsAllowed = BH_Render_IsOptionAllowed,
};

// The game adds nothing to the AI's route-node table.
Zell_RouteNodeTable* BH_Hooks_CreateRouteTable() {
  std::printf("ai: the game makes the route-node table\n");
  return new (std::nothrow) Zell_RouteNodeTable();
}

const Kovan_Anim_GameLink g_xAnimationLink{BH_BodySection_CopyDefaultVisibility};

// Before main, so that a game kind registered by another unit's static initialiser, in
// whichever order the two run, keeps its slot.
const Kovan_StaticRegistration g_xEngineKinds(Kovan_FXComposite_EngineKinds());

}  // namespace

void BH_Game_InstallEngineHooks() {
  Kovan_Console_Hooks().requestQuit = BH_Console_QuitHook;
  Kovan_Console_Hooks().toggleRequested = BH_Console_CanOpenA;
  Kovan_Console_Hooks().mayOpen = BH_Console_CanOpenB;
  Kovan_Console_Hooks().mayClose = BH_Console_CloseHook;
  Kovan_Console_Hooks().createView = BH_Console_CreateView;
  Kovan_Animation_SetGameLink(&g_xAnimationLink);
  BH_MoveMessageLink_Install();
  Kovan_Console_Hooks().registerLateModuleEntries = RegisterLateEntries;
  BH_Text_InstallHooks();
  BH_Game_InstallNetLink();
  BH_Hooks_Install();
  BH_PlayerRecords_Install();
  BH_MultiplayerRules_Install();
  Kovan_PC_GetRenderServices().fatalDriverError = BH_Video_DriverError;
  Kovan_RenderMaterial_SetStencilCallback(BH_Video_StencilHook);
  Kovan_RenderMaterial_SetWaterSurfaceTest(IsWaterSurface);
  Kovan_Fsfx_SetGameElementCreator(BH_Fx_CreateFsfxElement);
  BH_Fx_InstallImpactHook();
  BH_AISystem_Install();
  BH_PenetrableGlass_Install();
  BH_AttackServices_Install();
  Kovan_GraphicsOptions_SetHooks(kRenderOptionHooks);
  Kovan_Dialogue_SetGameHooks(kDialogueHooks);
  BH_LevelHooks_Install();
  Zell_RouteNodeTable_SetFactory(BH_Hooks_CreateRouteTable);
  BH_WeatherRing_RegisterEffect();
  BH_WorldLinks_Install();
}

void BH_Game_RemoveEngineHooks() {
  const Kovan_ConsoleHooks defaults = Kovan_Console_DefaultHooks();
  Kovan_Console_Hooks().requestQuit = RefuseQuit;
  Kovan_Console_Hooks().toggleRequested = defaults.toggleRequested;
  Kovan_Console_Hooks().mayOpen = defaults.mayOpen;
  Kovan_Console_Hooks().mayClose = defaults.mayClose;
  // The renderer's canvas wraps the view hook while the engine runs and hands ours back.
  if (Kovan_Console_Hooks().createView == BH_Console_CreateView) Kovan_Console_Hooks().createView = defaults.createView;
  Kovan_Animation_SetGameLink(nullptr);
  BH_MoveMessageLink_Remove();
  Kovan_Console_Hooks().registerLateModuleEntries = RegisterNothing;
  BH_Text_RemoveHooks();
  BH_Game_RemoveNetLink();
  BH_Hooks_Remove();
  BH_PlayerRecords_Remove();
  BH_MultiplayerRules_Remove();
  Kovan_PC_GetRenderServices().fatalDriverError = nullptr;
  Kovan_RenderMaterial_SetStencilCallback(nullptr);
  Kovan_RenderMaterial_SetWaterSurfaceTest(nullptr);
  Kovan_Fsfx_SetGameElementCreator(nullptr);
  BH_Fx_RemoveImpactHook();
  BH_AISystem_Remove();
  BH_PenetrableGlass_Remove();
  BH_AttackServices_Remove();
  Kovan_GraphicsOptions_SetHooks(Kovan_GraphicsOptionHooks());
  Kovan_Dialogue_SetGameHooks(Kovan_DialogueGameHooks());
  BH_LevelHooks_Remove();
  Zell_RouteNodeTable_SetFactory(nullptr);
  BH_WorldLinks_Remove();
}
