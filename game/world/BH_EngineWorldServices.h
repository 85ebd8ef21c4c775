#pragma once
// The world services the engine has built, for the running game: the cutscene manager's
// frame and overlays, the level's decals, the foliage's sway, the carpet, the sky, the glass shards and the
// 2D effects, the movie elements' frame and overlays, the teleport fade, pad vibration, the waypoint
// manager's and the AI system's frames, the speech cool-down, the local player's full-screen effects, the
// deferred lighting frame and the views' lighting (tone-mapping) blocks. Everything else keeps the defaults of BH_WorldServices until its module arrives.

#include "game/world/BH_WorldServices.h"

class BH_EngineWorldServices : public BH_WorldServices {
 public:
  void UpdateCutscenes() override;
  bool IsCutscenePlaying() override;
  void SkipCutscene() override;
  void OpenPauseMenu() override;
  void ShowPlayerInformation() override;
  bool IsPlayBlockedByMenu() override;
  void UpdateMovieElements() override;
  void DrawMovieOverlays() override;
  // The teleport transition's frame and its full-screen fade.
  void UpdateTeleport() override;
  void DrawTeleportFade() override;
  // The level's info labels and debug messages queued this frame, in the state frames' font.
  void DrawDebugTextLists() override;
  // The scene pass (2) draws the playing cutscenes' actors; pass 5 carries their
  // overlays (letterbox, subtitles).
  void DrawDecals() override;
  // The foliage's springs on the game's delta (nothing moves while it is paused).
  void UpdateFoliage(float gameSeconds) override;
  void UpdateExplosionFoliage() override;
  void DrawFoliageAndCarpet() override;
  void DrawEffectsPass(int32_t pass) override;
  // Through the renderer's material stencil callback, which the game installs.
  void CallStencilHook(int32_t first, int32_t second) override;
  void UpdateVibration() override;
  // The frame's contacts made into effects, and on a networked host their state sent.
  void UpdateCollisionEffects() override;
  void UpdateWaypoints() override;
  void UpdateAISystem() override;
  // The soldiers' shared speech cool-down, on the game's delta.
  void AgeSpeechCooldown(float gameSeconds) override;
  // The local player's controller made again with the scheme now in force.
  void RebuildCharacterControls(uint32_t characterId) override;
  int32_t ControlScheme() override;
  // On the local player's list (owner kBHLocalEffectsOwner) while a game runs.
  void StartFullScreenEffect(uint32_t effect, float strength, float fade) override;
  void RestartFullScreenEffect(uint32_t effect) override;
  // The deferred lighting frame; the shadow counts of the first frame with casters are
  // printed once.
  void DrawDeferredLighting() override;
  void DrawDeferredLightingFinal() override;
  // The lighting blocks are the render cameras' tone-mapping blocks, one per view.
  int32_t ViewportCount() override;
  void SelectViewport(int32_t index) override;
  void GetCurrentLighting(BH_LightingBlock* out) override;
  void SetCurrentLighting(const BH_LightingBlock& block) override;
  void GetLightingDefaults(BH_LightingBlock* out) override;
};

// The owner of the local player's full-screen effect list: one per machine, made when a
// game starts and destroyed with its running effects when it ends.
inline constexpr int32_t kBHLocalEffectsOwner = 0;
void BH_Fsfx_CreateLocalList();
void BH_Fsfx_DestroyLocalList();
// One line with the running effect's name and target weight, "fsfx: Name 1.0".
void BH_Fsfx_ReportLocal(uint32_t effect);

// The game's one instance.
BH_EngineWorldServices& BH_EngineWorldServices_Get();
