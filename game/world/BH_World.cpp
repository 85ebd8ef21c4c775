#include "game/world/BH_World.h"

// Filled in with the world's steps; until then a level frame simulates and draws nothing.
void BH_World_Update() {}
void BH_World_Render() {}
