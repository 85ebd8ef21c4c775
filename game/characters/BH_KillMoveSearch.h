#pragma once
// The local player's finishing-move search, run every frame by the player's client actor:
// the first living hostile character (in table order) within the reach, free to be
// finished, in the player's line of sight and in front of the player's look, with the
// side of it the player stands on. What the last frame found is kept on the client actor,
// and the perform message asks for exactly that target. The search keeps the code of the
// last character it examined (0 for the target), and switches the HUD back on unless it is
// forced off (a finishing move turns it off while it plays).

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class BH_ActorClient;
class BH_HumanClient;

// The outcome codes of the search and of the server's choice (one table for both).
enum BH_KillMoveCode : int32_t {
  kBHKillMovePassed = 0,
  kBHKillMoveFailedRadius = 1,
  kBHKillMoveFailedSight = 2,
  kBHKillMoveFailedHeading = 4,
  kBHKillMoveInvalidActor = 5,
  kBHKillMoveBlockedByAction = 6,
  kBHKillMoveInCover = 7,
  kBHKillMoveFarFromCoverEdge = 8,
  kBHKillMoveBlockedByAllegiance = 9,
  kBHKillMoveNoMoves = 12,
  kBHKillMoveCoverTooShort = 14,
};

// The categories a line-of-sight test may ask for: 0 lets the server choose; a player
// target is finished by its own category, and one from cover by the cover category.
inline constexpr int32_t kBHKillMoveCategoryAutomatic = 0;
inline constexpr int32_t kBHKillMoveCategoryPlayer = 1;
inline constexpr int32_t kBHKillMoveCategoryCover = 3;
// The side of the target the attacker stands on.
inline constexpr uint32_t kBHKillMoveFromFront = 1;
inline constexpr uint32_t kBHKillMoveFromBehind = 2;

inline constexpr const char* kBHHudRenderVar = "BH.HUD.Render";
inline constexpr const char* kBHHudForceNoRenderVar = "BH.HUD.ForceNoRender";
inline constexpr const char* kBHKillMoveIgnoreAllegianceVar = "BH.Debug.KillMove.IgnoreAllegiance";

struct BH_KillMoveTarget {
  uint32_t m_uGuid = 999;
  uint32_t m_uSide = 0;  // 1 in front, 2 behind, 3 left, 4 right
  int32_t m_iCode = kBHKillMovePassed;
  int32_t m_iCategory = kBHKillMoveCategoryAutomatic;  // what the line test asked for
};

// The search as the player's frame runs it (the player's client actor keeps the answer).
// A player that is not this machine's, is in a finishing move, on a ladder or falling
// finds nothing with code 6; one without a look finds nothing with code 5.
BH_KillMoveTarget BH_KillMoves_FindTarget(BH_ActorClient& player);

// The side of the target an attacker stands on, by the target's axes (its orientation's
// first and third columns): 1 in front, 2 behind, 3 on its left, 4 on its right.
uint32_t BH_KillMoves_Side(const Kovan_Vector3& attacker, const Kovan_Vector3& target,
                           const Kovan_Matrix33& axes);

// Whether the target can be reached in a straight line: `offset` (the player's place in
// the target's axes) no longer than 3, then two rays a little above the feet, the middle
// one and one 0.3 to its side, through the level and the entities. A ray meeting nothing
// or the target counts; one meeting a ragdoll counts when the rest of the way to the
// target is clear. The line holds when both rays count or the middle one meets nothing
// in the way; else code 2. Code 1 for an offset that is too long, 5 for a target without
// a client actor.
bool BH_KillMoves_LineOfSight(const BH_ActorClient& player, uint32_t target, const Kovan_Vector3& offset,
                              int32_t* code);

// Whether another human is a living foe of the player (allegiance ignored when the debug
// switch says so).
bool BH_KillMoves_IsLivingFoe(const BH_ActorClient& player, const BH_HumanClient& other);

// A human's own line test: a player target is finished by the player category when its
// helmet is within 3 of the attacker along the ground (from behind; code 1 otherwise,
// code 7 for an attacker in cover); an attacker in cover finishes by the cover category,
// standing within 0.5 of an end of a cover segment at least 1.5 long (code 8 away from
// the ends or without a segment, 14 for a shorter one, 4 when the target is before or
// behind it, 1 beyond 3); otherwise the actor's line of sight decides.
bool BH_KillMoves_HumanLineOfSight(const BH_HumanClient& attacker, uint32_t target,
                                   const Kovan_Vector3& offset, uint32_t* direction, int32_t* category,
                                   int32_t* code);
