/*
 * Holds a constant table of the program's links and checks at the end of start-up that they were
 * made. A row passes when its installer's name is in the start-up trace and, if the row has a
 * question, when that question answers yes. Rows without an installer are left out, and so are the
 * game's rows when the program runs without a game. Kovan_Links_CheckStartUp runs the search over
 * the whole table, prints the rows that fail and keeps their names for
 * Kovan_Links_GetEmptyAtStartUp. The check reports and never stops the program.
 */
#include "engine/program/Kovan_LinkRegistry.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/gui/Kovan_GUIMenuDraw.h"
#include "engine/gui/Kovan_GUIMenuModelElement.h"
#include "engine/model/Kovan_ModelServices.h"
#include "engine/physics/dynamics/Kovan_Physics_RenderHooks.h"
#include "engine/program/Kovan_AppTrace.h"
#include "engine/program/Kovan_AudioLinks.h"
#include "engine/program/Kovan_CutsceneServiceLinks.h"
#include "engine/program/Kovan_EffectLinks.h"
#include "engine/program/Kovan_EmitterLinks.h"
#include "engine/program/Kovan_FoliageInputLinks.h"
#include "engine/program/Kovan_FogZoneLinks.h"
#include "engine/program/Kovan_FsfxLinks.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/fsfx/Kovan_PC_FsfxTint.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/program/Kovan_PathMoverLinks.h"
#include "engine/program/Kovan_SpecialFXLinks.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_BehaviourParamsLink.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LocalViews.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"
#include "engine/world/types/Kovan_VideoEntity.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "engine/world_types/Kovan_ModelRender.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/world_types/Kovan_RouteLinks.h"
#include "zell/route/Zell_RouteNodeScoring.h"

namespace {

// One entry stands for the whole table here: if AddToSendQueue is set, the messaging functions
// count as filled. An installer that sets this entry but forgets another would still pass, so a
// new entry is not covered by this question.
bool MessagingFilled() { return Kovan_Net_GetMessagingFunctions().AddToSendQueue != nullptr; }
// This link is held as a pointer, so a null test is enough to tell whether one was set. It does
// not look at the entries behind the pointer.
bool PresentationFilled() { return Kovan_Animation_GetPresentationLink() != nullptr; }
// The getter's result is read without a null test, so the question has to look at an entry inside
// the table; the ray cast is the one chosen.
bool ChainWorldFilled() { return Kovan_Animation_GetChainWorldLink().CastEnvironmentRay != nullptr; }
bool PhysicsRenderFilled() { return Kovan_Physics_GetRenderHooks().drawLine != nullptr; }
bool MenuTextFilled() { return Kovan_GUIMenu_GetTextLink() != nullptr; }
bool LevelResetFilled() { return Kovan_World_GetLevelResetLink() != nullptr; }
// The entry asked about is the dialogue pointer, so a level state link set without its dialogue is
// reported as empty.
bool LevelStateFilled() { return Kovan_World_GetLevelStateLink().m_pxDialogue != nullptr; }
// The getter returns a reference, which cannot be compared with null. The addresses are compared
// instead, so the answer is yes only while the engine's own service table is the one in use.
bool CutsceneServicesFilled() { return &Kovan_Cutscene_Services() == &Kovan_CutsceneServices_Engine(); }
bool AnimationGameFilled() { return Kovan_Animation_GetGameLink() != nullptr; }
// Send stands for the whole message link; the other entries are not looked at.
bool MoveMessagesFilled() { return Kovan_Anim_GetMessageLink().Send != nullptr; }
bool ModelRenderFilled() { return Kovan_ModelRender_GetLink() != nullptr; }
// CreateProbeSample is one of the probe entries that the lighting links assign directly. The
// shadow entries of the same link are filled by another call and are not covered by this answer.
bool ModelLightingFilled() { return Kovan_Model_GetLighting().CreateProbeSample != nullptr; }
bool AudioCamerasFilled() { return Kovan_Audio_HasCameras(); }
// Compares addresses, as for the cutscene services: a different effects table in use gives no,
// even if its entries are filled.
bool ModelEffectsFilled() { return &Kovan_Model_GetEffects() == &Kovan_EffectLinks_ModelLink(); }
bool RouteLinkFilled() { return Kovan_RouteLinks_Get() != nullptr; }
bool ParamsLinkFilled() { return Kovan_BehaviourParams_GetLink() != nullptr; }
// Compares with the very link that the emitter links provide, which is stricter than a null test:
// both an unset link and one set by somebody else answer no.
bool EmitterLinkFilled() { return Kovan_EffectEmitter_GetLink() == &Kovan_EmitterLinks_Link(); }
bool MoverSoundsFilled() { return Kovan_PathMover_GetSoundLink() == &Kovan_PathMoverLinks_SoundLink(); }
bool MenuSoundsFilled() { return Kovan_GUIMenu_GetSoundLink() == &Kovan_AudioLinks_MenuLink(); }
// The expected link belongs to the effect links, so the corona must be connected to that table and
// not merely to some table.
bool LightCoronaLinkFilled() { return Kovan_LightClient_GetCoronaLink() == &Kovan_EffectLinks_LightCoronaLink(); }
bool FoliageInputLinkFilled() { return Kovan_FoliageInputs_GetLink() == &Kovan_FoliageInputLinks_Link(); }
// The deferred function table is shared, and the lighting links set just this entry in it. Asking
// for the exact function tells whether that step took effect, whatever the other entries hold.
bool LightEntityShapesFilled() {
  return Kovan_Deferred_GetFunctions().debugDrawLightEntities == &Kovan_LightClient_DebugDrawAll;
}
// The resize callback stands for the rest of the neighbour functions.
bool RenderNeighboursFilled() { return Kovan_Render_GetNeighbourFunctions().onGuiScreenResized != nullptr; }
// Two things can be missing: the physics link itself, or its mesh reader. The null test has to
// come first, since the reader is read through the pointer; a link without the reader still counts
// as empty.
bool SkeletonMeshReaderFilled() {
  const Kovan_Anim_PhysicsLink* link = Kovan_Animation_GetPhysicsLink();
  return link != nullptr && link->ReadPolyMesh != nullptr;
}
// The contains entry stands for the whole route entity link.
bool RouteEntityLinkFilled() { return Zell_RouteEntityLink_Get().contains != nullptr; }
// Asks the type registry about the info label's entry, which Kovan_LevelTextLinks_Install sets and
// its Remove clears.
bool LabelNetFieldsFilled() { return Kovan_EntityTypeRegistry_HasNetFields(kKovanTypeInfoLabel); }

// The rows without an installer name the work that brings their providers.
constexpr const char* kGame = kKovanGameLibrary;

// Each row gives link, provider, installer, question and what it waits for, in that order. The
// installer text must match the name written to the trace exactly, or the row is reported although
// the step ran. Many rows share one installer, so the trace alone cannot tell which of its tables
// were set; a question can. With Kovan_GUIMenu_Init in the trace, the Kovan_TweenService row
// passes at once, while the Kovan_GUIMenu_TextLink row also needs MenuTextFilled to answer yes.
// The questions are stored here as addresses and first asked when the list is searched.
constexpr Kovan_LinkEntry kLinks[] = {
    // The window procedure's links and the console's.
    {"Kovan_Platform_AudioLink", "kovan_audio", "Kovan_Sound_LinkWindow", nullptr, nullptr},
    {"Kovan_ConsoleHooks (the view)", "kovan_render", "Kovan_RenderConsoleCanvas_Install", nullptr, nullptr},
    {"Kovan_FileInputFunctions", "kovan_files", "Kovan_File_Init", nullptr, nullptr},
    {"Kovan_PC_DebugLines services", "kovan_render", "Kovan_PC_DebugLines_InstallServices", nullptr, nullptr},
    {"Kovan_GraphicsSettings services", "kovan_render", "Kovan_GraphicsSettings_InstallServices", nullptr, nullptr},
    {"Kovan_Platform_DeviceLink", "kovan_render", "Kovan_Render_Init", nullptr, nullptr},
    {"Kovan_PC_RenderServices (textures, cameras)", "kovan_render", "Kovan_Render_Init", nullptr, nullptr},
    {"Kovan_ResourceGroup_SetTexturePoolHooks", "kovan_render", "Kovan_Render_Init", nullptr, nullptr},
    {"Kovan_FontTextureFunctions", "kovan_render", "Kovan_Render_Init", nullptr, nullptr},
    {"Kovan_Render_PhysicsMaterials", "kovan_render_physics", "Kovan_Render_InstallPhysicsMaterials", nullptr,
     nullptr},
    {"Kovan_Physics_RenderHooks", "kovan_render_physics", "Kovan_Render_InstallPhysicsDebug", PhysicsRenderFilled,
     nullptr},
    {"Kovan_Platform_InputLink", "kovan_app", "Kovan_Input_Init", nullptr, nullptr},
    {"Kovan_ConsoleInputLink", "kovan_app", "Kovan_Console_LinkInput", nullptr, nullptr},
    {"Kovan_RenderChunks_Install", "kovan_render", "Kovan_Scene_Init", nullptr, nullptr},
    {"Kovan_DebugTextFontFunctions", "kovan_render", "Kovan_Font_Init", nullptr, nullptr},
    {"Kovan_EnvModuleSet_Install", "kovan_render_physics", "Kovan_Env_ModuleSet_Init", nullptr, nullptr},
    {"Kovan_EntityWorldFunctions", "kovan_world", "Kovan_EntityMessages_Init", nullptr, nullptr},
    // The late list's.
    {"Kovan_GuiInputLink", "kovan_gui", "Kovan_GUIMenu_Init", nullptr, nullptr},
    {"Kovan_GUIMenu_TextLink", "kovan_gui", "Kovan_GUIMenu_Init", MenuTextFilled, nullptr},
    {"Kovan_TweenService", "kovan_gui", "Kovan_GUIMenu_Init", nullptr, nullptr},
    {"Kovan_AnimationChunkLoaders_Install", "kovan_anim", "Kovan_ModelInstance_Init", nullptr, nullptr},
    {"Kovan_Anim_PresentationLink", "kovan_model", "Kovan_Model_Init", PresentationFilled, nullptr},
    {"Kovan_Render_AnimatedFunctions", "kovan_model", "Kovan_Model_Init", nullptr, nullptr},
    {"Kovan_Render_SortedListModelFunctions", "kovan_model", "Kovan_Model_Init", nullptr, nullptr},
    {"Kovan_EntityRenderHooks", "kovan_model", "Kovan_Model_Init", nullptr, nullptr},
    {"Kovan_Render_ShapeFunctions", "kovan_model", "Kovan_Model_Init", nullptr, nullptr},
    {"Kovan_Render_UvAnimationFunctions", "kovan_model", "Kovan_Model_Init", nullptr, nullptr},
    {"Kovan_CutsceneLoaders_Install", "kovan_cutscene", "Kovan_Cutscenes_Init", nullptr, nullptr},
    {"Kovan_SoundEvent_InstallLoaders", "kovan_audio", "Kovan_Audio_Init", nullptr, nullptr},
    {"Kovan_Dialogue_InstallLoaders", "kovan_audio", "Kovan_Audio_Init", nullptr, nullptr},
    {"Kovan_PFX_InstallLoaders", "kovan_fx", "Kovan_SpecialFX_Init", nullptr, nullptr},
    {"Kovan_FXComposite_InstallLoader", "kovan_fx", "Kovan_FXComposite_Init", nullptr, nullptr},
    {"Kovan_EventBankFunctions", "kovan_world", "Kovan_EventSystem_Init", nullptr, nullptr},
    {"Kovan_AtrtChunkLoader_Install", "kovan_physics", "Kovan_PhysicsQuery_Init", nullptr, nullptr},
    {"Kovan_PhysicsChunkLoaders_Install", "kovan_physics", "Kovan_Physics_Init", nullptr, nullptr},
    {"Kovan_Anim_ChainWorldLink", "kovan_physics", "Kovan_Physics_Init", ChainWorldFilled, nullptr},
    {"Kovan_Anim_PhysicsLink", "kovan_physics", "Kovan_Physics_Init", SkeletonMeshReaderFilled, nullptr},
    {"Kovan_World_PhysicsLink", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_Capsule_SetEntityLookup", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_RayTestHierarchy_InstallRayPass", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_NetMessagingFunctions", "kovan_net", "Kovan_NetMessaging_Install", MessagingFilled, nullptr},
    {"Kovan_Net_SessionLink", "kovan_net", "Kovan_NetMessaging_Install", nullptr, nullptr},
    {"Kovan_Net_ReplicationLink", "kovan_net", "Kovan_NetMessaging_Install", nullptr, nullptr},
    {"Kovan_NetEngineServices", "kovan_program", "Kovan_EngineServices_Install", nullptr, nullptr},
    {"Kovan_World_LevelResetLink", "kovan_program", "Kovan_LevelLinks_Install", LevelResetFilled, nullptr},
    {"Kovan_World_LevelStateLink", "kovan_program", "Kovan_LevelLinks_Install", LevelStateFilled, nullptr},
    {"Kovan_CutsceneServices", "kovan_program", "Kovan_CutsceneServices_Install", CutsceneServicesFilled, nullptr},
    {"Kovan_Net_ServerLink", "kovan_program", "Kovan_EngineServices_Install", nullptr, nullptr},
    {"Kovan_LogicTypes_CutsceneQuery", "kovan_program", "Kovan_EngineServices_Install", nullptr, nullptr},
    {"Kovan_PlaylistDialogueLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_Playlist_HasDialogueLink,
     nullptr},
    {"Kovan_InfoLabelViewLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_InfoLabel_HasViewLink, nullptr},
    {"Kovan_LocalViewsLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_LocalViews_HasLink,
     nullptr},
    {"Kovan_InfoLabelModelLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_InfoLabel_HasModelLink,
     nullptr},
    {"Kovan_LevelMediaLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_LevelMedia_HasLink, nullptr},
    {"Kovan_VideoMovieLink", "kovan_program", "Kovan_EngineServices_Install", Kovan_Video_HasMovieLink, nullptr},
    {"Kovan_GUIMenu_ModelFunctions", "kovan_program", "Kovan_EngineServices_Install", Kovan_GUIMenu_HasModelFunctions,
     nullptr},
    {"Kovan_Render_NeighbourFunctions", "kovan_program", "Kovan_EngineServices_Install", RenderNeighboursFilled,
     nullptr},
    {"Kovan_EntityNetFieldsRegistrar (info label)", "kovan_program", "Kovan_EngineServices_Install",
     LabelNetFieldsFilled, nullptr},
    {"Kovan_SpecialFX full-screen effect steps", "kovan_program", "Kovan_FsfxLinks_Install", Kovan_FsfxLinks_Installed,
     nullptr},
    {"Kovan_SpecialFX shard objects, letterbox and cutscene 2D steps", "kovan_program",
     "Kovan_SpecialFXLinks_Install", Kovan_SpecialFXLinks_Installed, nullptr},
    {"Kovan_Fsfx_ScreenTintLink", "kovan_program", "Kovan_FsfxLinks_Install", Kovan_Fsfx_HasScreenTintLink, nullptr},
    {"Kovan_Audio_InstallCameras", "kovan_program", "Kovan_AudioCameraLink_Install", AudioCamerasFilled, nullptr},
    {"Kovan_ModelRenderLink", "kovan_model", "Kovan_ModelWorldRender_Install", ModelRenderFilled, nullptr},
    {"Kovan_Model_LightingLink", "kovan_program", "Kovan_LightingLinks_Install", ModelLightingFilled, nullptr},
    {"Kovan_Render_LightingFunctions", "kovan_program", "Kovan_LightingLinks_Install", nullptr, nullptr},
    {"Kovan_DeferredFunctions (placed lights' shapes)", "kovan_program", "Kovan_LightingLinks_Install",
     LightEntityShapesFilled, nullptr},
    {"Kovan_SpecialFX luminance adaptation (tone mapping)", "kovan_program", "Kovan_LightingLinks_Install",
     Kovan_PC_HDR_IsInFrame, nullptr},
    {"Kovan_Model_EffectsLink", "kovan_fx", "Kovan_EffectLinks_Install", ModelEffectsFilled, nullptr},
    {"Kovan_EffectEmitterLink", "kovan_program", "Kovan_EffectLinks_Install", EmitterLinkFilled, nullptr},
    {"Kovan_EnvFade_ZoneLink", "kovan_program", "Kovan_EffectLinks_Install", Kovan_FogZoneLinks_Installed, nullptr},
    {"Kovan_PathMoverSoundLink", "kovan_program", "Kovan_PathMoverLinks_Install", MoverSoundsFilled, nullptr},
    {"Kovan_Model_AudioLink", "kovan_program", "Kovan_AudioLinks_Install", Kovan_AudioLinks_ModelInstalled, nullptr},
    {"Kovan_GUIMenu_SoundLink", "kovan_program", "Kovan_AudioLinks_Install", MenuSoundsFilled, nullptr},
    {"Kovan_AudioModuleFinder", "kovan_program", "Kovan_AudioLinks_Install", Kovan_AudioModuleTable_HasFinder,
     nullptr},
    {"Kovan_FoliageInputLink", "kovan_program", "Kovan_EffectLinks_Install", FoliageInputLinkFilled, nullptr},
    {"Kovan_LightCoronaLink", "kovan_program", "Kovan_EffectLinks_Install", LightCoronaLinkFilled, nullptr},
    {"Kovan_Physics_EffectGroupShapeFinder", "kovan_program", "Kovan_EffectLinks_Install",
     Kovan_Physics_HasEffectGroupShapeFinder, nullptr},
    {"Kovan_WorldTypes_RouteLink", "kovan_zell", "Kovan_RouteGraph_InitLate", RouteLinkFilled, nullptr},
    {"Kovan_BehaviourParamsLink", "kovan_zell", "Zell_Params_InstallEngineLink", ParamsLinkFilled, nullptr},
    {"Kovan_TeleportMovers", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_ClockHandLink", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_RouteBlocker_LinkBlocker", "kovan_world_types", "Kovan_WorldTypes_Init", nullptr, nullptr},
    {"Kovan_RouteChunkLoaders_Install", "kovan_zell", "Kovan_RouteGraph_InitLate", nullptr, nullptr},
    {"Zell_AnimTemplates_InstallLoader", "kovan_zell", "Zell_System_Init", nullptr, nullptr},
    // The game's, installed before the spine starts or by its boot and init hooks.
    {"Kovan_App_GameLink", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_Anim_GameLink", kGame, "BH_Game_Boot", AnimationGameFilled, nullptr},
    {"Kovan_Net_GameLink", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_EntityGameHooks", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_EntityClientFactories", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_CutsceneGameHooks", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_FontTextHooks", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_SubtitleDrawFunctions", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"BH_GameFlowLink", kGame, "BH_Game_Init", nullptr, nullptr},
    {"BH_WorldServices", kGame, "BH_Game_Init", nullptr, nullptr},
    {"Zell_SystemFactory", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_SoundEvent_Hook", kGame, "Zell_System_Init", nullptr, nullptr},
    {"Kovan_Anim_MessageLink", kGame, "BH_Game_Boot", MoveMessagesFilled, nullptr},
    {"BH_PlayerServices", kGame, "BH_Game_Init", nullptr, nullptr},
    {"Kovan_FXGroup_SpawnLink", kGame, "BH_Game_Boot", nullptr, nullptr},
    {"Kovan_FXGroup_EntityResourceLookup", kGame, "BH_Game_Boot", Kovan_FXGroup_HasEntityResourceLookup, nullptr},
    {"Kovan_Physics_SetCollisionShapeHook", kGame, "BH_Game_Boot", Kovan_Physics_HasCollisionShapeHook, nullptr},
    {"Zell_RouteEntityLink_Install", kGame, "BH_Game_Boot", RouteEntityLinkFilled, nullptr},
    {"Kovan_GraphicsOptionHooks", kGame, "BH_Game_Boot", nullptr, nullptr},
    // Not installed: each names what its provider still lacks.
    {"BH_CutsceneAreaChange_SetLink", kGame, nullptr, nullptr,
     "an actor client that keeps its current area (the event changes the local character's area)"},
    {"Kovan_PC_SetAlbedoTintHook", kGame, nullptr, nullptr,
     "a game object that tints its materials (no draw names a tint owner; the tint stays 1)"},
    {"Kovan_Physics_SetExcludeFaceFlagsCallback", kGame, nullptr, nullptr,
     "a face mask of the game's for new bodies (they keep the default 4)"},
    {"Kovan_SoundVoice_SetOcclusionHooks", kGame, nullptr, nullptr, "the game's sound occlusion"},
};

// Decides whether a row is checked at all. A row without an installer is never present, even with
// a game. Without a game, a BH_Game_Boot row is skipped, while a kovan_gui row is checked either
// way. The provider is turned into a std::string so that the text is compared; comparing the two
// character pointers would only ask whether they are the same address.
bool IsPresent(const Kovan_LinkEntry& entry, bool withGame) {
  return entry.installer != nullptr && (withGame || std::string(entry.provider) != kKovanGameLibrary);
}

// The list lives inside the function, so it is built on first use and does not depend on the order
// in which globals are initialised. The result is a reference because the start-up check assigns
// through it.
std::vector<std::string>& EmptyAtStartUp() {
  static std::vector<std::string> empty;
  return empty;
}

}  // namespace

// The result is a view of the constant table, not a copy; it stays valid for the whole run and
// owns nothing.
Kovan_LinkList Kovan_Links_All() { return kLinks; }

// The names come back in the order of the list, at most one for each row. With an empty trace
// every present row is returned, because none of the installers is found.
std::vector<std::string> Kovan_Links_FindEmpty(Kovan_LinkList links, const std::vector<std::string>& trace,
                                               bool withGame) {
  std::vector<std::string> empty;
  for (const Kovan_LinkEntry& entry : links) {
    // This test also guards the search below: it lets no row with a null installer through, and a
    // std::string must not be compared with a null character pointer.
    if (!IsPresent(entry, withGame)) continue;
    const bool installed = std::find(trace.begin(), trace.end(), entry.installer) != trace.end();
    // A missing installer settles the row, so its question is asked only when the step is in the
    // trace. With Kovan_Model_Init traced, the Kovan_Anim_PresentationLink row is reported only if
    // PresentationFilled answers no; without that step it is reported unasked. A row with no
    // question passes on the trace alone.
    if (!installed || (entry.filled != nullptr && !entry.filled())) empty.emplace_back(entry.link);
  }
  return empty;
}

// Must run after the start-up steps have been traced and before their links are taken back, since
// the questions look at the tables as they are at this moment. Run too early, it would report
// links that are still to be installed.
void Kovan_Links_CheckStartUp(bool withGame) {
  // The assignment replaces the names of an earlier check instead of adding to them.
  EmptyAtStartUp() = Kovan_Links_FindEmpty(kLinks, Kovan_App_GetTrace(), withGame);
  for (const std::string& link : EmptyAtStartUp()) std::fprintf(stderr, "links: left empty: %s\n", link.c_str());
}

// Before the first check the list is empty, which looks the same as a check that found nothing.
// The reference follows the kept list, so a later check changes what a holder of it sees; copy the
// list to compare two checks.
const std::vector<std::string>& Kovan_Links_GetEmptyAtStartUp() { return EmptyAtStartUp(); }
