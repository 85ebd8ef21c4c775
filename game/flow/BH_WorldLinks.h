#pragma once
// The game's answers to the engine's world questions: a character's physics bodies take
// the shape its actor body holds, and the AI's floods that must stay inside an entity of
// the level ask the level's volumes (box triggers, shape triggers and shape volumes)
// whether a point lies inside. Installed with the game's engine hooks.

#include <cstdint>

class Kovan_BoxVolume;

// The shape held by the body of the actor with the guid; null for any other guid, so
// that the engine looks the shape up itself. The collision key is not asked.
const Kovan_BoxVolume* BH_Physics_CharacterCollisionShape(int32_t collisionKey, uint32_t shapeId, uint32_t guid);

void BH_WorldLinks_Install();
void BH_WorldLinks_Remove();
