/*
 * Implements the world services by handing each call to the engine or game system that does the
 * work, adding null tests, drawing order and a few console reports. Lighting blocks are copied
 * byte for byte to and from the tone mapping of the current camera, so the viewport selected
 * beforehand decides which one is read or written. Full-screen effects go to one list under the
 * local owner's key, which has to be created before an effect is started and is looked up again on
 * every use. The text queues are drawn and emptied once per call.
 */
#include "game/world/BH_EngineWorldServices.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "engine/fx/Kovan_Carpet.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_Skybox.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_DeferredBuffers.h"
#include "engine/render/deferred/Kovan_ShadowMaps.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "game/ai/BH_AISpeech.h"
#include "game/ai/BH_WaypointManager.h"
#include "game/characters/BH_ActorClient.h"
#include "game/flow/BH_GameEntry.h"
#include "game/flow/BH_GameSetup.h"
#include "game/frontend/BH_HudPages.h"
#include "game/frontend/BH_GameVariables.h"
#include "game/objects/BH_ExplosionFoliage.h"
#include "game/objects/BH_InvestigationPoint.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "game/world/BH_Vibration.h"
#include "zell/system/Zell_System.h"

namespace {

// A skip from the player's controls passes the skippable cutscenes that have played longer
// than this.
constexpr float kSkipMinimum = 1.0f;

// The pass numbers that DrawEffectsPass answers to; any other number draws nothing there.
constexpr int32_t kScenePass = 2;
constexpr int32_t kOverlayPass = 5;
constexpr int32_t kDebugMessageFont = 0;

// Each entry once at its place, its line a line height of the font below it; then the
// queue is empty for the next frame.
void DrawTextQueue(Kovan_LevelTextQueue& queue) {
  // An empty queue returns before the font is touched, which also spares the flush.
  if (queue.GetEntries().empty()) return;
  const int32_t previous = Kovan_Font_Select(BH_Game_GetFontSlot(kDebugMessageFont));
  const float lineHeight = Kovan_Font_GetLineHeight();
  for (const Kovan_LevelTextEntry& entry : queue.GetEntries()) {
    // Without the format flag the text is drawn as it is, '%' and all.
    Kovan_Font_PrintScaledA(entry.m_fX, entry.m_fY + lineHeight * static_cast<float>(entry.m_iLine), 1.0f,
                            entry.m_uColour, 0, entry.m_sText.c_str());
  }
  // The batches are flushed before the earlier font is selected again, so the queued text goes out
  // while its own font is still the selected one.
  Kovan_PC_FlushBatches();
  Kovan_Font_Select(previous);
  queue.Clear();
}

// Each label text is reported on the console output the first time it is drawn, so a
// run tells what the level's labels showed.
void ReportLabelTexts(const Kovan_LevelTextQueue& queue) {
  // The set lasts as long as the process and gains one string per distinct text. A label that
  // shows a running counter therefore prints a line, and adds an entry, for each new value.
  static std::set<std::string> reported;
  for (const Kovan_LevelTextEntry& entry : queue.GetEntries()) {
    if (reported.insert(entry.m_sText).second) std::printf("label: \"%s\"\n", entry.m_sText.c_str());
  }
}

}  // namespace

void BH_EngineWorldServices::UpdateCutscenes() { Kovan_CutsceneManager_Get().Update(); }

bool BH_EngineWorldServices::IsCutscenePlaying() { return Kovan_CutsceneManager_Get().IsAnyPlaying(); }

void BH_EngineWorldServices::SkipCutscene() { Kovan_CutsceneManager_Get().RequestSkip(kSkipMinimum); }

void BH_EngineWorldServices::OpenPauseMenu() { BH_Pause_Enter(true); }

// The player HUD is not built: its information display is only told of.
void BH_EngineWorldServices::ShowPlayerInformation() {
  std::printf("hud: the player's information display is asked for\n");
  // Standard output may be buffered, so the flush makes the line appear at once instead of when
  // the buffer fills.
  std::fflush(stdout);
}

bool BH_EngineWorldServices::IsPlayBlockedByMenu() { return BH_HUD_AnyBlockingPageOpen(); }

void BH_EngineWorldServices::UpdateVibration() { BH_Vibration_Update(); }

// The state goes out in the frame that made it: the send queues are flushed at the
// frame's end.
void BH_EngineWorldServices::UpdateCollisionEffects() {
  Kovan_CollisionFX_Update();
  Kovan_CollisionFX_SendState();
}

void BH_EngineWorldServices::CallStencilHook(int32_t first, int32_t second) {
  // The callback is optional; without one the call does nothing.
  if (const Kovan_MaterialStencilCallback hook = Kovan_RenderMaterial_GetStencilCallback()) hook(first, second);
}

void BH_EngineWorldServices::UpdateWaypoints() { BH_WaypointManager_Update(); }

void BH_EngineWorldServices::UpdateAISystem() { Zell_System_Update(); }

void BH_EngineWorldServices::AgeSpeechCooldown(float gameSeconds) { BH_AISpeech_TickCooldown(gameSeconds); }

void BH_EngineWorldServices::UpdateMovieElements() { Kovan_Movie_Update(); }

void BH_EngineWorldServices::DrawMovieOverlays() { Kovan_Movie_DrawOverlays(); }

// The fade advances by the clock's frameTime, whereas the explosion foliage below takes gameDelta
// from the same clock.
void BH_EngineWorldServices::UpdateTeleport() { Kovan_TeleportFade_Update(Kovan_Time_GetClock().frameTime); }

// One quad over the whole back buffer in the fade's colour.
void BH_EngineWorldServices::DrawTeleportFade() {
  // The test comes first so that a frame without a fade leaves the viewport as it was.
  if (!Kovan_TeleportFade_IsDrawn()) return;
  // The rectangle is given in back buffer pixels from 0, 0, so a smaller viewport left by earlier
  // drawing must not be in force.
  Kovan_Render_ResetViewport();
  Kovan_Render_DrawFlatRect(0.0f, 0.0f, static_cast<float>(Kovan_PC_GetBackBufferWidth()),
                            static_cast<float>(Kovan_PC_GetBackBufferHeight()), Kovan_TeleportFade_GetOverlayColour());
  Kovan_PC_FlushBatches();
}

void BH_EngineWorldServices::DrawDebugTextLists() {
  BH_InvestigationPoint_DrawAllDebug();
  BH_ClientActor_DrawDebugTransforms();
  BH_PlayerEntityClient_DrawLocalSight();
  // The report has to run before the label queue is drawn, since DrawTextQueue empties it. The
  // debug messages are drawn without being reported.
  ReportLabelTexts(Kovan_InfoLabel_Queue());
  DrawTextQueue(Kovan_InfoLabel_Queue());
  DrawTextQueue(Kovan_DebugMessage_Queue());
}

void BH_EngineWorldServices::DrawDecals() {
  Kovan_StaticDecals_Render();
  Kovan_SpecialFX_RenderDecals();
}

// The caller supplies the step here, while UpdateExplosionFoliage reads its own from the clock.
void BH_EngineWorldServices::UpdateFoliage(float gameSeconds) { Kovan_Botanical_GetSystem().Update(gameSeconds); }

void BH_EngineWorldServices::UpdateExplosionFoliage() {
  BH_ExplosionFoliage_UpdatePushes(Kovan_Time_GetClock().gameDelta);
}

// The plants and the carpet, then the sky and its effects behind them.
void BH_EngineWorldServices::DrawFoliageAndCarpet() {
  Kovan_Botanical_RenderFrame();
  Kovan_Carpet_Render();
  Kovan_Sky_Render();
  Kovan_SpecialFX_RenderSkyboxEffects();
}

void BH_EngineWorldServices::DrawEffectsPass(int32_t pass) {
  if (pass == kScenePass) Kovan_CutsceneManager_Get().DrawPlaying();
  if (pass == kOverlayPass) Kovan_SpecialFX_Render2DEffects();
}

void BH_EngineWorldServices::StartFullScreenEffect(uint32_t effect, float strength, float fade) {
  // Without a local list the request is dropped, and as nothing is returned the caller cannot
  // tell.
  if (Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_FindActiveList(kBHLocalEffectsOwner))
    list->StartEffect(effect, strength, fade);
}

void BH_EngineWorldServices::RestartFullScreenEffect(uint32_t effect) {
  if (Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_FindActiveList(kBHLocalEffectsOwner))
    list->RestartEffect(effect);
}

// Must run before the first effect is started, because the start and restart calls look the list
// up and never create it.
void BH_Fsfx_CreateLocalList() { Kovan_Fsfx_CreateActiveList(kBHLocalEffectsOwner); }

void BH_Fsfx_DestroyLocalList() {
  // The lookup makes this harmless when there is no list, for instance when the local list was
  // never created.
  if (Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_FindActiveList(kBHLocalEffectsOwner))
    Kovan_Fsfx_DestroyActiveList(list);
}

// Prints the effect's name and the strength its fade is heading for, not the one reached so far; a
// target of 1 shows as 1.0. It needs both a running entry in the local list and a registered
// definition, and prints nothing if either is missing.
void BH_Fsfx_ReportLocal(uint32_t effect) {
  const Kovan_Fsfx_ActiveList* list = Kovan_Fsfx_FindActiveList(kBHLocalEffectsOwner);
  const Kovan_Fsfx_Entry* entry = list != nullptr ? list->FindEntry(effect) : nullptr;
  const Kovan_Fsfx_Definition* definition = Kovan_Fsfx_FindDefinition(effect);
  if (entry == nullptr || definition == nullptr) return;
  std::printf("fsfx: %s %.1f\n", definition->m_sName.c_str(), static_cast<double>(entry->fade.target));
}
void BH_EngineWorldServices::DrawDeferredLighting() {
  // The step runs on every call and must come before the report is read, so that the counts belong
  // to the frame just drawn. Everything after it serves a console line printed once per process.
  Kovan_Deferred_FrameStep();
  static bool s_bReported = false;
  const Kovan_DeferredFrameReport& frame = Kovan_Deferred_GetLastFrame();
  // Frames without maps return here with the flag still false, so they do not use up the one
  // report.
  if (s_bReported || frame.m_iMaps == 0) return;  // the first frame whose casters drew their maps
  s_bReported = true;
  const bool floatMaps = Kovan_ShadowMaps_GetMode() == Kovan_ShadowMapMode::kFloat;
  const int32_t* light = frame.m_aiLightPasses;
  const int32_t* projector = frame.m_aiProjectorPasses;
  // The arguments must match the format one for one in order and type: ten values from the casters
  // to the response bones, with a string in third place, then four light, five projector and two
  // technique counts.
  std::printf(
      "shadows: casters %d, maps %d (%s), filtered %d, environment %d, cubes %d, applied %d (noise turns from the "
      "kernel texture %d), level batches cast %d; hierarchy response bones %d; light passes 0-3: %d/%d/%d/%d, "
      "projector passes 0-4: %d/%d/%d/%d/%d, object techniques 0/1: %d/%d\n",
      frame.m_iCasters, frame.m_iMaps, floatMaps ? "float" : "depth textures", frame.m_iFilteredMaps,
      frame.m_iEnvironmentMaps, frame.m_iCubes, frame.m_iApplied, frame.m_iNoisyApplied, frame.m_iEnvironmentBatches,
      frame.m_iResponseBones, light[0], light[1], light[2], light[3], projector[0], projector[1], projector[2],
      projector[3], projector[4], frame.m_aiObjectTechniques[0], frame.m_aiObjectTechniques[1]);
}

void BH_EngineWorldServices::DrawDeferredLightingFinal() { Kovan_Deferred_ShowBuffers(); }

// Guards the three copies below, which move the words as raw bytes. It compares sizes alone: a
// field added to one side stops the build, but two fields of equal size that change places do not,
// and the key tables of the area lighting would then fill the wrong words.
static_assert(sizeof(BH_LightingBlock) == sizeof(Kovan_RenderToneMapping),
              "a lighting block is a camera's tone-mapping block word for word");

int32_t BH_EngineWorldServices::ViewportCount() { return Kovan_RenderCamera_GetViewCount(); }

void BH_EngineWorldServices::SelectViewport(int32_t index) { Kovan_RenderCamera_SelectViewport(index); }

// Reads the camera that is current at the time of the call; the block is a copy, so changing it
// has no effect on the view until SetCurrentLighting writes it back.
void BH_EngineWorldServices::GetCurrentLighting(BH_LightingBlock* out) {
  std::memcpy(out->m_auWords, &Kovan_RenderCamera_GetCurrent()->m_xToneMapping, sizeof(out->m_auWords));
}

void BH_EngineWorldServices::SetCurrentLighting(const BH_LightingBlock& block) {
  std::memcpy(&Kovan_RenderCamera_GetCurrent()->m_xToneMapping, block.m_auWords, sizeof(block.m_auWords));
}

void BH_EngineWorldServices::GetLightingDefaults(BH_LightingBlock* out) {
  // The values come from the default construction of the tone-mapping type, so a change to its
  // defaults also changes what the level lighting falls back to when its set lacks a key.
  const Kovan_RenderToneMapping defaults;
  std::memcpy(out->m_auWords, &defaults, sizeof(out->m_auWords));
}

BH_EngineWorldServices& BH_EngineWorldServices_Get() {
  // Built on the first call and shared by every later one.
  static BH_EngineWorldServices services;
  return services;
}

void BH_EngineWorldServices::RebuildCharacterControls(uint32_t characterId) { BH_PlayerControl_Rebuild(characterId); }

// Read from the game variables on each call rather than kept here, so a changed setting shows at
// the next call.
int32_t BH_EngineWorldServices::ControlScheme() { return BH_GameVariables_Get().m_iControlScheme; }
