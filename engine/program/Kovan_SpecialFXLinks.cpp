/*
 * Hooks the shard, letterbox and cutscene drawing into the special effects' steps, together with
 * the query that tells whether any cutscene uses the letterbox. Installation and removal share one
 * function, so both cover the same set of hooks and keep the installed flag in step.
 */
#include "engine/program/Kovan_SpecialFXLinks.h"

#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_Letterbox.h"
#include "engine/fx/Kovan_SpecialFX.h"
#include "engine/world_types/Kovan_ShardEffect.h"

namespace {

bool g_bEffectStepsInstalled = false;

bool CutsceneWantsLetterbox() { return Kovan_CutsceneManager_Get().AnyUsesLetterbox(); }

void DrawCutscenes2D() { Kovan_CutsceneManager_Get().DrawAllSubtitles(); }

void SetHooks(bool install) {
  using Step = Kovan_SpecialFX_Step;
  Kovan_SpecialFX_SetHook(Step::DrawShards, install ? Kovan_ShardObject_RenderAll : nullptr);
  Kovan_SpecialFX_SetHook(Step::DrawLetterbox, install ? Kovan_Letterbox_Draw : nullptr);
  Kovan_SpecialFX_SetHook(Step::DrawCutscenes2D, install ? DrawCutscenes2D : nullptr);
  Kovan_SpecialFX_SetLetterboxQuery(install ? CutsceneWantsLetterbox : nullptr);
  g_bEffectStepsInstalled = install;
}

}  // namespace

void Kovan_SpecialFXLinks_Install() { SetHooks(true); }

void Kovan_SpecialFXLinks_Remove() { SetHooks(false); }

bool Kovan_SpecialFXLinks_Installed() { return g_bEffectStepsInstalled; }
