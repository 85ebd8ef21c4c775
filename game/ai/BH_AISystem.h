#pragma once
// BH_AISystem: the game's AI system. Besides the shared services of the base it hears the
// sound events the game's objects play: every play from a game object with a noise kind
// becomes a record of the AI's sound registry. Its parameter blocks (the soldiers' node
// watch) join the AI's parameter factory while it runs, the gamescene walkers take their
// root motion from their client actors' models, and the game agents' behaviour pool
// lives as long as it does. The game installs it as the system the
// late init list makes.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "zell/system/Zell_System.h"

class BH_AISystem : public Zell_System {
 public:
  bool Initialise() override;
  void Shutdown() override;
};

// The sound system's play hook: a play from a game object (not 999) with a kind other
// than 0 is heard.
void BH_AISystem_OnSoundPlayed(uint32_t sourceGuid, const Kovan_Vector3* position, uint32_t kind, float radius);

// Makes BH_AISystem the system of the late init list; Remove puts the base back.
void BH_AISystem_Install();
void BH_AISystem_Remove();
