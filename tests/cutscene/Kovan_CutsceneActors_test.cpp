// Actors on their tracks and the events that act on them: track choice and blending,
// root motion where the track rests, frozen clocks, events passed by a seek, variants,
// subtitles, post effects and the time scale.

#include "engine/anim/Kovan_Animation_AnimInterface.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/cutscene/Kovan_CutsceneTestSupport.h"

namespace {

// Steps a twenty-second cutscene by hand and checks what its actors and events have done at chosen
// times. The fixture owns the cutscene; each test fills it with actors and events before Start,
// then moves it on with Update or jumps with Seek. What the events ask of the game is read back
// from m_xServices, the rest from the actors, the cutscene or the global time scale. The tests
// hold plain pointers into the cutscene, which are good only while it keeps those objects.
class Kovan_CutsceneActorsTest : public Kovan_CutsceneTest {
 protected:
  void SetUp() override {
    Kovan_CutsceneTest::SetUp();
    m_pxCutscene = std::make_unique<Kovan_Cutscene>("Acts");
    m_pxCutscene->SetDuration(20.0f);
  }
  void TearDown() override {
    // The cutscene goes first, so its characters are gone before the registry that their models
    // and animations were loaded into is emptied.
    m_pxCutscene.reset();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_CutsceneTest::TearDown();
  }
  // Ownership moves to the cutscene. The actor starts without a track, so the caller adds what the
  // test needs.
  Kovan_CutsceneActor* AddLocator(const char* name) {
    auto locator = std::make_unique<Kovan_CutsceneActor>(kKovanActorLocator, m_pxCutscene.get());
    locator->SetName(name);
    return m_pxCutscene->AddActor(std::move(locator));
  }
  Kovan_Cutscene& C() { return *m_pxCutscene; }

  std::unique_ptr<Kovan_Cutscene> m_pxCutscene;
};

TEST_F(Kovan_CutsceneActorsTest, TheTrackInForceIsTheLastStartedAndSeekingBackReturns) {
  Kovan_CutsceneActor* actor = AddLocator("Loc");
  actor->AddTrack(Kovan_Test_Track({0.0f, 2.0f}));
  actor->AddTrack(Kovan_Test_Track({4.0f, 6.0f}));
  actor->AddTrack(Kovan_Test_Track({9.0f, 11.0f}));
  C().Start();
  // The test tracks set x to the time in seconds. At 5 s the tracks from 0 and 4 s have started
  // and the one from 9 s has not, so index 1 is in force and x is 5.
  C().Update(5.0f);
  EXPECT_EQ(actor->GetTrackIndex(), 1);
  EXPECT_NEAR(actor->GetPosition().x, 5.0f, 1e-3f);
  C().Seek(1.0f);
  EXPECT_EQ(actor->GetTrackIndex(), 0);
  EXPECT_NEAR(actor->GetPosition().x, 1.0f, 1e-3f);
  // The length is the end of the last track, 11 s, and not the sum of the three spans, which would
  // be 6.
  EXPECT_FLOAT_EQ(actor->GetLength(), 11.0f);
}

TEST_F(Kovan_CutsceneActorsTest, ATrackBlendsIntoTheNextAcrossTheGap) {
  Kovan_CutsceneActor* actor = AddLocator("Loc");
  // The flag belongs on the track being left, not on the one being entered. The gap runs from 3 to
  // 5 s, so 4 s is half way and y is 0 + 0.5 * 10 = 5.
  actor->AddTrack(Kovan_Test_Track({0.0f, 3.0f}, 0.0f, kKovanTrackBlendIntoNext));
  actor->AddTrack(Kovan_Test_Track({5.0f, 6.0f}, 10.0f));
  C().Start();
  C().Update(4.0f);
  const Kovan_Vector3 p = actor->GetPosition();
  EXPECT_NEAR(p.x, 4.0f, 1e-3f);  // midway between (3, 0) and (5, 10)
  EXPECT_NEAR(p.y, 5.0f, 1e-3f);
}

TEST_F(Kovan_CutsceneActorsTest, AFrozenClockKeepsTheActorAtItsStart) {
  Kovan_CutsceneActor* actor = AddLocator("Loc");
  // The cutscene's own time still runs to 3 s; only this actor's local time stays at 0, so x is 0
  // and not 3.
  actor->SetClockFrozen(true);
  actor->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
  C().Start();
  C().Update(3.0f);
  EXPECT_EQ(actor->GetLocalTime(), 0.0f);
  EXPECT_NEAR(actor->GetPosition().x, 0.0f, 1e-4f);
}

TEST_F(Kovan_CutsceneActorsTest, RootMotionMovesTheCharacterOnlyWhereItsTrackRests) {
  Kovan_Test_LoadRigAnd({Kovan_Test_Motion("Walk")});
  // The pools turn names into the indices that the character's setters take. The names have to
  // match what was loaded above.
  const int32_t rig = C().Pool(kKovanPoolModelNames).Add("Rig");
  const int32_t walk = C().Pool(kKovanPoolAnimationNames).Add("Walk");
  // Both characters get the same model and the same looping root-motion animation, so a difference
  // in where they end up can only come from their tracks.
  auto add = [&](const char* name, std::unique_ptr<Kovan_SplineTrack> track) {
    auto character = std::make_unique<Kovan_CutsceneCharacter>(&C());
    character->SetName(name);
    character->SetModelIndex(0, rig);
    character->SetBaseAnimation(walk, kKovanPlayLoop | kKovanPlayRootMotion, 0.0f);
    character->AddTrack(std::move(track));
    return static_cast<Kovan_CutsceneCharacter*>(C().AddActor(std::move(character)));
  };
  // A track with a single key rests; one with two keys moves one unit a second. Both lie at y = 1,
  // which shows that the animation's offset is added to the track's place and does not replace it.
  Kovan_CutsceneCharacter* resting = add("Resting", Kovan_Test_Track({0.0f}, 1.0f));
  Kovan_CutsceneCharacter* moving = add("Moving", Kovan_Test_Track({0.0f, 10.0f}, 1.0f));
  C().Start();
  ASSERT_NE(resting->GetModel(), nullptr);
  C().Update(0.5f);
  // The qualified call skips any override in the character class and reads the base actor's
  // position.
  EXPECT_GT(resting->Kovan_CutsceneActor::GetPosition().x, 0.01f);  // the animation's root offset
  EXPECT_NEAR(resting->Kovan_CutsceneActor::GetPosition().y, 1.0f, 1e-4f);
  EXPECT_NEAR(moving->Kovan_CutsceneActor::GetPosition().x, 0.5f, 1e-3f);  // the track alone
  // The model lives from Start to Stop, so a pointer to it must not be kept past this call.
  C().Stop();
  EXPECT_EQ(resting->GetModel(), nullptr);
}

TEST_F(Kovan_CutsceneActorsTest, EventsFlaggedSkipWhenSeekingArePassedBySeeksOnly) {
  auto* trigger = Kovan_Test_AddEvent<Kovan_CutsceneEvent_Trigger>(C(), kKovanEventTrigger, 3.0f);
  trigger->SetTrigger(8);
  trigger->SetFlags(kKovanEventSkipWhenSeeking);
  C().Start();
  // The jump from 0 to 4 s passes the event at 3 s. It counts as fired, yet no trigger reaches the
  // services.
  C().Seek(4.0f);
  EXPECT_TRUE(trigger->HasFired());
  EXPECT_TRUE(m_xServices.m_axTriggers.empty());
  // Seeking back before the event arms it again. The two updates reach 2 s and then 4 s, so the
  // second one crosses 3 s in normal play and sends the trigger.
  C().Seek(0.0f);
  C().Update(2.0f);
  C().Update(2.0f);
  ASSERT_EQ(m_xServices.m_axTriggers.size(), 1u);
  EXPECT_EQ(m_xServices.m_axTriggers[0].first, 8);
}

TEST_F(Kovan_CutsceneActorsTest, AVariantEventFiresOnlyWithItsBitInTheMask) {
  auto* trigger = Kovan_Test_AddEvent<Kovan_CutsceneEvent_Trigger>(C(), kKovanEventTrigger, 1.0f);
  trigger->SetTrigger(9);
  // Variant 2 needs the value 2 in the mask: mask 1 lacks it, while mask 3 = 2 + 1 has it.
  trigger->SetVariant(2);
  C().SetVariantMask(1);
  C().Start();
  C().Update(2.0f);
  EXPECT_TRUE(m_xServices.m_axTriggers.empty());
  C().SetVariantMask(3);
  C().Start();
  C().Update(2.0f);
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 1u);
}

TEST_F(Kovan_CutsceneActorsTest, ASubtitleLastsUntilTheNextOne) {
  const uint32_t first = Kovan_Hash_NameNoCase("first");
  const uint32_t second = Kovan_Hash_NameNoCase("second");
  // With 0 as the second argument a subtitle has no end of its own. The first then ends where the
  // next begins, at 4 s, and the last one at the cutscene's duration.
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_Subtitle>(C(), kKovanEventSubtitle, 1.0f)->SetSubtitle(first, 0.0f);
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_Subtitle>(C(), kKovanEventSubtitle, 4.0f)->SetSubtitle(second, 0.0f);
  C().Start();
  // This lands exactly on the event's time, which is enough for it to fire.
  C().Update(1.0f);
  EXPECT_EQ(C().GetSubtitleKey(), first);
  EXPECT_FLOAT_EQ(C().GetSubtitleStart(), 1.0f);
  EXPECT_FLOAT_EQ(C().GetSubtitleEnd(), 4.0f);
  C().Update(3.5f);
  EXPECT_EQ(C().GetSubtitleKey(), second);
  EXPECT_FLOAT_EQ(C().GetSubtitleEnd(), 20.0f);  // the cutscene's end
}

TEST_F(Kovan_CutsceneActorsTest, TwoPostEffectEventsApplyTheirOwnValuesAndRestoreTheCamera) {
  // Stands for the camera's own value, which has to come back after each event and after Stop.
  m_xServices.m_auPostEffect[5] = 1;
  for (uint32_t n = 0; n < 2; ++n) {
    // The events cover 1 to 2 s with the value 50 and 3 to 4 s with 51. The checks fall at 1.5 s
    // (first event), 2.5 s (between them, the camera's 1) and 3.5 s (second event).
    auto* post = Kovan_Test_AddEvent<Kovan_CutsceneEvent_PostEffect>(C(), kKovanEventPostEffect, 1.0f + 2.0f * n);
    post->SetDuration(1.0f);
    post->Block()[5] = 50 + n;
  }
  C().Start();
  C().Update(1.5f);
  EXPECT_EQ(m_xServices.m_auPostEffect[5], 50u);
  C().Update(1.0f);
  EXPECT_EQ(m_xServices.m_auPostEffect[5], 1u);
  C().Update(1.0f);
  EXPECT_EQ(m_xServices.m_auPostEffect[5], 51u);
  // Stopped in the middle of the second event, which therefore has to restore the camera without
  // reaching its end.
  C().Stop();
  EXPECT_EQ(m_xServices.m_auPostEffect[5], 1u);
  // The query names no cutscene: the saved values are shared state, and a copy left behind would
  // outlast this one.
  EXPECT_FALSE(Kovan_CutsceneEvent_IsPostEffectSaved());
}

TEST_F(Kovan_CutsceneActorsTest, TheTimeScaleComesBackAtStopEvenWhenStartedWhilePaused) {
  Kovan_Time_SetTimeScale(0.8f);
  // Paused before Start on purpose: the scale to bring back must be the 0.8 set above, whatever
  // the pause does to the running time.
  Kovan_Time_SetPaused(true);
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_TimeScale>(C(), kKovanEventTimeScale, 0.5f)->SetScale(0.5f);
  C().Start();
  Kovan_Time_SetPaused(false);
  C().Update(1.0f);
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.5f);
  C().Stop();
  EXPECT_FLOAT_EQ(Kovan_Time_GetTimeScale(), 0.8f);
}

TEST_F(Kovan_CutsceneActorsTest, ALoopEventRepeatsItsSection) {
  auto* trigger = Kovan_Test_AddEvent<Kovan_CutsceneEvent_Trigger>(C(), kKovanEventTrigger, 1.0f);
  trigger->SetTrigger(3);
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_Loop>(C(), kKovanEventLoop, 2.0f)->SetLoop(1.0f, -1);
  C().Start();
  // The section from 1 to 2 s repeats: the trigger fires once a second (each time on the
  // update after the loop event re-arms it, as the trigger comes first in the list).
  for (int32_t step = 0; step < 9; ++step) C().Update(0.5f);
  // Nine steps make 4.5 s of play, with the trigger sent at 1.0, 2.5, 3.5 and 4.5 s. Four more
  // steps add 5.5 and 6.5 s, so the loop is still going with a count of -1.
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 4u);
  for (int32_t step = 0; step < 4; ++step) C().Update(0.5f);
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 6u);
}

TEST_F(Kovan_CutsceneActorsTest, CutToCameraAndLookAt) {
  auto makeCamera = [this](const char* name) {
    auto cam = std::make_unique<Kovan_CutsceneCamera>(&C());
    cam->SetName(name);
    cam->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
    return static_cast<Kovan_CutsceneCamera*>(C().AddActor(std::move(cam)));
  };
  Kovan_CutsceneCamera* first = makeCamera("One");
  Kovan_CutsceneCamera* second = makeCamera("Two");
  Kovan_CutsceneActor* target = AddLocator("Target");
  target->AddTrack(Kovan_Test_Track({0.0f, 10.0f}, 5.0f));
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_CutToCamera>(C(), kKovanEventCutToCamera, 2.0f, "Two");
  // The event's actor name picks the camera, and its text names the actor to look at.
  Kovan_Test_AddEvent<Kovan_CutsceneEvent_Text>(C(), kKovanEventLookAt, 2.0f, "Two")->SetText("Target");
  C().Start();
  // Until a cut happens, the camera added first is the active one.
  EXPECT_EQ(C().GetActiveCamera(), first);
  C().Update(2.5f);
  EXPECT_EQ(C().GetActiveCamera(), second);
  EXPECT_EQ(second->GetLookAt(), target);
}

TEST_F(Kovan_CutsceneActorsTest, BeamsStopAtSixtyFour) {
  // All 66 start at 0.5 s so that they compete for the 64 places in one update.
  for (int32_t n = 0; n < 66; ++n) {
    Kovan_Test_AddEvent<Kovan_CutsceneEvent_Beam>(C(), kKovanEventBeam, 0.5f)
        ->SetBeam({0, 0, 0}, {1, 0, 0}, 5.0f, Kovan_CutsceneBeamDefinition{});
  }
  C().Start();
  C().Update(1.0f);
  EXPECT_EQ(m_xServices.m_iBeams, 64);
  // The last event added is past the limit. It holds -1 instead of a beam, and Stop still brings
  // the count to exactly 0.
  EXPECT_EQ(static_cast<Kovan_CutsceneEvent_Beam&>(*C().Events()[65]).GetHandle(), -1);
  C().Stop();
  EXPECT_EQ(m_xServices.m_iBeams, 0);
}

TEST_F(Kovan_CutsceneActorsTest, ACoronaNeedsARoomInThePool) {
  Kovan_Test_LoadRigAnd({});
  const int32_t rig = C().Pool(kKovanPoolModelNames).Add("Rig");
  auto character = std::make_unique<Kovan_CutsceneCharacter>(&C());
  character->SetName("Hero");
  character->SetModelIndex(0, rig);
  character->AddTrack(Kovan_Test_Track({0.0f, 10.0f}));
  // Kept as a plain pointer because the character takes ownership below and the test still has to
  // question the attachment afterwards.
  auto* corona = new Kovan_CutsceneCoronaAttachment(character.get());
  corona->SetMarker("Hand");
  corona->SetCorona(Kovan_CutsceneCoronaDesc{}, 3);
  character->AddAttachment(std::unique_ptr<Kovan_CutsceneAttachment>(corona));
  C().AddActor(std::move(character));
  m_xServices.m_bCoronaPoolFull = true;
  C().Start();
  // Being active and having a corona are separate: with the pool full the attachment is on but
  // holds -1. The next Start asks again and gets handle 0.
  EXPECT_TRUE(corona->IsActive());
  EXPECT_EQ(corona->GetHandle(), -1);
  C().Stop();
  m_xServices.m_bCoronaPoolFull = false;
  C().Start();
  EXPECT_EQ(corona->GetHandle(), 0);
}

}  // namespace

namespace {

// A locator whose animation bits the test sets.
class BitsActor : public Kovan_CutsceneActor {
 public:
  explicit BitsActor(Kovan_Cutscene* cutscene) : Kovan_CutsceneActor(kKovanActorLocator, cutscene) {}
  uint32_t GetAnimationBits() const override { return m_uBits; }
  // Public so that the test can change the bits between two updates.
  uint32_t m_uBits = 0;
};

TEST_F(Kovan_CutsceneActorsTest, AConditionEventFiresOnItsBitsAtMostOncePerItsTime) {
  auto bits = std::make_unique<BitsActor>(&C());
  bits->SetName("Bits");
  BitsActor* actor = static_cast<BitsActor*>(C().AddActor(std::move(bits)));
  auto* trigger = Kovan_Test_AddEvent<Kovan_CutsceneEvent_Trigger>(C(), kKovanEventTrigger, 2.0f);
  trigger->SetTrigger(6);
  // The actor is named "Bits", so the lookup ignores case. With a condition set, the event's 2.0 s
  // is no longer a moment on the timeline but the wait before it may fire again.
  trigger->SetCondition("bits", 0x4);
  C().Start();
  C().Update(0.5f);
  EXPECT_TRUE(m_xServices.m_axTriggers.empty());
  actor->m_uBits = 0x4;
  C().Update(0.5f);  // 1.0 s: fires; re-armed by the first update past 3.0 s
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 1u);
  // The bits stay set all the while. 3.0 s is not yet past the wait, the update to 3.5 s only
  // re-arms the event, and the one to 4.0 s fires it.
  for (int32_t step = 0; step < 5; ++step) C().Update(0.5f);  // to 3.5 s
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 1u);
  C().Update(0.5f);
  EXPECT_EQ(m_xServices.m_axTriggers.size(), 2u);
}

}  // namespace
