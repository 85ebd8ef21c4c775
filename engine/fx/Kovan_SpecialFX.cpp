/*
 * Runs the effects' start, level reset, shutdown, frame update and render passes as lists of named
 * steps in a fixed order. Each step is first told to the observer, then calls a function of this
 * library, a hook installed by a module above, or both. The hooks, the observer and the letterbox
 * query sit in one static Manager and may each be null. The render passes also report their begin
 * and end through PassEvents.
 */
#include "engine/fx/Kovan_SpecialFX.h"

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/audio/dialogue/Kovan_DialogueManager.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/fx/Kovan_Beam.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/fx/Kovan_Corona.h"
#include "engine/fx/Kovan_CoronaRender.h"
#include "engine/fx/Kovan_Decal.h"
#include "engine/fx/Kovan_DecalRender.h"
#include "engine/fx/Kovan_EnvFade.h"
#include "engine/fx/Kovan_LightShaft.h"
#include "engine/fx/Kovan_Noise.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "engine/fx/Kovan_PFX_Time.h"
#include "engine/fx/Kovan_PFX_UpdateJob.h"
#include "engine/fx/Kovan_ScreenFade.h"
#include "engine/fx/Kovan_Shard.h"
#include "engine/fx/Kovan_Sky.h"
#include "engine/fx/Kovan_Skybox.h"
#include "engine/fx/Kovan_Weather.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_PC_RenderStates.h"
#include "engine/render/Kovan_Render.h"
#include "engine/render/Kovan_RenderDebugDraw.h"

namespace {

using Step = Kovan_SpecialFX_Step;

// Particle groups are numbered apart from the render types: the skybox effects are group 2, but
// their label is at index 3 in Kovan_SpecialFX_PassLabel.
constexpr int32_t kMainGroup = 0;
constexpr int32_t kHudGroup = 1;
constexpr int32_t kSkyboxGroup = 2;
constexpr int32_t kProjectGroup = 3;
// Negative, so that an observer can tell a step without an argument from one for group 0.
constexpr int32_t kNoArgument = -1;

struct Manager {
  Kovan_SpecialFX_Hook m_apfnHooks[static_cast<int>(Step::Count)] = {};
  Kovan_SpecialFX_Observer m_pfnObserver = nullptr;
  Kovan_SpecialFX_LetterboxQuery m_pfnLetterbox = nullptr;
};

// Built on the first call, so hooks can be installed before Kovan_SpecialFX_Init runs.
Manager& TheManager() {
  static Manager manager;
  return manager;
}

void Tell(Step step, int32_t argument) {
  if (TheManager().m_pfnObserver != nullptr) TheManager().m_pfnObserver(step, argument);
}

// A step of this library's own.
void Run(Step step, void (*function)()) {
  Tell(step, kNoArgument);
  function();
}

// A step without a hook does nothing here, though its caller has already told the observer about
// it.
void RunHook(Step step) {
  const Kovan_SpecialFX_Hook hook = TheManager().m_apfnHooks[static_cast<int>(step)];
  if (hook != nullptr) hook();
}

// A step whose module lives above and installs its hook.
void Run(Step step) {
  Tell(step, kNoArgument);
  RunHook(step);
}

// A step of this library's own that a module above extends with its hook.
void RunThenHook(Step step, void (*function)()) {
  Run(step, function);
  RunHook(step);
}

void DrawGroup(int32_t group) {
  Tell(Step::DrawParticleGroup, group);
  Kovan_PFX_RenderPass(group);
}

void DrawDeferred() {
  Tell(Step::DrawDeferredParticles, kNoArgument);
  Kovan_PFX_RenderDeferredPass();
}

// The begin-event and end-event calls around each pass carry its render type and
// otherwise do nothing.
class PassEvents {
 public:
  // Keep the object in a named local at the top of the pass: its destructor tells EndPass after
  // every step of the pass, while an unnamed temporary would end at once.
  explicit PassEvents(Kovan_SpecialFX_RenderType type) : m_eType(type) { Tell(Step::BeginPass, m_eType); }
  ~PassEvents() { Tell(Step::EndPass, m_eType); }
  PassEvents(const PassEvents&) = delete;
  PassEvents& operator=(const PassEvents&) = delete;

 private:
  Kovan_SpecialFX_RenderType m_eType;
};

// The renderer builds its unit sphere on first use; building it here keeps that work out
// of the first frame that draws a debug sphere.
void BuildDebugSphere() { (void)Kovan_Render_GetUnitSphereVertices(); }

// Whatever drew last with a stencil test leaves it on; what follows draws everywhere.
void StencilOff() {
  Kovan_PC_RenderStates& states = Kovan_PC_GetRenderStates();
  // Touches the state only when the test is on, so a frame without stencil use makes no change.
  if (states.m_bStencilTest) states.SetStencilTest(false);
}

void ScreenFadeOff() { Run(Step::ScreenFadeOff, Kovan_ScreenFade_Stop); }

// The texture-coordinate animations' own playbacks run on the effects' game time, so a
// paused game stops scrolling materials with the particles.
void AdvanceUvAnimations() { Kovan_Animation_GetUvAnimations().AdvanceAll(Kovan_PFX_GetFrameTimes().m_fDelta); }

// The spoken line's subtitle across the top of the screen when the game draws none of
// its own. Drawn as text, never as a format.
void DrawSubtitleText(const char16_t* text) {
  // The clip runs from 0.06 to 0.94 across and from 0 to 0.125 down, which is the middle 88
  // percent of the top eighth.
  static constexpr Kovan_FontRect kClip = {0.06f, 0.0f, 0.94f, 0.125f};
  Kovan_Font_Select(0);
  Kovan_Font_TextDraw request;
  request.text = text;
  request.clip = &kClip;
  request.spacing = 0.75f;
  request.size = 0.9f;
  request.flags = 197;
  Kovan_Font_DrawText(request);
}

void DrawDialogueSubtitle() { Kovan_Dialogue_DrawSubtitle(DrawSubtitleText); }

}  // namespace

void Kovan_SpecialFX_SetHook(Kovan_SpecialFX_Step step, Kovan_SpecialFX_Hook hook) {
  // One hook a step, a later one replacing the earlier, and null removes it. A hook is called only
  // for steps that go through the one-argument Run or RunThenHook; on another step, such as
  // DrawBeams, it is stored but never called.
  if (step < Step::Count) TheManager().m_apfnHooks[static_cast<int>(step)] = hook;
}

void Kovan_SpecialFX_SetLetterboxQuery(Kovan_SpecialFX_LetterboxQuery query) {
  TheManager().m_pfnLetterbox = query;
}

void Kovan_SpecialFX_SetObserver(Kovan_SpecialFX_Observer observer) { TheManager().m_pfnObserver = observer; }

const char16_t* Kovan_SpecialFX_PassLabel(int32_t type) {
  static constexpr const char16_t* kLabels[] = {
      u"SpecialFX (RT_MAIN)",           u"SpecialFX (RT_HUD_EFFECTS)",     u"SpecialFX (RT_DECALS)",
      u"SpecialFX (RT_SKYBOX_EFFECTS)", u"SpecialFX (RT_PROJECT_EFFECTS)", u"SpecialFX (RT_2D_EFFECTS)"};
  // Tested before indexing, since the labels are laid out in the order of the render types.
  if (type < RT_MAIN || type > RT_2D_EFFECTS) return u"SpecialFX (Unknown)";
  return kLabels[type];
}

void Kovan_SpecialFX_Init() {
  Run(Step::DebugSphere, BuildDebugSphere);
  Run(Step::CreateShardPools, Kovan_Shard_Init);
  Run(Step::InitDecals, Kovan_Decal_Init);
  Run(Step::InitCoronas, Kovan_Coronas_Init);
  // Grouping both calls makes them one step for the observer. The lambda captures nothing, which
  // lets it convert to the plain function pointer that Run takes.
  Run(Step::SkyDefaults, [] {
    Kovan_Sky_Init();
    Kovan_Skybox_Init();
  });
  Run(Step::WeatherAndGlare, Kovan_Weather_Init);
  Run(Step::InitParticles, Kovan_PFX_Init);
  Run(Step::InitNoise, Kovan_Noise_InitGradient);
  Run(Step::InitBeams, Kovan_Beam_Init);
  ScreenFadeOff();
  // Comes after InitParticles; Kovan_SpecialFX_Shutdown takes the two down in the opposite order,
  // the job first.
  Run(Step::CreateParticleJob, [] { Kovan_PFX_CreateUpdateJob(); });
  Run(Step::InitFoliageAffectors, Kovan_Botanical_InitAffectors);
  Run(Step::ClearEnvFades, Kovan_EnvFade_Clear);
}

void Kovan_SpecialFX_Reset() {
  Run(Step::ResetWorldEnvironment);
  Run(Step::ClearFoliageAffectors, Kovan_Botanical_ClearAffectors);
  // Pending particle updates are dropped before the beams, coronas, decals and shards are emptied,
  // and the particles themselves are reset after those.
  Run(Step::DiscardParticleUpdates, Kovan_PFX_DiscardUpdates);
  ScreenFadeOff();
  Run(Step::ClearBeams, Kovan_Beam_Clear);
  Run(Step::ReleaseWeatherCurves, Kovan_Weather_ReleaseFogCurves);
  // Kovan_Sky_Reset marks the sky dirty, which alone would reset the slots at the next sky pass;
  // resetting them here makes the old slots disappear at once.
  Run(Step::ClearSky, [] {
    Kovan_Sky_Reset();
    Kovan_Skybox_ResetTextureSlots();
  });
  Run(Step::ClearCoronas, Kovan_Coronas_Clear);
  Run(Step::ClearDynamicDecals, Kovan_Decal_ClearDynamic);
  Run(Step::FreeShardSets, Kovan_Shard_Reset);
  Run(Step::ResetParticles, Kovan_PFX_Reset);
  Run(Step::ClearEnvFades, Kovan_EnvFade_Clear);
}

void Kovan_SpecialFX_Shutdown() {
  Run(Step::ResetWorldEnvironment);
  Run(Step::FreeDecalSets, Kovan_Decal_FreeTables);
  Run(Step::DestroyFoliageAffectors, Kovan_Botanical_DestroyAffectors);
  // The job goes well before ShutdownParticles, so it is gone by the time the particles are shut
  // down.
  Run(Step::DestroyParticleJob, Kovan_PFX_DestroyUpdateJob);
  ScreenFadeOff();
  Run(Step::ClearBeams, Kovan_Beam_Shutdown);
  Run(Step::FreeGlareAndCurves, Kovan_Weather_Shutdown);
  // The sky goes first, which uninstalls its chunk loaders before the box gives up its device
  // objects.
  Run(Step::ReleaseSky, [] {
    Kovan_Sky_Shutdown();
    Kovan_Skybox_Shutdown();
  });
  Run(Step::FreeCoronas, Kovan_Coronas_Shutdown);
  Run(Step::FreeDecals, Kovan_Decal_Shutdown);
  Run(Step::FreeShardPools, Kovan_Shard_Shutdown);
  Run(Step::ShutdownParticles, Kovan_PFX_Shutdown);
  Run(Step::FreeEnvFades, Kovan_EnvFade_Clear);
}

void Kovan_SpecialFX_Update() {
  Run(Step::StepShards, Kovan_Shard_UpdateAll);
  Run(Step::AdvanceBeams, Kovan_Beam_AdvanceAll);
  Run(Step::UpdateParticles, Kovan_PFX_Update);
  // This step, the foliage wind and the texture animations all take their delta from the effects'
  // frame times, and all come after Kovan_PFX_Update.
  Run(Step::AdvanceScreenFade, [] { Kovan_ScreenFade_Update(Kovan_PFX_GetFrameTimes().m_fDelta); });
  Run(Step::UpdateFullScreenEffects);
  Run(Step::UpdateFoliageWind, [] { Kovan_Botanical_UpdateWind(Kovan_PFX_GetFrameTimes().m_fDelta); });
  Run(Step::AdvanceGlobalAnimation, AdvanceUvAnimations);
  Run(Step::UpdateEnvFades, Kovan_EnvFade_Update);
}

void Kovan_SpecialFX_RenderMain() {
  const PassEvents events(RT_MAIN);
  // Particle updates are flushed before anything in this pass is drawn.
  Run(Step::FlushParticleUpdates, Kovan_PFX_FlushUpdates);
  Run(Step::StepWorldEnvironment);
  // The library's shards are drawn first, then whatever the hook adds.
  RunThenHook(Step::DrawShards, Kovan_Shard_RenderAll);
  Run(Step::DrawCoronas, Kovan_Coronas_Render);
  Run(Step::DrawBeams, Kovan_Beam_RenderAll);
  Run(Step::DrawLightShafts, Kovan_LightShaft_RenderAll);
  DrawGroup(kMainGroup);
  DrawDeferred();
  Run(Step::DrawWeatherRing);
  Run(Step::LuminanceAdaptation);
  Run(Step::ClearSceneCaptureSelect, Kovan_Render_ClearSceneCaptureSelect);
  Run(Step::DrawFullScreenEffects);
  // Flushing before StencilOff sends out batched draws before the stencil test changes, and the
  // sun glare is then drawn without it.
  Run(Step::FlushBatches, Kovan_PC_FlushBatches);
  Run(Step::StencilOff, StencilOff);
  Run(Step::DrawSunGlare, Kovan_Weather_Render);
}

void Kovan_SpecialFX_RenderHUDEffects() {
  const PassEvents events(RT_HUD_EFFECTS);
  DrawGroup(kHudGroup);
  DrawDeferred();
}

void Kovan_SpecialFX_RenderDecals() {
  const PassEvents events(RT_DECALS);
  // With the switch off the observer still sees the pass begin and end, just with no step between.
  if (Kovan_Render_IsSwitchOn(kKovanSwitchDecals)) Run(Step::DrawDynamicDecals, Kovan_DynamicDecals_Render);
}

void Kovan_SpecialFX_RenderSkyboxEffects() {
  const PassEvents events(RT_SKYBOX_EFFECTS);
  DrawGroup(kSkyboxGroup);
  DrawDeferred();
}

void Kovan_SpecialFX_RenderProjectEffects() {
  const PassEvents events(RT_PROJECT_EFFECTS);
  // Unlike the main, HUD and skybox passes, this one draws no deferred particles.
  DrawGroup(kProjectGroup);
}

void Kovan_SpecialFX_Render2DEffects() {
  const PassEvents events(RT_2D_EFFECTS);
  // The fade is drawn first, so the letterbox, cutscenes and subtitle appear over it.
  Run(Step::DrawScreenFade, Kovan_ScreenFade_Render);
  const Kovan_SpecialFX_LetterboxQuery letterbox = TheManager().m_pfnLetterbox;
  // The query is asked only while the HUD switch is on; with none installed there is no letterbox.
  if (Kovan_Render_IsSwitchOn(kKovanSwitchHUD) && letterbox != nullptr && letterbox())
    Run(Step::DrawLetterbox);
  Run(Step::DrawCutscenes2D);
  Run(Step::DrawSubtitle, DrawDialogueSubtitle);
}

// Flushes outside any pass, and unlike the step in Kovan_SpecialFX_RenderMain tells the observer
// nothing.
void Kovan_SpecialFX_FlushParticleUpdates() { Kovan_PFX_FlushUpdates(); }
