#include "game/world/BH_EngineWorldServices.h"

#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/fx/Kovan_Skybox.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/gui/movie/Kovan_Movie.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_Render_ScreenQuad.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/types/Kovan_TeleportFade.h"
#include "game/world/BH_Vibration.h"
#include "zell/system/Zell_System.h"

namespace {

constexpr int32_t kScenePass = 2;
constexpr int32_t kOverlayPass = 5;

}  // namespace

void BH_EngineWorldServices::UpdateCutscenes() { Kovan_CutsceneManager_Get().Update(); }

bool BH_EngineWorldServices::IsCutscenePlaying() { return Kovan_CutsceneManager_Get().PlayingCount() > 0; }

void BH_EngineWorldServices::UpdateVibration() { BH_Vibration_Update(); }

void BH_EngineWorldServices::UpdateAISystem() { Zell_System_Update(); }

void BH_EngineWorldServices::UpdateMovieElements() { Kovan_Movie_Update(); }

void BH_EngineWorldServices::DrawMovieOverlays() { Kovan_Movie_DrawOverlays(); }

void BH_EngineWorldServices::UpdateTeleport() { Kovan_TeleportFade_Update(Kovan_Time_GetClock().frameTime); }

// One quad over the whole back buffer in the fade's colour.
void BH_EngineWorldServices::DrawTeleportFade() {
  if (!Kovan_TeleportFade_IsDrawn()) return;
  Kovan_Render_ResetViewport();
  Kovan_Render_ScreenQuad& quad = Kovan_Render_GetSharedScreenQuad();
  quad.corners[0].colour = Kovan_TeleportFade_GetOverlayColour();
  quad.SetRect(0.0f, 0.0f, static_cast<float>(Kovan_PC_GetBackBufferWidth()),
               static_cast<float>(Kovan_PC_GetBackBufferHeight()));
  quad.Draw(true);
  quad.corners[0].colour = 0xFFFFFFFFu;
  Kovan_PC_FlushBatches();
}

void BH_EngineWorldServices::DrawDecals() {
  Kovan_StaticDecals_Render();
  Kovan_SpecialFX_RenderDecals();
}

// No foliage or carpet yet: the sky and its effects come after where they draw.
void BH_EngineWorldServices::DrawFoliageAndCarpet() {
  Kovan_Sky_Render();
  Kovan_SpecialFX_RenderSkyboxEffects();
}

void BH_EngineWorldServices::DrawGlassShards() { Kovan_Shard_RenderAll(); }

void BH_EngineWorldServices::DrawEffectsPass(int32_t pass) {
  if (pass == kScenePass) Kovan_CutsceneManager_Get().DrawPlaying();
  if (pass == kOverlayPass) {
    Kovan_CutsceneManager_Get().DrawOverlay();
    Kovan_SpecialFX_Render2DEffects();
  }
}

BH_EngineWorldServices& BH_EngineWorldServices_Get() {
  static BH_EngineWorldServices services;
  return services;
}
