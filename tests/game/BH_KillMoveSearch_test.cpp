// The local player's finishing-move search and its line tests on a small stage: the player
// at the origin facing +z, a target 2 m ahead, walls of the level and bodies of other
// characters across the two rays (the middle one at x = 0, the side one at x = -0.3).
#include "game/characters/BH_KillMoveSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/physics/collision/Kovan_Collision_RayCast.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/world_types/Kovan_RayTestHierarchy.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_CoverTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

constexpr uint32_t kPlayer = 105930;
constexpr uint32_t kTarget = 105931;
constexpr uint32_t kBystander = 105932;
// No test makes a client human with this id. It serves as a target that has no actor, as the id of
// a plain body behind a ragdoll, and as a cover id that no registered segment has.
constexpr uint32_t kNobody = 105933;
constexpr uint32_t kLongCover = 105934;
constexpr uint32_t kShortCover = 105935;

// Something standing across the rays at a depth: the body of a character.
struct Body {
  uint32_t guid;
  // The body is a flat strip at depth z, with both x ends counted as part of it. It has no height,
  // so a ray at any y meets it.
  float z, xMin, xMax;
};

// The entities' ray pass of the stage: each ray meets the nearest body it crosses.
class BodiesPass : public Kovan_Collision_EntityRayPass {
 public:
  // Solves for the distance t at which the ray reaches each body's depth, then checks the x it has
  // there. A ray from z = 0 with direction (0, 0, 1) reaches a body at z = 1 at t = 1. A hit
  // already in the result stays unless a body is strictly nearer.
  void RayCastAll(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    // Counted before the bodies are looked at, so a ray that meets nothing counts too; the line
    // test's expected numbers rely on this.
    ++m_iCasts;
    for (const Body& body : m_axBodies) {
      // A ray with no z component never reaches another depth, and skipping it here also keeps the
      // next line from dividing by zero.
      if (body.guid == ray.m_uIgnoreEntityId || ray.m_xDirection.z == 0.0f) continue;
      const float t = (body.z - ray.m_xStart.z) / ray.m_xDirection.z;
      const float x = ray.m_xStart.x + ray.m_xDirection.x * t;
      if (t < 0.0f || !(t < result.m_fDistance) || t > ray.m_fMaxLength || x < body.xMin || x > body.xMax)
        continue;
      // Shortening the distance makes the next body beat this one, so the nearest wins whatever
      // the order of the list.
      result.m_fDistance = t;
      result.m_uEntityId = body.guid;
      // Clears the mark a wall hit may have left, so that the nearer body is not taken for part of
      // the level.
      result.m_bHitEnvironment = 0;
    }
  }
  void RayCastMulti(const Kovan_Collision_Ray&, Kovan_Collision_MultiHitContext&) override {}

  std::vector<Body> m_axBodies;
  int32_t m_iCasts = 0;
};

// A skin that has turned into a ragdoll.
class RagdollSkin : public BH_CharacterSkin {
 public:
  using BH_CharacterSkin::BH_CharacterSkin;
  bool IsRagdoll() const override { return true; }
};

// A wall of the level across x0..x1 at depth z, seen from either side.
Kovan_ToolPhenMesh Wall(float z, float x0, float x1) {
  Kovan_ToolPhenMesh mesh;
  mesh.m_axVertices = {{x0, -3.0f, z}, {x1, -3.0f, z}, {x1, 3.0f, z}, {x0, 3.0f, z}};
  // The second face is the same quad wound the other way round, which lets a ray from either side
  // meet a front.
  mesh.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}, Kovan_ToolFace{3, 2, 1, 0}};
  // These three arrays hold one entry for each of the two faces, so their size has to follow any
  // change to the faces.
  mesh.m_auFaceFlags.assign(2, 0);
  mesh.m_auSurfaceHashes.assign(2, 0);
  mesh.m_aiMaterialIndices.assign(2, 0);
  return mesh;
}

// The console variables are registered with the addresses of these three switches, so a test can
// set or read them directly. They outlive each test, which is why the set-up clears them.
bool g_bHudRender = false;
bool g_bHudForcedOff = false;
bool g_bIgnoreAllegiance = false;

// Puts one player human on an otherwise empty stage, with single-player rules, no level geometry
// and an entity ray pass that the tests fill with bodies. Tests add further humans, walls and
// cover themselves.
class KillMoveSearchTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
    m_xRules.IsMultiplayer = [] { return false; };
    m_xRules.IsLocalPlayerActor = [](uint32_t guid) { return guid == kPlayer; };
    BH_ActorRules_Set(&m_xRules);
    // The pass is a member of the fixture, so the tear-down has to install another one before the
    // fixture is destroyed.
    Kovan_Collision_SetEntityRayPass(&m_xBodies);
    g_bHudRender = g_bHudForcedOff = g_bIgnoreAllegiance = false;
    Kovan_Console_RegisterBoolVar(u"BH.HUD.Render", &g_bHudRender, 0, 0);
    Kovan_Console_RegisterBoolVar(u"BH.HUD.ForceNoRender", &g_bHudForcedOff, 0, 0);
    Kovan_Console_RegisterBoolVar(u"BH.Debug.KillMove.IgnoreAllegiance", &g_bIgnoreAllegiance, 0, 0);
    m_pxPlayer = Human(kPlayer, {0.0f, 0.0f, 0.0f});
  }
  void TearDown() override {
    // The humans go first, while the rules and the base fixture they were made under are still in
    // place. The player is one of them, so its pointer is cleared as well.
    m_axHumans.clear();
    m_pxPlayer = nullptr;
    for (const char16_t* name :
         {u"BH.HUD.Render", u"BH.HUD.ForceNoRender", u"BH.Debug.KillMove.IgnoreAllegiance"})
      Kovan_Console_UnregisterVar(name, false);
    Kovan_LineRegistry_Reset();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_RayTestHierarchy_InstallRayPass();  // the world types' own, as the set-up left it
    BH_ActorRules_Set(nullptr);
    BH_ObjectsTest::TearDown();
  }

  // A living client human at `at`, facing +z.
  BH_HumanClient* Human(uint32_t guid, const Kovan_Vector3& at) {
    std::unique_ptr<BH_HumanClient> human = BH_Test_AnnouncedHuman(guid);
    human->SetHealthValue(100.0f);
    human->ResetWithVelocity(at, Kovan_Quaternion{}, {}, 0.0f);
    m_axHumans.push_back(std::move(human));
    // The fixture owns the human. The returned pointer stays good when more are added, because a
    // growing vector moves the owning pointers and not the humans themselves.
    return m_axHumans.back().get();
  }
  static void LoadWalls(std::vector<Kovan_ToolPhenMesh> walls) {
    // Frees the last case's level first, so walls do not pile up from case to case; an empty list
    // leaves no level at all.
    Kovan_Physics_GetEnvironment().Free();
    if (walls.empty()) return;
    Kovan_ToolPhen level;
    level.m_axMeshes = std::move(walls);
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  // The segment starts at x = 0 and runs along +x at z = 1, its normal pointing back towards the
  // player's side. A second segment with the same id would have to be accepted as newly added for
  // the assertion to hold.
  static void AddCover(uint32_t id, float length) {
    Kovan_LineSegment cover;
    cover.m_uId = id;
    cover.m_uKind = kBHCoverKindLow;
    cover.m_xStart = {0.0f, 0.0f, 1.0f};
    cover.m_xEnd = {length, 0.0f, 1.0f};
    cover.m_xNormal = {0.0f, 0.0f, -1.0f};
    ASSERT_EQ(Kovan_LineRegistry_Level().Add(cover), Kovan_LineAddResult::Added);
  }

  BH_ActorRules m_xRules{};
  BodiesPass m_xBodies;
  std::vector<std::unique_ptr<BH_HumanClient>> m_axHumans;
  BH_HumanClient* m_pxPlayer = nullptr;
};

// Two rays a little above the feet: the line holds when both count or the middle one meets
// nothing in its way; a ragdoll in the way is looked past with a second ray from where
// the first met it.
TEST_F(KillMoveSearchTest, TheLineHoldsWhenBothRaysCountOrTheMiddleOneIsClear) {
  Human(kTarget, {0.0f, 0.0f, 2.0f});
  BH_HumanClient* bystander = Human(kBystander, {0.0f, 0.0f, 1.0f});
  struct Case {
    const char* what;
    std::vector<Kovan_ToolPhenMesh> walls;
    std::vector<Body> bodies;
    bool ragdoll;
    bool holds;
    // Both rays are cast even when the middle one alone would settle the answer, so the count
    // never falls below 2 in these cases.
    int32_t casts;
  };
  // Spans x = -1 to 1, which covers the rays at x = 0 and x = -0.3, half way to the target.
  const Body acrossBoth{kBystander, 1.0f, -1.0f, 1.0f};
  // The narrow walls each cut one ray: -0.5 to -0.2 contains -0.3 but not 0, and -0.1 to 0.1
  // contains 0 but not -0.3. The target's own body at 1.8 is met before its position at 2, and
  // such a hit counts as reaching it.
  const Case cases[] = {
      {"nothing between", {}, {}, false, true, 2},
      {"a wall across both rays", {Wall(1.0f, -1.0f, 1.0f)}, {}, false, false, 2},
      {"a wall across the side ray alone: the middle one holds",
       {Wall(1.0f, -0.5f, -0.2f)},
       {},
       false,
       true,
       2},
      {"a wall across the middle ray alone, the side one clear",
       {Wall(1.0f, -0.1f, 0.1f)},
       {},
       false,
       false,
       2},
      {"the target's own body", {}, {{kTarget, 1.8f, -1.0f, 1.0f}}, false, true, 2},
      {"a character standing in the way", {}, {acrossBoth}, false, false, 2},
      {"a ragdoll in the way, the target clear beyond", {}, {acrossBoth}, true, true, 4},
      {"a ragdoll in the way, a wall beyond", {Wall(1.5f, -1.0f, 1.0f)}, {acrossBoth}, true, false, 4},
      {"a ragdoll in the way, another character beyond",
       {},
       {acrossBoth, {kNobody, 1.5f, -1.0f, 1.0f}},
       true,
       false,
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWalls(c.walls);
    m_xBodies.m_axBodies = c.bodies;
    m_xBodies.m_iCasts = 0;
    // The skin is replaced in each case, plain or ragdoll, so that a ragdoll from an earlier case
    // does not linger.
    bystander->SetSkin(c.ragdoll
                           ? std::unique_ptr<BH_CharacterSkin>(std::make_unique<RagdollSkin>(kBystander))
                           : std::make_unique<BH_CharacterSkin>(kBystander));
    int32_t code = kBHKillMovePassed;
    EXPECT_EQ(BH_KillMoves_LineOfSight(*m_pxPlayer, kTarget, {0.0f, 0.0f, -2.0f}, &code), c.holds);
    EXPECT_EQ(code, c.holds ? kBHKillMovePassed : kBHKillMoveFailedSight);
    EXPECT_EQ(m_xBodies.m_iCasts, c.casts) << "two rays, and one more past each ragdoll";
  }
}

TEST_F(KillMoveSearchTest, TheLineNeedsATargetWithin3AndItsClientActor) {
  Human(kTarget, {0.0f, 0.0f, 2.0f});
  struct Case {
    const char* what;
    uint32_t target;
    Kovan_Vector3 offset;
    bool holds;
    int32_t code;
  };
  // The distance comes from the offset passed in, since the target itself stays 2 m ahead
  // throughout. Height counts: an offset of (0, 0.1, 3) is about 3.002 long and fails, while
  // exactly 3 passes.
  const Case cases[] = {
      {"exactly 3 away", kTarget, {0.0f, 0.0f, 3.0f}, true, kBHKillMovePassed},
      {"a little beyond 3", kTarget, {0.0f, 0.1f, 3.0f}, false, kBHKillMoveFailedRadius},
      {"nobody's client actor", kNobody, {0.0f, 0.0f, 2.0f}, false, kBHKillMoveInvalidActor}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int32_t code = kBHKillMovePassed;
    EXPECT_EQ(BH_KillMoves_LineOfSight(*m_pxPlayer, c.target, c.offset, &code), c.holds);
    EXPECT_EQ(code, c.code);
  }
}

// A human's own test: a player target is finished from behind its helmet within 3, never
// from cover; from cover, by the cover category at an end of a long enough segment.
TEST_F(KillMoveSearchTest, AHumansTestHasRulesForPlayerTargetsAndForCover) {
  AddCover(kLongCover, 4.0f);
  AddCover(kShortCover, 1.0f);
  BH_HumanClient* target = Human(kTarget, {0.0f, 0.0f, 2.0f});
  struct Case {
    const char* what;
    bool playerTarget;
    float targetZ;
    uint32_t cover;  // the player's cover segment (0 not in cover)
    Kovan_Vector3 at;
    uint32_t direction;
    Kovan_Vector3 offset;
    bool holds;
    int32_t code, category;
    // The direction is both input and output. A player target that passes turns 3 into 2, while
    // the refused cases and those from cover leave it as it was.
    uint32_t directionAfter;
  };
  // Both cover positions are 0.3 m short of the segment's line. The first is level with its start;
  // the second is at x = 2, the middle of the 4 m cover and so 2 m from either end.
  const Kovan_Vector3 origin{}, nearCoverStart{0.0f, 0.0f, 0.7f}, midCover{2.0f, 0.0f, 0.7f};
  // For a target that is a player the positions decide the distance: one standing 4 m away is
  // refused although its offset is only 1 long. From cover the offset decides, and 3.5 is too far.
  const Kovan_Vector3 beside{1.0f, 0.0f, 0.0f}, farBeside{3.5f, 0.0f, 0.0f};
  const Case cases[] = {
      {"a player 2 away", true, 2.0f, 0, origin, 3, beside, true, kBHKillMovePassed, 1, 2},
      {"a player 4 away", true, 4.0f, 0, origin, 3, beside, false, kBHKillMoveFailedRadius, 1, 3},
      {"a player, from cover", true, 2.0f, kLongCover, nearCoverStart, 3, beside, false, kBHKillMoveInCover,
       0, 3},
      {"from cover by its end", false, 2.0f, kLongCover, nearCoverStart, 3, beside, true, kBHKillMovePassed,
       3, 3},
      {"from cover, the target in front", false, 2.0f, kLongCover, nearCoverStart, 1, beside, false,
       kBHKillMoveFailedHeading, 3, 1},
      {"from cover, away from its ends", false, 2.0f, kLongCover, midCover, 3, beside, false,
       kBHKillMoveFarFromCoverEdge, 3, 3},
      {"from cover without a segment", false, 2.0f, kNobody, nearCoverStart, 3, beside, false,
       kBHKillMoveFarFromCoverEdge, 3, 3},
      {"from a short cover", false, 2.0f, kShortCover, nearCoverStart, 3, beside, false,
       kBHKillMoveCoverTooShort, 3, 3},
      {"from cover, the target beyond 3", false, 2.0f, kLongCover, nearCoverStart, 3, farBeside, false,
       kBHKillMoveFailedRadius, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Sets or clears the request for each case, so the mark of a player target does not carry over
    // to the cover cases.
    target->SetRequests(kBHRequestServerPlayer, c.playerTarget);
    target->ResetWithVelocity({0.0f, 0.0f, c.targetZ}, Kovan_Quaternion{}, {}, 0.0f);
    m_pxPlayer->ResetWithVelocity(c.at, Kovan_Quaternion{}, {}, 0.0f);
    m_pxPlayer->SetInCover(c.cover != 0);
    // Being in cover and having a known segment are separate: with an id that is not registered
    // the player is in cover, yet has no end to be near.
    m_pxPlayer->GetCover().SetSegmentId(c.cover);
    uint32_t direction = c.direction;
    // Category 0 is the starting value, so a case that expects 0 shows that the test refused
    // before choosing one. The failures that expect 1 or 3 come after that choice.
    int32_t category = 0, code = kBHKillMovePassed;
    EXPECT_EQ(m_pxPlayer->TestKillMoveLineOfSight(kTarget, c.offset, &direction, &category, &code), c.holds);
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(category, c.category);
    EXPECT_EQ(direction, c.directionAfter);
  }
}

// The search from the player's frame: the first foe passing the line and heading tests,
// else the code of the last one examined.
TEST_F(KillMoveSearchTest, TheSearchKeepsTheFoeBeforeThePlayersLookElseTheLastCode) {
  BH_HumanClient* foe = Human(kTarget, {0.0f, 0.0f, 2.0f});
  struct Case {
    const char* what;
    Kovan_Vector3 foeAt;
    std::vector<Kovan_ToolPhenMesh> walls;
    // These humans are not hostile to each other by allegiance, so the cases about distance,
    // heading and walls need the debug switch on to get past that check.
    bool ignoreAllegiance;
    uint32_t player;
    // 999 is the guid the search reports when it has no target.
    uint32_t target;
    int32_t code;
  };
  const Case cases[] = {
      {"a foe ahead", {0.0f, 0.0f, 2.0f}, {}, true, kPlayer, kTarget, kBHKillMovePassed},
      {"a foe behind the player's look",
       {0.0f, 0.0f, -2.0f},
       {},
       true,
       kPlayer,
       999,
       kBHKillMoveFailedHeading},
      {"a foe 4 away", {0.0f, 0.0f, 4.0f}, {}, true, kPlayer, 999, kBHKillMoveFailedRadius},
      {"a foe behind a wall",
       {0.0f, 0.0f, 2.0f},
       {Wall(1.0f, -1.0f, 1.0f)},
       true,
       kPlayer,
       999,
       kBHKillMoveFailedSight},
      {"sides that are not at war",
       {0.0f, 0.0f, 2.0f},
       {},
       false,
       kPlayer,
       999,
       kBHKillMoveBlockedByAllegiance},
      {"another machine's player", {0.0f, 0.0f, 2.0f}, {}, true, kTarget, 999, kBHKillMoveBlockedByAction},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoadWalls(c.walls);
    foe->ResetWithVelocity(c.foeAt, Kovan_Quaternion{}, {}, 0.0f);
    g_bIgnoreAllegiance = c.ignoreAllegiance;
    // The plus signs turn the two lambdas, which have different types, into plain function
    // pointers, so that both arms of the conditional agree. Naming the target as the local actor
    // makes the searching human someone else's player.
    m_xRules.IsLocalPlayerActor = c.player == kPlayer ? +[](uint32_t guid) { return guid == kPlayer; }
                                                      : +[](uint32_t guid) { return guid == kTarget; };
    BH_ActorRules_Set(&m_xRules);
    m_pxPlayer->UpdateKillMove();
    const BH_KillMoveTarget& found = m_pxPlayer->GetKillMoveSearch();
    EXPECT_EQ(found.m_uGuid, c.target);
    EXPECT_EQ(found.m_iCode, c.code);
    if (c.target != 999) {
      // Both humans face +z, so a foe ahead of the player has its back to him.
      EXPECT_EQ(found.m_uSide, kBHKillMoveFromBehind);
    }
  }
}

// Each search puts the HUD back, unless it is forced off.
TEST_F(KillMoveSearchTest, TheSearchShowsTheHudUnlessItIsForcedOff) {
  for (const bool forcedOff : {false, true}) {
    SCOPED_TRACE(forcedOff);
    g_bHudRender = !forcedOff;
    g_bHudForcedOff = forcedOff;
    m_pxPlayer->UpdateKillMove();
    EXPECT_EQ(g_bHudRender, !forcedOff);
  }
}

}  // namespace
