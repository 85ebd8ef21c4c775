/*
 * Runs paired finishing moves from both ends: the client functions search for a target, send a
 * request and take the answers, while the server functions check the request, pick a property set
 * and send a start message to each of the two characters. A request goes through FindTarget,
 * SendRequest, Start and TryStart, and comes back either as starts for TakeStart or as a refusal
 * for TakeRefusal. Two pieces of state outlive a call: the usage records, which spread the choice
 * over the definitions, and the last retried target, which limits the repeat after a refusal. The
 * usage records are built on first need and rebuilt after a reset.
 */
#include "game/characters/BH_HumanKillMoves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/Kovan_NoEntity.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_KillMoveRecord.h"
#include "game/characters/BH_SquadHuman.h"
#include "game/characters/moves/BH_KillMoves.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_SenderChecks.h"

namespace {

// The position in this array is the category number that requests carry and
// BH_KillMoves_CategoryOf returns. Reordering it changes the meaning of kPointCategory and
// kFallbackCategory, which are indexes into it too.
constexpr uint32_t kCategorySets[kBHKillMoveCategoryCount] = {0xdbfc982f, 0x9eafcac0, 0x46333fad,
                                                              0x778c44e6, 0xab0b82a6, 0xbf3494da};
// The category whose moves play at a kill-move point: they fit any side.
constexpr int32_t kPointCategory = 2;
constexpr uint32_t kFrontType = 0x05d2de29;
constexpr uint32_t kBehindType = 0x002e04e7;
constexpr uint32_t kKeyMoveType = 0x00368f3a;
constexpr uint32_t kKeyCameraOrder = 0x881ce248;
constexpr uint32_t kKeyExtraInteger = 0xbccc0cd8;
constexpr uint32_t kKeyWeaponClass = 0xcf917a7b;
constexpr uint32_t kKeyAttackerAnimation = 0x5070d62f;
constexpr uint32_t kKeyTargetAnimation = 0x2002b5fc;
constexpr uint32_t kKeyCameraPathCount = 0x167413a8;
constexpr uint32_t kKeyBloodAnimation = 0x204fbf44;
constexpr uint32_t kKeyBloodEffect = 0x8fdc2502;
constexpr uint32_t kKeyExtraHash = 0xb04ed59e;
// Camera order: start at a random path (else at the first).
constexpr uint32_t kRandomCameraOrder = 0xc812e4c3;
// The longest key this allows, CameraPath5, takes 12 bytes with its terminator and so fits the
// 16-byte buffer in CameraPaths.
constexpr int32_t kMostCameraPaths = 5;
// Bounds the walk in BH_KillMoves_CategoryOf, so that a parent chain looping back on itself still
// ends.
constexpr int32_t kMostParents = 32;
// Target, move type and category take four bytes each, so the place starts at 12 and has the
// remaining 28 of the 40 bytes.
constexpr uint32_t kRequestPlaceOffset = 12;

// Filled by BuildUsage from all six categories. Should a definition be listed twice,
// BH_KillMoves_NoteUsed raises both records, so the first one that UsageOf meets still holds the
// full count.
std::vector<BH_KillMoveUsage> g_axUsage;
// Kept apart from the list being empty, so that a build which finds no definitions is not repeated
// at every lookup.
bool g_bUsageBuilt = false;

// As a weapon class this hash is the wildcard: Fits lets a definition carrying it through for
// whatever class is asked.
uint32_t NoneHash() { return Kovan_Hash_NameNoCase("None"); }

const Kovan_PropertySet* Definition(uint32_t hash) { return Kovan_PropertySet_Find(kBHKillMoveDefinitions, hash); }

// The definition's camera paths, in order up to its count (at most five), stopping at the
// first absent one.
std::vector<uint32_t> CameraPaths(const Kovan_PropertySet& set) {
  std::vector<uint32_t> paths;
  // A missing count reads as 0 and a negative one never enters the loop; both give an empty list,
  // which Fits and TryStart take as unusable.
  const int32_t count = std::min(set.GetInt(kKeyCameraPathCount, 0), kMostCameraPaths);
  char key[16];
  for (int32_t i = 1; i <= count; ++i) {
    std::snprintf(key, sizeof key, "CameraPath%d", i);
    Kovan_PropertyVariant value;
    // The list has no gaps: with a count of 4 and CameraPath3 absent, the result is paths 1 and 2,
    // and CameraPath4 is not looked at.
    if (!set.Lookup(Kovan_Hash_NameNoCase(key), &value)) break;
    paths.push_back(value.AsHash());
  }
  return paths;
}

// A definition without a weapon class key counts as "None" and fits every class. The reverse does
// not hold: when the caller passes "None" as weaponClass, a definition bound to a particular class
// is left out.
bool Fits(const Kovan_PropertySet& set, uint32_t moveType, uint32_t weaponClass) {
  const uint32_t weapon = set.GetHash(kKeyWeaponClass, NoneHash());
  return set.GetHash(kKeyMoveType, 0) == BH_KillMoves_MoveTypeHash(moveType) && !CameraPaths(set).empty() &&
         (weapon == NoneHash() || weapon == weaponClass);
}

void BuildUsage() {
  if (g_bUsageBuilt) return;
  // Set before the walk, and cleared only by BH_KillMoves_ResetUsage. The priorities are read here
  // once, so a later change to a property set is not seen until after a reset.
  g_bUsageBuilt = true;
  const uint32_t priority = Kovan_Hash_NameNoCase("Priority");
  for (uint32_t categorySet : kCategorySets) {
    const int32_t count = Kovan_PropertySet_CountDerived(kBHKillMoveDefinitions, categorySet, false);
    for (int32_t i = 0; i < count; ++i) {
      const Kovan_PropertySet* set = Kovan_PropertySet_GetDerived(kBHKillMoveDefinitions, categorySet, false, i);
      if (set != nullptr) g_axUsage.push_back({set->GetSetHash(), 0, set->GetInt(priority, 0)});
    }
  }
}

// Returns a copy, so what BH_KillMoves_Order sorts does not change when a use is noted.
BH_KillMoveUsage UsageOf(uint32_t definition) {
  BuildUsage();
  for (const BH_KillMoveUsage& usage : g_axUsage) {
    if (usage.m_uDefinition == definition) return usage;
  }
  // A definition outside the six categories, which a squad human's own set may be, has no record.
  // It reads as unused with priority 0 each time, because noting a use does not add one.
  return {definition, 0, 0};
}

// Whether `a` is tried before `b`.
bool TriedBefore(const BH_KillMoveUsage& a, const BH_KillMoveUsage& b) {
  // The use count outweighs the priority: a definition used 0 times with priority 1 goes before
  // one used once with priority 9.
  if (a.m_iTimesUsed != b.m_iTimesUsed) return a.m_iTimesUsed < b.m_iTimesUsed;
  return a.m_iPriority > b.m_iPriority;
}

float DistanceSquared(const Kovan_Vector3& a, const Kovan_Vector3& b) { return (a - b).LengthSquared(); }

// A squad human's own definition for the side, unless it asks for the general list.
std::vector<uint32_t> ChooseCandidates(uint32_t target, const BH_KillMoveRequest& request) {
  // A category above the signed range turns negative here, and BH_KillMoves_Candidates answers
  // that with an empty list.
  const auto category = static_cast<int32_t>(request.m_uCategory);
  const BH_SquadHuman* squad = BH_ServerSquadHuman_Find(target);
  // A target outside the squad table has no sets of its own: it gets the general list.
  if (category != 0 || squad == nullptr || squad->UsesGeneralKillMoveList() || request.m_uMoveType < 1 ||
      request.m_uMoveType > 4) {
    // Move type 0 is looked up as "Standard", and MoveTypeOf gives 0 for those definitions, so
    // TryStart accepts the match. Type 7 would list the same definitions, but TryStart turns them
    // down because 0 is not 7, except in the point category.
    return BH_KillMoves_Candidates(category, request.m_uMoveType, NoneHash());
  }
  const uint32_t own = squad->GetKillMoveSet(static_cast<int32_t>(request.m_uMoveType));
  // This definition has not been through Fits, so TryStart has to check its side and camera paths
  // itself. If it cannot start there is no second candidate; the refusal then leads the client to
  // ask for the fallback category, which takes the general list above.
  if (own != 0) return {own};
  return BH_KillMoves_Candidates(0, request.m_uMoveType, NoneHash());
}

// The inverse of BH_KillMoves_MoveTypeHash for the four sides; a missing or different type gives
// 0.
uint32_t MoveTypeOf(const Kovan_PropertySet& set) {
  const uint32_t hash = set.GetHash(kKeyMoveType, 0);
  for (uint32_t type = 1; type <= 4; ++type) {
    if (BH_KillMoves_MoveTypeHash(type) == hash) return type;
  }
  return 0;
}

void SendFrom(BH_Actor& receiver, uint16_t id, const uint8_t* payload, uint32_t size) {
  Kovan_Message* message = Kovan_Message_Alloc(id, size, receiver.GetType(), nullptr);
  // When no message can be allocated, the send is dropped without telling the caller.
  if (message == nullptr) return;
  for (uint32_t i = 0; i < size; ++i) message->m_pPayload[i] = payload[i];
  message->m_uFlags |= kKovanMessageReliable;
  receiver.SendMessage(message, kKovanRouteSourceClient);
}

void SendStart(BH_Actor& receiver, const BH_KillMoveStart& start) {
  uint8_t bytes[kBHKillMoveStartBytes];
  BH_KillMoveStart_Write(start, bytes);
  SendFrom(receiver, kBHMsgKillMoveStart, bytes, kBHKillMoveStartBytes);
}

// Both characters play the move at the attacker's twin's place (where its machine shows it).
bool TryStart(uint32_t definition, BH_Actor& attacker, BH_Actor& target, const BH_KillMoveRequest& request) {
  const Kovan_PropertySet* set = Definition(definition);
  if (set == nullptr) return false;
  // Definitions at a kill-move point skip the side test. For the others it repeats what Fits
  // checked, which matters for a squad human's own definition.
  if (BH_KillMoves_CategoryOf(definition) != kPointCategory && MoveTypeOf(*set) != request.m_uMoveType) return false;
  BH_ActorClient* attackerTwin = BH_ClientActor_Find(attacker.GetGuid());
  // Both twins must exist before anything is sent, or one character would play its half of the
  // pair alone. Every failure in this function comes before the first send, so the caller can go
  // on to the next candidate.
  if (attackerTwin == nullptr || BH_ClientActor_Find(target.GetGuid()) == nullptr) return false;
  const std::vector<uint32_t> paths = CameraPaths(*set);
  // The random range below would run from 0 to -1 on an empty list, and the index into paths would
  // have nothing to point at.
  if (paths.empty()) return false;
  const bool randomOrder = set->GetHash(kKeyCameraOrder, 0) == kRandomCameraOrder;
  // With three paths the random order draws 0, 1 or 2. The draw is made once and put into the
  // shared record, so both characters get the same camera path.
  const int32_t chosen = randomOrder ? Kovan_Random_IntInRange(0, static_cast<int32_t>(paths.size()) - 1) : 0;
  Kovan_Matrix33 orientation;
  attackerTwin->GetLatestOrientationMatrix(&orientation);

  BH_KillMoveStart start;
  start.m_xPosition = attackerTwin->GetLatestPosition();
  start.m_xOrientation = Kovan_Quaternion::FromMatrix33(orientation);
  start.m_uCameraPath = paths[static_cast<size_t>(chosen)];
  start.m_uBloodAnimation = set->GetHash(kKeyBloodAnimation, 0);
  // The effect goes out only together with a blood animation; without one it is sent as 0.
  start.m_uBloodEffect = start.m_uBloodAnimation != 0 ? set->GetHash(kKeyBloodEffect, 0) : 0;
  start.m_uAttacker = attacker.GetGuid();
  start.m_uExtraHash = set->GetHash(kKeyExtraHash, 0);
  start.m_uExtraInteger = set->GetHash(kKeyExtraInteger, 0);
  start.m_uMove = kBHMoveKillMoveAttacker;
  start.m_uAnimation = set->GetHash(kKeyAttackerAnimation, 0);
  // The attacker's message goes first, while the flags still have their default. The same record
  // is then changed for the victim in move, flags and animation only, which keeps place, camera
  // and attacker identical in both messages.
  SendStart(attacker, start);
  // Whatever the victim is doing gives way.
  start.m_uMove = kBHMoveKillMoveVictim;
  start.m_uFlags = kKovanMoveForce;
  start.m_uAnimation = set->GetHash(kKeyTargetAnimation, 0);
  SendStart(target, start);
  return true;
}

// Two or more foes about the player turn an automatic move from in front or behind into the
// fallback category: a long paired animation would leave the player open to the other.
constexpr float kCrowdReach = 3.0f;
constexpr uint32_t kFallbackCategory = 5;

// Outside a match the humans' allegiances decide, as on the server.
bool IsHostile(const BH_ActorClient& player, const BH_HumanClient& other) {
  const auto* human = dynamic_cast<const BH_HumanClient*>(&player);
  // In a match, or when the player's twin is not a human, the general client test decides.
  // Otherwise allegiance 0 is hostile to nobody: 1 against 2 is hostile, 1 against 0 is not.
  if (BH_ActorRules_Get().IsMultiplayer() || human == nullptr) return BH_ActorClient_IsHostileClient(&player, &other);
  const uint32_t ours = human->GetAllegiance(), theirs = other.GetAllegiance();
  return ours != theirs && ours != 0 && theirs != 0;
}

// The search's code for one human: passed when it may be the player's target.
int32_t CandidateCode(const BH_ActorClient& player, const BH_HumanClient& other) {
  // The order of these tests decides which code is reported: a dead human still marked as in a
  // finishing move gives the invalid actor code, not the blocked one. The player is itself in the
  // human table and is ruled out here.
  if (&other == &player || other.GetHealth() <= 0.0f) return kBHKillMoveInvalidActor;
  if (other.IsInKillMove()) return kBHKillMoveBlockedByAction;
  if (!IsHostile(player, other)) return kBHKillMoveBlockedByAllegiance;
  return kBHKillMovePassed;
}

bool IsCandidateTarget(const BH_ActorClient& player, const BH_HumanClient& other) {
  return CandidateCode(player, other) == kBHKillMovePassed;
}

// Counts with the same test as the target search, so the target itself is one of the foes when it
// is this close. A foe exactly at the reach is counted.
int32_t FoesWithin(const BH_ActorClient& player, float reach) {
  int32_t foes = 0;
  const Kovan_Vector3 at = player.GetLatestPosition();
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    const BH_HumanClient* other = BH_ClientHuman_At(i);
    if (other != nullptr && IsCandidateTarget(player, *other) &&
        DistanceSquared(other->GetLatestPosition(), at) <= reach * reach) {
      ++foes;
    }
  }
  return foes;
}

// The target the local player's last refused request was asked again for.
uint32_t g_uRetriedTarget = kKovanNoEntity;

bool SendRequest(const BH_ActorClient& player, const BH_KillMoveTarget& found, uint32_t category) {
  const BH_ActorClient* target = BH_ClientActor_Find(found.m_uGuid);
  // A search that found nobody still arrives here, with guid 999; this lookup turns it into a
  // false result.
  if (target == nullptr) return false;
  BH_KillMoveRequest request;
  request.m_uTarget = found.m_uGuid;
  request.m_uMoveType = found.m_uSide;
  request.m_uCategory = category;
  Kovan_Matrix33 axes;
  target->GetLatestOrientationMatrix(&axes);
  // The place is the target's as this machine shows it, not the player's. The server moves its own
  // actor there, so the pair lines up as the player saw it.
  request.m_xPosition = target->GetLatestPosition();
  request.m_xOrientation = Kovan_Quaternion::FromMatrix33(axes);
  Kovan_Message* message = Kovan_Message_Alloc(kBHMsgKillMoveRequest, kBHKillMoveRequestBytes, player.GetType(), nullptr);
  if (message == nullptr) return false;
  uint8_t bytes[kBHKillMoveRequestBytes];
  BH_KillMoveRequest_Write(request, bytes);
  for (uint32_t i = 0; i < kBHKillMoveRequestBytes; ++i) message->m_pPayload[i] = bytes[i];
  message->m_uFlags |= kKovanMessageReliable;
  // Both ends are the player's own guid, because the request is for the player's server actor; the
  // target travels in the payload.
  message->m_uSource = message->m_uDestination = player.GetGuid();
  Kovan_Message_Send(message, true, true);
  return true;
}

// In a match the kill counts as the move starts: the victim may yet die of something else
// before its animation's moment, and that death is not scored again.
void ScoreInMatch(const BH_Actor& attacker, uint32_t target) {
  const BH_ActorRules& rules = BH_ActorRules_Get();
  // Outside a match nothing is reported from here.
  if (!rules.IsMultiplayer()) return;
  constexpr float kKillAmount = 1000.0f;
  BH_DamageEvent report;
  report.m_uType = kBHDamageKill;
  report.m_auIds[0] = report.m_auIds[1] = attacker.GetGuid();
  report.m_uVictim = target;
  report.m_fAmount = kKillAmount;
  rules.ScoreKill(target, report);
}

void PrintStart(const BH_Actor& attacker, uint32_t target, uint32_t definition, size_t candidates) {
  std::printf("characters: %u finishes %u with kill move 0x%08X (category %d, of %zu candidates)\n",
              attacker.GetGuid(), target, definition, BH_KillMoves_CategoryOf(definition), candidates);
  // Output to a pipe or file is buffered in blocks, so the flush brings the line out at once.
  std::fflush(stdout);
}

}  // namespace

bool BH_KillMoveRequest_Read(const uint8_t* payload, uint32_t size, BH_KillMoveRequest* out) {
  if (payload == nullptr || size != kBHKillMoveRequestBytes) return false;
  BH_KillMoveRequest request;
  // The request is built in a local and copied at the end, so a place that is refused leaves the
  // caller's record untouched.
  if (!BH_KillMoves_ReadPlace(payload + kRequestPlaceOffset, &request.m_xPosition, &request.m_xOrientation))
    return false;
  request.m_uTarget = Kovan_LoadLittleEndian32(payload);
  request.m_uMoveType = Kovan_LoadLittleEndian32(payload + 4);
  request.m_uCategory = Kovan_LoadLittleEndian32(payload + 8);
  *out = request;
  return true;
}

// Mirrors BH_KillMoveRequest_Read field by field, so an offset changed in one must change in the
// other. The array reference fixes the buffer size at compile time.
void BH_KillMoveRequest_Write(const BH_KillMoveRequest& request, uint8_t (&payload)[kBHKillMoveRequestBytes]) {
  Kovan_StoreLittleEndian32(request.m_uTarget, payload);
  Kovan_StoreLittleEndian32(request.m_uMoveType, payload + 4);
  Kovan_StoreLittleEndian32(request.m_uCategory, payload + 8);
  BH_KillMoves_WritePlace(request.m_xPosition, request.m_xOrientation, payload + kRequestPlaceOffset);
}

uint32_t BH_KillMoves_MoveTypeHash(uint32_t moveType) {
  switch (moveType) {
    case 1:
      return kFrontType;
    case 2:
      return kBehindType;
    case 3:
      return Kovan_Hash_NameNoCase("Left");
    case 4:
      return Kovan_Hash_NameNoCase("Right");
    default:
      // Taken for 0 and for anything above 4.
      return Kovan_Hash_NameNoCase("Standard");
  }
}

int32_t BH_KillMoves_CategoryOf(uint32_t definition) {
  const Kovan_PropertySet* set = Definition(definition);
  // Depth 0 is the definition itself. One whose grandparent is the third category set matches at
  // depth 2 and returns 2. An unknown hash never enters the loop and returns 0, the same value as
  // the automatic category.
  for (int32_t depth = 0; set != nullptr && depth < kMostParents; ++depth) {
    for (int32_t i = 0; i < kBHKillMoveCategoryCount; ++i) {
      if (set->GetSetHash() == kCategorySets[i]) return i;
    }
    set = Definition(set->GetParentKey());
  }
  return 0;
}

std::vector<uint32_t> BH_KillMoves_Candidates(int32_t category, uint32_t moveType, uint32_t weaponClass) {
  std::vector<uint32_t> candidates;
  if (category < 0 || category >= kBHKillMoveCategoryCount) return candidates;
  const uint32_t categorySet = kCategorySets[category];
  const int32_t count = Kovan_PropertySet_CountDerived(kBHKillMoveDefinitions, categorySet, false);
  // The limit applies to definitions that fit, not to those examined, so unfit ones early in the
  // list do not use up places.
  for (int32_t i = 0; i < count && candidates.size() < kBHKillMoveMostCandidates; ++i) {
    const Kovan_PropertySet* set = Kovan_PropertySet_GetDerived(kBHKillMoveDefinitions, categorySet, false, i);
    if (set != nullptr && Fits(*set, moveType, weaponClass)) candidates.push_back(set->GetSetHash());
  }
  return candidates;
}

// A stable insertion sort over a rotation. With candidates A, B, C and first 1, they are taken as
// B, C, A, and stay so if their records are equal. If B and C have one use and A none, A is
// inserted at the front, giving A, B, C. An empty list skips the loop, so the remainder is never
// taken by zero; first must not be negative.
std::vector<BH_KillMoveUsage> BH_KillMoves_Order(const std::vector<uint32_t>& candidates, int32_t first) {
  std::vector<BH_KillMoveUsage> order;
  const auto count = static_cast<int32_t>(candidates.size());
  for (int32_t i = 0; i < count; ++i) {
    const BH_KillMoveUsage usage = UsageOf(candidates[static_cast<size_t>((first + i) % count)]);
    // Later equal records go after earlier ones.
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&usage](const BH_KillMoveUsage& placed) { return TriedBefore(usage, placed); });
    order.insert(at, usage);
  }
  return order;
}

int32_t BH_KillMoves_TimesUsed(uint32_t definition) { return UsageOf(definition).m_iTimesUsed; }

void BH_KillMoves_NoteUsed(uint32_t definition) {
  // Builds the records first, since a use noted before they exist would find nothing to count.
  BuildUsage();
  for (BH_KillMoveUsage& usage : g_axUsage) {
    if (usage.m_uDefinition == definition) ++usage.m_iTimesUsed;
  }
}

void BH_KillMoves_ResetUsage() {
  // The list and the flag go together: clearing only the flag would append every definition a
  // second time, and clearing only the list would leave it empty.
  g_axUsage.clear();
  g_bUsageBuilt = false;
}

int32_t BH_KillMoves_Start(BH_Actor& attacker, const BH_KillMoveRequest& request) {
  BH_Actor* target = BH_ServerActor_Find(request.m_uTarget);
  if (target == nullptr || target == &attacker || target->GetHealth() <= 0.0f ||
      BH_HumanServices_Get().IsInKillMove(request.m_uTarget)) {
    return kBHKillMoveInvalidActor;
  }
  // The attacker's machine may only say where a target within the attacker's reach is,
  // and only put it somewhere within that reach: a kill from across the level, or a
  // target pulled to the attacker from there, is refused.
  const Kovan_Vector3 at = attacker.GetPosition();
  // Distances are compared squared, so the limit is 25 and a target exactly 5 away is refused, as
  // it is in the client's search.
  constexpr float kReach = kBHKillMoveRadius * kBHKillMoveRadius;
  if (DistanceSquared(target->GetPosition(), at) >= kReach || DistanceSquared(request.m_xPosition, at) >= kReach) {
    Kovan_Console_PrintfA("Actor %u: finishing move on %u refused (out of reach)\n", attacker.GetGuid(),
                          request.m_uTarget);
    return kBHKillMoveFailedRadius;
  }
  // Must stay after the distance checks, which are what keep this move within the attacker's
  // reach.
  target->SetTransform(request.m_xPosition, request.m_xOrientation.ToMatrix33(), false);
  const std::vector<uint32_t> candidates = ChooseCandidates(request.m_uTarget, request);
  if (candidates.empty()) return kBHKillMoveNoMoves;
  // The random start shares out the choice among definitions with equal use and priority.
  const int32_t first = Kovan_Random_IntInRange(0, static_cast<int32_t>(candidates.size()) - 1);
  for (const BH_KillMoveUsage& usage : BH_KillMoves_Order(candidates, first)) {
    if (!TryStart(usage.m_uDefinition, attacker, *target, request)) continue;
    // The attacker takes ownership of the record. Its category is the chosen definition's own, not
    // the one in the request.
    attacker.BeginKillMove(std::make_unique<BH_KillMoveRecord>(attacker.GetGuid(), request.m_uTarget,
                                                               BH_KillMoves_CategoryOf(usage.m_uDefinition)));
    // Counted only after both starts have been sent, so a candidate that could not start keeps its
    // place in later orders.
    BH_KillMoves_NoteUsed(usage.m_uDefinition);
    ScoreInMatch(attacker, request.m_uTarget);
    PrintStart(attacker, request.m_uTarget, usage.m_uDefinition, candidates.size());
    return kBHKillMovePassed;
  }
  // The refusal is just the target's guid, the four bytes that BH_KillMoves_TakeRefusal insists
  // on.
  uint8_t guid[4];
  Kovan_StoreLittleEndian32(request.m_uTarget, guid);
  SendFrom(attacker, kBHMsgKillMoveRefused, guid, sizeof guid);
  return kBHKillMoveInvalidActor;
}

uint32_t BH_KillMoves_Side(const Kovan_Vector3& attacker, const Kovan_Vector3& target, const Kovan_Matrix33& axes) {
  // The offset is projected on the target's forward axis (third column) and side axis (first
  // column), and the longer projection wins. With identity axes an offset of (1, 0, 3) gives front
  // 3 and side 1, so 1; (-2, 0, 1) gives front 1 and side -2, so 3. A tie, including both standing
  // on one spot, goes to front or behind.
  const Kovan_Vector3 d = attacker - target;
  const float front = d.x * axes.m[0][2] + d.y * axes.m[1][2] + d.z * axes.m[2][2];
  const float side = d.x * axes.m[0][0] + d.y * axes.m[1][0] + d.z * axes.m[2][0];
  if (std::fabs(front) >= std::fabs(side)) return front >= 0.0f ? 1u : 2u;
  return side >= 0.0f ? 4u : 3u;
}

BH_KillMoveTarget BH_KillMoves_FindTarget(const BH_ActorClient& player) {
  const Kovan_Vector3 at = player.GetLatestPosition();
  BH_KillMoveTarget found;
  for (int32_t i = 0; i < BH_ClientHuman_Count(); ++i) {
    const BH_HumanClient* other = BH_ClientHuman_At(i);
    if (other == nullptr) continue;
    const int32_t code = CandidateCode(player, *other);
    if (code != kBHKillMovePassed) {
      // Only the code is stored and the guid stays 999. An empty table leaves the code at passed,
      // so a caller must look at the guid to know whether there is a target.
      found.m_iCode = code;
      continue;
    }
    const Kovan_Vector3 there = other->GetLatestPosition();
    if (DistanceSquared(there, at) >= kBHKillMoveRadius * kBHKillMoveRadius) continue;
    Kovan_Matrix33 axes;
    other->GetLatestOrientationMatrix(&axes);
    // Returns at once, so the first fitting human in the table is taken even if a later one is
    // nearer.
    return {other->GetGuid(), BH_KillMoves_Side(at, there, axes), kBHKillMovePassed};
  }
  return found;
}

bool BH_KillMoves_Request(const BH_ActorClient& player) {
  // A new request by the player gives the target a fresh retry, even if it was asked again before.
  g_uRetriedTarget = kKovanNoEntity;
  const BH_KillMoveTarget found = BH_KillMoves_FindTarget(player);
  uint32_t category = 0;
  // The count must exceed 1 because the target is usually one of those foes. From the left or
  // right the category stays 0 whatever the crowd.
  if ((found.m_uSide == 1 || found.m_uSide == 2) && FoesWithin(player, kCrowdReach) > 1) category = kFallbackCategory;
  return SendRequest(player, found, category);
}

void BH_KillMoves_TakeRefusal(const BH_ActorClient& player, const Kovan_Message& message) {
  if (!BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost()) ||
      message.m_pPayload == nullptr || message.m_uLength != 4) {
    return;
  }
  const uint32_t target = Kovan_LoadLittleEndian32(message.m_pPayload);
  const BH_ActorClient* twin = BH_ClientActor_Find(target);
  // Once only: a fallback the server refuses too is not asked again, or the two
  // machines would trade requests and refusals for ever.
  if (twin == nullptr || twin->GetHealth() <= 0.0f || g_uRetriedTarget == target) return;
  // Noted before sending, so a second refusal for the same target stops at the test above.
  g_uRetriedTarget = target;
  Kovan_Matrix33 axes;
  twin->GetLatestOrientationMatrix(&axes);
  // The side is worked out afresh, since either character may have moved since the first request.
  const BH_KillMoveTarget again{target, BH_KillMoves_Side(player.GetLatestPosition(), twin->GetLatestPosition(), axes)};
  SendRequest(player, again, kFallbackCategory);
}

void BH_KillMoves_TakeStart(BH_ActorClient& twin, const Kovan_Message& message) {
  if (!BH_SenderCheck_IsFromHostOrSelf(message.m_iSenderMachine, Kovan_Net_IsHost())) {
    Kovan_Console_PrintfA("Client actor %u: finishing move from machine %d refused (host only)\n", twin.GetGuid(),
                          message.m_iSenderMachine);
    return;
  }
  BH_KillMoveStart start;
  if (twin.GetMoves() == nullptr || !BH_KillMoveStart_Read(message.m_pPayload, message.m_uLength, &start)) return;
  BH_MotionController& controller = twin.GetMoves()->GetController();
  // The victim's current move is stopped before the new one is handed over; the attacker's is left
  // to the controller.
  if (start.m_uMove == kBHMoveKillMoveVictim) controller.StopCurrentMove(true, true);
  // The payload is passed on unchanged under the general start-move id, so the controller starts
  // it like other moves. The record decoded above serves only to check the payload and to tell
  // which half this twin plays.
  const Kovan_ReceivedMessage received{kKovanMsgStartMove,      message.m_uSource,  message.m_uDestination,
                                       message.m_iSenderMachine, message.m_pPayload, message.m_uLength};
  controller.HandleMessage(received);
}
