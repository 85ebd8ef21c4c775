/*
 * Runs one simulation step and one scene draw in a fixed order, calling the engine directly for
 * some work and the installed world services for the rest. The update and the render each fetch
 * the pause state and the local player from the game flow once at their start, and a null player
 * drops the steps that need one. Small helpers group the calls of a step, and an optional observer
 * is told as each step begins. The last control scheme, the applied gamma and the death area carry
 * over between frames.
 */
#include "game/world/BH_World.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/app/console/Kovan_Console.h"
#include "engine/audio/Kovan_SoundManager.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/fx/Kovan_BotanicalRender.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/lighting/Kovan_PC_EnvWater.h"
#include "engine/render/lighting/Kovan_PC_FlatEnvironment.h"
#include "engine/render/lighting/Kovan_PC_HDR.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "engine/render_physics/Kovan_Env_Passes.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world_types/Kovan_LightEntity.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/player/BH_CameraShake.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerServices.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_GameFlowLink.h"
#include "game/world/BH_LevelCamera.h"
#include "game/world/BH_WorldServices.h"

namespace {

constexpr uint32_t kDeathEffect = 0x1808A1CC;
constexpr int32_t kEffectsPassScene = 2;
constexpr int32_t kEffectsPassScreen = 0;
constexpr int32_t kEffectsPassOverlays = 5;
// Differs from an ordinary gamma setting such as the default 1.0, so the first rendered frame
// applies the setting.
constexpr float kNoGammaApplied = -1.0f;

BH_WorldStepObserver g_pfnObserver = nullptr;
int32_t g_iControlScheme = 0;
float g_fAppliedGamma = kNoGammaApplied;
// The area the death view switched to, so that it is not switched to again while the
// character stays dead.
uint32_t g_uDeathArea = kBHAreaNone;

BH_WorldServices& World() { return BH_WorldServices_Get(); }
BH_PlayerServices& Players() { return BH_PlayerServices_Get(); }

void Begin(BH_WorldStep step) {
  if (g_pfnObserver != nullptr) g_pfnObserver(step);
}

// The name is hashed on the first call only; later calls return the stored value.
uint32_t VisionModeArea() {
  static const uint32_t hash = Kovan_Hash_NameNoCase("VisionMode");
  return hash;
}

// Called outside the update's pause test, so these five services are called in a paused frame too
// and must hold themselves still if they need to.
void StepSequencers() {
  World().UpdateCutscenes();
  World().UpdateTeleport();
  World().UpdateMovieElements();
  World().UpdateWaypoints();
  World().UpdateAISystem();
}

void StepPhysics() {
  World().UpdateEnvironmentViewports();
  Kovan_Physics_Update();
  // Follows the physics update, so the effects are made from the contacts of the step just taken.
  World().UpdateCollisionEffects();
  World().UpdateWeather();
  World().UpdateFoliage(Kovan_Time_GetClock().gameDelta);
}

void StepLocalPlayer(BH_LocalPlayer& player) {
  player.Update();
  BH_CharacterView character;
  // A character that cannot be found counts as not dead, since the health is read only after a
  // successful lookup. Health of exactly 0 is dead.
  const bool dead = Players().FindCharacter(player.GetControlledCharacter(), &character) && character.m_fHealth <= 0.0f;
  if (!dead) {
    g_uDeathArea = kBHAreaNone;
    return;
  }
  // On the first dead frame the second argument is kBHAreaNone; on the following ones it is the
  // vision mode area, which tells the area change that the switch was already made. Being alive
  // again resets it, so a later death switches anew.
  BH_Game_ChangeArea(VisionModeArea(), g_uDeathArea, true);
  g_uDeathArea = VisionModeArea();
  BH_Fsfx_Start(kDeathEffect, 0.0f, 0.0f);
}

void StepFrameEnd() {
  World().UpdateVibration();
  Kovan_Console_Update();
  Kovan_Net_EndFrame();
}

// The shakes turn the view after the camera has been placed.
void StepCamera(BH_LocalPlayer& player) {
  player.UpdateCamera();
  BH_CameraShake_UpdateAll(Kovan_Time_GetClock().gameDelta);
  BH_CameraShake_ApplyAll();
}

// Without a character to look through, the free camera flies the level's camera.
void StepFreeCamera(const BH_LocalPlayer* player) {
  BH_CharacterView character;
  // The lookup serves only as a test that the character exists; its data is not used. The null
  // test comes first because the lookup needs the player.
  if (player == nullptr || !Players().FindCharacter(player->GetControlledCharacter(), &character))
    BH_LevelCamera_Fly();
}

void StepControls(const BH_LocalPlayer* player) {
  const int32_t scheme = World().ControlScheme();
  if (scheme == g_iControlScheme) return;
  // Stored even without a player, so a change made then does not trigger a rebuild once a player
  // appears. With scheme 0 stored and 1 now set, one rebuild follows and the next frame returns
  // early.
  g_iControlScheme = scheme;
  if (player != nullptr) World().RebuildCharacterControls(player->GetControlledCharacter());
}

void DrawCharacter(const BH_LocalPlayer* player, bool overlayPass) {
  if (player != nullptr) Players().DrawCharacter(player->GetControlledCharacter(), overlayPass);
}

// The first frame that drew water says so, once.
void ReportWater() {
  static bool s_bReported = false;
  const Kovan_PC_WaterReport& water = Kovan_PC_Env_GetLastWaterReport();
  if (s_bReported || water.m_uBatches == 0) return;
  s_bReported = true;
  std::printf("water: batches %u over the scene capture (taken by the pass %d), particle layer %d\n",
              water.m_uBatches, water.m_bCaptured ? 1 : 0, water.m_bParticleLayer ? 1 : 0);
}

// The first frame whose level geometry glowed, and the first whose glowing batches were all
// dark by their animation, say so, once each.
void ReportGlow() {
  static bool s_bGlowReported = false, s_bDarkReported = false;
  const Kovan_PC_GlowReport& glow = Kovan_PC_Env_GetGlowReport();
  if (!s_bGlowReported && glow.m_uGlowing != 0) {
    s_bGlowReported = true;
    std::printf("lighting: self-illuminated batches %u glow\n", glow.m_uGlowing);
  }
  // Needs a frame with no glowing batch at all: 0 glowing and 5 dark prints the line, 1 glowing
  // and 5 dark does not. The two flags are independent, so either line may come first.
  if (!s_bDarkReported && glow.m_uGlowing == 0 && glow.m_uDark != 0) {
    s_bDarkReported = true;
    std::printf("lighting: self-illuminated batches %u dark by their animation\n", glow.m_uDark);
  }
}

// The first frame whose lit passes drew the level says through which material shaders, once.
void ReportMaterialShaders() {
  static bool s_bReported = false;
  const Kovan_PC_LitReport& lit = Kovan_PC_Env_GetLitReport();
  if (s_bReported || lit.m_uBatches == 0) return;
  s_bReported = true;
  std::string words;
  // The shader count may exceed the words kept in the report, so the loop stops at the smaller of
  // the two, while the printed total stays the full count.
  for (uint32_t i = 0; i < std::min(lit.m_uShaders, Kovan_PC_LitReport::kWordsTold); ++i) {
    // The longest piece is a comma, a space, 0x and eight hex digits, 12 characters and the
    // terminator, which fits in 16.
    char word[16];
    std::snprintf(word, sizeof(word), "%s0x%x", i == 0 ? "" : ", ", lit.m_auWords[i]);
    words += word;
  }
  std::printf("lighting: level batches %u drawn through %u material shaders (%s), %u without one; material state sent %u times\n",
              lit.m_uBatches, lit.m_uShaders, words.c_str(), lit.m_uWithoutShader, lit.m_uMaterialChanges);
}

// The first frame that drew plants says how: instanced draws, and the groups far enough
// away to be drawn from their imposter quads, once.
void ReportFoliage() {
  static bool s_bReported = false;
  const Kovan_BotanicalDraw& drawn = Kovan_Botanical_GetLastDraw();
  if (s_bReported || drawn.m_iInstances == 0) return;
  s_bReported = true;
  std::printf("foliage: %d plants drawn in %d instanced draws; %d far groups as imposter quads in %d draws\n",
              drawn.m_iInstances, drawn.m_iDraws, drawn.m_iFarGroups, drawn.m_iImposterDraws);
}

// The first tone-mapped frame says what it measured and adapted to, once.
void ReportToneMapping() {
  static bool s_bReported = false;
  const Kovan_PC_HDRReport& hdr = Kovan_PC_HDR_GetReport();
  if (s_bReported || hdr.m_uFrames == 0) return;
  s_bReported = true;
  std::printf("hdr: the scene tone-mapped into the back buffer, measured luminance %.3f, adapted %.3f\n",
              static_cast<double>(hdr.m_fMeasured), static_cast<double>(hdr.m_fAdapted));
}

// Foliage is drawn while the deferred pass is still open; the pass must end before the lighting is
// drawn. The second environment pass comes next, and the water, glow and shader reports are read
// after it so that they include its work.
void DrawLighting() {
  World().DrawFoliageAndCarpet();
  ReportFoliage();
  Kovan_PC_EndDeferredPass();
  World().DrawDeferredLighting();
  Kovan_Env_RenderSecondPass();
  ReportWater();
  ReportGlow();
  ReportMaterialShaders();
  Kovan_Render_SortedList_DrawSecondPass();
}

// The entities' render objects are collected and drawn sorted: opaque by material, then
// opaque models, then the translucent ones farthest first.
void DrawEntities() {
  Kovan_Render_SortedList_Begin();
  Kovan_Entity_RenderPass();
  Kovan_Render_SortedList_Flush();
}

void ApplyGammaWhenChanged() {
  const float gamma = World().GammaSetting();
  // Exact comparison is enough, because the stored value is a copy of an earlier setting and not a
  // computed one. An unchanged setting leaves the gamma ramp alone.
  if (gamma == g_fAppliedGamma) return;
  World().ApplyGamma(gamma);
  g_fAppliedGamma = gamma;
}

}  // namespace

void BH_World_SetStepObserver(BH_WorldStepObserver observer) { g_pfnObserver = observer; }

void BH_World_StartSession() {
  // Taking the current scheme here keeps the first update from seeing a difference left by the
  // previous session and rebuilding the controls for nothing.
  g_iControlScheme = World().ControlScheme();
  g_uDeathArea = kBHAreaNone;
  BH_LevelCamera_PlaceAtStart();
  BH_Ladder_ReportAtStart();
  BH_Cover_TakeLevelSegments();
}

void BH_World_Update() {
  const bool paused = BH_GameFlow_IsPausedByMenu();
  BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  Begin(BH_WorldStep::Network);
  // The network runs on frameTime, while the shakes, foliage and speech cool-down use gameDelta.
  Kovan_Net_Update(Kovan_Time_GetClock().frameTime);
  Begin(BH_WorldStep::Sequencers);
  StepSequencers();
  // The pause skips only the entities' step and the lights that follow them; the later steps still
  // run, so those that should stand still depend on the game delta or on their own checks.
  if (!paused) {
    Begin(BH_WorldStep::Entities);
    Kovan_Entity_FrameStep();
    Kovan_LightClient_UpdateAllFollow();
  }
  Begin(BH_WorldStep::MotionControllers);
  World().UpdateMotionControllers();
  Begin(BH_WorldStep::Physics);
  StepPhysics();
  Begin(BH_WorldStep::ExplosionFoliage);
  World().UpdateExplosionFoliage();
  if (player != nullptr) {
    Begin(BH_WorldStep::LocalPlayer);
    StepLocalPlayer(*player);
  }
  Begin(BH_WorldStep::SpecialEffects);
  Kovan_SpecialFX_Update();
  if (!BH_GameFlow_IsSinglePlayer() && player != nullptr) {
    Begin(BH_WorldStep::Multiplayer);
    World().UpdateMultiplayer();
  }
  Begin(BH_WorldStep::FrameEnd);
  StepFrameEnd();
  Begin(BH_WorldStep::Audio);
  Kovan_Audio_Update(kKovanAudioUpdateAll);
  // A playing cutscene shuts out both the player's camera and the free camera below, so neither
  // overwrites the view it set. The free camera has no step of its own for the observer.
  if (player != nullptr && !World().IsCutscenePlaying()) {
    Begin(BH_WorldStep::Camera);
    StepCamera(*player);
  }
  if (!World().IsCutscenePlaying()) StepFreeCamera(player);
  Begin(BH_WorldStep::Controls);
  StepControls(player);
  Begin(BH_WorldStep::Speech);
  World().AgeSpeechCooldown(Kovan_Time_GetClock().gameDelta);
  Begin(BH_WorldStep::UpdateEnd);
}

void BH_World_RenderScene() {
  if (Kovan_Render_IsSwitchOn(kKovanSwitchEnv)) World().BeginGraphicNovel();
  Kovan_Env_RenderFirstPass();
  if (Kovan_Render_IsSwitchOn(kKovanSwitchDecals)) World().DrawDecals();
  World().DrawEffectsPass(kEffectsPassScene);
  DrawEntities();
  BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  // The level, decals, effects and entities are already drawn by now, so a session without a
  // player still shows its scene.
  if (player == nullptr) return;
  // The mark is set around the character's draw alone and must be cleared again, or later draws
  // would count as part of the object pass.
  Kovan_Render_MarkObjectPass(true);
  DrawCharacter(player, false);
  Kovan_Render_MarkObjectPass(false);
}

void BH_World_Render() {
  const bool paused = BH_GameFlow_IsPausedByMenu();
  BH_LocalPlayer* player = BH_GameFlow_LocalPlayer();
  Begin(BH_WorldStep::MovieOverlays);
  World().DrawMovieOverlays();
  Begin(BH_WorldStep::Gamma);
  ApplyGammaWhenChanged();
  Begin(BH_WorldStep::SceneTargets);
  // Opens the deferred pass that DrawLighting closes, so everything the scene step draws lies
  // between the two.
  Kovan_PC_BeginDeferredPass();
  Kovan_Env_GetModuleSet().UpdateModuleVisibility();
  Begin(BH_WorldStep::Scene);
  BH_World_RenderScene();
  Begin(BH_WorldStep::SceneStencil);
  World().CallStencilHook(-1, -1);
  Begin(BH_WorldStep::Lighting);
  DrawLighting();
  if (player != nullptr) {
    Begin(BH_WorldStep::CharacterOverlay);
    DrawCharacter(player, true);
  }
  Begin(BH_WorldStep::GraphicNovelEnd);
  if (Kovan_Render_IsSwitchOn(kKovanSwitchEnv)) World().EndGraphicNovel();
  World().CallStencilHook(-1, -1);
  Begin(BH_WorldStep::EffectsPasses);
  World().DrawEffectsPass(kEffectsPassScreen);
  // The main pass tone-maps the lit scene into the back buffer, before the full-screen
  // effects and everything drawn over the picture.
  Kovan_SpecialFX_RenderMain();
  ReportToneMapping();
  Kovan_SpecialFX_RenderHUDEffects();
  // The HUD needs a player, no cutscene and no pause; it comes after the tone mapping, so its
  // colours are not altered by it.
  if (player != nullptr && !World().IsCutscenePlaying() && !paused) {
    Begin(BH_WorldStep::Hud);
    player->DrawHud();
  }
  if (!BH_GameFlow_IsSinglePlayer()) {
    Begin(BH_WorldStep::NameTags);
    World().DrawNameTags();
  }
  Begin(BH_WorldStep::Overlays);
  // Drawn after the HUD and name tags, so the overlays and then the teleport fade lie on top of
  // them.
  World().DrawEffectsPass(kEffectsPassOverlays);
  World().DrawTeleportFade();
  if (!paused) {
    Begin(BH_WorldStep::DebugText);
    World().DrawDebugTextLists();
  }
  Begin(BH_WorldStep::Final);
  World().DrawAIDebug();
  World().DrawDeferredLightingFinal();
  Begin(BH_WorldStep::RenderEnd);
}
