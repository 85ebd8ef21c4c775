#pragma once
// The services the world's frame, the area change and the level lighting call that the
// game does not have yet: cutscenes, the teleport transition, movie elements, waypoints,
// the AI system, motion controllers, the environment, weather, foliage, collision
// effects, glass, decals, the multiplayer rules, vibration, the control
// scheme, the graphic-novel pass, the effect passes without a module, deferred lighting,
// the stencil hook, gamma, name tags, the debug text lists, the local player's
// full-screen effects and the viewports' lighting blocks. Each arrives with its own
// module, which overrides the operation in an installed object; the defaults do
// nothing and answer as a single-player scene with nothing of that kind in it.

#include <cstdint>

// The 17-word lighting parameter block of one viewport; word 11's low byte is a bool.
inline constexpr int32_t kBHLightingWords = 17;
inline constexpr int32_t kBHLightingBoolWord = 11;
struct BH_LightingBlock {
  uint32_t m_auWords[kBHLightingWords] = {};
};

class BH_WorldServices {
 public:
  virtual ~BH_WorldServices() = default;

  // The update's steps.
  virtual void UpdateCutscenes() {}
  virtual void UpdateTeleport() {}
  virtual void UpdateMovieElements() {}
  virtual void UpdateWaypoints() {}
  virtual void UpdateAISystem() {}
  virtual void UpdateMotionControllers() {}
  virtual void UpdateEnvironmentViewports() {}
  virtual void UpdateCollisionEffects() {}
  virtual void UpdateWeather() {}
  virtual void UpdateFoliage(float gameSeconds) { (void)gameSeconds; }
  virtual void UpdateExplosionFoliage() {}
  virtual void UpdateMultiplayer() {}
  virtual void UpdateVibration() {}
  virtual void AgeSpeechCooldown(float gameSeconds) { (void)gameSeconds; }
  virtual bool IsCutscenePlaying() { return false; }
  // The local player's controls ask these: skipping the playing cutscene, the pause menu,
  // the player HUD's information display, and whether an open menu page keeps play input
  // from the character.
  virtual void SkipCutscene() {}
  virtual void OpenPauseMenu() {}
  virtual void ShowPlayerInformation() {}
  virtual bool IsPlayBlockedByMenu() { return false; }
  // "BH.Controls.ControlScheme".
  virtual int32_t ControlScheme() { return 0; }
  virtual void RebuildCharacterControls(uint32_t characterId) { (void)characterId; }

  // The render's steps.
  virtual void DrawMovieOverlays() {}
  // The gamma of the settings, and putting one into the device's gamma ramp.
  virtual float GammaSetting() { return 1.0f; }
  virtual void ApplyGamma(float gamma) { (void)gamma; }
  virtual void BeginGraphicNovel() {}
  virtual void EndGraphicNovel() {}
  virtual void DrawDecals() {}
  // The effect passes no effects module draws yet: 0, 2 and 5 (with the cutscene overlays).
  virtual void DrawEffectsPass(int32_t pass) { (void)pass; }
  virtual void CallStencilHook(int32_t first, int32_t second) {
    (void)first;
    (void)second;
  }
  virtual void DrawFoliageAndCarpet() {}
  virtual void DrawDeferredLighting() {}
  virtual void DrawDeferredLightingFinal() {}
  virtual void DrawNameTags() {}
  virtual void DrawTeleportFade() {}
  virtual void DrawDebugTextLists() {}
  virtual void DrawAIDebug() {}

  // The local player's full-screen effect list; without one nothing happens.
  virtual void StartFullScreenEffect(uint32_t effect, float strength, float fade) {
    (void)effect;
    (void)strength;
    (void)fade;
  }
  // Starts the effect again with the values of its own definition.
  virtual void RestartFullScreenEffect(uint32_t effect) { (void)effect; }

  // The viewports' lighting blocks.
  virtual int32_t ViewportCount() { return 1; }
  // Makes the viewport current (index, view mask bit, changed flag).
  virtual void SelectViewport(int32_t index) { (void)index; }
  virtual void GetCurrentLighting(BH_LightingBlock* out) { *out = {}; }
  virtual void SetCurrentLighting(const BH_LightingBlock& block) { (void)block; }
  virtual void GetLightingDefaults(BH_LightingBlock* out) { *out = {}; }
};

// The installed services, or the defaults; null installs the defaults.
void BH_WorldServices_Install(BH_WorldServices* services);
BH_WorldServices& BH_WorldServices_Get();
