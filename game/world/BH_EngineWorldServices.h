#pragma once
// The world services the engine has built, for the running game: the cutscene manager's
// frame and overlays, the level's decals, the sky, the glass shards and the 2D effects, the movie elements'
// frame and overlays, the teleport fade, pad vibration and the AI system's frame. Everything else keeps
// the defaults of BH_WorldServices until its module arrives.

#include "game/world/BH_WorldServices.h"

class BH_EngineWorldServices : public BH_WorldServices {
 public:
  void UpdateCutscenes() override;
  bool IsCutscenePlaying() override;
  void UpdateMovieElements() override;
  void DrawMovieOverlays() override;
  // The teleport transition's frame and its full-screen fade.
  void UpdateTeleport() override;
  void DrawTeleportFade() override;
  // The scene pass (2) draws the playing cutscenes' actors; pass 5 carries their
  // overlays (letterbox, subtitles).
  void DrawDecals() override;
  void DrawFoliageAndCarpet() override;
  void DrawGlassShards() override;
  void DrawEffectsPass(int32_t pass) override;
  void UpdateVibration() override;
  void UpdateAISystem() override;
};

// The game's one instance.
BH_EngineWorldServices& BH_EngineWorldServices_Get();
