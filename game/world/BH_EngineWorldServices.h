#pragma once
// The world services the engine has built, for the running game: the cutscene manager's
// frame and overlays, the level's decals and the 2D effects, the movie elements' frame and overlays, pad vibration
// and the deferred lighting frame. Everything else keeps
// the defaults of BH_WorldServices until its module arrives.

#include "game/world/BH_WorldServices.h"

class BH_EngineWorldServices : public BH_WorldServices {
 public:
  void UpdateCutscenes() override;
  bool IsCutscenePlaying() override;
  void UpdateMovieElements() override;
  void DrawMovieOverlays() override;
  // The scene pass (2) draws the playing cutscenes' actors; pass 5 carries their
  // overlays (letterbox, subtitles).
  void DrawDecals() override;
  void DrawEffectsPass(int32_t pass) override;
  void UpdateVibration() override;
  // The deferred lighting frame; the shadow counts of the first frame with casters are
  // printed once.
  void DrawDeferredLighting() override;
  void DrawDeferredLightingFinal() override;
};

// The game's one instance.
BH_EngineWorldServices& BH_EngineWorldServices_Get();
