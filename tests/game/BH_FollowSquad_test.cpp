#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/types/Kovan_EntityGroup.h"
#include "engine/world/types/Kovan_FacingPointEntity.h"
#include "game/ai/BH_AIAgentSquad.h"
#include "game/objects/BH_AIZone.h"
#include "game/objects/BH_FollowSquad.h"
#include "game/objects/BH_PhysicsObject.h"
#include "game/objects/BH_SenderChecks.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kSquad = 102050;
constexpr uint32_t kCharacter = 4242;
constexpr uint32_t kDoor = 7000;
constexpr uint32_t kDoorGroup = 7001;
constexpr uint32_t kParameterCategory = 0x7AD7BD1B;
constexpr uint32_t kParameterSet = 0x01C789C3;
// Indexed by area kind, 0 to 5: the hash of the property set that may refine the base set for that
// kind.
constexpr uint32_t kAreaSets[6] = {0x5C13D641, 0x75002D08, 0x84E28A25, 0x9F4D3A62, 0x2D3F2696, 0x5D4328FC};

// What the follow squad's entries answer.
struct FollowDouble {
  BH_FollowPlayer m_xPlayer;
  // A member without an entry here has no movement to report, and the callback answers false for
  // it.
  std::map<uint32_t, BH_MemberMovement> m_xMovements;
  std::map<uint32_t, BH_FacingPointFacts> m_xFacts;
  // Whether a route node is found at all. It starts false, so a case that orders the anchor
  // somewhere has to set it.
  bool m_bRouteNode = false;
  Kovan_Vector3 m_xRouteNode;
  // In the raw unit of the route data, a hundredth of a metre: 100 gives a radius of 1 m.
  float m_fRouteRadius = 0.0f;
  std::map<int32_t, uint32_t> m_xSquadNumbers;
  Kovan_Vector3 m_xDoor;
  Kovan_Vector3 m_xDoorAxis{1.0f, 0.0f, 0.0f};
};

// One static instance, because the callbacks below capture nothing and need a place to read from
// that outlives a single case. SetUp assigns a fresh value, so no facts leak from one case to the
// next.
FollowDouble& Follow() {
  static FollowDouble follow;
  return follow;
}

// Copies the population tests' common link and replaces the six entries the follow squad's cases
// control; the other entries keep their common answers.
const BH_PopulationLink kFollowLink = [] {
  BH_PopulationLink link = kBHTestPopulationLink;
  link.followPlayer = [](BH_FollowPlayer* player) {
    *player = Follow().m_xPlayer;
    return true;
  };
  link.memberMovement = [](uint32_t member, BH_MemberMovement* movement) {
    const auto found = Follow().m_xMovements.find(member);
    if (found == Follow().m_xMovements.end()) return false;
    *movement = found->second;
    return true;
  };
  link.facingPointFacts = [](uint32_t point, BH_FacingPointFacts* facts) {
    const auto found = Follow().m_xFacts.find(point);
    if (found == Follow().m_xFacts.end()) return false;
    *facts = found->second;
    return true;
  };
  // The outputs are written even when the answer is false, so the return value alone says whether
  // there is a node.
  link.nearestRouteNode = [](const Kovan_Vector3&, Kovan_Vector3* position, float* radius) {
    *position = Follow().m_xRouteNode;
    *radius = Follow().m_fRouteRadius;
    return Follow().m_bRouteNode;
  };
  link.actorWithSquadNumber = [](int32_t number) {
    const auto found = Follow().m_xSquadNumbers.find(number);
    return found != Follow().m_xSquadNumbers.end() ? found->second : 999u;
  };
  // Only kDoor counts as a door, though the outputs are filled for other guids too.
  link.doorPlacement = [](uint32_t door, Kovan_Vector3* position, Kovan_Vector3* axis) {
    *position = Follow().m_xDoor;
    *axis = Follow().m_xDoorAxis;
    return door == kDoor;
  };
  return link;
}();

// The key is hashed without regard to case, the form in which the entries are stored and looked
// up.
Kovan_PropertyEntryDesc Number(const char* key, float value) {
  return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key), Kovan_PropertyVariant::FromFloat(value));
}

// Inner, outer, assault min and max, infiltration min and max.
std::vector<Kovan_PropertyEntryDesc> Area(float inner, float outer) {
  // The base set carries all six values, while the derived sets below give just the two radii.
  // That lets a case tell a value taken from the base apart from one that was overridden.
  return {Number("Radius.Inner", inner),
          Number("Radius.Outer", outer),
          Number("UpdateTime.Assault.Min", 0.1f),
          Number("UpdateTime.Assault.Max", 0.2f),
          Number("UpdateTime.Infiltrate.Min", 0.3f),
          Number("UpdateTime.Infiltrate.Max", 0.4f)};
}

// Exact comparison is intended: the positions checked are handed on unchanged, not computed, so a
// tolerance would only hide a difference.
bool Same(const Kovan_Vector3& a, const Kovan_Vector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Copies the four bytes instead of casting the pointer, since an offset into a byte vector carries
// no alignment promise for a float. The caller must keep offset + 4 within the payload; nothing
// here checks it.
float FloatAt(const std::vector<uint8_t>& payload, size_t offset) {
  float value = 0.0f;
  std::memcpy(&value, payload.data() + offset, sizeof(value));
  return value;
}

uint32_t WordAt(const std::vector<uint8_t>& payload, size_t offset) {
  return Kovan_LoadLittleEndian32(payload.data() + offset);
}

// Base of the follow squad's cases. Its helpers are static and work on the shared double and the
// entity lists, so they can be called from lambdas without a fixture pointer.
class BH_FollowSquadTest : public BH_PopulationTest {
 protected:
  // The double is reset and given its character before the link is installed, and the parameters
  // are loaded before any case places a squad, because a squad placed without them keeps its
  // default radii.
  void SetUp() override {
    BH_PopulationTest::SetUp();
    Follow() = FollowDouble{};
    Follow().m_xPlayer.m_uCharacter = kCharacter;
    BH_PopulationLink_Install(&kFollowLink);
    LoadParameters();
  }

  // The base set gives every kind 1.5 / 6; kind 2's derived set 0.5 / 3 and kind 5's
  // 2.5 / 9; a set under kind 3's hash that derives from another set is not read.
  static void LoadParameters(std::vector<Kovan_PropertyCategoryDesc> others = {}) {
    // Writes the follow squad's category, after any others passed in, into one chunk body and
    // reads it back through the property reader, so the sets reach the squad the way level data
    // does.
    Kovan_PropertyCategoryDesc category;
    category.m_uHash = kParameterCategory;
    category.m_sName = "FollowSquad";
    Kovan_PropertySetDesc base{kParameterSet, 0, 7, Area(1.5f, 6.0f), "Follow"};
    Kovan_PropertySetDesc other{0x0BADF00D, 0, 7, {}, "Other"};
    Kovan_PropertySetDesc corridor{kAreaSets[2],
                                   kParameterSet,
                                   7,
                                   {Number("Radius.Inner", 0.5f), Number("Radius.Outer", 3.0f)},
                                   "Corridor"};
    Kovan_PropertySetDesc open{
        kAreaSets[5], kParameterSet, 7, {Number("Radius.Inner", 2.5f), Number("Radius.Outer", 9.0f)}, "Open"};
    // Its inner radius of 77 is a tell-tale: were a set accepted by its hash alone, without
    // checking its parent, kind 3 would show 77 instead of the base's 1.5.
    Kovan_PropertySetDesc stray{kAreaSets[3], 0x0BADF00D, 7, {Number("Radius.Inner", 77.0f)}, "Stray"};
    category.m_axSets = {base, other, corridor, open, stray};
    others.push_back(category);
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, others);
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
  }

  // Creates the squad from a written level record. The members fill its slots in the order given,
  // so the first one is read back through slot 0. The guid is the same each time, so an earlier
  // squad must be deleted and swept first.
  static BH_FollowSquad* Place(std::vector<uint32_t> members = {}) {
    Kovan_SquadRecordDesc desc;
    desc.m_auMembers = std::move(members);
    return Create<BH_FollowSquad>(&BH_FollowSquad_CreateFromLevel, kSquad,
                                  Kovan_FollowSquadRecord_Write(desc));
  }
  // A stand-in member at the position whose movement controller reports `state`.
  static uint32_t Member(const Kovan_Vector3& at, int32_t state) {
    // The guid is chosen by the soldier's creation, so the movement entry can be made only
    // afterwards. The cases use state 1 for arrived, 2 for walking and 4 for fighting; 7 and 10
    // move a breach on.
    BH_SoldierDesc soldierDesc;
    soldierDesc.m_xPosition = at;
    const uint32_t guid = BH_Soldier_Create(soldierDesc);
    Follow().m_xMovements[guid].m_iState = state;
    return guid;
  }
  static void PlaceZone(uint32_t guid, uint32_t kind) {
    Kovan_ShapeDesc box;
    // Reaches 50 m either way on each axis, so the positions used in these cases all lie inside
    // the zone.
    box.m_xBox = {-50.0f, 50.0f, -50.0f, 50.0f, -50.0f, 50.0f};
    Kovan_AIZoneRecordDesc zone;
    zone.m_xShapes = Kovan_ShapeList_Write({box}, 1, false);
    zone.m_uAreaKind = kind;
    Create<BH_AIZone>(&BH_AIZone_CreateFromLevel, guid, Kovan_AIZoneRecord_Bytes(zone));
  }
  static Kovan_FacingPointEntity* Point(uint32_t guid, const Kovan_Vector3& at, float priority,
                                        int32_t breach = 0) {
    Kovan_FacingPointRecordDesc desc;
    desc.m_xOriented.m_xNode.m_xPosition = at;
    // The priority and breach number go into the double and not into the record, since the squad
    // asks for them through the link. An entry left out would make the point's facts unavailable.
    Follow().m_xFacts[guid] = {priority, breach};
    return Create<Kovan_FacingPointEntity>(&Kovan_FacingPointEntity_Create, guid,
                                           Kovan_FacingPointRecord_Bytes(desc));
  }
  // Frames of 0.05 s (the clock limits a frame's step) until `seconds` have passed.
  static void Run(double seconds) {
    // Adding a half rounds to the nearest frame count. For 0.3 s the division may land just under
    // 6, and plain truncation would then run 5 frames instead of 6.
    for (int frame = 0; frame < static_cast<int>(seconds / 0.05 + 0.5); ++frame) Frame(0.05);
  }
  static const std::vector<std::vector<uint8_t>>& Orders(uint32_t member) {
    return BH_StandInSoldier_Find(member)->GetFollowOrders();
  }
  // The first word of an order is its kind. 0 is returned for a member that has heard nothing,
  // which keeps an empty list from being read.
  static uint32_t LastKind(uint32_t member) {
    return Orders(member).empty() ? 0 : WordAt(Orders(member).back(), 0);
  }
};

TEST_F(BH_FollowSquadTest, EachAreaKindReadsTheBaseSetThenItsOwnDerivedSet) {
  const BH_FollowSquad* squad = Place();
  struct Case {
    uint32_t m_uKind;
    float m_fInner, m_fOuter;
  };
  // Kinds 2 and 5 have derived sets of their own, kind 3 has the stray one that must be ignored,
  // and 0, 1 and 4 have none, so those four all show the base's 1.5 and 6.
  for (const Case& c : {Case{0, 1.5f, 6.0f}, Case{1, 1.5f, 6.0f}, Case{2, 0.5f, 3.0f}, Case{3, 1.5f, 6.0f},
                        Case{4, 1.5f, 6.0f}, Case{5, 2.5f, 9.0f}}) {
    const BH_FollowAreaParameters& area = squad->GetAreaParameters(c.m_uKind);
    EXPECT_EQ(area.m_fInner, c.m_fInner) << "kind " << c.m_uKind;
    EXPECT_EQ(area.m_fOuter, c.m_fOuter) << "kind " << c.m_uKind;
    EXPECT_EQ(area.m_fAssaultMax, 0.2f) << "kind " << c.m_uKind << " keeps the base set's times";
    EXPECT_EQ(area.m_fInfiltrateMin, 0.3f) << "kind " << c.m_uKind;
  }
}

TEST_F(BH_FollowSquadTest, WithoutTheBaseSetTheDefaultsStay) {
  // SetUp has already loaded the sets, so they are cleared before the squad is placed; it then
  // finds no base set and keeps 1, 2 and 5.
  Kovan_PropertyDatabase_Clear();
  const BH_FollowAreaParameters& area = Place()->GetAreaParameters(2);
  EXPECT_EQ(area.m_fInner, 1.0f);
  EXPECT_EQ(area.m_fOuter, 2.0f);
  EXPECT_EQ(area.m_fInfiltrateMax, 5.0f);
}

TEST_F(BH_FollowSquadTest, AnAnchorInAZoneOfAnOutOfRangeKindTakesTheOpenSpaceParameters) {
  // 7 lies outside the kinds 0 to 5 and must not be used as an index; the squad falls back to kind
  // 5, whose derived set gives 2.5 and 9.
  PlaceZone(8800, 7);
  const uint32_t member = Member({20.0f, 0.0f, 0.0f}, 2);
  BH_FollowSquad* squad = Place({member});
  Follow().m_xPlayer.m_xPosition = {1.0f, 0.0f, 2.0f};
  Frame(0.1);
  EXPECT_EQ(squad->GetAreaKind(), 5u);
  EXPECT_TRUE(Same(squad->GetAnchor(), {1.0f, 0.0f, 2.0f})) << "the anchor follows the character";
  EXPECT_EQ(squad->GetBrain().m_uMode, 2u);
  EXPECT_EQ(squad->GetBrain().m_fRadius, 9.0f);
  EXPECT_TRUE(Same(squad->GetBrain().m_xAnchor, squad->GetAnchor()));
  const BH_FollowSlot& slot = squad->GetSlot(0);
  // The slot's four radii come from the area: the inner one twice, the outer one, then double the
  // outer one, here 2 x 9 = 18.
  EXPECT_EQ(std::vector<float>(slot.m_afRadii, slot.m_afRadii + 4),
            (std::vector<float>{2.5f, 2.5f, 9.0f, 18.0f}));
  EXPECT_EQ(squad->GetSlot(7).m_afRadii[2], 9.0f) << "every slot, filled or not";
}

// The member 20 m out with placement setting 0: order kind 3 at the anchor, radius the
// area's inner radius while following; the whole 52 bytes as the member hears them.
TEST_F(BH_FollowSquadTest, PlacementZeroSendsAFarMemberToTheAnchorByteForByte) {
  PlaceZone(8800, 2);
  const uint32_t member = Member({20.0f, 0.0f, 0.0f}, 2);
  BH_FollowSquad* squad = Place({member});
  // Set on the brain before the frame so that the order shows it being passed on to the member, at
  // byte 28.
  squad->GetBrain().m_uAttackTarget = 5150;
  Follow().m_xPlayer.m_xPosition = {1.0f, 0.0f, 2.0f};
  Frame(0.1);
  ASSERT_EQ(Orders(member).size(), 1u);
  Kovan_ByteWriter expected;
  // Seven words: the kind, no facing point, the anchor's position from byte 8, a zero, and at byte
  // 24 the radius, 0.5 from kind 2's set.
  expected.U32(3).U32(999).F32(1.0f).F32(0.0f).F32(2.0f).U32(0).F32(0.5f);
  // Six more words: the attack target, a zero and the slot's four radii 0.5, 0.5, 3 and 2 x 3 = 6.
  // Together that is 13 words of 4 bytes, 52 in all.
  expected.U32(5150).U32(0).F32(0.5f).F32(0.5f).F32(3.0f).F32(6.0f);
  EXPECT_EQ(Kovan_Bytes(Orders(member)[0].begin(), Orders(member)[0].end()), expected.Bytes());
  EXPECT_EQ(squad->GetSlot(0).m_uFacingPoint, 999u) << "at the anchor itself, no facing point";
}

TEST_F(BH_FollowSquadTest, AnOrderedAnchorTakesMembersWithinTwoMetresAndOnlyNearARouteNode) {
  const uint32_t member = Member({20.0f, 0.0f, 0.0f}, 2);
  BH_FollowSquad* squad = Place({member});
  Follow().m_bRouteNode = true;
  Follow().m_xRouteNode = {10.0f, 0.0f, 0.0f};
  Follow().m_fRouteRadius = 100.0f;  // 1 m once scaled
  SendBytes(kSquad, kBHMsgFollowGoTo, Kovan_ByteWriter().F32(10.0f).F32(0.0f).F32(1.5f).Bytes());
  EXPECT_TRUE(squad->IsAnchorFollowing()) << "1.5 m from the node is outside its radius";
  // The same point but 0.5 m from the node, inside the 1 m radius, so this order is accepted and
  // the anchor stops following.
  SendBytes(kSquad, kBHMsgFollowGoTo, Kovan_ByteWriter().F32(10.0f).F32(0.0f).F32(0.5f).Bytes());
  ASSERT_FALSE(squad->IsAnchorFollowing());
  Frame(0.1);
  EXPECT_TRUE(Same(squad->GetAnchor(), {10.0f, 0.0f, 0.5f})) << "no longer the character's place";
  ASSERT_FALSE(Orders(member).empty());
  EXPECT_EQ(WordAt(Orders(member).back(), 0), 3u);
  // Byte 24 holds the order's radius: a fixed 2 m at an ordered anchor, in place of the area's
  // inner radius used while following.
  EXPECT_EQ(FloatAt(Orders(member).back(), 24), 2.0f);
  Send(kSquad, kBHMsgFollowPlayer);
  EXPECT_TRUE(squad->IsAnchorFollowing());
}

// While the anchor stays at an ordered point a marker shows it: a prop with the players'
// marker model, kinematic, without collisions and with its body off, placed at the anchor
// every frame. Following the player again deletes it, and so do the squad's end and the
// level's.
TEST_F(BH_FollowSquadTest, AMarkerShowsAnOrderedAnchorUntilTheSquadFollowsAgain) {
  constexpr uint32_t kMarkerModel = 0x4D41524B;
  Kovan_PropertyCategoryDesc players;
  players.m_uHash = 0xE294C1B2;
  players.m_sName = "Players";
  players.m_axSets = {{0x9CC4C929,
                       0,
                       7,
                       {Kovan_PropertyEntry_Make(0x6AA8EE33, Kovan_PropertyVariant::FromHash(kMarkerModel))},
                       "Marker"}};
  // Loads the players' category together with the follow squad's own, since the marker takes its
  // model from the former and the squad its radii from the latter.
  LoadParameters({players});
  BH_FollowSquad* squad = Place();
  Follow().m_bRouteNode = true;
  // Scaled, this is 10 m around the node, which leaves room for the 4, 3 and 2 m orders below.
  Follow().m_fRouteRadius = 1000.0f;
  // Orders the anchor along the z axis and runs a frame, because it is the squad's frame that
  // creates or moves the marker. Returns the marker's guid, or 999 when there is none.
  const auto orderTo = [](float z) {
    SendBytes(kSquad, kBHMsgFollowGoTo, Kovan_ByteWriter().F32(0.0f).F32(0.0f).F32(z).Bytes());
    Frame(0.1);
    return BH_FollowSquad_GetAnchorMarker();
  };
  Frame(0.1);
  EXPECT_EQ(BH_FollowSquad_GetAnchorMarker(), 999u) << "following the player";

  const uint32_t guid = orderTo(4.0f);
  const BH_PhysicsObject* marker = BH_PhysicsObject_Find(guid);
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetModelId(), kMarkerModel);
  EXPECT_NE(marker->GetPhysicsFlags() & kKovanPhysNoCollisions, 0u);
  ASSERT_NE(marker->GetBody(), nullptr);
  EXPECT_EQ(marker->GetBody()->GetMotionType(), kKovanMotionKinematic);
  EXPECT_TRUE(marker->GetBody()->IsDisabled());
  EXPECT_TRUE(Same(marker->GetPosition(), {0.0f, 0.0f, 4.0f}));
  EXPECT_EQ(orderTo(-3.0f), guid) << "the one marker moves";
  EXPECT_TRUE(Same(marker->GetPosition(), {0.0f, 0.0f, -3.0f}));

  Send(kSquad, kBHMsgFollowPlayer);
  // Looked up after the sweep, which is when deleted entities leave the lists.
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_PhysicsObject_Find(guid), nullptr);
  EXPECT_EQ(BH_FollowSquad_GetAnchorMarker(), 999u);
  // A further frame shows that a squad following the player does not create the marker anew.
  Frame(0.1);
  EXPECT_EQ(BH_FollowSquad_GetAnchorMarker(), 999u);

  const uint32_t again = orderTo(2.0f);
  ASSERT_NE(BH_PhysicsObject_Find(again), nullptr);
  squad->Delete();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_PhysicsObject_Find(again), nullptr);
  EXPECT_EQ(BH_FollowSquad_GetAnchorMarker(), 999u);

  // The earlier squad has been swept away, so its guid is free for a second one, this time ended
  // by the level and not by its own deletion.
  Place();
  ASSERT_NE(BH_PhysicsObject_Find(orderTo(2.0f)), nullptr);
  Kovan_Entity_DestroyAll();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_FollowSquad_GetAnchorMarker(), 999u) << "the level's end takes both";
}

TEST_F(BH_FollowSquadTest, AFacingPointIsTheFreeListedOneOfHighestPriorityThenNearest) {
  const uint32_t member = Member({0.0f, 0.0f, 0.0f}, 2);
  const uint32_t other = Member({0.0f, 0.0f, 0.0f}, 2);
  BH_FollowSquad* squad = Place({member, other});
  // Runs before any point exists, so the squad has reserved none of them when the searches below
  // are made.
  Frame(0.1);
  Point(9001, {9.0f, 0.0f, 0.0f}, 5.0f);
  Point(9002, {3.0f, 0.0f, 0.0f}, 5.0f);
  Point(9003, {1.0f, 0.0f, 0.0f}, 8.0f);
  Point(9004, {1.0f, 0.0f, 0.0f}, 9.0f)->SetOccupied(true);
  // Of these, 9003 is marked unusable, 9004 is occupied and 9005 was never created. That leaves
  // 9001 and 9002, both of priority 5, at 9 m and 3 m from the member, so the nearer 9002 wins.
  squad->GetBrain().m_axPoints = {{9001, false}, {9002, false}, {9003, true}, {9004, false}, {9005, false}};
  EXPECT_EQ(squad->FindFacingPoint(0), 9002u)
      << "equal priorities: the nearer; unusable, reserved, missing skipped";
  // Once usable, 9003 wins with priority 8 over 5; distance decides only between equal priorities.
  squad->GetBrain().m_axPoints[2].m_bUnusable = false;
  EXPECT_EQ(squad->FindFacingPoint(0), 9003u);
  squad->GetBrain().m_axPoints.clear();
  EXPECT_EQ(squad->FindFacingPoint(0), 999u) << "no list";
  EXPECT_EQ(squad->FindFacingPoint(2), 999u) << "an empty slot";
}

// Handing the AI its mode, the squad starts its agent's sight scan on the area's ring
// about the player; the scan's collection gives the brain the facing points in it, which
// the members are then placed at.
TEST_F(BH_FollowSquadTest, TheSquadsSightScanGivesTheBrainTheFacingPointsInTheAreasRing) {
  // Kind 5 makes the ring 2.5 to 9 m. The point at 5 m lies in it, while those at 1 m and 12 m
  // fall outside, and their higher priority of 9 does not bring them in.
  PlaceZone(8800, 5);
  const uint32_t member = Member({0.0f, 0.0f, 0.0f}, 2);
  BH_FollowSquad* squad = Place({member});
  Point(9001, {5.0f, 0.0f, 0.0f}, 1.0f);
  Point(9002, {1.0f, 0.0f, 0.0f}, 9.0f);
  Point(9003, {12.0f, 0.0f, 0.0f}, 9.0f);
  BH_AIAgent_Squad* agent = squad->GetSquadAgent();
  ASSERT_NE(agent, nullptr);
  // Updating the agent first proves that the scan depends on the squad's frame: the squad starts
  // it there, and the agent's next update collects the points.
  agent->TimedUpdate(0.1f);
  EXPECT_TRUE(squad->GetBrain().m_axPoints.empty()) << "no scan before the squad hands the AI its mode";
  Frame(0.1);
  agent->TimedUpdate(0.1f);
  ASSERT_EQ(squad->GetBrain().m_axPoints.size(), 1u) << "between the inner 2.5 and the outer 9";
  EXPECT_EQ(squad->GetBrain().m_axPoints[0].m_uGuid, 9001u);
  EXPECT_FALSE(squad->GetBrain().m_axPoints[0].m_bUnusable);
  EXPECT_EQ(squad->FindFacingPoint(0), 9001u);
}

// Placement setting 1 in a small room: the member takes the best point, then moves only
// for one whose priority is more than 4 higher.
TEST_F(BH_FollowSquadTest, ABetterPointMustBeatTheHeldOneByMoreThanFour) {
  struct Case {
    float m_fGain;
    bool m_bTaken;
  };
  // Both cases share one world, so each takes a new zone guid and two new point guids: 9000 and
  // 9001, then 9002 and 9003.
  uint32_t zone = 8800, held = 9000;
  // The held point has priority 10. A rival at 14 is exactly 4 higher and is refused; one at 14.5
  // is taken.
  for (const Case& c : {Case{4.0f, false}, Case{4.5f, true}}) {
    SCOPED_TRACE(c.m_fGain);
    const uint32_t better = held + 1;
    PlaceZone(++zone, 3);
    const uint32_t member = Member({0.5f, 0.0f, 0.0f}, 3);
    BH_FollowSquad* squad = Place({member});
    Follow().m_xPlayer.m_uPlacement = 1;
    Kovan_FacingPointEntity* first = Point(held, {1.0f, 0.0f, 0.0f}, 10.0f);
    squad->GetBrain().m_axPoints = {{held, false}};
    // One second exceeds the longest update time in the parameter set, 0.4 s, so the squad has
    // reconsidered its placement at least once.
    Run(1.0);
    ASSERT_EQ(squad->GetSlot(0).m_uFacingPoint, held);
    EXPECT_TRUE(first->IsOccupied()) << "reserved";
    EXPECT_EQ(LastKind(member), 4u);
    EXPECT_EQ(FloatAt(Orders(member).back(), 8), 1.0f) << "the point's position";
    Point(better, {2.0f, 0.0f, 0.0f}, 10.0f + c.m_fGain);
    squad->GetBrain().m_axPoints.push_back({better, false});
    Run(1.0);
    EXPECT_EQ(squad->GetSlot(0).m_uFacingPoint, c.m_bTaken ? better : held);
    EXPECT_EQ(first->IsOccupied(), !c.m_bTaken) << "a point left is released";
    // The squad's guid is used again by the next case, and a member left behind would remain in
    // the world, so both go before the loop continues.
    squad->Delete();
    Kovan_Entity_FindServer(member)->Delete();
    Kovan_Entity_DeleteSweep();
    held += 2;
  }
}

TEST_F(BH_FollowSquadTest, HoldOrdersTheMembersNotFightingOrArrivedAndReleaseGoesBack) {
  const uint32_t walking = Member({0.0f, 0.0f, 0.0f}, 2);
  const uint32_t fighting = Member({0.0f, 0.0f, 0.0f}, 4);
  const uint32_t arrived = Member({0.0f, 0.0f, 0.0f}, 1);
  BH_FollowSquad* squad = Place({walking, fighting, arrived});
  Frame(0.1);
  // The two counts are added because neither member may hear the hold order; a single extra order
  // to either would change the sum.
  const size_t before = Orders(fighting).size() + Orders(arrived).size();
  Send(kSquad, kBHMsgFollowHold);
  EXPECT_EQ(squad->GetMode(), 1u);
  EXPECT_EQ(LastKind(walking), 2u);
  EXPECT_EQ(Orders(fighting).size() + Orders(arrived).size(), before);
  // Sent while the squad holds, mode 1, so it must be dropped: it neither starts a breach nor
  // waits for the release, after which the mode is plain 0.
  Send(kSquad, kBHMsgFollowBreach, {kDoor});
  EXPECT_EQ(squad->GetMode(), 1u) << "a breach is ordered only while placing";
  Send(kSquad, kBHMsgFollowRelease);
  EXPECT_EQ(squad->GetMode(), 0u);
}

// Adds a door, its numbered points and two members to the fixture. The cases then step the breach
// by setting the members' movement states or by letting the clock run.
class BH_FollowBreachTest : public BH_FollowSquadTest {
 protected:
  // A door at the origin facing +x, the player on the -x side; points 1-6 around it.
  void PlaceDoor(int32_t numbered) {
    // The door's axis points along +x, so the player at x = -5 is behind it, which decides which
    // of the numbered places the members take.
    Follow().m_xPlayer.m_xPosition = {-5.0f, 0.0f, 0.0f};
    Kovan_GroupRecordDesc group;
    group.m_auMembers = {kDoor};
    for (int32_t number = 1; number <= numbered; ++number) {
      // A point's guid is 9100 plus its breach number, so 9104 is place 4, and its x equals the
      // number, which makes positions easy to recognise in the results.
      const uint32_t guid = 9100 + static_cast<uint32_t>(number);
      Point(guid, {static_cast<float>(number), 0.0f, 1.0f}, 0.0f, number);
      group.m_auMembers.push_back(guid);
    }
    // The breach message names just the door; the group that holds both the door and the points is
    // what ties them together.
    Create<Kovan_EntityGroup>(&Kovan_EntityGroup_Create, kDoorGroup, Kovan_GroupRecord_Write(group));
    m_uFirst = Member({3.0f, 0.0f, 0.0f}, 2);
    m_uSecond = Member({1.0f, 0.0f, 0.0f}, 2);
    // Numbers 1 and 2 follow the slots, but the second member stands 1 m from the door and the
    // first 3 m, so a choice by distance differs from one by number.
    Follow().m_xSquadNumbers = {{1, m_uFirst}, {2, m_uSecond}};
    m_pxSquad = Place({m_uFirst, m_uSecond});
    Frame(0.1);
  }
  void SetState(uint32_t member, int32_t state) { Follow().m_xMovements[member].m_iState = state; }

  uint32_t m_uFirst = 999, m_uSecond = 999;
  BH_FollowSquad* m_pxSquad = nullptr;
};

// Squad number 2 stands nearer the door, so it is A and takes place 4 (the player stands
// behind the door's first axis); each mode moves on when its member's movement says so.
TEST_F(BH_FollowBreachTest, TheBreachRunsThroughItsModesOnTheMembersMovementStates) {
  PlaceDoor(6);
  // The message only puts the squad into mode 3. The members and points are chosen in the next
  // frame, which moves it to mode 4 and sends the first member off.
  Send(kSquad, kBHMsgFollowBreach, {kDoor});
  EXPECT_EQ(m_pxSquad->GetMode(), 3u);
  EXPECT_TRUE(m_pxSquad->IsBusy());
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 4u);
  EXPECT_EQ(m_pxSquad->GetBreachMember(0), m_uSecond);
  EXPECT_EQ(m_pxSquad->GetBreachPoint(0), 9104u);
  EXPECT_EQ(m_pxSquad->GetBreachPoint(2), 9106u);
  EXPECT_EQ(LastKind(m_uSecond), 5u);
  EXPECT_EQ(WordAt(Orders(m_uSecond).back(), 4), 9104u);
  // State 7 tells the squad that the first member has reached its place; the second is then sent
  // with the same order kind, 5.
  SetState(m_uSecond, 7);
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 5u);
  EXPECT_EQ(LastKind(m_uFirst), 5u);
  // Place 6 is the breach's anchor point and stands at x = 6, so the anchor leaves the player and
  // settles there.
  EXPECT_TRUE(Same(m_pxSquad->GetAnchor(), {6.0f, 0.0f, 1.0f})) << "the anchor point's place";
  EXPECT_FALSE(m_pxSquad->IsAnchorFollowing());
  SetState(m_uFirst, 7);
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 6u) << "placement setting 0 kicks";
  EXPECT_EQ(LastKind(m_uSecond), 6u);
  EXPECT_EQ(WordAt(Orders(m_uSecond).back(), 4), kDoor);
  // The kick order carries the door's guid at byte 4, where the placing order had the point's, and
  // a 1 at byte 20.
  EXPECT_EQ(WordAt(Orders(m_uSecond).back(), 20), 1u);
  // State 10 from the kicking member ends mode 6. It is given order 8 and the other member 7; mode
  // 8 then waits for the other to report 10 as well.
  SetState(m_uSecond, 10);
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 8u);
  EXPECT_EQ(LastKind(m_uSecond), 8u);
  EXPECT_EQ(LastKind(m_uFirst), 7u);
  SetState(m_uFirst, 10);
  Frame(0.1);
  EXPECT_EQ(m_pxSquad->GetMode(), 0u);
  EXPECT_EQ(LastKind(m_uFirst), 8u);
}

TEST_F(BH_FollowBreachTest, ItsWaitsEndAfterOneAndFiveSeconds) {
  PlaceDoor(6);
  Send(kSquad, kBHMsgFollowBreach, {kDoor});
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 4u);
  // The members stay in state 2, so nothing but time can end this wait: 0.8 s is short of the
  // limit, and the 0.3 s that follow bring it to about 1.1 s.
  Run(0.8);
  EXPECT_EQ(m_pxSquad->GetMode(), 4u);
  Run(0.3);
  ASSERT_EQ(m_pxSquad->GetMode(), 5u) << "past 1 s";
  // Mode 5 began during the run before, so a fraction of its wait has already passed. 4.7 s more
  // still stays under 5 s, and another 0.4 s goes over it.
  Run(4.7);
  EXPECT_EQ(m_pxSquad->GetMode(), 5u);
  Run(0.4);
  ASSERT_EQ(m_pxSquad->GetMode(), 6u) << "past 5 s";
  // The kick is finished by its member's state here, so the last wait can be timed from the start
  // of mode 8.
  SetState(m_uSecond, 10);
  Frame(0.1);
  ASSERT_EQ(m_pxSquad->GetMode(), 8u);
  Run(5.2);
  EXPECT_EQ(m_pxSquad->GetMode(), 0u) << "past 5 s without B done";
}

TEST_F(BH_FollowBreachTest, ADoorWithOnlyFiveNumberedPointsLeavesTheSquadPlacing) {
  PlaceDoor(5);
  const size_t before = Orders(m_uFirst).size() + Orders(m_uSecond).size();
  Send(kSquad, kBHMsgFollowBreach, {kDoor});
  // The frame is needed for the squad to look for its points and give up. At 0.01 s it is far
  // shorter than the smallest update time, 0.1 s, so that ordinary placement orders do not disturb
  // the count.
  Frame(0.01);
  EXPECT_EQ(m_pxSquad->GetMode(), 0u);
  EXPECT_EQ(Orders(m_uFirst).size() + Orders(m_uSecond).size(), before) << "no orders";
}

TEST_F(BH_FollowSquadTest, AClientReachesTheFollowSquadOnlyWithItsPlayersOwnOrders) {
  Place();
  // Makes machine 2 the one that controls the player's character; any other pair of machine and
  // guid is refused.
  BH_SenderCheck_SetCharacterQuery(
      [](int32_t machine, uint32_t guid) { return machine == 2 && guid == kCharacter; });
  struct Case {
    uint16_t m_uId;
    int32_t m_iMachine;
    uint32_t m_uSource;
    bool m_bAccepted;
  };
  // Machine 3 fails because the character is not its own, and source 5 because it is not that
  // character. The general squad order is refused even from the right client, but accepted from
  // machine 0 with no source.
  for (const Case& c :
       {Case{kBHMsgFollowHold, 2, kCharacter, true}, Case{kBHMsgFollowBreach, 2, kCharacter, true},
        Case{kBHMsgFollowGoTo, 3, kCharacter, false}, Case{kBHMsgFollowRelease, 2, 5, false},
        Case{kBHMsgSquadOrder, 2, kCharacter, false}, Case{kBHMsgSquadOrder, 0, 999, true}}) {
    EXPECT_EQ(BH_SenderCheck_Accepts(c.m_iMachine, c.m_uSource, c.m_uId, nullptr, 0, kSquad), c.m_bAccepted)
        << std::hex << c.m_uId << " from machine " << c.m_iMachine;
  }
  // The query is kept outside the fixture, so it is removed here to keep later cases from being
  // judged by this one's rule.
  BH_SenderCheck_SetCharacterQuery(nullptr);
}

TEST_F(BH_FollowSquadTest, TheOneFollowSquadIsCurrentUntilItGoesAndItsRecordRoundTrips) {
  BH_FollowSquad* squad = Place();
  EXPECT_EQ(BH_FollowSquad_Current(), squad);
  EXPECT_EQ(squad->GetLeader(), kCharacter) << "the player's character leads";
  // A squad placed without members writes the same bytes as a default record, which shows that
  // reading it lost or added nothing.
  EXPECT_EQ(Written(*squad), Kovan_FollowSquadRecord_Write({}));
  squad->Delete();
  Kovan_Entity_DeleteSweep();
  EXPECT_EQ(BH_FollowSquad_Current(), nullptr);
}

}  // namespace
