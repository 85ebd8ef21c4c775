#include "engine/fx/Kovan_SpecialFX.h"

#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"

namespace {

constexpr int32_t kMainGroup = 0;
constexpr int32_t kHudGroup = 1;
constexpr int32_t kSkyboxGroup = 2;
constexpr int32_t kProjectGroup = 3;

}  // namespace

void Kovan_SpecialFX_Init() {
  Kovan_PFX_Init();
  Kovan_Noise_InitGradient();
  Kovan_PFX_CreateUpdateJob();
}

void Kovan_SpecialFX_Reset() {
  Kovan_PFX_DiscardUpdates();
  Kovan_PFX_Reset();
}

void Kovan_SpecialFX_Shutdown() {
  Kovan_PFX_DestroyUpdateJob();
  Kovan_PFX_Shutdown();
}

void Kovan_SpecialFX_Update() { Kovan_PFX_Update(); }

void Kovan_SpecialFX_RenderMain() {
  Kovan_PFX_FlushUpdates();
  Kovan_PFX_RenderPass(kMainGroup);
  Kovan_PFX_RenderDeferredPass();
}

void Kovan_SpecialFX_RenderHUDEffects() {
  Kovan_PFX_RenderPass(kHudGroup);
  Kovan_PFX_RenderDeferredPass();
}

void Kovan_SpecialFX_RenderSkyboxEffects() {
  Kovan_PFX_RenderPass(kSkyboxGroup);
  Kovan_PFX_RenderDeferredPass();
}

void Kovan_SpecialFX_RenderProjectEffects() { Kovan_PFX_RenderPass(kProjectGroup); }

void Kovan_SpecialFX_FlushParticleUpdates() { Kovan_PFX_FlushUpdates(); }
