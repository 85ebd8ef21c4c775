/*
 * Checks a single player's clock and states, then the events and blends that players produce
 * inside an instance. The table cases drive a bare player by hand, while the later tests go
 * through an instance and its Play interface. All of them use a 2 s animation whose times are
 * stored as fractions, so a step of 0.5 s moves a player by 0.25. State changes are requested
 * first and take effect on a later update. Fired events are gathered in a global list that the
 * event fixture clears.
 */
#include "engine/anim/Kovan_Animation_Node.h"

#include <functional>
#include <utility>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Transition.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"

namespace {

uint32_t Hash(const char* name) { return Kovan_Hash_NameNoCase(name); }

class Kovan_AnimPlayerTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Animation_Template twoSeconds = Kovan_Test_Still("Two", 2, {}, {});
    twoSeconds.m_fLength = 2.0f;
    // Each entry starts with its begin and end fractions and then its id. Equal fractions make an
    // instant event, while 300 lasts from 0.25 to 0.5.
    twoSeconds.m_axTimedEvents = {{0.0f, 0.0f, 100, 0}, {1.0f, 1.0f, 200, 0}, {0.25f, 0.5f, 300, 0}};
    twoSeconds.m_axFlagRanges = {{0x4, 0.1f, 0.3f}};
    Kovan_Test_LoadRigAnd({std::move(twoSeconds)});
  }
};

struct PlayerCase {
  // Becomes part of the test's name, so it has to be unique in the table and limited to characters
  // that the test framework accepts.
  const char* m_pcName;
  uint32_t m_uFlags;
  std::function<void(Kovan_Animation_Player&)> m_fnRun;
};

void Playing(Kovan_Animation_Player& player) {
  ASSERT_TRUE(player.RequestPlay());
  // A zero step applies the requested state without moving time. A failed assertion here leaves
  // this helper, not the case that called it.
  player.Update(0.0f, false);
  ASSERT_EQ(player.GetState(), kKovanPlayerPlaying);
}

const PlayerCase kPlayerCases[] = {
    {"OneShotReachesItsEndThenFinishesOnTheNextUpdate", kKovanNodeEnabled,
     [](Kovan_Animation_Player& p) {
       Playing(p);
       p.SetTime(0.9f, false);
       // 0.9 plus 0.25 passes the end, so time is held at 1.0. The finish is still a request at
       // this point, which leaves one update in which the last frame is shown as playing.
       p.Update(0.5f, false);
       EXPECT_FLOAT_EQ(p.GetRawTime(), 1.0f);
       EXPECT_EQ(p.GetRequestedState(), kKovanPlayerFinished);
       EXPECT_EQ(p.GetState(), kKovanPlayerPlaying);
       p.Update(0.1f, false);
       EXPECT_EQ(p.GetState(), kKovanPlayerFinished);
     }},
    {"LoopedRangeWrapsBackIntoTheRange", kKovanNodeEnabled | kKovanNodeLooped,
     [](Kovan_Animation_Player& p) {
       Playing(p);
       p.SetStartFraction(0.2f);
       p.SetEndFraction(0.6f);
       p.SetTime(0.5f, false);
       // 1.6 s adds 0.8, giving 1.3. The range 0.2 to 0.6 is 0.4 wide, so two widths come off and
       // time lands on 0.5 again. A requested state of 0 means no change is pending.
       p.Update(1.6f, false);
       EXPECT_NEAR(p.GetRawTime(), 0.5f, 1e-5f);
       EXPECT_EQ(p.GetRequestedState(), 0);
     }},
    {"StopTimeCountsWholePassesThenFinishes", kKovanNodeEnabled | kKovanNodeLooped,
     [](Kovan_Animation_Player& p) {
       Playing(p);
       // The stop time is counted in passes: 2.5 passes of 2 s leave 5 s.
       p.SetStopTime(2.5f);
       EXPECT_FLOAT_EQ(p.GetRemainingTime(), 5.0f);
       // Four seconds complete two passes, and each takes one off the stop time, leaving 0.5. The
       // next 1.25 s would reach 0.625, so time is held at 0.5 and the finish is requested.
       for (int i = 0; i < 4; ++i) p.Update(1.0f, false);
       EXPECT_NEAR(p.GetStopTime(), 0.5f, 1e-5f);
       EXPECT_EQ(p.GetRequestedState(), 0);
       p.Update(1.25f, false);
       EXPECT_NEAR(p.GetRawTime(), 0.5f, 1e-5f);
       EXPECT_EQ(p.GetRequestedState(), kKovanPlayerFinished);
     }},
    {"PauseWhileFinishedIsRefusedAndPlayAccepted", kKovanNodeEnabled,
     [](Kovan_Animation_Player& p) {
       Playing(p);
       // The plain finish command works on a node without the removable flag, unlike the command
       // in the next case.
       p.Command(kKovanCommandFinish, nullptr);
       p.Update(0.0f, false);
       ASSERT_EQ(p.GetState(), kKovanPlayerFinished);
       EXPECT_FALSE(p.RequestPause());
       EXPECT_TRUE(p.RequestPlay());
     }},
    {"FinishCommandsNeedARemovableNode", kKovanNodeEnabled,
     [](Kovan_Animation_Player& p) {
       EXPECT_FALSE(p.Command(kKovanCommandFinishRemovable, nullptr));
       p.m_uFlags |= kKovanNodeRemovable;
       EXPECT_TRUE(p.Command(kKovanCommandFinishRemovable, nullptr));
       // Accepting the command also marks the node for removal once it has finished.
       EXPECT_NE(p.m_uFlags & kKovanNodeRemoveWhenFinished, 0u);
       EXPECT_FALSE(p.Command(9, nullptr));
     }},
    {"NegativeStartOffsetStartsIntoTheAnimation", kKovanNodeEnabled | kKovanNodeLooped,
     [](Kovan_Animation_Player& p) {
       // -2.5 s is 1.25 passes into the animation, and the loop wraps that to 0.25. A positive
       // offset is kept as a delay in seconds instead.
       p.SetStartOffset(-2.5f);
       EXPECT_NEAR(p.GetRawTime(), 0.25f, 1e-6f);
       p.SetStartOffset(0.75f);
       EXPECT_EQ(p.GetStartDelay(), 0.75f);
     }},
    {"FlagRangesPassedThroughAreReported", kKovanNodeEnabled,
     [](Kovan_Animation_Player& p) {
       Playing(p);
       // The range runs from 0.1 to 0.3. This step ends inside it at 0.15, the next leaves it for
       // 0.45 but still crossed part of it, and the last, from 0.45 to 0.55, does not touch it.
       p.Update(0.3f, false);
       EXPECT_EQ(p.GetEventFlags(), 0x4u);
       p.Update(0.6f, false);
       EXPECT_EQ(p.GetEventFlags(), 0x4u);
       p.Update(0.2f, false);
       EXPECT_EQ(p.GetEventFlags(), 0u);
     }},
};

class AnimPlayerTable : public Kovan_AnimPlayerTest, public ::testing::WithParamInterface<PlayerCase> {};

TEST_P(AnimPlayerTable, Behaves) {
  Kovan_Animation_Player player(1, GetParam().m_uFlags, 0x8000, Hash("Two"));
  // Stops before the case runs if the animation was not found, since the expected times depend on
  // its length.
  ASSERT_NE(player.GetTemplate(), nullptr);
  GetParam().m_fnRun(player);
}

INSTANTIATE_TEST_SUITE_P(Rows, AnimPlayerTable, ::testing::ValuesIn(kPlayerCases),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return info.param.m_pcName; });

std::vector<uint32_t> g_auFired;

void RecordEvent(Kovan_Animation_HierarchyInstance&, uint32_t eventId, const Kovan_Animation_Template&,
                 const Kovan_Vector3&, uint32_t) {
  g_auFired.push_back(eventId);
}

void RecordSustain(Kovan_Animation_HierarchyInstance&, uint32_t eventId, const Kovan_Animation_Template&) {
  // The added 1 tells sustained calls from triggered ones: event 300 is recorded as 301 here and
  // would be 300 in RecordEvent.
  g_auFired.push_back(eventId + 1);
}

class Kovan_AnimEventTest : public Kovan_AnimPlayerTest {
 protected:
  void SetUp() override {
    Kovan_AnimPlayerTest::SetUp();
    g_auFired.clear();
    m_xLink.TriggerAnimEvent = RecordEvent;
    m_xLink.SustainSoundEvent = RecordSustain;
    Kovan_Animation_SetPresentationLink(&m_xLink);
  }
  void TearDown() override {
    // The link is a member of this fixture, so the global pointer has to be cleared before the
    // fixture is destroyed.
    Kovan_Animation_SetPresentationLink(nullptr);
    Kovan_AnimPlayerTest::TearDown();
  }
  // One frame of the instance.
  static void Frame(Kovan_Animation_HierarchyInstance& instance, float dt) {
    Kovan_Time_UpdateFrame();
    instance.Update({}, Kovan_Matrix33{}, dt, 0);
  }
  Kovan_Anim_PresentationLink m_xLink;
};

TEST_F(Kovan_AnimEventTest, InstantEventsFireOnceAtTheStartAndAtTheEnd) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  Kovan_Animation_Player* player =
      instance.StartPlayer(5, kKovanNodeEnabled, 0x8000, Hash("Two"), nullptr, nullptr);
  Frame(instance, 0.2f);
  EXPECT_TRUE(g_auFired.empty()) << "a stopped player does not move off 0";
  player->RequestPlay();
  Frame(instance, 0.2f);
  EXPECT_EQ(g_auFired, std::vector<uint32_t>({100}));
  Frame(instance, 0.5f);
  Frame(instance, 0.5f);
  EXPECT_EQ(g_auFired, std::vector<uint32_t>({100, 301}));
  // Two seconds is a whole pass, so the player reaches its end from wherever it stood and fires
  // 200. The further frame adds nothing.
  Frame(instance, 2.0f);
  Frame(instance, 0.5f);
  EXPECT_EQ(g_auFired, std::vector<uint32_t>({100, 301, 200}));
}

TEST_F(Kovan_AnimPlayerTest, PlayRangeBackwardsStartsAReversedPlayerWithAStopTime) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  const uint32_t first = instance.Play().Play(Hash("Two"), 0, 0.0f, 0.0f);
  const uint32_t second = instance.Play().PlayRange(Hash("Two"), 0.8f, 0.2f, 0, 0.0f);
  EXPECT_EQ(second, first + 1);
  const Kovan_Animation_Player* player = instance.Play().FindPlayer(0);
  ASSERT_NE(player, nullptr);
  EXPECT_NE(player->m_uFlags & kKovanNodeReversed, 0u);
  // Raw time runs forwards even for a reversed player, so the range 0.8 to 0.2 is stored mirrored:
  // start 1 - 0.8 = 0.2 and stop 1 - 0.2 = 0.8. The current time mirrors raw time back to 0.8.
  EXPECT_NEAR(player->GetRawTime(), 0.2f, 1e-6f);
  EXPECT_NEAR(player->GetStopTime(), 0.8f, 1e-6f);
  EXPECT_NEAR(player->GetCurrentTime(), 0.8f, 1e-6f);
  // A handle that matches no player counts as finished and reads time 0, so callers can keep a
  // stale handle.
  EXPECT_TRUE(instance.Play().IsFinished(second + 1000));
  EXPECT_EQ(instance.Play().GetTime(second + 1000), 0.0f);
}

TEST_F(Kovan_AnimPlayerTest, TimedBlendFadesTheNewPlayerInAndFinishesTheOldOne) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  const uint32_t old = instance.Play().Play(Hash("Two"), kKovanPlayLoop, 0.0f, 0.0f);
  const uint32_t blended = instance.Play().Play(Hash("Two"), kKovanPlayLoop | kKovanPlayBlend, 0.5f, 0.0f);
  Kovan_Animation_Player* newer = instance.FindPlayer(blended);
  ASSERT_NE(newer, nullptr);
  std::vector<float> weights;
  for (int frame = 0; frame < 6; ++frame) {
    // Each 0.1 s step is a fifth of the 0.5 s blend, so the weight climbs by 0.2 and reaches
    // exactly 1 on the fifth step. No clock tick is needed, as Advance is called directly.
    instance.Advance(0.1f, true);
    weights.push_back(newer->GetPreviousTransition()->m_fWeight);
  }
  EXPECT_NEAR(weights[0], 0.2f, 1e-5f);
  EXPECT_NEAR(weights[3], 0.8f, 1e-5f);
  EXPECT_EQ(weights[4], 1.0f);
  // Further advances give the old player time to finish and be removed, which leaves the root with
  // one child.
  instance.Advance(0.1f, true);
  instance.Advance(0.1f, true);
  EXPECT_EQ(instance.FindPlayer(old), nullptr) << "the old layer was finished and removed";
  EXPECT_EQ(instance.Root().GetChildCount(), 1);
}

}  // namespace
