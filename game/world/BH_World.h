#pragma once
// The world's fixed per-frame order: one simulation step and one scene draw into the
// current frame, called by the game states while a level session runs. The network is
// read first, entities move before physics, the camera is placed after everything
// moved, and the HUD draws after the scene. Main thread only.

#include <cstdint>

// The steps, in their order; an observer hears each one that runs as it begins, and
// the end of each half.
enum class BH_WorldStep : int32_t {
  Network,
  Sequencers,  // cutscenes, teleport, movie elements, waypoints, AI system
  Entities,
  MotionControllers,
  Physics,  // environment, physics step, collision effects, weather, foliage
  ExplosionFoliage,
  LocalPlayer,
  SpecialEffects,
  Multiplayer,
  FrameEnd,  // vibration, console, end of the network frame
  Audio,
  Camera,
  Controls,
  Speech,
  UpdateEnd,
  MovieOverlays,
  Gamma,
  SceneTargets,
  Scene,
  SceneStencil,
  Lighting,  // foliage, glass, effects pass 3, main target, deferred lighting, second pass
  CharacterOverlay,
  GraphicNovelEnd,
  EffectsPasses,
  Hud,
  NameTags,
  Overlays,
  DebugText,
  Final,
  RenderEnd,
};
inline constexpr int32_t kBHWorldStepCount = static_cast<int32_t>(BH_WorldStep::RenderEnd) + 1;

using BH_WorldStepObserver = void (*)(BH_WorldStep step);
// Null removes it.
void BH_World_SetStepObserver(BH_WorldStepObserver observer);

// One simulation step.
void BH_World_Update();
// One scene draw into the current frame.
void BH_World_Render();
// The object part of the render, used by BH_World_Render only.
void BH_World_RenderScene();

// The session start: remembers "BH.Controls.ControlScheme" as it is now (the update
// rebuilds the character's controls when the value moves on) and forgets the last
// session's death view.
void BH_World_StartSession();
