// Animation events of an instance: what its players raise starts sounds, lines and
// voices at the model's root bone; sustained sounds live while raised, dialogue while it
// plays, tracked sounds while they sound.
#include "engine/model/Kovan_ModelEvents.h"

#include "engine/model/Kovan_ModelLighting.h"
#include "tests/anim/Kovan_CountingAllocator.h"
#include "tests/model/Kovan_ModelTestSupport.h"

namespace {

// Ids for the events in the rig's sound table: the first two start sounds, the third a line of
// dialogue, the fourth a voice sample. The kind of entry decides how long a record lives.
constexpr uint32_t kHumEvent = 7;
constexpr uint32_t kStepEvent = 8;
constexpr uint32_t kLineEvent = 9;
constexpr uint32_t kVoiceEvent = 10;

// Runs instances against a fake audio layer that starts just the sounds and lines listed as known.
// Tests end a sound by hand through it and then watch how the instance's event records react in
// the next update.
class Kovan_ModelEventsTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    // "Hum" raises the sustained event over its whole length, "Other" the same event.
    Kovan_Animation_Template hum = Kovan_Test_Motion("Hum");
    hum.m_axTimedEvents = {{0.0f, 2.0f, kHumEvent, 0}};
    Kovan_Animation_Template other = Kovan_Test_Motion("Other");
    other.m_axTimedEvents = {{0.0f, 2.0f, kHumEvent, 0}};
    Kovan_Test_LoadRigAnd({std::move(hum), std::move(other)});
    Kovan_ChunkWriter chunks;
    // The bool says whose table it is: false for a skeleton's, true for an animation template's.
    // The skeleton's entry is used first when both know the event.
    Kovan_AnimWriter_AddHsnd(chunks, "Rig", false,
                             {Entry(kHumEvent, "hum", 0), Entry(kStepEvent, "step", 0),
                              Entry(kLineEvent, nullptr, "line"), Voice(kVoiceEvent, "grunt")});
    // The other template's own table names another sound for the same event; it is
    // reached only through an instance whose skeleton lacks the event.
    Kovan_AnimWriter_AddHsnd(chunks, "Other", true, {Entry(kHumEvent, "buzz", 0)});
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
    Kovan_FakeAudio::Get().m_auKnownSounds = {Hash("hum"), Hash("step"), Hash("buzz")};
    Kovan_FakeAudio::Get().m_auKnownDialogue = {Hash("line")};
  }
  // A null name becomes 0, which stands for no sound or no line. The literal 0 in the calls above
  // is such a null pointer.
  static Kovan_ToolSoundEntry Entry(uint32_t id, const char* sound, const char* line) {
    Kovan_ToolSoundEntry entry;
    entry.m_xValues.m_uEventId = id;
    entry.m_xValues.m_uSoundEvent = sound != nullptr ? Hash(sound) : 0;
    entry.m_xValues.m_uDialogue = line != nullptr ? Hash(line) : 0;
    return entry;
  }
  // Has neither sound nor line, just a sample. The four values all differ, so two of them swapped
  // on the way would show up in the voice test.
  static Kovan_ToolSoundEntry Voice(uint32_t id, const char* sample) {
    Kovan_ToolSoundEntry entry = Entry(id, nullptr, nullptr);
    entry.m_sSample = sample;
    entry.m_xValues.m_fVolume = 0.5f;
    entry.m_xValues.m_fNearDistance = 2.0f;
    entry.m_xValues.m_fFarDistance = 20.0f;
    entry.m_xValues.m_fRate = 1.25f;
    return entry;
  }
  // Each call is a new frame of 0.1 s at (1, 2, 3). A few of them stay well inside the 2 s over
  // which the looping motions raise their event.
  static void Frame(Kovan_Animation_HierarchyInstance& instance) {
    NextFrame();
    instance.Update({1, 2, 3}, Kovan_Matrix33{}, 0.1f, 0);
  }
  static Kovan_FakeAudio& Audio() { return Kovan_FakeAudio::Get(); }
};

TEST_F(Kovan_ModelEventsTest, ASustainedSoundRestartsWhenItEndsAndStopsWhenNoLongerRaised) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  const uint32_t handle = instance.Play().Play(Hash("Hum"), kKovanPlayLoop, 0.0f, 0.0f);
  Frame(instance);
  ASSERT_EQ(Audio().PlayingOf(Hash("hum")).size(), 1u);
  const int32_t first = Audio().PlayingOf(Hash("hum"))[0];
  Frame(instance);
  EXPECT_EQ(Audio().StartsOf(Hash("hum")), 1) << "a playing sound is only moved";
  // Plays the part of a sound that runs out by itself. The motion still raises the event, so the
  // next update starts the sound again and the count of starts goes from 1 to 2.
  Audio().End(first);
  Frame(instance);
  EXPECT_EQ(Audio().StartsOf(Hash("hum")), 2);
  ASSERT_EQ(Audio().PlayingOf(Hash("hum")).size(), 1u);
  instance.Play().Stop(handle);
  Frame(instance);
  EXPECT_TRUE(Audio().PlayingOf(Hash("hum")).empty()) << "stopped in the first frame nobody raises it";
  // The record goes back to the pool in the same frame in which its sound is stopped.
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
  EXPECT_EQ(Kovan_Model_GetEventRecordsInUse(), 0);
}

TEST_F(Kovan_ModelEventsTest, DialoguePlaysOnAfterItsEventAndEndsWithTheLine) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  // Triggering a line makes a record and no more; the line itself starts in the update that
  // follows.
  Kovan_Model_TriggerAnimEvent(instance, kLineEvent, nullptr, {}, 0);
  Frame(instance);
  ASSERT_EQ(Audio().PlayingOf(Hash("line")).size(), 1u);
  const int32_t line = Audio().PlayingOf(Hash("line"))[0];
  EXPECT_EQ(Audio().m_axSounds[static_cast<size_t>(line)].m_uSource, instance.m_uOwnerEntity);
  for (int frame = 0; frame < 3; ++frame) Frame(instance);
  EXPECT_TRUE(Audio().Playing(line)) << "nothing raises it, yet it plays on";
  // The line follows the root bone, although it was triggered with a zero position.
  Kovan_Test_ExpectNear(Audio().m_axSounds[static_cast<size_t>(line)].m_xPosition, {1, 2, 3});
  Audio().End(line);
  Frame(instance);
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
}

TEST_F(Kovan_ModelEventsTest, ALineThatCannotStartIsDroppedInTheSameUpdate) {
  Audio().m_auKnownDialogue.clear();
  Kovan_Animation_HierarchyInstance instance("Rig");
  Kovan_Model_TriggerAnimEvent(instance, kLineEvent, nullptr, {}, 0);
  ASSERT_NE(instance.m_pxAnimEvents, nullptr);
  // One failed start is enough to free the record. If it stayed, it would never see its line end,
  // and it would hold a place in the pool.
  Kovan_Model_UpdateAnimEvents(instance);
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
}

TEST_F(Kovan_ModelEventsTest, ATrackedTriggerKeepsARecordWhileItSoundsAPlainOneNone) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  Kovan_Model_TriggerAnimEvent(instance, kStepEvent, nullptr, {0, 5, 0}, 0);
  // A plain trigger starts its sound and forgets it, so there is nothing to update or stop later.
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
  EXPECT_EQ(Audio().StartsOf(Hash("step")), 1);
  Kovan_Model_TriggerAnimEvent(instance, kStepEvent, nullptr, {0, 5, 0}, kKovanEventOptionTracked);
  ASSERT_NE(instance.m_pxAnimEvents, nullptr);
  // The handle is taken from the record, which is what the update uses to ask whether the sound is
  // still playing.
  const int32_t tracked = instance.m_pxAnimEvents->m_iHandle;
  Kovan_Model_UpdateAnimEvents(instance);
  EXPECT_NE(instance.m_pxAnimEvents, nullptr) << "kept while the sound plays";
  Audio().End(tracked);
  Kovan_Model_UpdateAnimEvents(instance);
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
}

TEST_F(Kovan_ModelEventsTest, ADialogueEntryTurnsTheEventsSoundRecordIntoALine) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  Kovan_Model_SustainSoundEvent(instance, kLineEvent + 100, nullptr);  // no entry: nothing
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
  instance.Play().Play(Hash("Hum"), kKovanPlayLoop, 0.0f, 0.0f);
  Frame(instance);
  ASSERT_EQ(Audio().PlayingOf(Hash("hum")).size(), 1u);
  // Uses the same event id as the running hum, so the existing record is turned into a line
  // instead of a second one being added. The hum stops at once, without waiting for an update.
  Kovan_Model_SustainDialogueEvent(instance, kHumEvent, Template("Hum"), Hash("line"));
  EXPECT_TRUE(Audio().PlayingOf(Hash("hum")).empty());
  ASSERT_NE(instance.m_pxAnimEvents, nullptr);
  EXPECT_EQ(instance.m_pxAnimEvents->m_uFlags & kKovanEventRecordDialogue, kKovanEventRecordDialogue);
  EXPECT_EQ(instance.m_pxAnimEvents->m_pxNext, nullptr) << "the record changed kind, no second one";
  // The motion is still playing and raises the event again in this frame. The record stays a line,
  // and the hum does not come back beside it.
  Frame(instance);
  EXPECT_EQ(Audio().PlayingOf(Hash("line")).size(), 1u);
  EXPECT_TRUE(Audio().PlayingOf(Hash("hum")).empty());
}

// An instance of a skeleton without the event reaches each template's own table.
TEST_F(Kovan_ModelEventsTest, AnotherTemplateNamingAnotherSoundSwapsTheSound) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Bare"));
  // The skeleton \"Bare\" has no sound table, so each motion answers from its own: \"Hum\" with
  // the table added here, \"Other\" with the buzz from SetUp.
  Kovan_AnimWriter_AddHsnd(chunks, "Hum", true, {Entry(kHumEvent, "hum", 0)});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true, true}));
  Kovan_Animation_HierarchyInstance instance("Bare");
  const uint32_t hum = instance.Play().Play(Hash("Hum"), kKovanPlayLoop, 0.0f, 0.0f);
  Frame(instance);
  ASSERT_EQ(Audio().PlayingOf(Hash("hum")).size(), 1u);
  // Both calls fall between two frames, so the event is raised without a gap. The record is
  // therefore not freed but taken over: its raiser changes, the hum stops and the buzz starts.
  instance.Play().Stop(hum);
  instance.Play().Play(Hash("Other"), kKovanPlayLoop, 0.0f, 0.0f);
  Frame(instance);
  EXPECT_TRUE(Audio().PlayingOf(Hash("hum")).empty());
  EXPECT_EQ(Audio().PlayingOf(Hash("buzz")).size(), 1u);
  ASSERT_NE(instance.m_pxAnimEvents, nullptr);
  EXPECT_EQ(instance.m_pxAnimEvents->m_uRaiser, Hash("Other"));
  EXPECT_EQ(instance.m_pxAnimEvents->m_pxNext, nullptr);
}

TEST_F(Kovan_ModelEventsTest, AVoiceIsSetUpFromItsEntryAndItsStartAnswers) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  Audio().m_iVoiceResult = 42;
  // A voice trigger hands back what the audio layer answered, here 42. Its position is the one
  // passed in, not the root bone's.
  EXPECT_EQ(Kovan_Model_TriggerAnimEvent(instance, kVoiceEvent, nullptr, {4, 5, 6}, 0), 42);
  ASSERT_EQ(Audio().m_axVoices.size(), 1u);
  const Kovan_Model_VoiceRequest& voice = Audio().m_axVoices[0];
  EXPECT_EQ(voice.m_uSampleKey, Hash("grunt"));
  EXPECT_EQ(voice.m_fVolume, 0.5f);
  EXPECT_EQ(voice.m_fNearDistance, 2.0f);
  EXPECT_EQ(voice.m_fFarDistance, 20.0f);
  EXPECT_EQ(voice.m_fRate, 1.25f);
  Kovan_Test_ExpectNear(voice.m_xPosition, {4, 5, 6});
  // Sounds give 0 even when they start, and so does an id that is in no table. A result of 0 is
  // therefore no sign of failure.
  EXPECT_EQ(Kovan_Model_TriggerAnimEvent(instance, kStepEvent, nullptr, {}, 0), 0);
  EXPECT_EQ(Kovan_Model_TriggerAnimEvent(instance, 999, nullptr, {}, 0), 0);
}

TEST_F(Kovan_ModelEventsTest, AHeldInstanceIsUpdatedAfterItsOwnerAtItsOwnRoot) {
  Kovan_Animation_HierarchyInstance owner("Rig");
  auto* held = new Kovan_Animation_HierarchyInstance("Rig");
  ASSERT_TRUE(owner.AttachInstanceAtBone(held, {}, {}, 0, true, 0));
  // The held instance gets its record first on purpose. The fake numbers sounds in the order they
  // start, so handle 0 on the owner shows that the update order counts and not the order of
  // raising.
  Kovan_Model_SustainDialogueEvent(*held, kLineEvent, nullptr, Hash("line"));
  Kovan_Model_SustainDialogueEvent(owner, kLineEvent, nullptr, Hash("line"));
  // One call on the owner also covers the instance attached to it.
  Kovan_Model_UpdateAnimEvents(owner);
  ASSERT_EQ(Audio().m_axSounds.size(), 2u);
  EXPECT_EQ(owner.m_pxAnimEvents->m_iHandle, 0) << "the owner's record first";
  EXPECT_EQ(held->m_pxAnimEvents->m_iHandle, 1);
}

TEST_F(Kovan_ModelEventsTest, AnEmptyPoolRecordsAndPlaysNothing) {
  Kovan_Model_LimitEventRecords(0);
  Kovan_Animation_HierarchyInstance instance("Rig");
  // A tracked sound needs its record before it may start. Without one it is not played at all,
  // since nothing could follow it afterwards.
  Kovan_Model_TriggerAnimEvent(instance, kStepEvent, nullptr, {}, kKovanEventOptionTracked);
  Kovan_Model_SustainSoundEvent(instance, kHumEvent, Template("Hum"));
  Kovan_Model_SustainDialogueEvent(instance, kLineEvent, nullptr, Hash("line"));
  EXPECT_EQ(instance.m_pxAnimEvents, nullptr);
  EXPECT_TRUE(Audio().m_axSounds.empty());
}

TEST_F(Kovan_ModelEventsTest, DestroyingTheInstanceStopsAndFreesItsRecords) {
  {
    Kovan_Animation_HierarchyInstance instance("Rig");
    Kovan_Model_SustainSoundEvent(instance, kHumEvent, Template("Hum"));
    Kovan_Model_SustainDialogueEvent(instance, kLineEvent, nullptr, Hash("line"));
    Kovan_Model_UpdateAnimEvents(instance);
    // The sustained record goes (nothing raised it in the update); the line plays.
    EXPECT_EQ(Kovan_Model_GetEventRecordsInUse(), 1);
  }
  // The line would have played on as long as the instance lived. Destruction stops it and returns
  // the last record.
  EXPECT_EQ(Kovan_Model_GetEventRecordsInUse(), 0);
  EXPECT_TRUE(Audio().PlayingOf(Hash("line")).empty());
  Kovan_Model_ReleaseEventPool();
}

TEST_F(Kovan_ModelEventsTest, SkippedEventsLeaveTheRecordsAlone) {
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Hum"), kKovanPlayLoop, 0.0f, 0.0f);
  NextFrame();
  // The motion is advanced, but the event it raises is not passed on, so no sound starts and no
  // record is made.
  instance.Update({}, Kovan_Matrix33{}, 0.1f, kKovanUpdateSkipEvents);
  EXPECT_TRUE(Audio().m_axSounds.empty());
}

// Submission, events, rays, ground probes and shadow requests frame after frame: once
// the sustained sound's record exists nothing more is allocated.
TEST_F(Kovan_ModelEventsTest, SteadyFramesAllocateNothing) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHsbb(chunks, "Rig",
                           {{{-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f}, kKovanBoneBoxValid},
                            {{-0.5f, 0.5f, 0.0f, 1.0f, -0.5f, 0.5f}, kKovanBoneBoxValid}});
  ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
  Kovan_Animation_HierarchyInstance instance("Rig");
  instance.Play().Play(Hash("Hum"), kKovanPlayLoop, 0.0f, 0.0f);
  const uint32_t flags = kKovanDrawSphereTest | kKovanDrawStrictVisibility;
  // Room made beforehand keeps the fake's own list from growing while allocations are counted.
  Kovan_FakeAudio::Get().m_axSounds.reserve(4);
  // One frame outside the count creates the record and starts the hum.
  Frame(instance);
  Kovan_Collision_Ray ray({0, 0.5f, -10}, {0, 0, 1}, kKovanRayIgnoreNone, 100.0f);
  Kovan_Collision_RayResult result;
  Kovan_Test_StartCountingAllocations();
  // 200 frames of 0.016 s are 3.2 s, more than the 2 s of the motion, so the loop wraps while
  // counting. The hum must still have started just once.
  for (int frame = 0; frame < 200; ++frame) {
    NextFrame();
    const Kovan_Vector3 at{0.02f * static_cast<float>(frame), 0, 0};
    instance.Update(at, Kovan_Matrix33{}, 0.016f, flags);
    // The result is used again in each frame, so it needs its range of 100 back before the next
    // cast.
    result.Init(100.0f);
    instance.RayCast(at, Kovan_Matrix33{}, ray, result);
    Kovan_Model_GetGroundHeight(instance, nullptr, nullptr, kKovanGroundMaxLength);
    Kovan_Model_RequestShadows(instance, 0);
  }
  EXPECT_EQ(Kovan_Test_StopCountingAllocations(), 0);
  EXPECT_EQ(Audio().StartsOf(Hash("hum")), 1);
  // Shows that the frames really were drawn; a model culled all the time would pass the allocation
  // check without testing much.
  EXPECT_GT(Kovan_Model_GetDrawStatistics().m_uDraws, 0u);
}

}  // namespace
