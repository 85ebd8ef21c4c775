// The soldier's fight from cover on a low cover point with two edges, a target straight
// ahead of it, and a recording port that plays every move at once when asked to settle:
// the redirect of interrupted actions, turn-taking through the attack token, running
// dry, rising over low cover, the grenade's messages, the ordered grenade and its sender
// check, the reassessment's blend, leaving a disabled point and the record.
#include "game/ai/BH_Behaviour_FightFromCover.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/ai/BH_AIAgentHuman.h"
#include "game/ai/BH_AIMoveController.h"
#include "game/ai/BH_AIPerceptionMemory.h"
#include "game/objects/BH_ObjectivePoint.h"
#include "tests/game/BH_CoverFighterTestSupport.h"
#include "zell/perception/Zell_StimulusPool.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"

namespace {

// The perception's world for reports: the soldier and the target, both alive, the target
// an enemy.
class ReportWorld : public BH_AIPerceptionWorld {
 public:
  // An id other than these two returns false and leaves the output untouched. The last field marks
  // an enemy, so it is true for the target alone.
  bool Describe(uint32_t, uint32_t id, BH_AIPerceivedEntity* out) const override {
    if (id != kFighterGuid && id != kFighterTarget) return false;
    *out = {0x8033, {0, 0, 0}, true, true, id == kFighterTarget};
    return true;
  }
  void Say(uint32_t, int32_t) override {}
};

class FightFromCoverTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_CoverFighterPort_Install(&m_xPort);
    // He starts 0.5 behind the point at the origin, which lets a test see the snap onto it, and
    // the target stands 10 ahead.
    m_xPort.m_xPoses[kFighterGuid] = {0, 0, -0.5f};
    m_xPort.m_xPoses[kFighterTarget] = {0, 0, 10};
    MakePoint(true);
    m_pxAgent = std::make_unique<BH_AIAgent_Human>(kFighterGuid);
    // Every roll reacts; waits, peeks and bursts of known lengths.
    m_pxAgent->SetTuning(47, 100.0f);
    m_pxAgent->SetTuning(13, 1.0f);
    m_pxAgent->SetTuning(14, 1.0f);
    m_pxAgent->SetTuning(25, 0.5f);
    m_pxAgent->SetTuning(26, 0.5f);
    m_pxAgent->GetPerception().m_uPrimaryTarget = kFighterTarget;
    // The behaviour takes its point from the controller, so the order must be in place before
    // Start.
    Controller().m_uOrderedCoverPoint = kFighterPoint;
    Controller().m_bLineOfSight = true;
    // Built but not started, so a test can still change the gait, the tuning or the tokens before
    // IntoCover.
    m_pxFight = std::make_unique<BH_Behaviour_FightFromCover>(m_pxAgent.get());
  }
  void TearDown() override {
    m_pxFight.reset();
    m_pxAgent.reset();
    // Destroying a controller gives back its attack token. The count is shared by all controllers,
    // so holders left alive would use up tokens in the next test.
    m_axHolders.clear();
    BH_CoverFighterPort_Install(nullptr);
    BH_ObjectsTest::TearDown();
  }
  void MakePoint(bool low) { m_pxPoint = Make<BH_ObjectivePoint>(kFighterPoint, BH_Test_CoverPointRecord(low)); }
  BH_AIMoveController& Controller() { return m_pxAgent->GetController(); }
  // Settles the move that plays, then one timed update.
  void Tick(float dt = kFighterTick) {
    m_xPort.Settle();
    m_pxFight->TimedUpdate(dt);
  }
  // Started and ticked until he waits in cover.
  void IntoCover() {
    ASSERT_TRUE(m_pxFight->Start());
    // A few ticks are allowed for the entry. The assertions here end only this helper and not the
    // test that called it, though they still mark that test as failed.
    for (int i = 0; i < 4 && m_pxFight->GetAction() != BH_CoverAction::kWaitInCover; ++i) Tick();
    ASSERT_EQ(m_pxFight->GetAction(), BH_CoverAction::kWaitInCover);
  }
  // Bare controllers without agents are enough to use up the shared tokens. They stay in
  // m_axHolders, because a token lasts only as long as its controller.
  void HoldTokensElsewhere(int count) {
    for (int i = 0; i < count; ++i) {
      m_axHolders.push_back(std::make_unique<BH_AIMoveController>());
      m_axHolders.back()->SetAttackToken(true);
    }
  }
  // The ordered grenade (0x8066) from the machine given (0: this host).
  bool Order(int32_t senderMachine) {
    // Fields not set below are zero from the value initialisation.
    Kovan_Message message{};
    message.m_uId = kBHMsgCombatQuery;
    message.m_uDestination = kFighterGuid;
    message.m_iSenderMachine = senderMachine;
    return m_pxFight->HandleMessage(&message);
  }
  // Records the action after each tick but drops repeats, so a wait of many ticks is one entry.
  // Called from cover, the list normally opens with the wait and index 1 is what followed it.
  std::vector<BH_CoverAction> ActionsOver(int ticks) {
    std::vector<BH_CoverAction> seen;
    for (int i = 0; i < ticks; ++i) {
      Tick();
      if (seen.empty() || seen.back() != m_pxFight->GetAction()) seen.push_back(m_pxFight->GetAction());
    }
    return seen;
  }

  BH_CoverFighterRecordingPort m_xPort;
  BH_ObjectivePoint* m_pxPoint = nullptr;
  std::unique_ptr<BH_AIAgent_Human> m_pxAgent;
  std::unique_ptr<BH_Behaviour_FightFromCover> m_pxFight;
  std::vector<std::unique_ptr<BH_AIMoveController>> m_axHolders;
};

TEST(FightFromCoverTable, RedirectsEveryActionForATargetLostOrNoAmmunition) {
  // -1: the requested action stands.
  struct Row {
    std::vector<int32_t> m_aiActions;
    int32_t m_iLost;
    int32_t m_iDry;
  };
  // Each row groups actions that share both answers. For {5, 6}, a lost target leaves the request
  // alone and running dry gives 7; for {7}, they give 8 and 14.
  const Row rows[] = {{{0, 1, 4, 12, 13}, 8, 14}, {{2, 3}, -1, 4},   {{5, 6}, -1, 7},
                      {{7}, 8, 14},               {{9, 10, 11}, -1, 12}, {{8, 14}, -1, -1}};
  int32_t covered = 0;
  for (const Row& row : rows) {
    for (int32_t a : row.m_aiActions) {
      ++covered;
      const auto current = static_cast<BH_CoverAction>(a);
      // One fixed request for all rows, so that an action that is not redirected shows up as this
      // value coming back.
      const BH_CoverAction requested = BH_CoverAction::kHoldPeek;
      EXPECT_EQ(BH_CoverAction_Redirect(current, BH_CoverInterrupt::kTargetLost, requested),
                row.m_iLost < 0 ? requested : static_cast<BH_CoverAction>(row.m_iLost))
          << "action " << a << " target lost";
      EXPECT_EQ(BH_CoverAction_Redirect(current, BH_CoverInterrupt::kOutOfAmmunition, requested),
                row.m_iDry < 0 ? requested : static_cast<BH_CoverAction>(row.m_iDry))
          << "action " << a << " out of ammunition";
      EXPECT_EQ(BH_CoverAction_Redirect(current, BH_CoverInterrupt::kDamage, requested), requested)
          << "being under fire redirects nothing";
    }
  }
  // The rows hold 5 + 2 + 2 + 1 + 3 + 2 = 15 actions, the numbers 0 to 14 once each. An action
  // added to the enum fails here until it gets a row.
  EXPECT_EQ(covered, kBHCoverActionCount) << "every action has its row";
}

TEST_F(FightFromCoverTest, EntersCoverWithTheEnterMoveAndSnapsOntoThePoint) {
  // Set before the entry, because the gait takes part in choosing the animation that the enter
  // move carries.
  Controller().m_iGait = 2;
  IntoCover();
  ASSERT_FALSE(m_xPort.m_axMoves.empty());
  const BH_CoverSentMove& enter = m_xPort.m_axMoves.front();
  EXPECT_EQ(enter.m_uMove, kBHCoverMoveEnter);
  EXPECT_EQ(enter.m_uSize, kBHCoverEnterBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(enter.m_auBytes.data() + 56), 0x3B36B0B7u) << "low cover, fast gait";
  // He started at z -0.5 and the point lies at z 0.
  EXPECT_EQ(m_xPort.m_xPoses[kFighterGuid].z, 0.0f) << "snapped";
  EXPECT_TRUE(Controller().m_bInCover);
  EXPECT_TRUE(Controller().m_bHoldFire);
  EXPECT_TRUE(m_xPort.m_xFlags[BH_CoverCharacterFlag::kInCover]);
  EXPECT_TRUE(m_xPort.m_xFlags[BH_CoverCharacterFlag::kLowCover]);
}

TEST_F(FightFromCoverTest, AFullPoolKeepsTheStepAndAsksAgain) {
  ASSERT_TRUE(m_pxFight->Start());
  m_xPort.m_bPoolEmpty = true;
  // A count kept by the class, so only its growth is tested: one unsent move for each of the two
  // ticks while the pool is empty.
  const uint32_t unsent = BH_Behaviour_FightFromCover::GetUnsentMoves();
  Tick();
  Tick();
  EXPECT_EQ(m_pxFight->GetStep(), 1) << "no exposure skipped unseen";
  EXPECT_EQ(BH_Behaviour_FightFromCover::GetUnsentMoves(), unsent + 2);
  m_xPort.m_bPoolEmpty = false;
  Tick();
  // The step advances only once its move has been sent. The single recorded move shows that the
  // failed tries left nothing behind to be sent later.
  EXPECT_EQ(m_pxFight->GetStep(), 2);
  EXPECT_EQ(m_xPort.m_axMoves.size(), 1u);
}

TEST_F(FightFromCoverTest, ThreeTokensHeldElsewhereKeepHimWaitingEveryUpdate) {
  IntoCover();
  // Three is the limit on tokens held at once, so none is left for him.
  HoldTokensElsewhere(3);
  m_xPort.m_fUnit = 0.99f;  // no peek, no forced attack
  for (int i = 0; i < 30; ++i) {
    Tick();
    ASSERT_EQ(m_pxFight->GetAction(), BH_CoverAction::kWaitInCover) << "update " << i;
  }
  EXPECT_FALSE(Controller().HasAttackToken());
  // Destroying the holder frees its token, and the very next update takes it. The total is then
  // back at 3: two holders and the soldier.
  m_axHolders.pop_back();
  Tick();
  EXPECT_TRUE(Controller().HasAttackToken()) << "a token free again: he attacks";
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), 3);
}

TEST_F(FightFromCoverTest, RunningDryDuringAnExposureDucksBack) {
  IntoCover();
  // A high roll rules out the peek, so the wait leads to the attack this test needs.
  m_xPort.m_fUnit = 0.99f;
  // The number of ticks to the burst is left open within a bound; the assertion after the loop
  // catches a run that never got there.
  for (int i = 0; i < 20 && m_pxFight->GetAction() != BH_CoverAction::kFireOverCover; ++i) Tick();
  ASSERT_EQ(m_pxFight->GetAction(), BH_CoverAction::kFireOverCover);
  EXPECT_TRUE(Controller().HasAttackToken());
  // Set in the middle of the burst, while he holds the token. The next update must both duck back
  // and release the token, or the other soldiers would stay one short.
  Controller().m_bOutOfAmmunition = true;
  Tick();
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kDuckBack);
  EXPECT_EQ(m_pxFight->GetInterrupt(), BH_CoverInterrupt::kOutOfAmmunition);
  EXPECT_FALSE(Controller().HasAttackToken()) << "given back with the burst";
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), 0);
}

// Each change of action prints one line, and so does taking or giving back the token;
// updates that change neither print nothing.
TEST_F(FightFromCoverTest, PrintsALineForEachChangeOfActionOrToken) {
  // Capture begins before the entry, so that the line for the first wait is included.
  testing::internal::CaptureStdout();
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  for (int i = 0; i < 20 && m_pxFight->GetAction() != BH_CoverAction::kFireOverCover; ++i) Tick();
  Controller().m_bOutOfAmmunition = true;
  Tick();
  Tick();
  const std::string printed = testing::internal::GetCapturedStdout();
  const std::string who = "ai: " + std::to_string(kFighterGuid) + " cover " + std::to_string(kFighterPoint) + " ";
  size_t from = 0;
  for (const char* line : {"wait\n", "fire-over holding the attack token\n", "duck-back\n"}) {
    // Each search begins just past the previous match, so the three lines must appear in this
    // order, whatever is printed between them.
    const size_t at = printed.find(who + line, from);
    ASSERT_NE(at, std::string::npos) << "missing, in order: " << line << " in\n" << printed;
    from = at + 1;
  }
  const size_t attack = printed.find(who + "fire-over");
  // The last wait line before the attack must also be the first in the whole output, so updates
  // spent waiting added no second line.
  EXPECT_EQ(printed.rfind(who + "wait\n", attack), printed.find(who + "wait\n")) << "a wait that goes on prints once";
}

TEST_F(FightFromCoverTest, RunningDryInCoverGoesStraightToReload) {
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  // Set while he is still in cover, so the attack that ends the wait is redirected before it
  // starts and he goes to the reload without rising.
  Controller().m_bOutOfAmmunition = true;
  Tick();
  Tick();
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kReload);
  EXPECT_TRUE(Controller().m_bReloadRequest);
  EXPECT_FALSE(Controller().HasAttackToken()) << "a redirected attack takes no token";
}

TEST_F(FightFromCoverTest, LowCoverWhoseEdgeCannotSeeTheTargetRisesOverIt) {
  IntoCover();
  m_xPort.m_fUnit = 0.99f;  // no peek: the wait ends in an attack
  std::vector<BH_CoverAction> seen = ActionsOver(20);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[1], BH_CoverAction::kRiseOverCover) << "the emerge turned into a rise";
  EXPECT_EQ(seen[2], BH_CoverAction::kFireOverCover);
  // Index 0 is the move that entered cover, so index 1 is the first move he makes out of the wait.
  const BH_CoverSentMove& popup = m_xPort.m_axMoves[1];
  EXPECT_EQ(popup.m_uMove, kBHCoverMoveStepOut);
  EXPECT_EQ(popup.m_uSize, kBHCoverOneAnimationBytes);
  // The word at offset 8 holds the animation, here 0xA000 plus the stance number.
  EXPECT_EQ(Kovan_LoadLittleEndian32(popup.m_auBytes.data() + 8), 0xA000u + 28) << "pop-up from stance 28";
  EXPECT_EQ(popup.m_uStance, kBHCoverStancePopup);
}

TEST_F(FightFromCoverTest, ATargetWalkingInTheArcAndAPeekOverLowCoverOnlyLook) {
  IntoCover();
  HoldTokensElsewhere(3);  // no attack while he watches
  m_xPort.m_fUnit = 0.99f;
  // Each step is squared before it is added: four steps of 1 give 4.0, while a single jump of 4
  // would give 16.
  for (float step : {1.0f, 1.0f, 1.0f, 1.0f}) {
    m_xPort.m_xPoses[kFighterTarget].x += step;
    Tick();
  }
  EXPECT_NE(m_pxFight->GetCoverFlags() & kBHCoverLookOverOnly, 0u) << "squared steps summing to 4.0";
  // Every peek roll wins now; the edges of low cover do not see the target ahead.
  m_pxAgent->SetTuning(27, 100.0f);
  m_pxAgent->SetTuning(31, 1e6f);
  // Back straight ahead, where the edges of low cover cannot see him, so the peek has to go over
  // the top.
  m_xPort.m_xPoses[kFighterTarget] = {0, 0, 10};
  const std::vector<BH_CoverAction> seen = ActionsOver(12);
  ASSERT_GE(seen.size(), 4u);
  // The first entry is skipped because it is the wait; the next three are the whole look over the
  // cover.
  EXPECT_EQ(std::vector<BH_CoverAction>(seen.begin() + 1, seen.begin() + 4),
            (std::vector<BH_CoverAction>{BH_CoverAction::kRiseOverCover, BH_CoverAction::kHoldLookOver,
                                         BH_CoverAction::kDuckBack}));
  EXPECT_FALSE(Controller().m_bFireNow) << "looked over without firing";
  EXPECT_EQ(m_xPort.m_axMoves[1].m_uMove, kBHCoverMoveIntoPeekEmerge);
  EXPECT_EQ(m_xPort.m_axMoves[1].m_uSize, kBHCoverPeekEmergeBytes);
  EXPECT_EQ(Kovan_LoadLittleEndian32(m_xPort.m_axMoves[1].m_auBytes.data() + 8), 0xA000u + 27);
  EXPECT_EQ(m_xPort.m_axMoves[1].m_uStance, kBHCoverStancePeekTop);
}

TEST_F(FightFromCoverTest, TheCoverMovePayloadsCarryTheirFieldsInOrder) {
  Kovan_Matrix33 turn = Kovan_Matrix33::Identity();
  // A marker value in one element off the diagonal. It shows whether the matrix is written in
  // stored order or transposed, and need not form a real rotation.
  turn.m[0][2] = 0.25f;
  const auto enter = BH_CoverMove_Enter({1, 2, 3}, turn, 0xCAFE);
  EXPECT_EQ(Kovan_LoadLittleEndian32(enter.data()), kBHCoverMoveEnter);
  EXPECT_EQ(Kovan_LoadLittleEndian32(enter.data() + 4), 0u) << "flags 0";
  float value = 0.0f;
  // The position starts at offset 8, so 16 is its z. The nine floats of the matrix fill 20 to 55,
  // which puts the animation at 56. Copying the bytes avoids reading a float through a byte
  // pointer.
  std::memcpy(&value, enter.data() + 16, 4);
  EXPECT_EQ(value, 3.0f);
  std::memcpy(&value, enter.data() + 20 + 8, 4);
  EXPECT_EQ(value, 0.25f) << "stored order: element 2 of the first row";
  EXPECT_EQ(Kovan_LoadLittleEndian32(enter.data() + 56), 0xCAFEu);
  const auto exit = BH_CoverMove_Exit(0xBEEF, {0, 1, 0, 0});
  EXPECT_EQ(Kovan_LoadLittleEndian32(exit.data()), kBHCoverMoveExit);
  EXPECT_EQ(Kovan_LoadLittleEndian32(exit.data() + 8), 0xBEEFu);
  // The exit move has its animation at 8 and its quaternion from 12, so y lies at 16.
  std::memcpy(&value, exit.data() + 16, 4);
  EXPECT_EQ(value, 1.0f) << "y of the quaternion";
  const auto blind = BH_CoverMove_OneAnimation(kBHCoverMoveBlindFire, 7);
  EXPECT_EQ(Kovan_LoadLittleEndian32(blind.data()), 0x0D5563C5u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(blind.data() + 8), 7u);
  const auto peek = BH_CoverMove_IntoPeekEmerge(5, 6);
  EXPECT_EQ(Kovan_LoadLittleEndian32(peek.data()), 0xE036FB0Au);
  // This move carries two animations, at 8 and 12; the second argument lands in the later one.
  EXPECT_EQ(Kovan_LoadLittleEndian32(peek.data() + 12), 6u);
}

TEST_F(FightFromCoverTest, AGrenadeIsPreparedAndReleasedOnceAtTheFirstReleaseEvent) {
  IntoCover();
  // The listed value is used up by the first roll, and later rolls get 0.99.
  m_xPort.m_afUnits = {0.0f};  // the grenade roll
  m_xPort.m_fUnit = 0.99f;
  ASSERT_TRUE(Order(0));
  ASSERT_EQ(m_pxFight->GetAction(), BH_CoverAction::kBlindFireOrGrenade);
  // Preparing the grenade is a message the soldier sends to himself, recorded apart from the cover
  // moves.
  ASSERT_EQ(m_xPort.m_axSelf.size(), 1u);
  const BH_CoverSentMove& prepare = m_xPort.m_axSelf[0];
  // The message id is the low 16 bits of the word, so the upper half is masked off.
  EXPECT_EQ(prepare.m_uMove & 0xFFFF, kBHMsgThrowGrenade);
  EXPECT_EQ(prepare.m_uSize, kBHLaunchPayloadBytes);
  float scale = 0.0f;
  std::memcpy(&scale, prepare.m_auBytes.data() + 56, 4);
  EXPECT_EQ(scale, 1.0f);
  EXPECT_EQ(Kovan_LoadLittleEndian32(prepare.m_auBytes.data() + 60), kFighterGrenade);
  EXPECT_EQ(m_xPort.m_iWarnings, 1);
  EXPECT_EQ(Kovan_LoadLittleEndian32(m_xPort.m_axMoves.back().m_auBytes.data() + 8), 0x791F4844u)
      << "the low cover's throw";
  m_pxFight->PerFrameUpdate(0.02f);
  EXPECT_TRUE(m_xPort.m_axHanded.empty()) << "no release event yet";
  // The event stays raised for all three updates, so the single spawn shows that the behaviour
  // itself remembers the release and does not rely on the event going away.
  m_xPort.m_uEvents = kBHCoverEventRelease;
  for (int i = 0; i < 3; ++i) m_pxFight->PerFrameUpdate(0.02f);
  ASSERT_EQ(m_xPort.m_axHanded.size(), 1u) << "released once";
  const BH_CoverSentMove& spawn = m_xPort.m_axHanded[0];
  EXPECT_EQ(spawn.m_uMove & 0xFFFF, kBHMsgSpawnThrown);
  EXPECT_EQ(spawn.m_uSize, kBHSpawnThrownBytes);
  // The type is a 16-bit value stored low byte first.
  EXPECT_EQ(spawn.m_auBytes[0] | (spawn.m_auBytes[1] << 8), kBHTypeGrenade);
  EXPECT_EQ(Kovan_LoadLittleEndian32(spawn.m_auBytes.data() + 4), 0x7700u + kFighterGrenade);
  EXPECT_EQ(Kovan_LoadLittleEndian32(spawn.m_auBytes.data() + 52), 2u);
}

TEST_F(FightFromCoverTest, AnOrderedGrenadeRestartsAThrowAndOnlyTheHostMayOrderIt) {
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  const uint32_t refused = BH_Behaviour_FightFromCover::GetRefusedOrders();
  // Refusing must also leave his action alone, so the wait is checked after the count.
  EXPECT_FALSE(Order(3)) << "a client's copy";
  EXPECT_EQ(BH_Behaviour_FightFromCover::GetRefusedOrders(), refused + 1);
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kWaitInCover);
  // The roll of 0.99 would choose blind fire, so the grenade mode below shows that a first order
  // throws without asking the roll.
  ASSERT_TRUE(Order(0));
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kBlindFireOrGrenade);
  EXPECT_NE(m_pxFight->GetCoverFlags() & kBHCoverGrenadeMode, 0u) << "ordered: a throw";
  EXPECT_EQ(m_xPort.m_aiSaid, (std::vector<int32_t>{kBHSayThrowGrenade}));
  // Ordered again while throwing: the roll decides afresh, and it says blind fire.
  ASSERT_TRUE(Order(0));
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kBlindFireOrGrenade);
  EXPECT_EQ(m_pxFight->GetCoverFlags() & kBHCoverGrenadeMode, 0u);
  // The second order became blind fire and so prepared nothing; the first grenade is still the
  // only one.
  EXPECT_EQ(m_xPort.m_axSelf.size(), 1u) << "one prepared grenade, from the first order";
  EXPECT_TRUE(Controller().m_bBlindFire);
}

TEST_F(FightFromCoverTest, ADisabledPointIsLeftAtTheNextUpdate) {
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  // With no token free he cannot start an attack, so the disabled point is the only thing that can
  // take him out of the wait.
  HoldTokensElsewhere(3);
  m_pxPoint->SetEnabled(false);
  // Leaving takes three ticks: the first changes the action, the second sends the exit move, and
  // the third finishes the behaviour and clears the order.
  Tick();
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kLeaveCover);
  Tick();
  ASSERT_EQ(m_xPort.m_axMoves.back().m_uMove, kBHCoverMoveExit);
  EXPECT_EQ(m_xPort.m_axMoves.back().m_uSize, kBHCoverExitBytes);
  EXPECT_EQ(m_xPort.m_axKeys.back(), ":ExitCoverBackAnim") << "the target straight ahead";
  Tick();
  EXPECT_TRUE(m_pxFight->HasFlags(kZellBehaviourFinished));
  // The order is cleared and the point is kept as the previous one, so the controller still knows
  // where he has just been.
  EXPECT_EQ(Controller().m_uOrderedCoverPoint, kBHControllerNone);
  EXPECT_EQ(Controller().m_uPreviousCoverPoint, kFighterPoint);
  EXPECT_TRUE(Controller().m_bLeftCover);
}

TEST_F(FightFromCoverTest, ReassessmentBlendsBetweenNearAndFar) {
  struct Case {
    float m_fNear;
    float m_fFar;
    float m_fBlend;
    float m_fTimer;
  };
  // Near 100 and far 2 (the set's defaults) clamp to the far end; equal ends give the
  // near values; 10 to 200 squared with the target 100 squared away lies halfway.
  m_pxAgent->SetTuning(57, 10.0f);
  // Settings 57 and 58 are the near and far base times, and 61 and 62 scale the roll added to
  // each. With a roll of 0.5, near is 10 + 2 * 0.5 = 11 and far is 4 + 1 * 0.5 = 4.5.
  m_pxAgent->SetTuning(58, 4.0f);
  m_pxAgent->SetTuning(61, 2.0f);
  m_pxAgent->SetTuning(62, 1.0f);
  m_xPort.m_fUnit = 0.5f;
  m_xPort.m_xPoses[kFighterGuid] = {0, 0, 0};
  // The ends are compared with the squared distance, which is 100 here. From 10 to 190 the blend
  // is (100 - 10) / (190 - 10) = 0.5, and the timer lies midway between 11 and 4.5, at 7.75. With
  // near above far the blend is 1, and with equal ends it is 0.
  for (const Case& c : {Case{100.0f, 2.0f, 1.0f, 4.5f}, Case{50.0f, 50.0f, 0.0f, 11.0f},
                        Case{10.0f, 190.0f, 0.5f, 7.75f}}) {
    m_pxAgent->SetTuning(59, c.m_fNear);
    m_pxAgent->SetTuning(60, c.m_fFar);
    m_pxFight->ComputeReassessTime({0, 0, 10});
    EXPECT_FLOAT_EQ(m_pxFight->GetReassessBlend(), c.m_fBlend) << c.m_fNear << " to " << c.m_fFar;
    EXPECT_FLOAT_EQ(m_pxFight->GetReassessTimer(), c.m_fTimer) << c.m_fNear << " to " << c.m_fFar;
  }
}

TEST_F(FightFromCoverTest, TheRecordIsAWordAndTheBehavioursOwnAndAShortOneIsRefused) {
  IntoCover();
  Kovan_BufferStream out(64);
  m_pxFight->Save(out);
  BH_Behaviour_FightFromCover copy(m_pxAgent.get());
  Kovan_BufferStream in(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()));
  copy.Load(in);
  EXPECT_FALSE(in.IsInError());
  EXPECT_EQ(in.Tell(), out.Tell());
  // The copy was never started, so its flags, the active one included, can only have come from the
  // record.
  EXPECT_EQ(copy.GetFlags(), m_pxFight->GetFlags());
  BH_Behaviour_FightFromCover shortened(m_pxAgent.get());
  // Two bytes short. The read must fail as a whole, since a half-loaded copy could call itself
  // active with its remaining fields unset.
  Kovan_BufferStream cut(static_cast<const void*>(out.GetData()), static_cast<size_t>(out.Tell()) - 2);
  shortened.Load(cut);
  EXPECT_TRUE(cut.IsInError());
  EXPECT_FALSE(shortened.HasFlags(kZellBehaviourActive)) << "nothing taken from a short record";
}

TEST_F(FightFromCoverTest, StoppingGivesTheTokenBackOnceAndNeverBelowZero) {
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  for (int i = 0; i < 20 && !Controller().HasAttackToken(); ++i) Tick();
  ASSERT_TRUE(Controller().HasAttackToken());
  m_pxFight->Stop();
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), 0);
  // A second stop finds no token held and must leave the count alone. If it went below zero, more
  // soldiers than the limit could attack at once.
  m_pxFight->Stop();
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), 0);
  // Never started, and on the same agent, whose controller no longer holds a token.
  BH_Behaviour_FightFromCover never(m_pxAgent.get());
  never.Stop();
  EXPECT_EQ(BH_AIMoveController_GetAttackTokenCount(), 0) << "a soldier that never took one gives none";
  EXPECT_FALSE(m_xPort.m_xFlags[BH_CoverCharacterFlag::kLowCover]);
}

TEST_F(FightFromCoverTest, NoUnderFireInterruptWhileReturningIntoCover) {
  bool ownPool = false;
  // The reported shot needs a stimulus pool. One that exists already is used as it is, and only
  // one created here is destroyed at the end.
  if (!Zell_StimulusPool_Exists()) {
    ASSERT_TRUE(Zell_StimulusPool_Create(8));
    ownPool = true;
  }
  m_pxAgent->SetTuning(41, 1.0f);  // one shot passing near is enough
  m_pxAgent->SetTuning(9, 0.1f);
  m_pxAgent->SetTuning(10, 0.1f);
  IntoCover();
  m_xPort.m_fUnit = 0.99f;
  // High rolls take him through the attack until he ducks back, the action in which the shot must
  // not interrupt him.
  for (int i = 0; i < 30 && m_pxFight->GetAction() != BH_CoverAction::kDuckBack; ++i) Tick();
  ASSERT_EQ(m_pxFight->GetAction(), BH_CoverAction::kDuckBack);
  ReportWorld world;
  // Reported only after he has begun to duck back, so the shot cannot change the way he got there.
  m_pxAgent->GetPerception().ReportStimulus(kFighterGuid, kFighterTarget, kBHReportShot, world);
  ASSERT_NE(m_pxAgent->GetPerception().NewestReported(), nullptr);
  // Low rolls would react to the shot wherever that is allowed, so the false below comes from the
  // action and not from luck.
  m_xPort.m_fUnit = 0.0f;  // every reaction roll reacts
  EXPECT_FALSE(m_pxFight->CheckInterrupt()) << "ducking back";
  EXPECT_FALSE(m_pxFight->IsSuppressed());
  // Out on a peek the same shot ends the peek at once: he is suppressed and returns.
  m_pxFight->SwitchToAction(BH_CoverAction::kHoldPeek);
  EXPECT_EQ(m_pxFight->GetAction(), BH_CoverAction::kReturnFromPeek);
  EXPECT_EQ(m_pxFight->GetInterrupt(), BH_CoverInterrupt::kShot);
  EXPECT_TRUE(m_pxFight->IsSuppressed());
  // The remembered shot is dropped while the pool still exists, because the agent outlives this
  // test body and is destroyed only in TearDown.
  m_pxAgent->GetPerception().ForgetAll();
  if (ownPool) Zell_StimulusPool_Destroy();
}

}  // namespace
