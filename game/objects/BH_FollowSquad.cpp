/*
 * Steers the local player's squad once a frame: the member list is copied into slots, the anchor
 * is moved and handed to the squad brain, then the current mode is stepped. In the placing mode
 * each slot's timers decide when ChooseOrder looks for a facing point or sends the member to the
 * anchor; the breach modes advance on movement states or on time. Orders of all kinds leave
 * through SendOrder, which adds the slot's shared target, flags and radii. Messages change the
 * anchor, the following flag or the mode, which the next FrameUpdate picks up. A point held in a
 * slot is marked occupied, so m_uFacingPoint must change together with ReserveFacingPoint and
 * ReleaseFacingPoint.
 */
#include "game/objects/BH_FollowSquad.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <limits>
#include <new>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgentSquad.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_Human.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_DirectionArea.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_Soldiers.h"
#include "game/player/BH_LocalPlayer.h"

namespace {

constexpr uint32_t kLocalPlayerGuid = 1000;
constexpr uint32_t kParameterCategory = 0x7AD7BD1B;
constexpr uint32_t kParameterSet = 0x01C789C3;
// The sets derived from the parameter set that override one area kind each, by kind.
constexpr uint32_t kAreaSetHashes[kBHFollowAreaKinds] = {0x5C13D641, 0x75002D08, 0x84E28A25,
                                                         0x9F4D3A62, 0x2D3F2696, 0x5D4328FC};
constexpr uint32_t kBrainFollowMode = 2;
constexpr float kDirectionSearch = 1000000.0f;
// Bit 0 has a different meaning in three separate words: the player's posture, a slot's flags and
// the flags of a door order. The constants share a value but must not be swapped.
constexpr uint32_t kInfiltrationPosture = 1u << 0;
constexpr uint32_t kSlotInfiltration = 1u << 0;
constexpr uint32_t kBreachKick = 1u << 0;
constexpr uint32_t kBreachInfiltration = 1u << 1;
// A point must beat the held one by more than this to be worth moving for.
constexpr float kBetterPointMargin = 4.0f;
constexpr float kOrderedAnchorRadius = 2.0f;
constexpr float kRouteNodeRadiusScale = 0.01f;
// The players' tuning names the model of the marker that shows an ordered anchor.
constexpr uint32_t kMarkerCategory = 0xE294C1B2;
constexpr uint32_t kMarkerSet = 0x9CC4C929;
constexpr uint32_t kMarkerModelKey = 0x6AA8EE33;
constexpr int32_t kBreachPlaces = 8;
constexpr int32_t kBreachPlacesNeeded = 6;
constexpr float kBreachMoveSeconds = 1.0f;
constexpr float kBreachWaitSeconds = 5.0f;

// The member's movement states the squad reacts to.
constexpr int32_t kMoveIdle = 0;
constexpr int32_t kMoveArrived = 1;
constexpr int32_t kMoveAtPoint = 3;
constexpr int32_t kMoveFighting = 4;
constexpr int32_t kMoveInPosition = 7;
constexpr int32_t kMoveDone = 10;

// Not an owning pointer: the constructor sets it and the destructor clears it.
BH_FollowSquad* g_pxCurrent = nullptr;

float GameTime() { return Kovan_Time_GetClock().scaledTotal; }

// Floats travel as their exact bit pattern in a little-endian word, so nothing is rounded on the
// way.
void StoreFloat(float value, uint8_t* out) { Kovan_StoreLittleEndian32(std::bit_cast<uint32_t>(value), out); }
float LoadFloat(const uint8_t* in) { return std::bit_cast<float>(Kovan_LoadLittleEndian32(in)); }

// Each value already in the area is passed as the default, so a key the set does not have leaves
// it alone. This is what lets a derived set be read over the base values. The hashes are computed
// once, on the first call.
void ReadArea(const Kovan_PropertySet& set, BH_FollowAreaParameters* area) {
  static const uint32_t kInner = Kovan_Hash_NameNoCase("Radius.Inner");
  static const uint32_t kOuter = Kovan_Hash_NameNoCase("Radius.Outer");
  static const uint32_t kAssaultMin = Kovan_Hash_NameNoCase("UpdateTime.Assault.Min");
  static const uint32_t kAssaultMax = Kovan_Hash_NameNoCase("UpdateTime.Assault.Max");
  static const uint32_t kInfiltrateMin = Kovan_Hash_NameNoCase("UpdateTime.Infiltrate.Min");
  static const uint32_t kInfiltrateMax = Kovan_Hash_NameNoCase("UpdateTime.Infiltrate.Max");
  area->m_fInner = set.GetFloat(kInner, area->m_fInner);
  area->m_fOuter = set.GetFloat(kOuter, area->m_fOuter);
  area->m_fAssaultMin = set.GetFloat(kAssaultMin, area->m_fAssaultMin);
  area->m_fAssaultMax = set.GetFloat(kAssaultMax, area->m_fAssaultMax);
  area->m_fInfiltrateMin = set.GetFloat(kInfiltrateMin, area->m_fInfiltrateMin);
  area->m_fInfiltrateMax = set.GetFloat(kInfiltrateMax, area->m_fInfiltrateMax);
}

// Drawn separately for each slot, so the members' refreshes drift apart instead of falling in the
// same frame.
float ReevaluateSeconds() { return Kovan_Random_FloatInRange(0.5f, 2.0f); }

Kovan_FacingPointEntity* FacingPoint(uint32_t guid) { return Kovan_FacingPointTable().Find(guid); }

// The one marker there is, kept by guid: it is an entity of the world, which may delete it.
uint32_t g_uAnchorMarker = kKovanGuidNone;

// A prop that only shows: kinematic, without collisions, its body switched off. Made
// seldom (each time the squad leaves the player), so its model is read when it is made.
BH_PhysicsObject* MakeAnchorMarker() {
  // The guid is remembered rather than the pointer, so a marker the world has deleted is simply
  // not found the next time it is looked up.
  auto* marker = new (std::nothrow) BH_PhysicsObject(Kovan_Entity_NextGuid());
  if (marker == nullptr) return nullptr;
  g_uAnchorMarker = marker->GetGuid();
  marker->SetBodyMotionType(kKovanMotionKinematic, false);
  marker->SetNoCollisions(true);
  if (Kovan_Physics_Object* body = marker->GetBody()) body->SetDisabled(true);
  const Kovan_PropertySet* tuning = Kovan_PropertySet_Find(kMarkerCategory, kMarkerSet);
  marker->SetModelAndAnimation(tuning != nullptr ? tuning->GetHash(kMarkerModelKey, 0) : 0, 0);
  return marker;
}

// Called every frame while the anchor does not follow the player. The lookup by guid comes first,
// so a marker is made only when there is none, and one that has vanished is replaced in the next
// frame.
void PlaceAnchorMarker(const Kovan_Vector3& anchor) {
  BH_PhysicsObject* marker = BH_PhysicsObject_Find(g_uAnchorMarker);
  if (marker == nullptr) marker = MakeAnchorMarker();
  if (marker != nullptr) marker->SetTransform(anchor, Kovan_Matrix33::Identity(), false);
}

void DeleteAnchorMarker() {
  if (BH_PhysicsObject* marker = BH_PhysicsObject_Find(g_uAnchorMarker)) marker->Delete();
  // Cleared even when the lookup finds nothing, so no stale guid is reported by
  // BH_FollowSquad_GetAnchorMarker.
  g_uAnchorMarker = kKovanGuidNone;
}

// The group of facing points (an entity group) that lists the door; null when none does.
const Kovan_EntityGroup* GroupListingDoor(uint32_t door) {
  const Kovan_EntityGroup* found = nullptr;
  // The search ends at the first group that has the door as a member; a door listed in two groups
  // gets whichever the iterator reaches first.
  for (Kovan_EntityIdMap::Iterator it(Kovan_Entity_GetTables().m_xServerTable, true);
       it.Current() != nullptr && found == nullptr; it.Next()) {
    if (it.Current()->GetType() != kKovanTypeEntityGroup) continue;
    const auto* group = dynamic_cast<const Kovan_EntityGroup*>(it.Current());
    if (group != nullptr && group->HasMember(door)) found = group;
  }
  return found;
}

}  // namespace

// Makes the new squad the current one at once, before its level record is read. The area
// parameters come from the property database, not from that record.
BH_FollowSquad::BH_FollowSquad(uint32_t guid) : BH_Squad(guid) {
  SetType(kBHTypeFollowSquad);
  g_pxCurrent = this;
  ReadAreaParameters();
}

BH_FollowSquad::~BH_FollowSquad() {
  DeleteAnchorMarker();
  // Compared first, so that destroying a squad that is no longer the current one does not clear
  // the pointer to its successor.
  if (g_pxCurrent == this) g_pxCurrent = nullptr;
}

void BH_FollowSquad::ReadAreaParameters() {
  const Kovan_PropertySet* base = Kovan_PropertySet_Find(kParameterCategory, kParameterSet);
  // Without the base set all six kinds keep the defaults of BH_FollowAreaParameters, and the
  // derived sets are not looked at either.
  if (base == nullptr) return;
  ReadArea(*base, &m_axAreas[0]);
  // The base values must be copied to the other kinds before the loop: a derived set then
  // overrides only what it supplies, and a kind without one behaves like the base.
  std::fill(std::begin(m_axAreas) + 1, std::end(m_axAreas), m_axAreas[0]);
  for (uint32_t kind = 0; kind < kBHFollowAreaKinds; ++kind) {
    const Kovan_PropertySet* derived = Kovan_PropertySet_Find(kParameterCategory, kAreaSetHashes[kind]);
    if (derived != nullptr && derived->IsDerivedFrom(kParameterSet, false))
      ReadArea(*derived, &m_axAreas[kind]);
  }
}

uint32_t BH_FollowSquad::GetLeader() const {
  BH_FollowPlayer player;
  return BH_Population_FollowPlayer(&player) ? player.m_uCharacter : kKovanGuidNone;
}

// Slot i mirrors member i of the squad's list, and slots past its end hold no member. When a
// member leaves, the later ones move down: with members 10 and 11, losing 10 puts 11 in slot 0 and
// empties slot 1, so both slots give up their points and start again.
void BH_FollowSquad::SyncSlots() {
  const std::vector<BH_GroupMember>& members = GetMembers();
  for (int32_t i = 0; i < kBHSquadMostMembers; ++i) {
    const uint32_t guid = i < static_cast<int32_t>(members.size()) ? members[i].m_uGuid : kKovanGuidNone;
    BH_FollowSlot& slot = m_axSlots[i];
    if (slot.m_uMember == guid) continue;
    // A new member in the slot starts afresh; the slot's radii and timing stay the area's.
    ReleaseFacingPoint(slot.m_uFacingPoint);
    slot.m_uMember = guid;
    slot.m_uFacingPoint = slot.m_uSharedTarget = kKovanGuidNone;
    // Zero timers run out at the next PlaceMember, so a new member gets an order the first time it
    // is placed. The flags are left alone because the infiltration bit is written only when the
    // posture changes.
    slot.m_fShortTimer = slot.m_fReevaluateTimer = 0.0f;
  }
}

// The kind is used as an index into m_axAreas, hence the upper limit. With an inner radius of 1
// and an outer radius of 2 the four slot radii become 1, 1, 2 and 4.
void BH_FollowSquad::ApplyAreaKind(uint32_t kind) {
  m_uAreaKind = std::min<uint32_t>(kind, kBHAreaOpenSpace);
  const BH_FollowAreaParameters& area = m_axAreas[m_uAreaKind];
  for (BH_FollowSlot& slot : m_axSlots) {
    slot.m_afRadii[0] = slot.m_afRadii[1] = area.m_fInner;
    slot.m_afRadii[2] = area.m_fOuter;
    slot.m_afRadii[3] = 2.0f * area.m_fOuter;
  }
}

void BH_FollowSquad::UpdateAnchorAndArea(const BH_FollowPlayer& player) {
  bool changed = player.m_uPlacement != m_uPlacement;
  m_uPlacement = player.m_uPlacement;
  if (player.m_uCharacter == kKovanGuidNone) return;
  // An ordered anchor stays where it was put; only while following does it take the character's
  // position. The zone and direction lookups below use the anchor, so this has to come first.
  if (m_bFollowing) m_xAnchor = player.m_xPosition;
  const BH_AIZone* zone = BH_AIZone_FindContaining(m_xAnchor, kKovanGuidNone);
  // Outside every zone the last kind stays in force, so crossing a gap between two zones does not
  // change the spacing.
  const uint32_t kind = zone != nullptr ? zone->GetAreaKind() : m_uAreaKind;
  // The previous kind starts at 6, one past the last valid index, so the first pass with a
  // character applies the radii even outside a zone. Until then the slots hold their wide 1e7
  // defaults.
  if (kind != m_uPreviousAreaKind) {
    ApplyAreaKind(kind);
    changed = true;
    std::printf("follow squad: %u gathers around %u in %s\n", GetGuid(), player.m_uCharacter,
                BH_AIAreaKind_Name(m_uAreaKind));
  }
  m_xPlayerFacing = player.m_xForward;
  const BH_DirectionArea* area = BH_DirectionArea_Find(m_xAnchor, kDirectionSearch);
  // When no area is found m_xDirection keeps its last value, so read it together with this flag.
  m_bDirectionFound = area != nullptr;
  if (area != nullptr) m_xDirection = area->GetDirection();
  if (m_bFollowing != m_bPreviousFollowing) changed = true;
  m_bPreviousFollowing = m_bFollowing;
  // The brain's mode and radius and the agent's sight scan are set only when the placement, the
  // area kind or the following flag has changed, not every frame.
  if (changed) {
    GetBrain().m_uMode = kBrainFollowMode;
    GetBrain().m_fRadius = m_axAreas[m_uAreaKind].m_fOuter;
    if (GetSquadAgent() != nullptr)
      GetSquadAgent()->StartSightScan(m_axAreas[m_uAreaKind].m_fOuter, m_axAreas[m_uAreaKind].m_fInner);
  }
  m_uPreviousAreaKind = m_uAreaKind;
  const bool infiltration = (player.m_uPosture & kInfiltrationPosture) != 0;
  // Acts only on a change of posture. Each slot then draws a new time of 0.5 to 2 seconds, and the
  // changed bit reaches the member with its next order, since SendOrder writes the slot's flags
  // into the message.
  if (infiltration != m_bInfiltration) {
    for (BH_FollowSlot& slot : m_axSlots) {
      slot.m_uFlags = infiltration ? slot.m_uFlags | kSlotInfiltration : slot.m_uFlags & ~kSlotInfiltration;
      slot.m_fReevaluateTimer = ReevaluateSeconds();
    }
  }
  m_bInfiltration = infiltration;
}

// The order matters. The slots must match the member list before orders are chosen, and the anchor
// must be final before the brain gets it and distances are measured from it. Without a player
// character the mode does not advance, so breaches and placing pause.
void BH_FollowSquad::FrameUpdate() {
  UpdateSquad();
  SyncSlots();
  if (!m_bFollowing) PlaceAnchorMarker(m_xAnchor);
  BH_FollowPlayer player;
  const bool hasPlayer = BH_Population_FollowPlayer(&player);
  if (hasPlayer) UpdateAnchorAndArea(player);
  GetBrain().m_xAnchor = m_xAnchor;
  if (hasPlayer && player.m_uCharacter != kKovanGuidNone) UpdateModeStep();
}

// The -1 for a member without movement data equals none of the kMove states, so comparisons with
// them simply fail.
int32_t BH_FollowSquad::MovementState(uint32_t member) const {
  BH_MemberMovement movement;
  return BH_Population_MemberMovement(member, &movement) ? movement.m_iState : -1;
}

// Valid in modes 4 to 8 only, because SetMode stamps the start time for just those.
float BH_FollowSquad::ModeSeconds() const { return GameTime() - m_fModeStart; }

// Holding falls to the default branch: its orders went out once in SetMode, and nothing more is
// sent until the squad is released.
void BH_FollowSquad::UpdateModeStep() {
  switch (m_uMode) {
    case kBHFollowPlace:
      for (int32_t slot = 0; slot < kBHSquadMostMembers; ++slot) PlaceMember(slot);
      break;
    case kBHFollowBreachSetup:
      // On success SetUpBreach has already moved on to the first breach mode; only a failure is
      // handled here, and it returns the squad to placing.
      if (!SetUpBreach()) m_uMode = kBHFollowPlace;
      break;
    case kBHFollowBreachA:
      // The first member gets one second to reach its place, and reaching it sooner ends the wait.
      // The second member is sent only after that.
      if (ModeSeconds() > kBreachMoveSeconds || MovementState(m_uBreachA) == kMoveInPosition)
        SetMode(kBHFollowBreachB);
      break;
    case kBHFollowBreachB:
      if (ModeSeconds() > kBreachWaitSeconds || MovementState(m_uBreachB) == kMoveInPosition)
        SetMode(m_uPlacement == 0 ? kBHFollowBreachKick : kBHFollowBreachQuiet);
      break;
    case kBHFollowBreachKick:
    case kBHFollowBreachQuiet:
      // This step ends on the state of the member at the door and not on time.
      if (MovementState(m_uBreachA) == kMoveDone) SetMode(kBHFollowBreachEnd);
      break;
    case kBHFollowBreachEnd:
      if (ModeSeconds() > kBreachWaitSeconds || MovementState(m_uBreachB) == kMoveDone) {
        OrderSlot(kBHFollowOrderBreachOver, kKovanGuidNone, 0, m_iBreachSlotB);
        // Assigned directly because the order that ends the breach has just been sent; SetMode
        // would send it a second time on leaving this mode.
        m_uMode = kBHFollowPlace;
      }
      break;
    default:
      break;
  }
}

// Sets refresh to true or leaves it as it was, so the caller must initialise it. A fighting
// member, a holding squad or a nonzero placement gets no shared target.
void BH_FollowSquad::RefreshSharedTarget(int32_t slot, int32_t movementState, bool* refresh) {
  BH_FollowSlot& held = m_axSlots[slot];
  BH_MemberMovement movement;
  BH_Population_MemberMovement(held.m_uMember, &movement);
  const bool noTarget = movementState == kMoveFighting || m_uMode == kBHFollowHolding || m_uPlacement != 0;
  const uint32_t wanted = noTarget ? kKovanGuidNone : GetBrain().m_uAttackTarget;
  // Compared with the target the member reports, not with the one in the slot, so the order is
  // repeated for as long as the two differ.
  if (wanted == movement.m_uTarget) return;
  held.m_uSharedTarget = wanted;
  held.m_fReevaluateTimer = 0.0f;
  *refresh = true;
}

// A point the brain no longer lists does not count as held, even though the slot still has its
// guid and the point is still marked occupied.
bool BH_FollowSquad::HoldsListedPoint(int32_t slot) const {
  const uint32_t point = m_axSlots[slot].m_uFacingPoint;
  return point != kKovanGuidNone && GetBrain().Lists(point);
}

void BH_FollowSquad::GoToAnchor(int32_t slot, BH_FollowOrder* order) {
  BH_FollowSlot& held = m_axSlots[slot];
  order->m_uKind = kBHFollowOrderGoTo;
  order->m_xPosition = m_xAnchor;
  // Around the moving player the member may stop anywhere within the area's inner radius; at an
  // ordered spot the radius is a fixed 2.
  order->m_fRadius = m_bFollowing ? m_axAreas[m_uAreaKind].m_fInner : kOrderedAnchorRadius;
  ReleaseFacingPoint(held.m_uFacingPoint);
  held.m_uFacingPoint = kKovanGuidNone;
}

void BH_FollowSquad::TakePoint(int32_t slot, uint32_t point, BH_FollowOrder* order) {
  // Returning here leaves the order kind at none, which is how a search for a better point that
  // finds nothing ends without a move.
  if (point == kKovanGuidNone) return;
  BH_FollowSlot& held = m_axSlots[slot];
  // Released before the new one is reserved: in the reverse order, taking the same point again
  // would leave it marked free.
  ReleaseFacingPoint(held.m_uFacingPoint);
  ReserveFacingPoint(point);
  held.m_uFacingPoint = point;
  order->m_uKind = kBHFollowOrderFacingPoint;
  order->m_uGuid = point;
  if (const Kovan_FacingPointEntity* entity = FacingPoint(point)) order->m_xPosition = entity->GetPosition();
}

// Which order the member's place calls for; false when it keeps what it has.
bool BH_FollowSquad::ChooseOrder(int32_t slot, int32_t movementState, BH_FollowOrder* order) {
  const BH_FollowSlot& held = m_axSlots[slot];
  const bool listed = HoldsListedPoint(slot);
  const bool atAnchorOnly = m_uPlacement == 0 || m_uAreaKind == kBHAreaNone;
  // Falls back to the anchor when no listed point is free, so it always fills in an order.
  // findBetter may leave the order empty although it returns true; PlaceMember therefore looks at
  // the order's kind, not at the result.
  auto findNew = [&] {
    const uint32_t point = FindFacingPoint(slot);
    if (point == kKovanGuidNone) {
      GoToAnchor(slot, order);
    } else {
      TakePoint(slot, point, order);
    }
    return true;
  };
  auto findBetter = [&] {
    TakePoint(slot, FindBetterFacingPoint(slot), order);
    return true;
  };
  if (movementState == kMoveAtPoint) {
    if (atAnchorOnly) return false;
    return listed ? findBetter() : findNew();
  }
  // The member has a valid point but is idle or has merely arrived somewhere, so the order to that
  // same point is repeated. The reservation stays as it is.
  if ((movementState == kMoveIdle || movementState == kMoveArrived) && listed) {
    order->m_uKind = kBHFollowOrderFacingPoint;
    order->m_uGuid = held.m_uFacingPoint;
    if (const Kovan_FacingPointEntity* entity = FacingPoint(held.m_uFacingPoint))
      order->m_xPosition = entity->GetPosition();
    return true;
  }
  Kovan_Vector3 at;
  // A member whose position is unknown counts as infinitely far away and is treated like a
  // straggler.
  const float distance = BH_Soldier_GetPosition(held.m_uMember, &at) ? (at - m_xAnchor).Length()
                                                                     : std::numeric_limits<float>::max();
  // With placement 0 and an outer radius of 2, a member 3 away from the anchor is called back to
  // it. One that is 1 away and holds no point is left where it stands.
  if (distance > m_axAreas[m_uAreaKind].m_fOuter) {
    if (m_uPlacement != 0 && m_uAreaKind > kBHAreaNone) return findNew();
    GoToAnchor(slot, order);
    return true;
  }
  if (listed) return findBetter();
  // Reached with no listed point. A guid still in the slot means the brain dropped that point, so
  // a replacement is looked for even where members otherwise just gather at the anchor.
  if (held.m_uFacingPoint != kKovanGuidNone || !atAnchorOnly) return findNew();
  return false;
}

// Two timers run side by side. The short one (0.25 to 0.80 seconds) only makes the member be
// looked at again, and an order goes out only if something has changed. When the long one runs out
// an order is sent in any case, if need be a plain refresh.
void BH_FollowSquad::PlaceMember(int32_t slot) {
  BH_FollowSlot& held = m_axSlots[slot];
  BH_MemberMovement movement;
  if (held.m_uMember == kKovanGuidNone) return;
  // The member keeps the orders it hears in an order object of its agent's.
  BH_Population_EnsureMemberOrder(held.m_uMember);
  if (!BH_Population_MemberMovement(held.m_uMember, &movement)) return;
  const float dt = Kovan_Time_GetClock().gameDelta;
  BH_FollowOrder order;
  held.m_fReevaluateTimer -= dt;
  bool refresh = held.m_fReevaluateTimer <= 0.0f;
  held.m_fShortTimer -= dt;
  bool process = refresh;
  if (held.m_fShortTimer <= 0.0f) {
    held.m_fShortTimer = Kovan_Random_FloatInRange(0.25f, 0.80f);
    process = true;
  }
  if (!process) return;
  RefreshSharedTarget(slot, movement.m_iState, &refresh);
  // A fighting member gets no new place and keeps its point; only a refresh or a change of shared
  // target reaches it.
  if (movement.m_iState != kMoveFighting) ChooseOrder(slot, movement.m_iState, &order);
  if (order.m_uKind == kBHFollowOrderNone) {
    if (!refresh) return;
    order.m_uKind = kBHFollowOrderRefresh;
  }
  SendOrder(order, slot);
}

uint32_t BH_FollowSquad::FindFacingPoint(int32_t slot) const {
  if (slot < 0 || slot >= kBHSquadMostMembers ||
      Kovan_Entity_FindServer(m_axSlots[slot].m_uMember) == nullptr)
    return kKovanGuidNone;
  uint32_t best = kKovanGuidNone;
  float bestPriority = 0.0f, bestDistance = 0.0f;
  for (const BH_SquadBrainPoint& candidate : GetBrain().m_axPoints) {
    const Kovan_FacingPointEntity* point = FacingPoint(candidate.m_uGuid);
    // The slots are checked as well as the occupied flag, the asking slot included, so the result
    // is never a point the squad already holds.
    if (candidate.m_bUnusable || point == nullptr || point->IsOccupied() ||
        std::any_of(std::begin(m_axSlots), std::end(m_axSlots),
                    [&](const BH_FollowSlot& held) { return held.m_uFacingPoint == candidate.m_uGuid; })) {
      continue;
    }
    const float priority = BH_Population_FacingPointFacts(candidate.m_uGuid).m_fPriority;
    const float distance = (point->GetPosition() - m_xAnchor).Length();
    // The first usable candidate is taken whatever its priority, even zero or below. For
    // priorities 3, 3 and 1 at distances 5, 2 and 0 the second wins: priority decides first,
    // distance only between equals.
    if (best == kKovanGuidNone || priority > bestPriority ||
        (priority == bestPriority && distance < bestDistance)) {
      best = candidate.m_uGuid;
      bestPriority = priority;
      bestDistance = distance;
    }
  }
  return best;
}

uint32_t BH_FollowSquad::FindBetterFacingPoint(int32_t slot) const {
  if (slot < 0 || slot >= kBHSquadMostMembers) return kKovanGuidNone;
  const uint32_t held = m_axSlots[slot].m_uFacingPoint;
  const uint32_t best = FindFacingPoint(slot);
  if (best == kKovanGuidNone || !GetBrain().Lists(held)) return kKovanGuidNone;
  // With the held point at priority 2, a free one at 6 gives a margin of exactly 4 and is refused,
  // while 6.5 is taken. This keeps members from swapping between points of similar worth.
  const float margin =
      BH_Population_FacingPointFacts(best).m_fPriority - BH_Population_FacingPointFacts(held).m_fPriority;
  return margin > kBetterPointMargin ? best : kKovanGuidNone;
}

// The occupied mark is on or off and carries no owner or count, so every reservation needs exactly
// one slot that will release it. A guid that is not a facing point is ignored.
void BH_FollowSquad::ReserveFacingPoint(uint32_t guid) {
  Kovan_FacingPointEntity* point = FacingPoint(guid);
  if (point != nullptr && !point->IsOccupied()) point->SetOccupied(true);
}

void BH_FollowSquad::ReleaseFacingPoint(uint32_t guid) {
  Kovan_FacingPointEntity* point = FacingPoint(guid);
  if (point != nullptr && point->IsOccupied()) point->SetOccupied(false);
}

void BH_FollowSquad::SendOrder(const BH_FollowOrder& order, int32_t slot) {
  if (slot < 0 || slot >= kBHSquadMostMembers) return;
  BH_FollowSlot& held = m_axSlots[slot];
  // The payload is 52 bytes: the order fills offsets 0 to 27, then come the shared target at 28,
  // the slot flags at 32 and four radii from 36 to 51. A change here must go with
  // kBHFollowOrderBytes and with whatever reads the message.
  Kovan_Message* message =
      Kovan_Message_Alloc(kBHMsgFollowOrder, kBHFollowOrderBytes, kBHTypeFollowSquad, nullptr);
  if (message != nullptr) {
    uint8_t* out = message->m_pPayload;
    const float floats[] = {order.m_xPosition.x, order.m_xPosition.y, order.m_xPosition.z};
    Kovan_StoreLittleEndian32(order.m_uKind, out);
    Kovan_StoreLittleEndian32(order.m_uGuid, out + 4);
    for (int32_t i = 0; i < 3; ++i) StoreFloat(floats[i], out + 8 + 4 * i);
    Kovan_StoreLittleEndian32(order.m_uFlags, out + 20);
    StoreFloat(order.m_fRadius, out + 24);
    Kovan_StoreLittleEndian32(held.m_uSharedTarget, out + 28);
    Kovan_StoreLittleEndian32(held.m_uFlags, out + 32);
    for (int32_t i = 0; i < 4; ++i) StoreFloat(held.m_afRadii[i], out + 36 + 4 * i);
    message->m_uDestination = held.m_uMember;
    message->m_uSource = GetGuid();
    Kovan_Message_Send(message, true, true);
  }
  // Restarted by every kind of order, so a move order also postpones the next plain refresh.
  held.m_fReevaluateTimer = ReevaluateSeconds();
}

void BH_FollowSquad::OrderSlot(uint32_t kind, uint32_t guid, uint32_t flags, int32_t slot) {
  BH_FollowOrder order;
  order.m_uKind = kind;
  order.m_uGuid = guid;
  order.m_uFlags = flags;
  // Only a facing point supplies a position; for any other guid, such as a door's, the order keeps
  // its default one.
  if (const Kovan_FacingPointEntity* point = FacingPoint(guid)) order.m_xPosition = point->GetPosition();
  SendOrder(order, slot);
}

// Expects a guid held by slot 0 or 1: whatever is not in slot 0 counts as slot 1.
int32_t BH_FollowSquad::SlotOf(uint32_t member) const { return m_axSlots[0].m_uMember == member ? 0 : 1; }

void BH_FollowSquad::SetMode(uint32_t mode) {
  // Leaving the last breach mode by way of SetMode first ends the second member's follow-up, so it
  // is not left on that order in the new mode.
  if (m_uMode == kBHFollowBreachEnd) OrderSlot(kBHFollowOrderBreachOver, kKovanGuidNone, 0, m_iBreachSlotB);
  m_uMode = mode;
  const uint32_t infiltration = m_bInfiltration ? kBreachInfiltration : 0;
  switch (mode) {
    case kBHFollowHolding:
      for (int32_t slot = 0; slot < kBHSquadMostMembers; ++slot) {
        const int32_t state = MovementState(m_axSlots[slot].m_uMember);
        if (m_axSlots[slot].m_uMember == kKovanGuidNone || state == kMoveFighting || state == kMoveArrived)
          continue;
        bool refresh = false;
        // Called for its effect on the slot: the hold order sent next carries the shared target,
        // which is cleared because the mode is already holding. The refresh result is not needed.
        RefreshSharedTarget(slot, state, &refresh);
        OrderSlot(kBHFollowOrderHold, kKovanGuidNone, 0, slot);
      }
      break;
    case kBHFollowBreachA:
      if (Kovan_Entity_FindServer(m_uBreachA) != nullptr)
        OrderSlot(kBHFollowOrderBreachPosition, m_auBreachPoints[0], 0, m_iBreachSlotA);
      break;
    case kBHFollowBreachB:
      if (Kovan_Entity_FindServer(m_uBreachB) != nullptr) {
        OrderSlot(kBHFollowOrderBreachPosition, m_auBreachPoints[1], 0, m_iBreachSlotB);
        if (const Kovan_FacingPointEntity* anchor = FacingPoint(m_auBreachPoints[2]))
          m_xAnchor = anchor->GetPosition();
        // Stops the anchor from following, so it stays at the third breach point instead of
        // jumping back to the player in the next frame. A follow message undoes this.
        m_bFollowing = false;
      }
      break;
    case kBHFollowBreachKick:
    case kBHFollowBreachQuiet:
      OrderSlot(kBHFollowOrderBreachDoor, m_uDoor,
                (mode == kBHFollowBreachKick ? kBreachKick : 0) | infiltration, m_iBreachSlotA);
      break;
    case kBHFollowBreachEnd:
      OrderSlot(kBHFollowOrderBreachOver, kKovanGuidNone, 0, m_iBreachSlotA);
      OrderSlot(kBHFollowOrderFollowUp, kKovanGuidNone, infiltration, m_iBreachSlotB);
      break;
    default:
      break;
  }
  // Relies on the breach modes having consecutive values from 4 to 8. Setup, which is 3, has no
  // time limit and needs no stamp.
  if (mode >= kBHFollowBreachA && mode <= kBHFollowBreachEnd) m_fModeStart = GameTime();
}

// Any false return happens before SetMode, so no order has gone out and the caller can simply go
// back to placing.
bool BH_FollowSquad::SetUpBreach() {
  Kovan_Vector3 doorAt, doorAxis;
  if (!BH_Population_DoorPlacement(m_uDoor, &doorAt, &doorAxis)) return false;
  const Kovan_EntityGroup* group = GroupListingDoor(m_uDoor);
  if (group == nullptr) return false;
  // Indexed by breach number, 1 to 8, so entry 0 stays unused.
  uint32_t places[kBreachPlaces + 1] = {999, 999, 999, 999, 999, 999, 999, 999, 999};
  int32_t filled = 0;
  for (uint32_t guid : group->GetMembers()) {
    if (FacingPoint(guid) == nullptr) continue;
    const int32_t number = BH_Population_FacingPointFacts(guid).m_iBreachNumber;
    // The first point with a given number keeps it, and duplicates are not counted: points
    // numbered 1, 2, 2 and 3 fill three places.
    if (number < 1 || number > kBreachPlaces || places[number] != kKovanGuidNone) continue;
    places[number] = guid;
    ++filled;
  }
  if (filled < kBreachPlacesNeeded) return false;
  uint32_t first = BH_Population_ActorWithSquadNumber(1), second = BH_Population_ActorWithSquadNumber(2);
  Kovan_Vector3 firstAt, secondAt;
  if (!BH_Soldier_GetPosition(first, &firstAt) || !BH_Soldier_GetPosition(second, &secondAt)) return false;
  // The actor nearer to the door goes first and later opens it; at equal distances that is the one
  // with squad number 2.
  if ((firstAt - doorAt).Length() < (secondAt - doorAt).Length()) {
    m_uBreachA = first;
    m_uBreachB = second;
  } else {
    m_uBreachA = second;
    m_uBreachB = first;
  }
  m_iBreachSlotA = SlotOf(m_uBreachA);
  m_iBreachSlotB = SlotOf(m_uBreachB);
  BH_FollowPlayer player;
  BH_Population_FollowPlayer(&player);
  // Picks the places by the side of the door the player is on. With the axis (0, 0, 1), the door
  // at z 10 and the player at z 4, the dot product is 6 and places 4 to 6 are used; from the other
  // side it is 1 to 3. They serve the first member, the second member and the new anchor, in that
  // order.
  const int32_t firstPlace = Kovan_Dot(doorAxis, doorAt - player.m_xPosition) > 0.0f ? 4 : 1;
  for (int32_t i = 0; i < 3; ++i) m_auBreachPoints[i] = places[firstPlace + i];
  SetMode(kBHFollowBreachA);
  return true;
}

// True means the message was dealt with, which includes payloads too short to read: these are
// dropped without any change.
bool BH_FollowSquad::HandleMessage(Kovan_Message* message) {
  if (message == nullptr) return false;
  switch (message->m_uId) {
    case kBHMsgFollowGoTo: {
      if (message->m_uLength < 12) return true;
      const Kovan_Vector3 point{LoadFloat(message->m_pPayload), LoadFloat(message->m_pPayload + 4),
                                LoadFloat(message->m_pPayload + 8)};
      Kovan_Vector3 node;
      float radius = 0.0f;
      // The point counts only if it lies near a route node: a node radius of 300 allows 3 units.
      // Otherwise the old anchor and the following flag stay as they were.
      if (BH_Population_NearestRouteNode(point, &node, &radius) &&
          (point - node).Length() <= radius * kRouteNodeRadiusScale) {
        m_xAnchor = point;
        m_bFollowing = false;
      }
      return true;
    }
    case kBHMsgFollowPlayer:
      m_bFollowing = true;
      DeleteAnchorMarker();
      return true;
    case kBHMsgFollowHold:
      // Holding starts only from placing and release ends only holding, so neither message can
      // interrupt a breach.
      if (m_uMode == kBHFollowPlace) SetMode(kBHFollowHolding);
      return true;
    case kBHMsgFollowRelease:
      if (m_uMode == kBHFollowHolding) SetMode(kBHFollowPlace);
      return true;
    case kBHMsgFollowBreach:
      if (message->m_uLength < 4) return true;
      if (m_uMode == kBHFollowPlace) {
        m_uDoor = Kovan_LoadLittleEndian32(message->m_pPayload);
        // Only records the request; the door and its points are examined in the next FrameUpdate.
        SetMode(kBHFollowBreachSetup);
      }
      return true;
    // Consumed here, so they do not reach BH_Squad.
    case 0x803C:
    case 0x80BE:
      return true;
    default:
      return BH_Squad::HandleMessage(message);
  }
}

void BH_FollowSquad::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  // The version selects nothing, but it has to be consumed so that the squad record starts at the
  // right place in the stream.
  stream.ReadUInt32(version);
  BH_Squad::Read(stream);
}

void BH_FollowSquad::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(0);
  BH_Squad::Write(stream);
}

void BH_FollowSquad_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  // The pointer is not kept here; the constructor has already made the squad reachable through
  // BH_FollowSquad_Current.
  auto* squad = new (std::nothrow) BH_FollowSquad(guid);
  if (squad != nullptr) squad->Read(record);
}

BH_FollowSquad* BH_FollowSquad_Current() { return g_pxCurrent; }

uint32_t BH_FollowSquad_GetAnchorMarker() { return g_uAnchorMarker; }

void BH_FollowSquad_AddPopulationEntries(BH_PopulationLink* link) {
  // Looks at the pointer at each call, so the entry stays valid after the squad is gone and then
  // answers with no guid.
  link->currentSquad = [] { return g_pxCurrent != nullptr ? g_pxCurrent->GetGuid() : kKovanGuidNone; };
  // The local player object keeps no placement word yet: 0, members gather at the anchor.
  link->followPlayer = [](BH_FollowPlayer* player) {
    const BH_LocalPlayer* local = BH_LocalPlayer_Find(kLocalPlayerGuid);
    // False means there is no local player at all. A player without a character still returns
    // true, with m_uCharacter left at its default, and callers have to tell the two apart.
    if (local == nullptr) return false;
    *player = BH_FollowPlayer{};
    const BH_Actor* character = BH_ServerActor_Find(local->GetControlledCharacter());
    if (character == nullptr) return true;
    player->m_uCharacter = character->GetGuid();
    player->m_xPosition = character->GetPosition();
    player->m_xForward = character->GetBodyFacing();
    if (const BH_Human* human = BH_ServerHuman_Find(character->GetGuid()))
      player->m_uPosture = human->GetPostureFlags();
    return true;
  };
}
