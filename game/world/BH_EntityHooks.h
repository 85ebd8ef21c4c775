#pragma once
// The game's answers to the entity module: a network record (message 122) for a client
// object this machine lacks makes the object, so that what a level's server entities
// show is drawn here too. Only the engine's rigid bodies (engine type 7) have a client
// object so far; every other question keeps the entity module's default answer.

void BH_EntityHooks_Install();
void BH_EntityHooks_Remove();
