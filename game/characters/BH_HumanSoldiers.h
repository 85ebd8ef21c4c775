#pragma once
// The soldiers the population makes are humans: spawners, spawn points and spawn
// controllers name a type (0x802C combat human, 0x8032 basic human, 0x8033 squad human)
// and a property set, and the human of that type is made with a new run-time guid, bound
// to its set, placed and readied as a loaded one (its alert posture, its AI stance graph
// reset, its agent started). A request naming an "Equipment Sets" set dresses it in one
// of that set's entries, drawn uniformly. The game hooks install the creator over the
// stand-ins.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

struct BH_SoldierDesc;
class BH_Human;

// The human of a population type under the guid; null for any other type or when it
// could not be made.
BH_Human* BH_Human_CreateOfType(uint16_t type, uint32_t guid);
// The population's creator: the soldier described, or 999 when none was made.
uint32_t BH_HumanSoldiers_Create(const BH_SoldierDesc& soldierDesc);
// A player's character: a squad human (the type the multiplayer respawn makes) under the
// guid, bound to its team's character set among the actors' sets, readied as a loaded one
// and placed; null when it could not be made.
BH_Human* BH_HumanSoldiers_SpawnPlayerHuman(uint32_t guid, uint32_t characterSet, const Kovan_Vector3& position,
                                            const Kovan_Matrix33& orientation);
