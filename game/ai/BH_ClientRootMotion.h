#pragma once
// BH_ClientRootMotion: where the gamescene walkers' root motion comes from in the game.
// The server side keeps no animated models; the actor's client object on this machine
// does, and its skin's animation says how far its root moved this frame. The game's AI
// system installs it as the gamescene root-motion source while it runs.

#include "game/ai/BH_GamesceneActor.h"

// The source that asks the client actor of the owner's guid; both answers are false
// without such a client, without an animated model or without root motion.
const BH_GamesceneRootMotion& BH_ClientRootMotion_Get();
