#pragma once
// The path movers' client objects reach the sound events through this link: their
// start and stop sounds play at the moving object, and a looping one is kept to follow
// it and to be stopped. Installed at start and removed at shutdown.

#include "engine/world_types/Kovan_PathMover.h"

void Kovan_PathMoverLinks_Install();
void Kovan_PathMoverLinks_Remove();
// The link installed at start.
const Kovan_PathMoverSoundLink& Kovan_PathMoverLinks_SoundLink();
