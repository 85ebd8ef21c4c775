#include "engine/program/Kovan_EngineLists.h"

#include "engine/anim/Kovan_AnimationLifecycle.h"
#include "engine/anim/chains/Kovan_Animation_IkTemplate.h"
#include "engine/app/clock/Kovan_FrameClockConsole.h"
#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleInputLink.h"
#include "engine/app/input/Kovan_FreeCameraBindings.h"
#include "engine/app/input/Kovan_InputState.h"
#include "engine/app/jobs/Kovan_JobQueue.h"
#include "engine/app/jobs/Kovan_TaskWorkers.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/audio/Kovan_SoundWindowLink.h"
#include "engine/audio/lipsync/Kovan_LipSync.h"
#include "engine/audio/reverb/Kovan_Reverb.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_FXComposite_Element.h"
#include "engine/fx/Kovan_FXComposite_Registry.h"
#include "engine/fx/Kovan_FXGroup.h"
#include "engine/fx/Kovan_LightShaft.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/gui/Kovan_GUIMenuManager.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/model/Kovan_ModelLifecycle.h"
#include "engine/model/Kovan_ModelWorldRender.h"
#include "engine/net/Kovan_NetLinkState.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/net/Kovan_NetReplication.h"
#include "engine/net/online/Kovan_LobbyConsole.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/program/Kovan_App.h"
#include "engine/program/Kovan_AppTrace.h"
#include "engine/program/Kovan_AudioCameraLink.h"
#include "engine/program/Kovan_AudioLinks.h"
#include "engine/program/Kovan_CutsceneServiceLinks.h"
#include "engine/program/Kovan_EffectLinks.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/program/Kovan_FsfxLinks.h"
#include "engine/program/Kovan_LevelLinks.h"
#include "engine/program/Kovan_LightingLinks.h"
#include "engine/program/Kovan_SpecialFXLinks.h"
#include "engine/program/Kovan_PathMoverLinks.h"
#include "engine/render/Kovan_DebugFont.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_GraphicsSettings.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderConsoleCanvas.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/deferred/Kovan_ShadowFrame.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/render/lighting/Kovan_Fog.h"
#include "engine/render/lighting/Kovan_Light.h"
#include "engine/render/lighting/Kovan_LightingProbes.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "engine/render_physics/Kovan_Render_PhysicsDebug.h"
#include "engine/render_physics/Kovan_Render_PhysicsMaterials.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world_types/Kovan_WorldTypes.h"
#include "zell/nav/Kovan_RouteGraph.h"
#include "zell/params/Zell_ParamsEngineLink.h"
#include "zell/system/Zell_System.h"

namespace {

using ListEntry = Kovan_EngineListEntry;

void RunList(Kovan_EngineList entries) {
  for (const ListEntry& entry : entries) Kovan_App_CallTraced(entry.name, entry.call);
}

// Each table holds the calls whose modules exist so far, in their fixed places; the
// comments name, by position, the calls that join the table as their modules are built.

constexpr ListEntry kInitList[] = {
    // First, so that the window procedure mutes sound from the window's first deactivation on.
    {"Kovan_Sound_LinkWindow", Kovan_Sound_LinkWindow},
    // Before the console makes its view, so that the view draws through the renderer.
    {"Kovan_RenderConsoleCanvas_Install", Kovan_RenderConsoleCanvas_Install},
    // A failed creation leaves no permanent group; loads then fall back to the current one.
    {"Kovan_ResourceGroup_CreatePermanent", [] { Kovan_ResourceGroup_CreatePermanent(); }},  // 1
    {"Kovan_TaskWorkers_Start", Kovan_TaskWorkers_Start},                                    // 2
    {"Kovan_Console_Init", Kovan_Console_Init},                                              // 3
    {"Kovan_Time_Init", Kovan_Time_Init},                                                    // 4
    // A refused registration leaves the time scale at its default; nothing else depends on it.
    {"Kovan_FrameClockConsole_Start", [] { Kovan_FrameClockConsole_Start(); }},
    {"Kovan_File_Init", Kovan_File_Init},                     // 5
    {"Kovan_JobQueue_Init", Kovan_JobQueue_Init},             // 6
    {"BH_Game_PlatformInit", Kovan_App_RunGamePlatformInit},  // 7
    // The line batches follow the device through creation and resets.
    {"Kovan_PC_DebugLines_InstallServices", Kovan_PC_DebugLines_InstallServices},
    // The device layer's option entries and the current graphics settings.
    {"Kovan_GraphicsSettings_InstallServices", Kovan_GraphicsSettings_InstallServices},
    {"Kovan_Render_Init", Kovan_Render_Init},  // 8 render switches start-up, the device
    // The material table answers collision's material questions from here on.
    {"Kovan_Render_InstallPhysicsMaterials", Kovan_Render_InstallPhysicsMaterials},
    // Bodies draw their debug shapes through the renderer's line batches.
    {"Kovan_Render_InstallPhysicsDebug", Kovan_Render_InstallPhysicsDebug},
    {"Kovan_RenderCamera_Reset", Kovan_RenderCamera_Reset},          // 9
    {"Kovan_PropertyDatabase_Clear", Kovan_PropertyDatabase_Clear},  // 10
    {"Kovan_Input_Init", Kovan_Input_Init},                          // 11
    // The console reads its keys from the input frames from here on.
    {"Kovan_Console_LinkInput", Kovan_Console_LinkInput},
    {"Kovan_Scene_Init", Kovan_Scene_Init},  // 12 scene-module variable
    {"Kovan_Material_Init", Kovan_Material_Init},                                    // 13
    {"Kovan_Texture_Init", Kovan_Texture_Init},                                      // 14
    {"Kovan_TextureTile_Init", Kovan_TextureTile_Init},                              // 15
    {"Kovan_PC_CreateMaterialLookupTexture", Kovan_PC_CreateMaterialLookupTexture},  // 16
    // Fonts (and the debug text's font) find their page textures in the registry.
    {"Kovan_Font_Init", Kovan_Font_Init},
    {"Kovan_DebugText_LoadFont", [] { Kovan_DebugText_LoadFont(); Kovan_Texture_LoadPending(); }},
    {"Kovan_Env_ModuleSet_Init", Kovan_Env_ModuleSet_Init},  // 17 visibility start-up
    {"Kovan_Deferred_Init", Kovan_Deferred_Init},     // 18
    {"Kovan_Projector_Init", Kovan_Projector_Init},  // 19
    // 20 the glass shards: made by the special effects' init
    {"Kovan_EntityMessages_Init", Kovan_EntityMessages_Init},  // 21
    // The light-shaft pool and cone meshes, after the renderer's start-up.
    {"Kovan_LightShaft_Init", Kovan_LightShaft_Init},
};

constexpr ListEntry kInitLateList[] = {
    // 1 BH_Controls_RegisterConsole
    {"Kovan_Console_RegisterLateCommands", Kovan_Console_RegisterLateCommands},  // 2
    {"Kovan_FreeCamera_CreateBindings", Kovan_FreeCamera_CreateBindings},        // 3 default bindings
    {"Kovan_Movie_Init", Kovan_Movie_Init},                                      // 4
    {"Kovan_GUIMenu_Init", Kovan_GUIMenu_Init},                                  // 5
    {"Kovan_ModelInstance_Init", Kovan_ModelInstance_Init},                      // 6 the animation loaders
    // The model layer's links: events, submission, render objects on instances.
    {"Kovan_Model_Init", Kovan_Model_Init},
    // The world's model objects draw through render objects from here on.
    {"Kovan_ModelWorldRender_Install", Kovan_ModelWorldRender_Install},
    // The cutscenes' five chunk loaders.
    {"Kovan_Cutscenes_Init", Kovan_Cutscenes_Init},
    {"Kovan_Animation_IkTemplates_Init", Kovan_Animation_IkTemplates_Init},
    {"Kovan_Lighting_ProbeTree::Init", Kovan_Lighting_ProbeTree::Init},  // 7
    {"Kovan_Light_SystemInit", Kovan_Light_SystemInit},                  // 8
    // The level's fog chunk, and the lit objects' samples and the device's fog from here on.
    {"Kovan_Fog_Init", Kovan_Fog_Init},
    {"Kovan_LightingLinks_Install", Kovan_LightingLinks_Install},
    {"Kovan_LipSync_Init", Kovan_LipSync_Init},  // 9 (the speech's lip-sync tracks and the LSAD loader)
    {"Kovan_Audio_Init", Kovan_Audio_Init},      // 10
    // The route graph's loaders and the world types' route links (11).
    {"Kovan_RouteGraph_InitLate", Kovan_RouteGraph_InitLate},
    // The AI system, the game's when it installed its factory, with its pools and sound registry (12).
    {"Zell_System_Init", Zell_System_Init},
    // The gamescene entities' behaviour parameter blocks.
    {"Zell_Params_InstallEngineLink", Zell_Params_InstallEngineLink},
    {"Kovan_SpecialFX_Init", Kovan_SpecialFX_Init},  // 13
    {"Kovan_FXComposite_Init", Kovan_FXComposite_Init},
    // 14 Kovan_SpecialFX_ClearCounters,
    {"Kovan_FXComposite_ClearBuildFlags", Kovan_FXComposite_ClearBuildFlags},  // 15
    {"Kovan_EntityListPools_Init", Kovan_EntityListPools_Init},                // 16
    {"Kovan_EntityGuids_Init", Kovan_EntityGuids_Init},                        // 17
    {"Kovan_EventSystem_Init", Kovan_EventSystem_Init},                        // 18
    {"Kovan_FXGroup_Init", Kovan_FXGroup_Init},      // 19 the effect groups and their "FRAG" loader
    {"Kovan_Botanical_Init", Kovan_Botanical_Init},  // 20 the foliage's job channel and switch
    {"Kovan_Carpet_DeviceStart", Kovan_Carpet_DeviceStart},
    // The full-screen effect definitions, their loaders and the special effects' steps of them.
    {"Kovan_FsfxLinks_Install", Kovan_FsfxLinks_Install},  // 21
    // The special effects' steps of the placed shard objects and the cutscenes' 2D work.
    {"Kovan_SpecialFXLinks_Install", Kovan_SpecialFXLinks_Install},
    {"Kovan_PhysicsQuery_Init", Kovan_PhysicsQuery_Init},  // 22
    {"Kovan_Physics_Init", Kovan_Physics_Init},            // 23
    // The engine's entity types, their physics links and the entity ray pass.
    {"Kovan_WorldTypes_Init", Kovan_WorldTypes_Init},
    {"Kovan_CollisionFX_Init", Kovan_CollisionFX_Init},  // 24
    {"Kovan_Shadow_Init", Kovan_Shadow_Init},            // 25
    // 26 Kovan_TeleportFade_Reset
    {"Kovan_NetLink_RegisterConsole", Kovan_NetLink_RegisterConsole},  // 27
    // The session's messages to other machines travel over the network from here on.
    {"Kovan_NetMessaging_Install", Kovan_NetMessaging_Install},
    // The dispatcher's services that exist.
    {"Kovan_EngineServices_Install", Kovan_EngineServices_Install},
    // The level reset's steps and snapshot chunks, and the cutscenes' services, that exist.
    {"Kovan_LevelLinks_Install", Kovan_LevelLinks_Install},
    {"Kovan_CutsceneServices_Install", Kovan_CutsceneServices_Install},
    // The listeners follow the render views.
    {"Kovan_AudioCameraLink_Install", Kovan_AudioCameraLink_Install},
    // The model layer's coronas and the level's static decals reach the effects.
    {"Kovan_EffectLinks_Install", Kovan_EffectLinks_Install},
    // The path movers' client objects play their sounds.
    {"Kovan_PathMoverLinks_Install", Kovan_PathMoverLinks_Install},
    // The model events' dialogue and the menu pages' sounds and music.
    {"Kovan_AudioLinks_Install", Kovan_AudioLinks_Install},
    {"Kovan_Lobby_RegisterConsoleCommands", Kovan_Lobby_RegisterConsoleCommands},  // 28
};

constexpr ListEntry kShutdownList[] = {
    {"Kovan_Render_Shutdown", Kovan_Render_Shutdown},  // 1 render switches shutdown
    {"Kovan_EngineServices_Remove", Kovan_EngineServices_Remove},
    {"Kovan_CutsceneServices_Remove", Kovan_CutsceneServices_Remove},
    {"Kovan_EffectLinks_Remove", Kovan_EffectLinks_Remove},
    {"Kovan_PathMoverLinks_Remove", Kovan_PathMoverLinks_Remove},
    {"Kovan_LevelLinks_Remove", Kovan_LevelLinks_Remove},
    {"Kovan_AudioCameraLink_Remove", Kovan_AudioCameraLink_Remove},
    {"Kovan_AudioLinks_Remove", Kovan_AudioLinks_Remove},
    {"Kovan_NetMessaging_Uninstall", Kovan_NetMessaging_Uninstall},
    {"Kovan_NetLink_Shutdown", Kovan_NetLink_Shutdown},      // 2
    {"Kovan_Movie_Shutdown", Kovan_Movie_Shutdown},          // 3
    // 4 the glass shards: freed by the special effects' shutdown
    {"Kovan_Projector_Shutdown", Kovan_Projector_Shutdown},  // 5
    {"Kovan_Deferred_Shutdown", Kovan_Deferred_Shutdown},    // 6
    {"Kovan_Shadow_Shutdown", Kovan_Shadow_Shutdown},        // 7
    {"Kovan_GUIMenu_Shutdown", Kovan_GUIMenu_Shutdown},      // 8
    {"Kovan_AudioModuleTable_Free", Kovan_AudioModuleTable_Free},  // 9 the audio environment's module values
    {"Kovan_Localisation_ReleaseStore", Kovan_Localisation_ReleaseStore},  // 10
    {"Kovan_FXGroup_Shutdown", Kovan_FXGroup_Shutdown},                    // 11
    // 12 Kovan_MeshRegistry_Shutdown
    {"Kovan_Time_Shutdown", Kovan_Time_Shutdown},            // 13 timer resolution end
    {"Kovan_Cutscenes_Shutdown", Kovan_Cutscenes_Shutdown},  // 14
    // 15 Kovan_SpecialFX_Release
    {"Kovan_Entity_TeardownAll", Kovan_Entity_TeardownAll},            // 16 (the second time)
    {"Kovan_EntityMessages_Shutdown", Kovan_EntityMessages_Shutdown},  // 17
    {"Kovan_WorldTypes_Shutdown", Kovan_WorldTypes_Shutdown},
    {"Kovan_EntityListPools_Shutdown", Kovan_EntityListPools_Shutdown},  // 18
    // 19 Kovan_CompositeEntity_Shutdown
    {"Kovan_CollisionFX_Shutdown", Kovan_CollisionFX_Shutdown},  // 20
    {"Kovan_SpecialFX_Shutdown", Kovan_SpecialFX_Shutdown},      // 21
    {"Kovan_FXComposite_Shutdown", Kovan_FXComposite_Shutdown},
    {"Kovan_LightShaft_Shutdown", Kovan_LightShaft_Shutdown},
    {"Zell_System_Shutdown", Zell_System_Shutdown},  // 22
    {"Zell_Params_RemoveEngineLink", Zell_Params_RemoveEngineLink},
    {"Kovan_PropertyDatabase_Clear", Kovan_PropertyDatabase_Clear},  // 23
    {"Kovan_RouteGraph_Shutdown", Kovan_RouteGraph_Shutdown},        // 24
    {"Kovan_EventSystem_Shutdown", Kovan_EventSystem_Shutdown},      // 25
    {"Kovan_LightingLinks_Remove", Kovan_LightingLinks_Remove},
    {"Kovan_Lighting_ProbeTree::Shutdown", Kovan_Lighting_ProbeTree::Shutdown},  // 26
    {"Kovan_Light_SystemShutdown", Kovan_Light_SystemShutdown},                  // 27
    {"Kovan_Fog_Shutdown", Kovan_Fog_Shutdown},
    {"Kovan_Audio_Shutdown", Kovan_Audio_Shutdown},      // 28
    {"Kovan_LipSync_Shutdown", Kovan_LipSync_Shutdown},  // 29
    {"Kovan_ModelWorldRender_Remove", Kovan_ModelWorldRender_Remove},
    {"Kovan_Model_Shutdown", Kovan_Model_Shutdown},
    {"Kovan_ModelInstance_Shutdown", Kovan_ModelInstance_Shutdown},        // 30
    {"Kovan_AnimationPlayers_Shutdown", Kovan_AnimationPlayers_Shutdown},  // 31
    {"Kovan_TextureTile_Shutdown", Kovan_TextureTile_Shutdown},            // 32 texture streaming stop
    {"Kovan_Console_Shutdown", Kovan_Console_Shutdown},                    // 33
    {"Kovan_RenderMaterial_Shutdown", Kovan_RenderMaterial_Shutdown},      // 34 material table release
    {"Kovan_Texture_Shutdown", Kovan_Texture_Shutdown},                    // 35 texture registry shutdown
    {"Kovan_Material_Shutdown", Kovan_Material_Shutdown},                  // 36 material table free
    {"Kovan_Render_RemovePhysicsMaterials", Kovan_Render_RemovePhysicsMaterials},
    {"Kovan_Render_RemovePhysicsDebug", Kovan_Render_RemovePhysicsDebug},
    {"Kovan_Console_UnlinkInput", Kovan_Console_UnlinkInput},
    {"Kovan_Input_Shutdown", Kovan_Input_Shutdown},                  // 37
    {"Kovan_PolygonMeshes_Shutdown", Kovan_PolygonMeshes_Shutdown},  // 38
    {"Kovan_Scene_Shutdown", Kovan_Scene_Shutdown},                  // 39 scene modules shutdown
    {"Kovan_Font_UnloadAll", Kovan_Font_UnloadAll},                  // 40
    {"Kovan_Font_Shutdown", Kovan_Font_Shutdown},
    {"Kovan_Localisation_Shutdown", Kovan_Localisation_Shutdown},  // 41
    {"Kovan_File_Shutdown", Kovan_File_Shutdown},                  // 42
    {"Kovan_Botanical_Shutdown", Kovan_Botanical_Shutdown},        // 43
    {"Kovan_Carpet_DeviceStop", Kovan_Carpet_DeviceStop},          // 44
    {"Kovan_FsfxLinks_Remove", Kovan_FsfxLinks_Remove},            // 45
    {"Kovan_SpecialFXLinks_Remove", Kovan_SpecialFXLinks_Remove},
    {"Kovan_PhysicsQuery_Shutdown", Kovan_PhysicsQuery_Shutdown},  // 46
    {"Kovan_Render_ShutdownDevice", Kovan_Render_ShutdownDevice},  // 47 render switches, second hook
    {"Kovan_GraphicsSettings_Shutdown", Kovan_GraphicsSettings_Shutdown},
    {"Kovan_JobQueue_Shutdown", Kovan_JobQueue_Shutdown},                            // 48
    {"Kovan_Physics_Shutdown", Kovan_Physics_Shutdown},                              // 49
    {"Kovan_Env_ModuleSet_Shutdown", Kovan_Env_ModuleSet_Shutdown},                  // 50 visibility shutdown
    {"Kovan_TaskWorkers_Stop", Kovan_TaskWorkers_Stop},                              // 51
    {"Kovan_Animation_IkTemplates_Shutdown", Kovan_Animation_IkTemplates_Shutdown},  // 52
    {"Kovan_ResourceGroup_Shutdown", Kovan_ResourceGroup_Shutdown},  // then the group maps are freed
    {"Kovan_Sound_UnlinkWindow", Kovan_Sound_UnlinkWindow},
    {"Kovan_RenderConsoleCanvas_Remove", Kovan_RenderConsoleCanvas_Remove},
};

constexpr ListEntry kResetList[] = {
    {"Kovan_Render_Reset", Kovan_Render_Reset},            // 1 render switches reset
    {"Kovan_Console_Reset", Kovan_Console_Reset},          // 2
    {"Kovan_Entity_DestroyAll", Kovan_Entity_DestroyAll},  // 3
    {"Kovan_WorldTypes_Reset", Kovan_WorldTypes_Reset},
    {"Kovan_GuiElements_Reset", Kovan_GuiElements_Reset},        // 4
    {"Kovan_Movie_Reset", Kovan_Movie_Reset},                    // 5
    {"Kovan_NetReplication_Reset", Kovan_NetReplication_Reset},  // 6
    {"Kovan_RouteGraph_Reset", Kovan_RouteGraph_Reset},          // 7
    {"Kovan_EventSystem_Reset", Kovan_EventSystem_Reset},        // 8
    {"Kovan_PolygonMeshes_Reset", Kovan_PolygonMeshes_Reset},    // 9
    {"Kovan_Cutscenes_Reset", Kovan_Cutscenes_Reset},            // 10
    {"Kovan_ModelInstance_Reset", Kovan_ModelInstance_Reset},    // 11
    {"Kovan_Model_Reset", Kovan_Model_Reset},
    {"Kovan_Scene_Reset", Kovan_Scene_Reset},                            // 12 scene modules reset
    {"Kovan_Localisation_ResetTables", Kovan_Localisation_ResetTables},  // 13
    // 14 Kovan_SpecialFX_ResetRecords
    {"Kovan_AnimationPlayers_Reset", Kovan_AnimationPlayers_Reset},            // 15
    {"Kovan_TextureTile_Reset", Kovan_TextureTile_Reset},                      // 16 texture streaming reset
    {"Kovan_RenderMaterial_Reset", Kovan_RenderMaterial_Reset},                // 17 material table reset
    {"Kovan_Texture_ReleaseNonPermanent", Kovan_Texture_ReleaseNonPermanent},  // 18 texture registry reset
    {"Kovan_Material_Reset", Kovan_Material_Reset},                            // 19 material table slots
    {"Kovan_Time_Reset", Kovan_Time_Reset},                                    // 20
    {"Kovan_CollisionFX_Reset", Kovan_CollisionFX_Reset},                      // 21
    {"Kovan_SpecialFX_Reset", Kovan_SpecialFX_Reset},                          // 22
    {"Kovan_LightShaft_Reset", Kovan_LightShaft_Reset},
    {"Kovan_Audio_Reset", Kovan_Audio_Reset},                              // 23
    {"Kovan_LipSync_Reset", Kovan_LipSync_Reset},                          // 24
    {"Kovan_Lighting_ProbeTree::Reset", Kovan_Lighting_ProbeTree::Reset},  // 25
    {"Kovan_Light_LevelReset", Kovan_Light_LevelReset},                    // 26
    // 27 Kovan_MeshRegistry_Reset
    {"Kovan_FXGroup_Reset", Kovan_FXGroup_Reset},            // 28
    {"Kovan_Botanical_Reset", Kovan_Botanical_Reset},        // 29
    {"Kovan_Carpet_Free", Kovan_Carpet_Free},                // 30
    {"Kovan_Fsfx_Reset", Kovan_Fsfx_Reset},                  // 31
    {"Kovan_PhysicsQuery_Reset", Kovan_PhysicsQuery_Reset},  // 32
    {"Zell_System_ResetLevel", Zell_System_ResetLevel},      // 33
    {"Kovan_AudioModuleTable_Free", Kovan_AudioModuleTable_Free},  // 34 the audio environment's module values
    {"Kovan_Physics_Reset", Kovan_Physics_Reset},  // 35
    {"Kovan_LineRegistry_Reset", Kovan_LineRegistry_Reset},
    {"Kovan_Env_ModuleSet_Reset", Kovan_Env_ModuleSet_Reset},  // 36 Kovan_Visibility_Free
    {"Kovan_Shadow_LevelReset", Kovan_Shadow_LevelReset},      // 37
    {"Kovan_GUIMenu_Reset", Kovan_GUIMenu_Reset},              // 38
    {"Kovan_Projector_ClearPool", Kovan_Projector_ClearPool},  // 39
    // 40 the glass shards: freed by the special effects' reset
    // then the fade-and-reposition state goes back to its defaults.
};

constexpr Kovan_EngineLists kStandardLists = {kInitList, kInitLateList, kResetList, kShutdownList};

Kovan_EngineLists g_lists = kStandardLists;

}  // namespace

const Kovan_EngineLists& Kovan_Engine_StandardLists() { return kStandardLists; }

void Kovan_Engine_SetLists(const Kovan_EngineLists& lists) { g_lists = lists; }

void Kovan_Engine_Init() { RunList(g_lists.init); }

void Kovan_Engine_InitLate() { RunList(g_lists.initLate); }

void Kovan_Engine_Shutdown() { RunList(g_lists.shutdown); }

void Kovan_Engine_Reset() { RunList(g_lists.reset); }
