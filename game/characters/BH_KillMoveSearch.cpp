/*
 * Finds the human the local player may finish now, and from which side. FindTarget walks the
 * client humans in index order, drops those that CandidateCode refuses, puts the attacker's place
 * into the target's own axes, and then asks the player's line test and IsAccepted. The first human
 * to pass wins, even if a later one is nearer. The line test for a human attacker has three forms:
 * reach to a player's helmet, the cover rules, or rays between the two characters.
 */
#include "game/characters/BH_KillMoveSearch.h"

#include <cmath>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterClient.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanKillMoves.h"
#include "game/characters/moves/BH_MotionController.h"

namespace {

// A move that holds its character out of reach of a finishing move.
constexpr uint32_t kUnfinishableMove = 0x09b171ef;
// How far an attacker may stand from its target for the line test, squared.
constexpr float kSightReachSquared = 9.0f;
// The rays run this far above the two characters' feet (y grows downward), and the side
// ray this far beside the middle one.
constexpr float kRayHeight = 0.1f;
constexpr float kSideRayOffset = 0.3f;
// The heading test looks from this far behind the attacker along its look.
constexpr float kHeadingLookBack = 0.3f;
// About the cosine of 45 degrees, so the target must lie within roughly that angle of the look.
constexpr float kHeadingMinimum = 0.70712f;
// A target finished from cover must face the attacker's look this squarely, unless the
// attacker is behind it.
constexpr float kCoverFacingMinimum = 0.7f;

// Drops the height so that directions compare along the ground. A vertical vector has no ground
// direction left, which is why LookAlongGround tests the length afterwards.
Kovan_Vector3 Flat(Kovan_Vector3 v) {
  v.y = 0.0f;
  v.Normalise();
  return v;
}

// Outside a match the humans' allegiances decide, as on the server.
bool IsHostile(const BH_ActorClient& player, const BH_HumanClient& other) {
  if (Kovan_Console_GetVarBoolA(kBHKillMoveIgnoreAllegianceVar)) return true;
  const auto* human = dynamic_cast<const BH_HumanClient*>(&player);
  if (BH_ActorRules_Get().IsMultiplayer() || human == nullptr)
    return BH_ActorClient_IsHostileClient(&player, &other);
  const uint32_t ours = human->GetAllegiance(), theirs = other.GetAllegiance();
  // Allegiance 0 is nobody's foe: 1 against 2 is hostile, while 1 against 1 and 0 against 2 are
  // not.
  return ours != theirs && ours != 0 && theirs != 0;
}

uint32_t CurrentMove(const BH_ActorClient& actor) {
  const Kovan_Move* move =
      actor.GetMoves() != nullptr ? actor.GetMoves()->GetController().GetCurrentMove() : nullptr;
  return move != nullptr ? move->GetNameHash() : 0;
}

// Whatever holds a character stops it from finishing or being finished.
bool IsHeld(const BH_HumanClient& human) {
  return human.IsInKillMove() || human.IsOnLadder() || human.IsFalling();
}

// The search's code for one human: passed when it may be the player's target.
int32_t CandidateCode(const BH_ActorClient& player, const BH_HumanClient& other) {
  // The order of the tests decides the code given: a friendly human on a ladder reports the
  // action, not the allegiance.
  if (&other == &player || other.GetHealth() <= 0.0f) return kBHKillMoveInvalidActor;
  if (IsHeld(other) || CurrentMove(other) == kUnfinishableMove) return kBHKillMoveBlockedByAction;
  if (!IsHostile(player, other)) return kBHKillMoveBlockedByAllegiance;
  return kBHKillMovePassed;
}

// Where the player looks, along the ground: its look rig's direction, else ahead.
bool LookAlongGround(const BH_HumanClient& player, Kovan_Vector3* look) {
  if (player.GetSkin() == nullptr) return false;
  *look = Flat(player.GetLookDirection());
  if (look->LengthSquared() > 0.0f) return true;
  // The look had no ground part, so the way the body faces stands in for it.
  Kovan_Matrix33 axes;
  player.GetLatestOrientationMatrix(&axes);
  *look = Flat(axes.GetColumn(2));
  return look->LengthSquared() > 0.0f;
}

// Whether a target the line test let through lies before the player's look.
bool IsAccepted(const Kovan_Vector3& at, const Kovan_Vector3& look, const BH_HumanClient& target,
                uint32_t direction, int32_t category) {
  if (category == kBHKillMoveCategoryCover) {
    Kovan_Matrix33 axes;
    target.GetLatestOrientationMatrix(&axes);
    // The product is high when the target faces the way the attacker looks, with its back to the
    // attacker. Equal directions give 1 and pass; opposite ones give -1 and pass only from behind.
    return Kovan_Dot(Flat(axes.GetColumn(2)), look) >= kCoverFacingMinimum ||
           direction == kBHKillMoveFromBehind;
  }
  if (category != kBHKillMoveCategoryAutomatic) return true;
  // Looking from a little behind lets in close targets to the side. With the attacker at the
  // origin looking along z and the target at (0.4, 0, 0.2), the vector is (0.4, 0, 0.5) and the
  // product about 0.78, which passes; from the attacker's own place it would be about 0.45.
  Kovan_Vector3 toward = target.GetLatestPosition() - (at - look * kHeadingLookBack);
  toward.Normalise();
  return Kovan_Dot(toward, look) >= kHeadingMinimum;
}

enum class RayOutcome { kCounts, kMissed, kBlocked };

const Kovan_Collision_RayResult* Cast(const Kovan_Vector3& from, const Kovan_Vector3& along, float length,
                                      uint32_t ignored) {
  const Kovan_Collision_Ray ray(from, along, ignored, length);
  const Kovan_Collision_RayResult* hit = Kovan_Collision_RayCast(ray);
  // A hit at the full length or beyond counts as none.
  return hit != nullptr && hit->m_fDistance < length ? hit : nullptr;
}

// The rest of the way from a ragdoll the ray met: clear when it meets only the target.
bool ClearPastRagdoll(const Kovan_Collision_RayResult& hit, const Kovan_Vector3& from,
                      const Kovan_Vector3& along, float length, uint32_t target) {
  // Only the remaining stretch is cast, this time ignoring the ragdoll: a hit at 1 on a ray of 2.5
  // leaves 1.5 to test.
  const float left = length - hit.m_fDistance;
  const Kovan_Collision_RayResult* beyond =
      Cast(from + along * hit.m_fDistance, along, left, hit.m_uEntityId);
  return beyond == nullptr || (!beyond->m_bHitEnvironment && beyond->m_uEntityId == target);
}

bool IsRagdoll(uint32_t guid) {
  // The cast of a null pointer is null, so a guid without a client actor is simply no ragdoll.
  const auto* character = dynamic_cast<const BH_CharacterClient*>(BH_ClientActor_Find(guid));
  return character != nullptr && character->IsRagdoll();
}

RayOutcome CastSightRay(const Kovan_Vector3& from, const Kovan_Vector3& along, float length, uint32_t player,
                        uint32_t target) {
  const Kovan_Collision_RayResult* found = Cast(from, along, length, player);
  if (found == nullptr) return RayOutcome::kCounts;
  if (found->m_bHitEnvironment) return RayOutcome::kBlocked;
  // A hit that carries no entity (id 0) and is not the environment does not stop the ray.
  if (found->m_uEntityId == target || found->m_uEntityId == 0) return RayOutcome::kCounts;
  // The ray's record is shared by every cast: keep the hit before casting again.
  const Kovan_Collision_RayResult hit = *found;
  if (IsRagdoll(hit.m_uEntityId) && ClearPastRagdoll(hit, from, along, length, target))
    return RayOutcome::kCounts;
  return RayOutcome::kBlocked;
}

// A player's target is measured from its helmet: the head is where the move takes it.
constexpr float kPlayerTargetReach = 3.0f;
// From cover: a segment at least this long, the attacker this near one of its ends.
constexpr float kShortestCover = 1.5f;
constexpr float kCoverEndReach = 0.5f;
constexpr float kCoverTargetReach = 3.0f;

float GroundDistance(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  Kovan_Vector3 d = a - b;
  d.y = 0.0f;
  return d.Length();
}

// The marker's hash is worked out once, on the first call. A target without a model or the marker
// is measured from its position instead.
Kovan_Vector3 HelmetOf(const BH_ActorClient& target) {
  static const uint32_t kHelmet = Kovan_Hash_NameNoCase("Helmet");
  Kovan_Animation_HierarchyInstance* model = target.GetAnimatedInstance();
  Kovan_Vector3 helmet;
  Kovan_Matrix33 unused;
  if (model != nullptr && model->GetMarkerTransform(kHelmet, &helmet, &unused, true)) return helmet;
  return target.GetLatestPosition();
}

// On success the direction becomes from behind, whichever side the attacker stands on. The
// category is already set when the reach fails, but not when cover refuses the move.
bool PlayerTargetInReach(const BH_HumanClient& attacker, const BH_ActorClient& target, uint32_t* direction,
                         int32_t* category, int32_t* code) {
  if (attacker.IsInCover()) {
    *code = kBHKillMoveInCover;
    return false;
  }
  *category = kBHKillMoveCategoryPlayer;
  // Measured along the ground, so the height of the helmet takes nothing from the reach.
  if (GroundDistance(HelmetOf(target), attacker.GetLatestPosition()) <= kPlayerTargetReach) {
    *direction = kBHKillMoveFromBehind;
    return true;
  }
  *code = kBHKillMoveFailedRadius;
  return false;
}

int32_t CoverCode(const BH_HumanClient& attacker, uint32_t direction, const Kovan_Vector3& offset) {
  if (direction == kBHKillMoveFromFront || direction == kBHKillMoveFromBehind)
    return kBHKillMoveFailedHeading;
  const Kovan_LineSegment* segment = attacker.GetCover().GetSegment();
  if (segment == nullptr) return kBHKillMoveFarFromCoverEdge;
  if (GroundDistance(segment->m_xStart, segment->m_xEnd) < kShortestCover) return kBHKillMoveCoverTooShort;
  const Kovan_Vector3 at = attacker.GetLatestPosition();
  if (GroundDistance(at, segment->m_xStart) > kCoverEndReach &&
      GroundDistance(at, segment->m_xEnd) > kCoverEndReach)
    return kBHKillMoveFarFromCoverEdge;
  // This length includes the height difference, unlike the ground distances above.
  return offset.Length() <= kCoverTargetReach ? kBHKillMovePassed : kBHKillMoveFailedRadius;
}

}  // namespace

// The larger part of the offset in the target's axes picks the side, and a tie goes to front or
// behind. With unturned axes an offset of (1, 0, -2) has front -2 and side 1, so the attacker is
// behind. Two characters at the same place count as front.
uint32_t BH_KillMoves_Side(const Kovan_Vector3& attacker, const Kovan_Vector3& target,
                           const Kovan_Matrix33& axes) {
  const Kovan_Vector3 d = attacker - target;
  const float front = Kovan_Dot(d, axes.GetColumn(2));
  const float side = Kovan_Dot(d, axes.GetColumn(0));
  if (std::fabs(front) >= std::fabs(side))
    return front >= 0.0f ? kBHKillMoveFromFront : kBHKillMoveFromBehind;
  // 4 is the side its first axis points to, 3 the opposite one.
  return side >= 0.0f ? 4u : 3u;
}

bool BH_KillMoves_LineOfSight(const BH_ActorClient& player, uint32_t target, const Kovan_Vector3& offset,
                              int32_t* code) {
  // The code is written only on failure; on success the caller's value stands.
  if (offset.LengthSquared() > kSightReachSquared) {
    *code = kBHKillMoveFailedRadius;
    return false;
  }
  const BH_ActorClient* twin = BH_ClientActor_Find(target);
  if (twin == nullptr) {
    *code = kBHKillMoveInvalidActor;
    return false;
  }
  const Kovan_Vector3 lift{0.0f, -kRayHeight, 0.0f};
  const Kovan_Vector3 start = player.GetLatestPosition() + lift;
  Kovan_Vector3 along = twin->GetLatestPosition() + lift - start;
  const float length = along.Normalise();
  // Characters at the same place leave no direction to cast along, so the test passes without
  // rays.
  if (!(length > 0.0f)) return true;
  // The ground direction at right angles to the ray: along (0, 0, 1) this gives (1, 0, 0).
  const Kovan_Vector3 side = Flat({along.z, 0.0f, -along.x});
  int32_t counted = 0;
  bool blocked = false;
  for (const float i : {-1.0f, 0.0f}) {
    const RayOutcome outcome =
        CastSightRay(start + side * (kSideRayOffset * i), along, length, player.GetGuid(), target);
    if (outcome == RayOutcome::kCounts) ++counted;
    if (outcome == RayOutcome::kBlocked && i == 0.0f) blocked = true;
  }
  if (counted >= 2 || !blocked) return true;
  *code = kBHKillMoveFailedSight;
  return false;
}

BH_KillMoveTarget BH_KillMoves_FindTarget(BH_ActorClient& player) {
  BH_KillMoveTarget found;
  const auto* self = dynamic_cast<const BH_HumanClient*>(&player);
  // A local actor that is not a human gets past this test and is refused below as an invalid
  // actor.
  if (!BH_ActorRules_Get().IsLocalPlayerActor(player.GetGuid()) || (self != nullptr && IsHeld(*self))) {
    found.m_iCode = kBHKillMoveBlockedByAction;
    return found;
  }
  // Written on every search that gets this far, whether or not it finds a target: the HUD is drawn
  // unless the force variable holds it off.
  Kovan_Console_SetVarBool(kBHHudRenderVar, !Kovan_Console_GetVarBoolA(kBHHudForceNoRenderVar));
  Kovan_Vector3 look;
  if (self == nullptr || !LookAlongGround(*self, &look)) {
    found.m_iCode = kBHKillMoveInvalidActor;
    return found;
  }
  const Kovan_Vector3 at = player.GetLatestPosition();
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    const BH_HumanClient* other = BH_ClientHuman_At(i);
    if (other == nullptr) continue;
    const int32_t code = CandidateCode(player, *other);
    if (code != kBHKillMovePassed) {
      // Each refusal overwrites the last, so a search without a target reports the latest human
      // that set a code. The player's own entry sets one too, while a human out of radius leaves
      // the code as it was.
      found.m_iCode = code;
      continue;
    }
    const Kovan_Vector3 there = other->GetLatestPosition();
    const Kovan_Vector3 d = at - there;
    if (d.LengthSquared() >= kBHKillMoveRadius * kBHKillMoveRadius) continue;
    Kovan_Matrix33 axes;
    other->GetLatestOrientationMatrix(&axes);
    // The offset is seen from the target: x along its side axis and z along its facing. If the
    // target faces (1, 0, 0) and the attacker stands 2 away in that direction, z is 2, so the
    // attacker is in front.
    const Kovan_Vector3 offset{Kovan_Dot(d, axes.GetColumn(0)), Kovan_Dot(d, axes.GetColumn(1)),
                               Kovan_Dot(d, axes.GetColumn(2))};
    uint32_t direction = BH_KillMoves_Side(at, there, axes);
    int32_t category = kBHKillMoveCategoryAutomatic;
    int32_t failure = kBHKillMovePassed;
    // Direction and category go in as first guesses that the test may replace; the heading test
    // and the result use what comes back.
    if (!player.TestKillMoveLineOfSight(other->GetGuid(), offset, &direction, &category, &failure)) {
      found.m_iCode = failure;
      continue;
    }
    if (IsAccepted(at, look, *other, direction, category))
      return {other->GetGuid(), direction, kBHKillMovePassed, category};
    found.m_iCode = kBHKillMoveFailedHeading;
  }
  return found;
}

// Looser than CandidateCode: a foe that is falling, on a ladder or already in a finishing move
// still counts.
bool BH_KillMoves_IsLivingFoe(const BH_ActorClient& player, const BH_HumanClient& other) {
  return &other != &player && other.GetHealth() > 0.0f && IsHostile(player, other);
}

bool BH_KillMoves_HumanLineOfSight(const BH_HumanClient& attacker, uint32_t target,
                                   const Kovan_Vector3& offset, uint32_t* direction, int32_t* category,
                                   int32_t* code) {
  const BH_HumanClient* human = BH_ClientHuman_Find(target);
  // Decided before the attacker's cover is looked at, so the cover rules never apply to such a
  // target.
  if (human != nullptr && (human->GetRequests() & kBHRequestServerPlayer) != 0)
    return PlayerTargetInReach(attacker, *human, direction, category, code);
  // Out of cover, the direction and category stay as the caller set them.
  if (!attacker.IsInCover()) return BH_KillMoves_LineOfSight(attacker, target, offset, code);
  *category = kBHKillMoveCategoryCover;
  *code = CoverCode(attacker, *direction, offset);
  // The cover rules alone decide here; no sight ray is cast.
  return *code == kBHKillMovePassed;
}
