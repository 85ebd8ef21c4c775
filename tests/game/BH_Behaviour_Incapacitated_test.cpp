// A wounded soldier on the ground, a halt and a downed soldier: which burst a target's
// place calls for, the fall, the loop and the 30 s of frame steps to death, the damage
// limit, the end of a burst reported to the owner, the halt's failure that closes an
// incapacitation, the downed soldier waiting on his posture flag, and their records.
#include "game/ai/BH_Behaviour_Incapacitated.h"

#include "game/ai/BH_Behaviour_Downed.h"
#include "game/ai/BH_Behaviour_Halt.h"
#include "game/characters/moves/BH_IncapacitatedMoves.h"
#include "game/objects/BH_DamageRecords.h"
#include "tests/game/BH_SoldierBehaviourTestSupport.h"

namespace {

// Checks the choice of burst through a table of target places, then drives the incapacitated, halt
// and downed behaviours by hand. The tests play the human's part: Tell reports a move's start or
// end to the behaviour, and MovesSent shows the moves it asked for. Step advances the frame clock
// in milliseconds, apart from the dt handed to PerFrameUpdate. Lying takes a behaviour through its
// fall for the tests that begin on the ground.
struct FireCase {
  const char* m_pszName;
  Kovan_Vector3 m_xTarget;
  uint32_t m_uMove;
};

// The soldier stands at the origin facing +z, +x to his right.
const FireCase kFireCases[] = {
    {"ahead", {0.0f, 0.0f, 5.0f}, kBHMoveIncapacitatedFireForward},
    {"ahead and a little left", {-1.0f, 0.0f, 3.0f}, kBHMoveIncapacitatedFireForward},
    {"exactly to the left", {-3.0f, 0.0f, 0.0f}, kBHMoveIncapacitatedFireLeft},
    {"exactly to the right", {3.0f, 0.0f, 0.0f}, kBHMoveIncapacitatedFireRight},
    {"more right than ahead", {4.0f, 0.0f, 3.0f}, kBHMoveIncapacitatedFireRight},
    {"slightly behind", {0.0f, 0.0f, -0.01f}, kBHMoveIncapacitatedDeath},
    {"behind on the left", {-2.0f, 0.0f, -1.0f}, kBHMoveIncapacitatedDeath},
};

// A target behind him means death, even by 0.01; otherwise the larger of the ahead and sideways
// offsets decides. {4, 0, 3} gives the right burst as 4 exceeds 3, {-1, 0, 3} the forward one, and
// {-3, 0, 0} is not behind, so it gives the left one.
TEST(IncapacitatedFireMove, TheTargetsPlacePicksTheBurstOrDeath) {
  for (const FireCase& c : kFireCases) {
    // With the soldier at the origin and an identity orientation, the target's position is already
    // its offset in his own axes.
    EXPECT_EQ(BH_Incapacitated_FireMove({}, Kovan_Matrix33::Identity(), c.m_xTarget), c.m_uMove) << c.m_pszName;
  }
}

class IncapacitatedTest : public BH_SoldierBehaviourTest {
 protected:
  // Started, fallen and lying (the loop move has started).
  std::unique_ptr<BH_Behaviour_Incapacitated> Lying() {
    // EXPECT is used in this helper because gtest's ASSERT macros return void and do not compile
    // in a function that returns a value.
    auto down = std::make_unique<BH_Behaviour_Incapacitated>(m_pxAgent.get());
    EXPECT_TRUE(down->Start());
    // The first update begins the fall; the loop's start message is what ends it.
    down->PerFrameUpdate(0.1f);
    EXPECT_TRUE(Tell(*down, kKovanMsgStartMove, kBHMoveIncapacitatedLoop));
    EXPECT_EQ(down->GetState(), BH_IncapacitatedState::kLying);
    return down;
  }
};

TEST_F(IncapacitatedTest, HeSaysSoFallsAndLiesInteractiveOnceTheLoopStarts) {
  BH_Behaviour_Incapacitated down(m_pxAgent.get());
  ASSERT_TRUE(down.Start());
  // The line and the incapacitation both come from Start, before any update.
  EXPECT_EQ(Lines(), std::vector<int32_t>{kBHSpeechIncapacitated});
  EXPECT_EQ(m_pxAgent->GetIncapacitation(), kBHIncapacitationOn);
  down.PerFrameUpdate(0.1f);
  EXPECT_EQ(down.GetState(), BH_IncapacitatedState::kFalling);
  // He cannot be interacted with during the fall. The loop's start turns that back on and sets
  // both timers to their full values.
  EXPECT_FALSE(BH_Behaviour_IsInteractive(*m_pxHuman));
  EXPECT_TRUE(Tell(down, kKovanMsgStartMove, kBHMoveIncapacitatedLoop));
  EXPECT_EQ(down.GetState(), BH_IncapacitatedState::kLying);
  EXPECT_TRUE(BH_Behaviour_IsInteractive(*m_pxHuman));
  EXPECT_EQ(down.GetLifeTimer(), kBHIncapacitatedLifeSeconds);
  EXPECT_EQ(down.GetFireTimer(), kBHIncapacitatedBurstPause);
}

TEST_F(IncapacitatedTest, ThirtySecondsOfFrameStepsKillHimWhateverTheUpdatesDt) {
  auto down = Lying();
  int32_t frames = 0;
  // The cap of 1000 frames keeps the test from hanging if he never leaves the lying state.
  while (down->GetState() == BH_IncapacitatedState::kLying && frames < 1000) {
    Step(100);
    // A dt of 0 shows that the life timer runs on the frame clock moved by Step and not on the
    // argument.
    down->PerFrameUpdate(0.0f);
    ++frames;
  }
  EXPECT_EQ(down->GetState(), BH_IncapacitatedState::kDying);
  // 30 s at 0.1 s a frame, the timer taken below 0 at the 301st step.
  EXPECT_NEAR(frames, 301, 1);
  ASSERT_FALSE(MovesSent().empty());
  EXPECT_EQ(MovesSent().back(), kBHMoveIncapacitatedDeath);
  EXPECT_FALSE(BH_Behaviour_IsInteractive(*m_pxHuman));
  // Holding fire is checked after one further update in the dying state.
  down->PerFrameUpdate(0.0f);
  EXPECT_TRUE(m_pxAgent->GetController().m_bHoldFire);
}

TEST_F(IncapacitatedTest, ASecondLoopStartLeavesTheLifeTimerRunning) {
  auto down = Lying();
  for (int32_t frame = 0; frame < 20; ++frame) {
    Step(100);
    down->PerFrameUpdate(0.1f);
  }
  // Twenty steps of 0.1 s leave 28 of the 30 s, within rounding. The exact comparison after the
  // second loop start then catches both a reset to 30 and any smaller change.
  const float left = down->GetLifeTimer();
  EXPECT_NEAR(left, 28.0f, 1e-3f);
  EXPECT_TRUE(Tell(*down, kKovanMsgStartMove, kBHMoveIncapacitatedLoop));
  EXPECT_EQ(down->GetLifeTimer(), left);
}

TEST_F(IncapacitatedTest, AfterTheBurstPauseHeFiresAtHisTarget) {
  BH_TestHuman* enemy = Place(kEnemy, Record());
  // The enemy's place and the soldier's are fixed before the fall, and the target is named only
  // once he lies, so the whole burst pause is still ahead when counting starts.
  enemy->SetPosition({-4.0f, 0.0f, 0.0f});
  m_pxHuman->SetPosition({});
  auto down = Lying();
  m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId = kEnemy;
  int32_t frames = 0;
  while (down->GetState() == BH_IncapacitatedState::kLying && frames < 100) {
    Step(100);
    down->PerFrameUpdate(0.1f);
    ++frames;
  }
  // The 1 s pause, then the burst on the frame after it ran out.
  EXPECT_EQ(frames, 11);
  EXPECT_EQ(down->GetState(), BH_IncapacitatedState::kFiring);
  EXPECT_EQ(down->GetFireTarget(), kEnemy);
  ASSERT_FALSE(MovesSent().empty());
  // The expected burst is worked out from the human's real orientation, so the test does not
  // depend on which way the fixture turned him.
  EXPECT_EQ(MovesSent().back(), BH_Incapacitated_FireMove({}, m_pxHuman->GetOrientation(), {-4.0f, 0.0f, 0.0f}));
  EXPECT_FALSE(BH_Behaviour_IsInteractive(*m_pxHuman));
}

TEST_F(IncapacitatedTest, TheEndOfABurstFinishesHimOff) {
  auto down = Lying();
  ASSERT_GT(m_pxHuman->GetHealth(), 0.0f);
  // The burst's end is reported while he still lies, with no burst begun: the move's id decides
  // what happens, not the state.
  EXPECT_TRUE(Tell(*down, kKovanMsgMoveFinished, kBHMoveIncapacitatedFireLeft));
  // The finishing blow naming no killer, then 0x80B5 straight to the human: he is dead.
  EXPECT_EQ(m_pxHuman->GetHealth(), 0.0f);
  EXPECT_TRUE(BH_Behaviour_IsInteractive(*m_pxHuman));
}

TEST_F(IncapacitatedTest, TheLoopsEndRequestsItAgainUnhandled) {
  auto down = Lying();
  const size_t before = MovesSent().size();
  // The behaviour asks for the loop again yet returns false, so the message still counts as
  // unhandled. The count proves that just one move was added.
  EXPECT_FALSE(Tell(*down, kKovanMsgMoveFinished, kBHMoveIncapacitatedLoop));
  ASSERT_EQ(MovesSent().size(), before + 1);
  EXPECT_EQ(MovesSent().back(), kBHMoveIncapacitatedLoop);
  EXPECT_FALSE(Tell(*down, kKovanMsgMoveFinished, 0x12345678u));
}

TEST_F(IncapacitatedTest, DamageBeyondTheLimitWhileDownFinishesHim) {
  auto down = Lying();
  // While he is down a hit of 60 counts as 30. The first stays within the limit; the second brings
  // the total to 60 and finishes the behaviour at the next update, since the damage is judged
  // there and not when the hit lands.
  m_pxHuman->SetIncapacitatedFlag(true);
  BH_DamageRecord hit;
  hit.m_fAmount = 60.0f;
  hit.m_uAttacker = kEnemy;
  m_pxHuman->ApplyDamage(hit, false);
  down->PerFrameUpdate(0.1f);
  EXPECT_FALSE(down->HasFlags(kZellBehaviourFinished)) << "30 points taken at half weight are within the limit";
  m_pxHuman->ApplyDamage(hit, false);
  down->PerFrameUpdate(0.1f);
  EXPECT_TRUE(down->HasFlags(kZellBehaviourFinished));
  EXPECT_TRUE(BH_Behaviour_IsInteractive(*m_pxHuman));
}

TEST_F(IncapacitatedTest, TheRecordKeepsStateTimersAndTargetAndAShortOneIsRefused) {
  auto down = Lying();
  m_pxAgent->GetPerception().m_xCurrentTarget.m_uSourceId = kEnemy;
  // The 0.3 s step takes the life timer off its starting 30 s, so a copy that merely restarted it
  // would not match.
  Step(300);
  down->PerFrameUpdate(0.1f);
  auto copy = RoundTrip(*down);
  EXPECT_EQ(copy->GetState(), down->GetState());
  EXPECT_EQ(copy->GetLifeTimer(), down->GetLifeTimer());
  EXPECT_EQ(copy->GetFireTimer(), down->GetFireTimer());
  EXPECT_EQ(copy->GetFireTarget(), down->GetFireTarget());
  EXPECT_TRUE(copy->HasFlags(kZellBehaviourActive));
  EXPECT_FALSE(copy->HasFlags(kZellBehaviourFailed));
  EXPECT_TRUE(RefusesShortRecord(*down));
}

using HaltTest = BH_SoldierBehaviourTest;

TEST_F(HaltTest, ItFailsAtOnceAndClosesAnEndedIncapacitation) {
  // Both values are set against what Start must do: the incapacitation goes from on to over, and
  // the walk is cleared along with a stop request.
  m_pxAgent->SetIncapacitation(kBHIncapacitationOn);
  m_pxAgent->GetController().m_bWalk = true;
  BH_Behaviour_Halt halt(m_pxAgent.get());
  ASSERT_TRUE(halt.Start());
  EXPECT_EQ(m_pxAgent->GetIncapacitation(), kBHIncapacitationOver);
  EXPECT_TRUE(m_pxAgent->GetController().m_bStopRequest);
  EXPECT_FALSE(m_pxAgent->GetController().m_bWalk);
  EXPECT_EQ(m_pxAgent->GetPerception().m_iAlertLevel, kBHAlertSearching);
  // The failure is raised by the update, not by Start, and without the finished flag, so the halt
  // never reads as a success.
  halt.PerFrameUpdate(0.1f);
  EXPECT_TRUE(halt.HasFlags(kZellBehaviourFailed));
  EXPECT_FALSE(halt.HasFlags(kZellBehaviourFinished));
  EXPECT_EQ(halt.GetState(), 1);
  EXPECT_EQ(RoundTrip(halt)->GetState(), 1);
  EXPECT_TRUE(RefusesShortRecord(halt));
}

TEST_F(HaltTest, NoIncapacitationStaysNone) {
  BH_Behaviour_Halt halt(m_pxAgent.get());
  // Start turns a running incapacitation into an ended one; where there was none, it must not
  // invent one.
  ASSERT_TRUE(halt.Start());
  EXPECT_EQ(m_pxAgent->GetIncapacitation(), kBHIncapacitationNone);
}

using DownedTest = BH_SoldierBehaviourTest;

TEST_F(DownedTest, HeGetsUpOnlyOnceTheDownedFlagClears) {
  // The flag is up before the start, so the behaviour has something to wait for from its first
  // tick.
  m_pxHuman->SetAwaitingFinish(true);
  BH_Behaviour_Downed downed(m_pxAgent.get());
  ASSERT_TRUE(downed.Start());
  EXPECT_TRUE(m_pxAgent->GetController().m_bStopRequest);
  // Fifty ticks are 5 s, which shows that time alone does not end the wait within that span; the
  // first tick after the flag clears does.
  for (int32_t tick = 0; tick < 50; ++tick) downed.TimedUpdate(0.1f);
  EXPECT_FALSE(downed.HasFlags(kZellBehaviourFinished));
  m_pxHuman->SetAwaitingFinish(false);
  downed.TimedUpdate(0.1f);
  EXPECT_TRUE(downed.HasFlags(kZellBehaviourFinished));
  EXPECT_FALSE(downed.HasFlags(kZellBehaviourFailed));
}

}  // namespace
