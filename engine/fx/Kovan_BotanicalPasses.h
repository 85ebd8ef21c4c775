#pragma once
// The foliage passes' device state. Every pass starts from the same states (no blending or
// wireframe, alpha tested above 0, depth tested and written, stages 1 to 15 the default
// texture); a mesh or billboard batch's pass adds its list's culling and combine preset, its
// material's constants and albedo (stage 0) and, for billboards, the camera's axes; an
// imposter batch's pass the views facing the camera, their registers ("g_xImposterData"), the
// first view's material with the second's textures as its second layer, the two views'
// albedos on stages 0 and 1. After a frame in which any pass set them, the states go back to
// the fixed-function ones the rest of the renderer expects. Main thread only.

#include <cstdint>

#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalImposter.h"
#include "engine/fx/Kovan_BotanicalRoutines.h"
#include "engine/fx/Kovan_SFX_Routines.h"
#include "engine/render/Kovan_PC_Effect.h"

struct Kovan_RenderCamera;

// "Render.Botanical.Show", "Render.Botanical.ShowPixels" and
// "Render.Botanical.DualSidedLightingLerp" registered (at their defaults) and removed.
void Kovan_Botanical_RegisterRenderVars();
void Kovan_Botanical_UnregisterRenderVars();
bool Kovan_Botanical_IsShown();
float Kovan_Botanical_GetDualSidedLightingLerp();

// A render camera's axes as the passes take them: column `axis` (0 right, 1 up, 2 forwards)
// of its orientation, normalised (unchanged when of length 0).
Kovan_Vector3 Kovan_Botanical_CameraAxis(const Kovan_RenderCamera& camera, int32_t axis);

// Pass 0 of a foliage effect with the foliage's programs bound, both given back when it goes.
class Kovan_BotanicalPass {
 public:
  Kovan_BotanicalPass(const char* effect, Kovan_BotanicalProgram program);
  Kovan_BotanicalPass(const Kovan_BotanicalPass&) = delete;
  Kovan_BotanicalPass& operator=(const Kovan_BotanicalPass&) = delete;
  // Null without the effect.
  Kovan_PC_Effect* Effect() const { return m_xScope.Effect(); }
  // Begins the pass once its values are set; false when it cannot (nothing is drawn).
  bool Begin();

 private:
  Kovan_PC_EffectPassScope m_xScope;
  Kovan_SFX_Programs m_xPrograms;
};

// The states of a mesh or billboard batch of list `list`, before its pass is made.
void Kovan_Botanical_SetBatchStates(int32_t list, const Kovan_Botanical_BatchHeader& header);
// Its values, once the pass exists.
void Kovan_Botanical_SetBatchValues(Kovan_BotanicalPass& pass, int32_t list, const Kovan_Botanical_BatchHeader& header,
                                    const Kovan_RenderCamera& camera);

// The states and values of an imposter batch drawn through the chosen views.
void Kovan_Botanical_SetImposterStates(const Kovan_Botanical_ImposterBatch& batch,
                                       const Kovan_BotanicalImposterChoice& choice);
void Kovan_Botanical_SetImposterValues(Kovan_BotanicalPass& pass, const Kovan_Botanical_ImposterBatch& batch,
                                       const Kovan_BotanicalImposterChoice& choice,
                                       const Kovan_BotanicalImposterData& data, const Kovan_RenderCamera& camera);
// The effect of an imposter pass through `views` views (1 or 2) of a set that sways or not.
const char* Kovan_Botanical_ImposterEffect(int32_t views, bool sways);

// Forgets whether a pass set the states (at the start of the foliage's drawing).
void Kovan_Botanical_BeginStates();
// The fixed-function states back, when a pass set its own since Kovan_Botanical_BeginStates:
// combine preset 14, the fixed-function vertex format, no fog, no alpha test (reference 10),
// depth tested and written with function 0, no culling, streams 0 and 1 at frequency 1 and no
// sampler reading sRGB.
void Kovan_Botanical_RestoreStates();
