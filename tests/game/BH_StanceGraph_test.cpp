// The stance graph on a graph made for the tests: paths one stance per update, direct
// entries, cancelling, the cheaper edge, and moves that hold the graph "InMove".
#include "game/characters/BH_StanceGraph.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/anim/Kovan_Animation_Template.h"
#include "engine/anim/moves/Kovan_MoveMessages.h"
#include "engine/core/Kovan_Hash.h"

namespace {

// Plays the character and its client for the graph: it records each call in order and answers
// questions from public fields. Default values describe a client with a skin and moves, whose
// animation has finished, so a test changes only what it is about.
class Owner : public BH_StanceOwner {
 public:
  void SetPostureBlend(float seconds, bool announce) override {
    m_fBlend = seconds;
    m_iAnnounced += announce ? 1 : 0;
  }
  void SetTurnToAim(bool on) override { m_bTurnToAim = on; }
  Kovan_Vector3 GetLocalFacing() const override { return m_xFacing; }
  // Decodes what the graph sent to see whether the echo flag survived, then accepts or refuses the
  // move as the test has chosen.
  bool StartClientMove(const uint8_t* payload, uint32_t size) override {
    Kovan_MoveMessage move;
    Kovan_MoveMessage::Decode(payload, size, &move);
    m_bEchoSeen = move.IsEcho();
    return m_bClientAccepts;
  }
  uint32_t GetGuid() const override { return 700; }
  // Keeps the address of the set, so the graph that owns the set must still exist when a test
  // compares it.
  void AimClientWith(const BH_StanceAnimation& set, bool fast, float facingAngle, float fade,
                     bool keep) override {
    m_axAims.push_back({&set, fast, facingAngle, fade, keep});
  }
  bool HasClientSkin() const override { return m_bSkin; }
  bool HasClientMoves() const override { return m_bMoves; }
  float GetClientMoveBlendOut() const override { return m_fBlendOut; }
  bool IsSkinAnimationFinished() const override { return m_bSkinFinished; }
  // Each call adds one letter to a single string, so a test can check the order across calls as
  // well as their number.
  void FollowClientMovement() override { m_sRegions += 'F'; }
  void PlayClientRegions(bool play) override { m_sRegions += play ? 'P' : 'H'; }
  void LoopClientRegions(bool loop) override { m_sRegions += loop ? 'L' : 'O'; }
  const Kovan_Animation_Hierarchy* GetClientModel() const override { return m_pxModel; }
  const Kovan_Animation_Hierarchy* m_pxModel = nullptr;
  bool m_bSkin = true;
  bool m_bMoves = true;
  // Zero means that the move has no fade-out of its own, which makes the graph use its default of
  // 0.3 s.
  float m_fBlendOut = 0.0f;
  bool m_bSkinFinished = true;
  // What the client was told, in order: F follow the movement bits, and its region players
  // P play, H hold, L loop, O once.
  std::string m_sRegions;
  struct Aim {
    const BH_StanceAnimation* set;
    bool fast;
    float facing, fade;
    bool keep;
  };
  std::vector<Aim> m_axAims;
  float m_fBlend = 0.0f;
  int32_t m_iAnnounced = 0;
  bool m_bTurnToAim = false;
  bool m_bClientAccepts = true;
  // Starts true, so false after a start shows both that the call came and that the flag had been
  // taken out.
  bool m_bEchoSeen = true;
  Kovan_Vector3 m_xFacing{0.0f, 0.0f, 1.0f};
};

// The one stance of the test graph with an animation set.
constexpr uint32_t kAnimatedStance = 20;
// A set whose travel and locomotion can be changed by the test, for the scaling of path distances.
// The other tests care only about its address.
class StanceAnimation : public BH_StanceAnimation {
 public:
  uint32_t GetPostureAnimation() const override { return 0x1234; }
  float GetRootTravel() const override { return m_fTravel; }
  uint32_t GetRandomLocomotion() const override { return m_uLocomotion; }
  float m_fTravel = 0.0f;
  uint32_t m_uLocomotion = 0;
};

// Its edges come from a map filled by the test, and exactly one stance has a set. That stance is
// also the only one not settled, so both branches of the graph's posing can be reached.
class TestGraph : public BH_StanceGraph {
 public:
  explicit TestGraph(BH_StanceOwner* owner) : BH_StanceGraph(owner) {}
  const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const override {
    // Edges are directed: a link from 4 to 5 gives no way back. The pointer returned stays valid
    // while more edges are linked, as a map does not move its nodes.
    auto found = m_xEdges.find({from, to});
    return found != m_xEdges.end() ? &found->second : nullptr;
  }
  const BH_StanceAnimation* GetStanceAnimation(uint32_t stance) const override {
    return stance == kAnimatedStance ? &m_xAnimation : nullptr;
  }
  bool IsSettledStance(uint32_t stance) const override { return stance != kAnimatedStance; }
  uint32_t GetStanceCount() const override { return kBHMostStances; }
  // Replaces an edge that already joins the pair. With the default cost of 1, a path costs as much
  // as it has steps.
  void Link(uint32_t from, uint32_t to, float cost = 1.0f) { m_xEdges[{from, to}] = BH_StanceEdge{cost, 0.3f}; }
  // Idle, then stances 4, 5, ... one edge after the other.
  void Chain(uint32_t steps) {
    // The first link leaves idle for 4, the next goes from 3 + 1 = 4 to 5, and so on. A chain of n
    // steps therefore ends at stance 3 + n, so ten steps end at 13.
    for (uint32_t i = 0; i < steps; ++i) Link(i == 0 ? kBHStanceIdle : 3 + i, 4 + i);
  }
  std::map<std::pair<uint32_t, uint32_t>, BH_StanceEdge> m_xEdges;
  StanceAnimation m_xAnimation;
};

class StanceGraphTest : public ::testing::Test {
 protected:
  Owner m_xOwner;
  // Declared after the owner because it takes the owner's address and must be destroyed first.
  TestGraph m_xGraph{&m_xOwner};
};

TEST_F(StanceGraphTest, APathOfTenStepsIsEnteredOneStancePerUpdate) {
  m_xGraph.Chain(10);
  m_xGraph.RequestStance(13);
  // The request only lays out the path. The target is already 13 while the graph still stands in
  // idle.
  EXPECT_EQ(m_xGraph.GetCurrentStance(), kBHStanceIdle);
  EXPECT_EQ(m_xGraph.GetTargetStance(), 13u);
  // Step 1 enters stance 4 and step 10 enters 13, the last that a path can reach within its limit.
  for (uint32_t step = 1; step <= 10; ++step) {
    m_xGraph.Update(0.1f);
    EXPECT_EQ(m_xGraph.GetCurrentStance(), 3 + step);
  }
  EXPECT_FALSE(m_xGraph.HasPendingPath());
}

TEST_F(StanceGraphTest, TargetsBeyondTenStepsOrTheTableAreEnteredDirectly) {
  m_xGraph.Chain(11);
  // Stance 14 lies eleven steps along the chain, one too many, and no edge leads to 70. Both are
  // entered inside the request itself, with no update in between.
  for (uint32_t target : {14u, 70u}) {
    m_xGraph.SetStance(kBHStanceIdle);
    m_xGraph.RequestStance(target);
    EXPECT_EQ(m_xGraph.GetCurrentStance(), target);
    EXPECT_FALSE(m_xGraph.HasPendingPath());
  }
}

TEST_F(StanceGraphTest, TheBaseStancesAreEnteredOnTheNextUpdateWithoutASearch) {
  m_xGraph.Chain(3);
  for (uint32_t stance : {kBHStanceDead, kBHStanceInMove, kBHStanceInGamescene}) {
    m_xGraph.SetStance(kBHStanceIdle);
    // The counter is static and shared by all graphs, so only the difference across the request
    // means anything.
    const uint32_t searches = BH_StanceGraph::GetSearchCount();
    m_xGraph.RequestStance(stance);
    EXPECT_EQ(BH_StanceGraph::GetSearchCount(), searches);
    EXPECT_EQ(m_xGraph.GetCurrentStance(), kBHStanceIdle);
    // These stances have no edge here to supply a blend, yet the request must still leave one of
    // at least 0.2 s.
    EXPECT_GE(m_xGraph.GetBlendTime(), 0.2f);
    m_xGraph.Update(0.1f);
    EXPECT_EQ(m_xGraph.GetCurrentStance(), stance);
  }
  EXPECT_TRUE(m_xOwner.m_bTurnToAim) << "entering the gamescene stance turns to aim";
}

TEST_F(StanceGraphTest, RequestingTheCurrentStanceCancelsThePath) {
  m_xGraph.Chain(5);
  m_xGraph.RequestStance(8);
  m_xGraph.Update(0.1f);
  m_xGraph.Update(0.1f);
  ASSERT_EQ(m_xGraph.GetCurrentStance(), 5u);
  // The path to 8 still has 6, 7 and 8 to come. Asking for the stance it stands in must drop them,
  // and the further update shows that none was left over.
  m_xGraph.RequestStance(5);
  EXPECT_FALSE(m_xGraph.HasPendingPath());
  m_xGraph.Update(0.1f);
  EXPECT_EQ(m_xGraph.GetCurrentStance(), 5u);
}

TEST_F(StanceGraphTest, TheCheaperPathWinsAndOnATieTheFirstFound) {
  struct Case {
    const char* what;
    float m_fViaFive;
    std::vector<uint32_t> m_auPath;
  };
  // Through 4 the cost is 1 + 1 = 2. Through 5 it is 0.5 + 1 = 1.5 in the first case and 2 in the
  // second, where the equal cost must not displace the path already found.
  const Case cases[] = {{"cheaper through 5", 0.5f, {5, 6}}, {"a tie keeps 4", 1.0f, {4, 6}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new graph for each case, so the edges and costs of the last one cannot affect the search.
    TestGraph graph(&m_xOwner);
    graph.Link(kBHStanceIdle, 4);
    graph.Link(4, 6);
    graph.Link(kBHStanceIdle, 5, c.m_fViaFive);
    graph.Link(5, 6);
    uint32_t path[kBHMostPathSteps];
    uint32_t length = 0;
    ASSERT_TRUE(graph.FindPath(kBHStanceIdle, 6, path, &length));
    EXPECT_EQ(std::vector<uint32_t>(path, path + length), c.m_auPath);
    EXPECT_FALSE(graph.FindPath(6, 6, path, &length)) << "no path to where it stands";
  }
}

TEST_F(StanceGraphTest, AMoveThroughTheGraphHoldsInMoveUntilItsEndIsReported) {
  Kovan_MoveMessage move;
  move.m_uMove = 0xabcd;
  move.SetEcho(true);
  uint8_t bytes[kKovanMovePayloadBytes];
  move.Encode(bytes);
  // Stance 4 is where the graph goes when the move ends. Until then it holds InMove and refuses to
  // leave.
  m_xGraph.StartMove(bytes, sizeof(bytes), 4);
  EXPECT_FALSE(m_xOwner.m_bEchoSeen) << "the client gets the start without its echo";
  EXPECT_EQ(m_xGraph.GetCurrentStance(), kBHStanceInMove);
  EXPECT_EQ(m_xGraph.GetPendingMove(), 0xabcdu);
  EXPECT_FALSE(m_xGraph.CanLeaveStance());
  // Holds 0xabcd twice, each as four bytes with the lowest first; any remaining bytes are zero. It
  // has to match the pending move for its end to be accepted here.
  const uint8_t ended[kKovanMovePayloadBytes] = {0xcd, 0xab, 0, 0, 0xcd, 0xab, 0, 0};
  EXPECT_TRUE(m_xGraph.HandleMessage(kKovanMsgMovesEnded, ended, sizeof(ended)));
  EXPECT_EQ(m_xGraph.GetCurrentStance(), 4u);
  EXPECT_EQ(m_xGraph.GetPendingMove(), 0u);

  m_xOwner.m_bClientAccepts = false;
  m_xGraph.StartMove(bytes, sizeof(bytes), kBHStanceIdle);
  // The refused start asked for idle afterwards, so still standing in 4 shows that neither InMove
  // nor the following stance was taken up.
  EXPECT_EQ(m_xGraph.GetCurrentStance(), 4u) << "a move the client refuses changes nothing";
  EXPECT_EQ(m_xGraph.GetPendingMove(), 0u);
}

TEST_F(StanceGraphTest, TheFacingAngleIsKeptBetweenZeroAndAFullTurn) {
  m_xOwner.m_xFacing = {-1.0f, 0.0f, 0.0f};
  m_xGraph.SetStance(4);
  // Facing along negative x gives an angle of minus a quarter turn, which is brought into range by
  // adding a full one: -0.5 pi + 2 pi = 1.5 pi.
  EXPECT_NEAR(m_xGraph.GetFacingAngle(), 1.5f * 3.14159265f, 1e-5f);
  EXPECT_STREQ(BH_StanceGraph::GetStanceName(kBHStanceInGamescene), "InGamescene");
}

// A stance with a set aims the client with it every update: entered over the edge's blend
// as a new set, then carried on; a stance without one aims nothing.
TEST_F(StanceGraphTest, AStancesSetAimsTheClientOnceAsNewThenCarriedOn) {
  m_xGraph.Link(kBHStanceIdle, kAnimatedStance);
  // Differs from the 0.3 that Link gives, so the fade checked below can only have come from this
  // edge.
  m_xGraph.m_xEdges[{kBHStanceIdle, kAnimatedStance}].m_fBlendTime = 0.4f;
  // A facing along x gives a quarter turn rather than 0, so an angle left unset would not pass for
  // the right one.
  m_xOwner.m_xFacing = {1.0f, 0.0f, 0.0f};
  m_xGraph.RequestStance(kAnimatedStance);
  m_xGraph.Update(0.1f);
  ASSERT_EQ(m_xGraph.GetCurrentStance(), kAnimatedStance);
  m_xGraph.Update(0.1f);
  // Stops the test if an aim is missing, as both entries are read by index below. The first update
  // enters the stance and aims it at once; the second carries it on.
  ASSERT_EQ(m_xOwner.m_axAims.size(), 2u);
  const Owner::Aim& entered = m_xOwner.m_axAims[0];
  EXPECT_EQ(entered.set, &m_xGraph.m_xAnimation);
  EXPECT_FALSE(entered.fast) << "the stance is not settled";
  EXPECT_FLOAT_EQ(entered.fade, 0.4f);
  EXPECT_FALSE(entered.keep) << "a stance entered over an edge that is not local starts its set anew";
  EXPECT_NEAR(entered.facing, m_xGraph.GetFacingAngle(), 1e-6f);
  const Owner::Aim& next = m_xOwner.m_axAims[1];
  EXPECT_TRUE(next.keep);
  EXPECT_EQ(next.fade, 0.0f);
  // The blend belongs to the entry alone. Were it left standing, the next update would fade the
  // same set in again.
  EXPECT_EQ(m_xGraph.GetBlendTime(), 0.0f);

  m_xGraph.SetStance(kBHStanceIdle);
  m_xGraph.Update(0.1f);
  EXPECT_EQ(m_xOwner.m_axAims.size(), 2u) << "idle has no set here";
}

// A move shows the stance after it once it has played longer than its fade-out (0.3 s
// when it has none): that set comes in anew on the first such frame and carries on after,
// with the region players held until the move ends.
TEST_F(StanceGraphTest, AMoveLongerThanItsFadeOutShowsTheNextStancesSetWithItsPlayersHeld) {
  Kovan_MoveMessage move;
  move.m_uMove = 0xabcd;
  uint8_t bytes[kKovanMovePayloadBytes];
  move.Encode(bytes);
  // Each case updates twice. Two steps of 0.1 reach 0.2 s, short of 0.3; a step of 0.35 is past it
  // on the first update, hence two aims; two of 0.2 reach 0.4 s, still short of the move's own
  // 0.5.
  struct Case {
    const char* what;
    float blendOut;
    float step;
    size_t aims;
  } cases[] = {
      {"inside the default 0.3 s", 0.0f, 0.1f, 0},
      {"past the default 0.3 s", 0.0f, 0.35f, 2},
      {"inside the move's own 0.5 s", 0.5f, 0.2f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Owner owner;
    owner.m_fBlendOut = c.blendOut;
    TestGraph graph(&owner);
    graph.StartMove(bytes, sizeof(bytes), kAnimatedStance);
    graph.Update(c.step);
    graph.Update(c.step);
    ASSERT_EQ(owner.m_axAims.size(), c.aims);
    if (c.aims == 0) {
      // Each update gives "LP", loop and then play, because the following stance's set is not
      // shown yet.
      EXPECT_EQ(owner.m_sRegions, "LPLP") << "a settled stance with no path loops and plays";
      continue;
    }
    EXPECT_EQ(owner.m_axAims[0].set, &graph.m_xAnimation) << "the stance after the move";
    EXPECT_TRUE(owner.m_axAims[0].fast) << "InMove is settled";
    EXPECT_FALSE(owner.m_axAims[0].keep);
    EXPECT_EQ(owner.m_axAims[0].fade, 0.0f);
    EXPECT_TRUE(owner.m_axAims[1].keep) << "then carried on";
    // Each update gives "FHL": follow the movement bits, hold the players, loop. A P here would
    // mean that the region players ran while the move still had the body.
    EXPECT_EQ(owner.m_sRegions, "FHLFHL") << "followed; held, looping, never set playing";
    EXPECT_EQ(graph.GetCurrentStance(), kBHStanceInMove) << "only the move's end leaves it";
  }
}

TEST_F(StanceGraphTest, WithoutTheClientsMovesAMoveStanceFallsBackToDeadAndWithoutItsSkinNothingIsPosed) {
  Kovan_MoveMessage move;
  move.m_uMove = 0xabcd;
  uint8_t bytes[kKovanMovePayloadBytes];
  move.Encode(bytes);
  m_xGraph.StartMove(bytes, sizeof(bytes), kAnimatedStance);
  // Both are missing at first, to show that the skin is checked before the moves: without it the
  // graph does not even fall back.
  m_xOwner.m_bSkin = false;
  m_xOwner.m_bMoves = false;
  m_xGraph.Update(0.5f);
  EXPECT_EQ(m_xGraph.GetCurrentStance(), kBHStanceInMove) << "no skin: the graph poses and checks nothing";
  EXPECT_TRUE(m_xOwner.m_sRegions.empty());
  m_xOwner.m_bSkin = true;
  // With the skin back but still no moves, the stance cannot be played, and this update leaves
  // InMove for dead. The set of the stance after the move is not aimed either.
  m_xGraph.Update(0.5f);
  EXPECT_EQ(m_xGraph.GetCurrentStance(), kBHStanceDead);
  EXPECT_TRUE(m_xOwner.m_axAims.empty());
}

// A stance waiting for its animation before the next step plays its players once, so the
// animation can end; settled again, they loop.
TEST_F(StanceGraphTest, AStanceWaitingForItsAnimationPlaysItOnceAndASettledOneLoops) {
  m_xGraph.SetStance(kAnimatedStance);
  m_xGraph.Link(kAnimatedStance, 5);
  // Link does not ask for a wait, so it is switched on here. The path then holds at this edge
  // until the owner says that the skin's animation has finished.
  m_xGraph.m_xEdges[{kAnimatedStance, 5}].m_bWait = true;
  m_xOwner.m_bSkinFinished = false;
  m_xGraph.RequestStance(5);
  m_xGraph.Update(0.1f);
  EXPECT_EQ(m_xGraph.GetCurrentStance(), kAnimatedStance) << "its animation has not finished";
  EXPECT_EQ(m_xOwner.m_sRegions, "FPO");
  m_xOwner.m_bSkinFinished = true;
  // Emptied so that the second check sees the letters of the second update alone.
  m_xOwner.m_sRegions.clear();
  m_xGraph.Update(0.1f);
  EXPECT_EQ(m_xGraph.GetCurrentStance(), 5u);
  // Looping returns in the same update that enters stance 5. There is no F, as in the other
  // updates here that aim no set.
  EXPECT_EQ(m_xOwner.m_sRegions, "LP") << "stance 5 is settled and the path done";
}

// The stance's root travel is measured on the animation's own skeleton: on a model twice
// its size (the reference bone twice as long) the same animation carries twice as far.
TEST_F(StanceGraphTest, ThePathDistanceScalesTheRootTravelToTheClientsModel) {
  m_xGraph.Link(kBHStanceIdle, kAnimatedStance);
  m_xGraph.m_xAnimation.m_fTravel = 1.5f;
  bool created = false;
  Kovan_Animation_Template* walk = Kovan_Animation_GetRegistry().GetOrCreateTemplate("stance test walk", &created);
  ASSERT_NE(walk, nullptr);
  // The animation was measured on a skeleton whose reference bone has length 1. Track 0 names that
  // bone, which on the model below is the single bone with a bind translation of length 2.
  walk->m_afReferenceLengths = {1.0f};
  walk->m_iReferenceTrack = 0;
  std::unique_ptr<Kovan_Animation_Hierarchy> model = Kovan_Animation_Hierarchy::Create();
  model->Allocate(1);
  model->Skeleton().m_axBindPose[0] = Kovan_Transform{{0.0f, 2.0f, 0.0f}, {}};
  struct Case {
    const char* what;
    const Kovan_Animation_Hierarchy* model;
    uint32_t locomotion;
    float distance;
  };
  // Scaling needs both a model and a registered animation; if either is missing the travel is used
  // as it is. With both, the factor is 2 / 1 and 1.5 becomes 3.
  const Case cases[] = {
      {"no model: unscaled", nullptr, Kovan_Hash_NameNoCase("stance test walk"), 1.5f},
      {"an animation not registered: unscaled", model.get(), 0x5150, 1.5f},
      {"scaled to the model", model.get(), Kovan_Hash_NameNoCase("stance test walk"), 3.0f},
  };
  for (const Case& c : cases) {
    m_xOwner.m_pxModel = c.model;
    m_xGraph.m_xAnimation.m_uLocomotion = c.locomotion;
    EXPECT_FLOAT_EQ(m_xGraph.GetPathDistance(kBHStanceIdle, kAnimatedStance), c.distance) << c.what;
  }
  // The one link runs from idle to the animated stance, so the way back has no path and its
  // distance is 0.
  EXPECT_EQ(m_xGraph.GetPathDistance(kAnimatedStance, kBHStanceIdle), 0.0f) << "no path";
  // The registry outlives the test, so the template is taken out again and cannot be found by
  // later ones.
  Kovan_Animation_GetRegistry().RemoveTemplate(Kovan_Hash_NameNoCase("stance test walk"));
}

}  // namespace
