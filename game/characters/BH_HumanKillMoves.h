#pragma once
// The server's side of a finishing move. The attacker's machine asks its own server actor
// (0x80B0: target, the side of the target it stands on, a category, and where it sees
// the target); the server checks the target is alive, not already in a finishing move
// and within reach of its own attacker, puts the target where the attacker's machine saw
// it, and chooses a move among the kill-move definitions (the property sets of category
// 0x4bb30f80, each derived from one of six category sets): those of the category for
// that side, with camera paths, for the target's weapon class. The least used are tried
// first, the higher "Priority" first among equals, equal ones in the order of a rotation
// from a random candidate. The first that can start is sent to both characters' client
// twins (0x80AF, the victim's forced), counted as used; when none can, the attacker's
// machine is told (0x80B1). The definitions' use counts live until the last server actor
// goes.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"

class BH_Actor;
class BH_ActorClient;
struct Kovan_Message;

inline constexpr uint16_t kBHMsgKillMoveStart = 0x80AF;
inline constexpr uint16_t kBHMsgKillMoveRefused = 0x80B1;
// Asks the local player's character to finish off the target its search found.
inline constexpr uint16_t kBHMsgKillMovePerform = 0x80B3;
inline constexpr uint32_t kBHKillMoveRequestBytes = 40;
inline constexpr uint32_t kBHKillMoveDefinitions = 0x4bb30f80;
inline constexpr int32_t kBHKillMoveCategoryCount = 6;
inline constexpr int32_t kBHKillMoveMostCandidates = 10;
// The reach of a finishing move: a target this far away or further is out of it.
inline constexpr float kBHKillMoveRadius = 5.0f;

// The server's outcome codes (the same table as the client's search).
enum BH_KillMoveCode : int32_t {
  kBHKillMovePassed = 0,
  kBHKillMoveFailedRadius = 1,
  kBHKillMoveInvalidActor = 5,
  kBHKillMoveBlockedByAction = 6,
  kBHKillMoveBlockedByAllegiance = 9,
  kBHKillMoveNoMoves = 12,
};

struct BH_KillMoveRequest {
  uint32_t m_uTarget = 0;
  uint32_t m_uMoveType = 0;  // 1 in front, 2 behind, 3 left, 4 right (0 any)
  uint32_t m_uCategory = 0;  // 0 automatic
  Kovan_Vector3 m_xPosition;
  Kovan_Quaternion m_xOrientation;
};
// Only an exact 40-byte request with a finite place and a turn of some length is read.
bool BH_KillMoveRequest_Read(const uint8_t* payload, uint32_t size, BH_KillMoveRequest* out);
void BH_KillMoveRequest_Write(const BH_KillMoveRequest& request, uint8_t (&payload)[kBHKillMoveRequestBytes]);

// The name hash of each move type's text, by type.
uint32_t BH_KillMoves_MoveTypeHash(uint32_t moveType);
// The category of a definition: the index of the first of the six category sets met up
// its parent chain (itself included); 0 when it meets none.
int32_t BH_KillMoves_CategoryOf(uint32_t definition);
// The definitions derived from a category's set of the side's type, with camera paths,
// for a weapon class ("None" fits every class); at most ten, in the database's order.
std::vector<uint32_t> BH_KillMoves_Candidates(int32_t category, uint32_t moveType, uint32_t weaponClass);

// A candidate's record of use.
struct BH_KillMoveUsage {
  uint32_t m_uDefinition = 0;
  int32_t m_iTimesUsed = 0;
  int32_t m_iPriority = 0;
};
// The order the candidates are tried in, from the rotation starting at `first`.
std::vector<BH_KillMoveUsage> BH_KillMoves_Order(const std::vector<uint32_t>& candidates, int32_t first);
int32_t BH_KillMoves_TimesUsed(uint32_t definition);
void BH_KillMoves_NoteUsed(uint32_t definition);
// Forgets every count (when the last server actor goes).
void BH_KillMoves_ResetUsage();

// The attacker's server actor takes a request (its sender already checked); returns the
// outcome code.
int32_t BH_KillMoves_Start(BH_Actor& attacker, const BH_KillMoveRequest& request);
// The side of the target an attacker stands on, by the target's axes (its orientation's
// first and third columns): 1 in front, 2 behind, 3 on its left, 4 on its right.
uint32_t BH_KillMoves_Side(const Kovan_Vector3& attacker, const Kovan_Vector3& target, const Kovan_Matrix33& axes);

// The local player's search: the first living hostile human (in table order) less than the
// reach away, not in a finishing move itself, and the side the player stands on; guid 999
// for none. Its code is the last one a human examined earned (0 when it is the target; 5
// for the player or a dead human, 6 for one in a finishing move, 9 for one not hostile);
// a human at the reach or further is passed over without a code. The client's
// line-of-sight and heading tests are not made here.
struct BH_KillMoveTarget {
  uint32_t m_uGuid = 999;
  uint32_t m_uSide = 0;
  int32_t m_iCode = kBHKillMovePassed;
};
BH_KillMoveTarget BH_KillMoves_FindTarget(const BH_ActorClient& player);
// The player's request (0x80B3) as its server actor is asked (0x80B0); false with no target.
bool BH_KillMoves_Request(const BH_ActorClient& player);
// The server's refusal (0x80B1, from the host, 4 bytes: the target): asked again once in
// the fallback category while the target lives.
void BH_KillMoves_TakeRefusal(const BH_ActorClient& player, const Kovan_Message& message);

// A client twin takes the start from the host and runs its side's move.
void BH_KillMoves_TakeStart(BH_ActorClient& twin, const Kovan_Message& message);
