// Phonons from SDPH fixtures, run by the audio update against the listener.
#include "engine/audio/phonons/Kovan_Phonon.h"

#include <gtest/gtest.h>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/audio/voice/Kovan_AudioBackend.h"
#include "engine/audio/voice/Kovan_SoundVoice.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/world/volume/Kovan_VolumeShape.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_PhononChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The fixture builds a chain by name: a wave "hum", the sample "hum_sample" that plays it, and the
// event "hum_loop" that plays the sample. Each test loads phonons that name an event, moves the
// listener and runs a frame; the phonons' reaction shows only after that frame.
class Phonons : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Start();
    LoadSample("hum", std::vector<int16_t>(48000, 8000));
    Kovan_ChunkWriter chunks;
    Kovan_SoundSampleDesc sample;
    sample.m_sName = "hum_sample";
    sample.m_uWaveHash = H("hum");
    Kovan_AudioChunk_AddSample(chunks, 5, sample);
    Kovan_SoundEventDesc loop;
    loop.m_sName = "hum_loop";
    // A looping event never ends by itself, so when a phonon falls silent it was stopped or lost
    // its place.
    loop.m_bLooping = true;
    loop.m_axChildren = {{H("hum_sample"), 0}};
    Kovan_AudioChunk_AddEvent(chunks, 11, loop);
    ASSERT_TRUE(Load(chunks, "sounds.kvr"));
  }
  // The phonons here stay at the origin, so x is also the listener's distance.
  static void ListenerAt(float x) { Kovan_AudioListener_Set(0, {x, 0.0f, 0.0f}, Kovan_Matrix33{}); }
  // The handle alone doesn't tell: a phonon can keep it while its sound is stopped, as the stolen
  // loop below does. So both the handle and the event are asked.
  static bool Playing(const Kovan_Phonon* phonon) {
    return phonon->m_iHandle != -1 && Kovan_SoundEvent_IsPlaying(phonon->m_iHandle);
  }
};

TEST_F(Phonons, StartInsideTheRadiusStopAtItAndKeepAliveFurther) {
  Kovan_PhononDesc plain;
  plain.m_sEvent = "hum_loop";
  // A copy, so the two phonons differ only in guid, flag and keep-alive radius, and any difference
  // in behaviour comes from those.
  Kovan_PhononDesc kept = plain;
  kept.m_uGuid = 100001;
  kept.m_uFlags |= kKovanPhononKeepAlive;
  kept.m_fKeepAliveRadius = 15.0f;
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddPhonons(chunks, {plain, kept, plain});  // the repeated guid is read and dropped
  ASSERT_TRUE(Load(chunks, "phonons.kvr"));
  EXPECT_EQ(Kovan_Phonon_Count(), 2);
  const Kovan_Phonon* a = Kovan_Phonon_Find(100000);
  const Kovan_Phonon* b = Kovan_Phonon_Find(100001);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_FLOAT_EQ(a->m_fTriggerRadius, 10.0f);
  struct Step {
    float x;
    bool plainPlays, keptPlays;
  };
  // The order matters, since each step starts from the state the last one left. At 9.99 both
  // start; exactly 10.0 is already outside and stops the plain one. The other plays on at 14.9
  // because it was playing before, and stops at exactly 15.0. At 5.0 both start again.
  const Step steps[] = {{20.0f, false, false}, {9.99f, true, true},   {10.0f, false, true},
                        {14.9f, false, true},  {15.0f, false, false}, {5.0f, true, true}};
  for (const Step& step : steps) {
    ListenerAt(step.x);
    Frame();
    EXPECT_EQ(Playing(a), step.plainPlays) << "at " << step.x;
    EXPECT_EQ(Playing(b), step.keptPlays) << "at " << step.x;
  }
  // The listener is still at 5, well inside the radius, so only the call to Disable can be what
  // stops it.
  Kovan_Phonon_Find(100000)->Disable();
  Frame();
  EXPECT_FALSE(Playing(a)) << "disabled: stopped on the next update";
}

TEST_F(Phonons, AnOrientedBoxTurnsItsLimits) {
  Kovan_PhononDesc box;
  box.m_sEvent = "hum_loop";
  box.m_uFlags |= kKovanPhononBox;
  // Half-extents from the centre: x reaches to 8, y and z to 2, so the listener at x = 7 is
  // inside.
  box.m_xOuter = {8.0f, 2.0f, 2.0f};
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddPhonons(chunks, {box});
  ASSERT_TRUE(Load(chunks, "box.kvr"));
  Kovan_Phonon* phonon = Kovan_Phonon_Find(100000);
  ListenerAt(7.0f);
  Frame();
  EXPECT_TRUE(Playing(phonon));
  phonon->m_uFlags |= kKovanPhononOriented;
  // A quarter turn about y swaps the reach along x and z. The listener at x = 7 is now beyond 2,
  // while z = 7 lies within 8. The phonon is changed while it plays, and the next frame already
  // goes by the new limits.
  phonon->m_xOrientation.SetAxisAngle(1.5707964f, {0.0f, 1.0f, 0.0f});
  Frame();
  EXPECT_FALSE(Playing(phonon)) << "turned a quarter: x meets the 2 m half-extent";
  Kovan_AudioListener_Set(0, {0.0f, 0.0f, 7.0f}, Kovan_Matrix33{});
  Frame();
  EXPECT_TRUE(Playing(phonon));
}

// A box phonon's voices fade by its box, a plain one's by the event's distances; with a
// mute zone they fall silent while a listener is inside it (or, without mute-when-inside,
// while none is).
TEST_F(Phonons, ABoxShapesItsVoicesAndAMuteZoneSilencesThem) {
  Kovan_PhononDesc plain;
  plain.m_sEvent = "hum_loop";
  // Only the box phonons get a mute zone; the plain one is there to show the fade by distance
  // alone and must never be muted.
  Kovan_PhononDesc box = plain;
  box.m_uGuid = 100001;
  box.m_uFlags |= kKovanPhononBox | kKovanPhononMuteZone | kKovanPhononMuteInside;
  box.m_xInner = {2.0f, 2.0f, 2.0f};
  box.m_xOuter = {8.0f, 4.0f, 4.0f};
  Kovan_PhononDesc mutedOutside = box;
  mutedOutside.m_uGuid = 100002;
  // The two boxes differ only in this flag, so at each position exactly one of them should be
  // muted.
  mutedOutside.m_uFlags &= ~kKovanPhononMuteInside;
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddPhonons(chunks, {plain, box, mutedOutside});
  ASSERT_TRUE(Load(chunks, "shaped.kvr"));
  for (uint32_t guid : {100001u, 100002u}) {
    // The sphere spans x from 4 to 6, so the listener is inside it at 5 and outside at 3. Each
    // phonon gets a sphere object of its own.
    ASSERT_TRUE(Kovan_Phonon_Find(guid)->m_xMuteZone.Add(new Kovan_VolumeSphere({5.0f, 0.0f, 0.0f}, 1.0f)));
  }
  // Goes through the phonon's present handle each time and doesn't hold on to a voice from an
  // earlier step.
  const auto voiceOf = [](uint32_t guid) {
    return Kovan_Sound_GetVoice(Kovan_SoundEvent_GetFirstVoice(Kovan_Phonon_Find(guid)->m_iHandle));
  };
  struct Step {
    float x;
    float sphereAttenuation, boxAttenuation;
    bool mutedInside, mutedOutside;
  };
  // Sphere 1..10: 1 - (10 - d) / 9. Box: the x axis limits, 1 - (8 - d) / 6.
  const Step steps[] = {{5.0f, 4.0f / 9.0f, 0.5f, true, false}, {3.0f, 2.0f / 9.0f, 1.0f / 6.0f, false, true}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.x);
    ListenerAt(step.x);
    Frame();
    Frame();
    const Kovan_SoundVoice* sphere = voiceOf(100000);
    const Kovan_SoundVoice* inside = voiceOf(100001);
    const Kovan_SoundVoice* outside = voiceOf(100002);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(inside, nullptr);
    ASSERT_NE(outside, nullptr);
    EXPECT_NEAR(sphere->GetAttenuation(), step.sphereAttenuation, 1e-5f);
    EXPECT_NEAR(inside->GetAttenuation(), step.boxAttenuation, 1e-5f);
    EXPECT_FALSE(sphere->IsMuted());
    EXPECT_EQ(inside->IsMuted(), step.mutedInside);
    EXPECT_EQ(outside->IsMuted(), step.mutedOutside);
    // Checks both ways: the volume is exactly 0 when muted and isn't 0 when not.
    EXPECT_EQ(inside->GetVolume() == 0.0f, step.mutedInside);
  }
}

// The phonon keeps its instance while a listener keeps it; a sound that takes its event's
// only place stops it, the phonon steals nothing back, and it starts again once the
// place is free.
TEST_F(Phonons, AStolenLoopRestartsWhenItsPlaceIsFree) {
  Kovan_ChunkWriter chunks;
  Kovan_SoundEventDesc single;
  single.m_sName = "single";
  single.m_bLooping = true;
  // With room for one instance, any second play of the event has to push out the first.
  single.m_uLimit = 1;
  single.m_axChildren = {{H("hum_sample"), 0}};
  Kovan_AudioChunk_AddEvent(chunks, 11, single);
  Kovan_PhononDesc phonon;
  phonon.m_sEvent = "single";
  Kovan_AudioChunk_AddPhonons(chunks, {phonon});
  ASSERT_TRUE(Load(chunks, "single.kvr"));
  const Kovan_Phonon* p = Kovan_Phonon_Find(100000);
  ListenerAt(0.0f);
  Frame();
  ASSERT_TRUE(Playing(p));
  // Remembered to show that the phonon holds the same instance through the theft and the restart.
  const int32_t reserved = p->m_iHandle;
  Frame();  // a later frame: the phonon's instance is the oldest
  int32_t other = -1;  // without a position: not range-gated, so it steals the oldest
  Kovan_SoundEvent_Play(Kovan_SoundEvent_Find(H("single")), &other, nullptr, 1.0f, kKovanNoEntity);
  ASSERT_NE(other, -1);
  // Several frames with the listener in range, each a chance for the phonon to take its place
  // back, which it must not do.
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(p->m_iHandle, reserved) << "kept while the listener keeps it";
  EXPECT_FALSE(Playing(p)) << "the place stays taken";
  EXPECT_TRUE(Kovan_SoundEvent_IsPlaying(other));
  Kovan_SoundEvent_Stop(&other, 0.0f);
  Frame();
  EXPECT_TRUE(Playing(p));
  // The restart uses the instance the phonon held all along; it doesn't ask for a new one.
  EXPECT_EQ(p->m_iHandle, reserved);
}

TEST_F(Phonons, AResetDestroysThemAll) {
  Kovan_PhononDesc plain;
  plain.m_sEvent = "hum_loop";
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddPhonons(chunks, {plain});
  ASSERT_TRUE(Load(chunks, "phonons.kvr"));
  ListenerAt(0.0f);
  Frame();
  Kovan_Audio_Reset();
  EXPECT_EQ(Kovan_Phonon_Count(), 0);
  // Create is given 999, yet the new phonon is found under 100000, the guid that the plain one had
  // before the reset.
  EXPECT_NE(Kovan_Phonon_Create(999), nullptr);
  EXPECT_NE(Kovan_Phonon_Find(100000), nullptr) << "the placed guids count from 100000 again";
}

}  // namespace
