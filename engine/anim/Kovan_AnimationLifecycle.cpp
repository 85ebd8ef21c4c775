/*
 * Thin entry points over the global registry, the texture-coordinate animations and the loader
 * table; a reset clears contents only, so the loaders stay installed for the next level.
 */
#include "engine/anim/Kovan_AnimationLifecycle.h"

#include "engine/anim/Kovan_AnimationChunkLoaders.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_UvAnimations.h"

void Kovan_ModelInstance_Init() { Kovan_AnimationChunkLoaders_Install(); }

void Kovan_ModelInstance_Shutdown() {
  Kovan_Animation_GetRegistry().Clear();
  Kovan_AnimationChunkLoaders_Remove();
}

void Kovan_AnimationPlayers_Shutdown() { Kovan_Animation_GetUvAnimations().Clear(); }

void Kovan_ModelInstance_Reset() { Kovan_Animation_GetRegistry().Clear(); }

void Kovan_AnimationPlayers_Reset() { Kovan_Animation_GetUvAnimations().Clear(); }
