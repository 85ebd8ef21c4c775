#pragma once
// The placed particle emitters' (engine type 33) reach of the particle system: spawning,
// templates, the state and transform of live effects. Installed with the effect links.

#include "engine/world/types/Kovan_EffectEmitterEntity.h"

// The link the program installs.
const Kovan_EffectEmitterLink& Kovan_EmitterLinks_Link();
