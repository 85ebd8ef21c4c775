#include "game/world/BH_EngineWorldServices.h"

#include <cstdio>

#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/deferred/Kovan_Deferred.h"
#include "engine/render/deferred/Kovan_DeferredBuffers.h"
#include "game/world/BH_Vibration.h"

namespace {

constexpr int32_t kScenePass = 2;
constexpr int32_t kOverlayPass = 5;

}  // namespace

void BH_EngineWorldServices::UpdateCutscenes() { Kovan_CutsceneManager_Get().Update(); }

bool BH_EngineWorldServices::IsCutscenePlaying() { return Kovan_CutsceneManager_Get().PlayingCount() > 0; }

void BH_EngineWorldServices::UpdateVibration() { BH_Vibration_Update(); }

void BH_EngineWorldServices::UpdateMovieElements() { Kovan_Movie_Update(); }

void BH_EngineWorldServices::DrawMovieOverlays() { Kovan_Movie_DrawOverlays(); }

void BH_EngineWorldServices::DrawDecals() {
  Kovan_StaticDecals_Render();
  Kovan_SpecialFX_RenderDecals();
}

void BH_EngineWorldServices::DrawEffectsPass(int32_t pass) {
  if (pass == kScenePass) Kovan_CutsceneManager_Get().DrawPlaying();
  if (pass == kOverlayPass) {
    Kovan_CutsceneManager_Get().DrawOverlay();
    Kovan_SpecialFX_Render2DEffects();
  }
}

void BH_EngineWorldServices::DrawDeferredLighting() {
  Kovan_Deferred_FrameStep();
  static bool s_bReported = false;
  const Kovan_DeferredFrameReport& frame = Kovan_Deferred_GetLastFrame();
  if (s_bReported || frame.m_iCasters == 0) return;
  s_bReported = true;
  std::printf("shadows: casters %d, maps %d\n", frame.m_iCasters, frame.m_iMaps);
}

void BH_EngineWorldServices::DrawDeferredLightingFinal() { Kovan_Deferred_ShowBuffers(); }

BH_EngineWorldServices& BH_EngineWorldServices_Get() {
  static BH_EngineWorldServices services;
  return services;
}
