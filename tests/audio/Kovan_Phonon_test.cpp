// Phonons from SDPH fixtures, run by the audio update against the listener.
#include "engine/audio/phonons/Kovan_Phonon.h"

#include <gtest/gtest.h>

#include "engine/audio/events/Kovan_SoundEvent.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"
#include "tools/audio/Kovan_PhononChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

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
    loop.m_bLooping = true;
    loop.m_axChildren = {{H("hum_sample"), 0}};
    Kovan_AudioChunk_AddEvent(chunks, 11, loop);
    ASSERT_TRUE(Load(chunks, "sounds.kvr"));
  }
  static void ListenerAt(float x) { Kovan_AudioListener_Set(0, {x, 0.0f, 0.0f}, Kovan_Matrix33{}); }
  static bool Playing(const Kovan_Phonon* phonon) {
    return phonon->m_iHandle != -1 && Kovan_SoundEvent_IsPlaying(phonon->m_iHandle);
  }
};

TEST_F(Phonons, StartInsideTheRadiusStopAtItAndKeepAliveFurther) {
  Kovan_PhononDesc plain;
  plain.m_sEvent = "hum_loop";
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
  const Step steps[] = {{20.0f, false, false}, {9.99f, true, true},   {10.0f, false, true},
                        {14.9f, false, true},  {15.0f, false, false}, {5.0f, true, true}};
  for (const Step& step : steps) {
    ListenerAt(step.x);
    Frame();
    EXPECT_EQ(Playing(a), step.plainPlays) << "at " << step.x;
    EXPECT_EQ(Playing(b), step.keptPlays) << "at " << step.x;
  }
  Kovan_Phonon_Find(100000)->Disable();
  Frame();
  EXPECT_FALSE(Playing(a)) << "disabled: stopped on the next update";
}

TEST_F(Phonons, AnOrientedBoxTurnsItsLimits) {
  Kovan_PhononDesc box;
  box.m_sEvent = "hum_loop";
  box.m_uFlags |= kKovanPhononBox;
  box.m_xOuter = {8.0f, 2.0f, 2.0f};
  Kovan_ChunkWriter chunks;
  Kovan_AudioChunk_AddPhonons(chunks, {box});
  ASSERT_TRUE(Load(chunks, "box.kvr"));
  Kovan_Phonon* phonon = Kovan_Phonon_Find(100000);
  ListenerAt(7.0f);
  Frame();
  EXPECT_TRUE(Playing(phonon));
  phonon->m_uFlags |= kKovanPhononOriented;
  phonon->m_xOrientation.SetAxisAngle(1.5707964f, {0.0f, 1.0f, 0.0f});
  Frame();
  EXPECT_FALSE(Playing(phonon)) << "turned a quarter: x meets the 2 m half-extent";
  Kovan_AudioListener_Set(0, {0.0f, 0.0f, 7.0f}, Kovan_Matrix33{});
  Frame();
  EXPECT_TRUE(Playing(phonon));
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
  EXPECT_NE(Kovan_Phonon_Create(999), nullptr);
  EXPECT_NE(Kovan_Phonon_Find(100000), nullptr) << "the placed guids count from 100000 again";
}

}  // namespace
