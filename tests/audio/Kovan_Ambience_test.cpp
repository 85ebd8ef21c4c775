// Streamed ambience from SBSN fixtures: regions chosen around the listener, the two
// slots' fades at 2 per second, the default ambience filling in, message 167's flags.
#include "engine/audio/ambience/Kovan_StreamedAmbience.h"

#include <gtest/gtest.h>

#include "engine/audio/streaming/Kovan_StreamingSounds.h"
#include "engine/core/Kovan_Hash.h"
#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_AmbienceChunkWriter.h"
#include "tools/audio/Kovan_AudioChunkWriter.h"

namespace {

// Names are hashed without regard to case, as the loaded data refers to streams by hash.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_StreamEntryDesc Stream(const char* name) {
  // Ten seconds of mono sound at 8000 samples per second, far longer than the frames a test steps
  // through.
  const std::vector<int16_t> samples(8000 * 10, 500);
  return {name, true, Kovan_WaveWriter_Pcm(1, 8000, 16, Kovan_WaveWriter_Samples16(samples))};
}

Kovan_Bounds Box(float minX, float maxX) {
  Kovan_Bounds b;
  b.minX = minX;
  b.maxX = maxX;
  b.minY = b.minZ = -10.0f;
  b.maxY = b.maxZ = 10.0f;
  return b;
}

Kovan_AmbienceRegionDesc Region(const char* stream, uint32_t id, int32_t priority, float from, float to) {
  Kovan_AmbienceRegionDesc region;
  region.m_sStream = stream;
  region.m_uId = id;
  region.m_iPriority = priority;
  // The inner box lies one unit inside the outer one. A region's weight rises from 0 at the outer
  // edge to 1 at the inner one, so half a unit in gives 0.5.
  region.m_xInner = Box(from + 1.0f, to - 1.0f);
  region.m_xOuter = Box(from, to);
  return region;
}

class Ambience : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    // Written before Start, so that the streams the ambience names are known once the audio runs.
    WriteFile("Sounds/StreamingSounds.kvr",
              Kovan_AudioChunk_StreamingSoundsFile({Stream("wind"), Stream("cave"), Stream("river")}));
    Start();
    Kovan_AmbienceDesc ambience;
    ambience.m_sDefaultStream = "wind";
    ambience.m_fDefaultVolume = 0.5f;
    // The cave spans 0 to 20 and the river 10 to 30, so they overlap from 10 to 20, where the
    // river's higher priority counts.
    ambience.m_axRegions = {Region("cave", 1, 0, 0.0f, 20.0f), Region("river", 2, 1, 10.0f, 30.0f)};
    Kovan_ChunkWriter chunks;
    Kovan_AudioChunk_AddAmbience(chunks, ambience);
    ASSERT_TRUE(Load(chunks, "ambience.kvr"));
    ASSERT_EQ(Kovan_AudioStream_GetRegionCount(), 2);
  }
  static void ListenerAt(float x) { Kovan_AudioListener_Set(0, {x, 0.0f, 0.0f}, Kovan_Matrix33{}); }
  // Waits after each frame until no stream is busy, so the volumes depend on the number of frames
  // and not on how fast the disk is read. A fade of 2 per second moves 0.02 in each frame, which
  // makes a frame 0.01 s.
  static void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      Frame();
      while (Kovan_SoundStream_AnyBusy()) Kovan_Thread_Yield();
    }
  }
  static const Kovan_AmbienceSlot* SlotOf(const char* stream) {
    for (int32_t i = 0; i < 2; ++i) {
      const Kovan_AmbienceSlot& slot = Kovan_AudioStream_GetSlot(i);
      // Region -1 marks a free slot, whose stream hash must not be matched. The default ambience
      // has region -2 and does count.
      if (slot.m_iRegion != -1 && slot.m_uStreamHash == H(stream)) return &slot;
    }
    return nullptr;
  }
};

TEST_F(Ambience, OutsideEveryRegionTheDefaultFadesUp) {
  ListenerAt(-100.0f);
  Steps(1);
  const Kovan_AmbienceSlot* wind = SlotOf("wind");
  ASSERT_NE(wind, nullptr);
  EXPECT_EQ(wind->m_iRegion, -2);
  EXPECT_NEAR(wind->m_fVolume, 0.02f, 1e-5f) << "2 per second";
  // Reaching 0.5 takes 25 frames of 0.02, and the volume must then hold there. The pointer refers
  // to the live slot, so it shows the new volume.
  Steps(30);
  EXPECT_FLOAT_EQ(wind->m_fVolume, 0.5f);
}

TEST_F(Ambience, TheHigherRegionFadesInAndLowersTheOther) {
  ListenerAt(5.0f);
  // A full fade to 1.0 takes 50 frames.
  Steps(60);
  const Kovan_AmbienceSlot* cave = SlotOf("cave");
  ASSERT_NE(cave, nullptr);
  EXPECT_FLOAT_EQ(cave->m_fVolume, 1.0f);
  // Into the overlap: the river (priority 1) weighs 0.5 at x = 10.5.
  // The choice waits up to 0.25 s; the river then waits for the default ambience's slot
  // to fade out (it lost its candidate to the two regions).
  ListenerAt(10.5f);
  // Up to 25 frames for the choice, 25 for the default to fade from 0.5 and 25 for the river to
  // reach 0.5 make 75.
  Steps(80);
  const Kovan_AmbienceSlot* river = SlotOf("river");
  ASSERT_NE(river, nullptr);
  EXPECT_EQ(SlotOf("wind"), nullptr);
  EXPECT_NEAR(river->m_fVolume, 0.5f, 1e-4f);
  EXPECT_NEAR(SlotOf("cave")->m_fVolume, 1.0f * (1.0f - 0.5f), 1e-4f);
}

TEST_F(Ambience, Message167DropsARegionAtOnce) {
  ListenerAt(5.0f);
  Steps(60);
  ASSERT_NE(SlotOf("cave"), nullptr);
  // The arguments are the mask, the new bits and the region id: this clears bit 0 of region 1.
  Kovan_AudioStream_SetRegionFlags(1, 0, 1);
  EXPECT_EQ(Kovan_AudioStream_FindRegion(1)->m_uFlags & 1u, 0u);
  Steps(1);
  const Kovan_AmbienceSlot* cave = SlotOf("cave");
  ASSERT_NE(cave, nullptr) << "it fades out rather than stopping";
  EXPECT_EQ(cave->m_bStop, 1) << "no 0.25 s wait";
  EXPECT_NEAR(cave->m_fVolume, 0.98f, 1e-4f);
  // From 0.98 the fade needs another 49 frames, after which the slot is free.
  Steps(60);
  EXPECT_EQ(SlotOf("cave"), nullptr);
  Kovan_AudioStream_SetRegionFlags(1, 1, 99);  // an unknown id changes nothing
  EXPECT_EQ(Kovan_AudioStream_FindRegion(1)->m_uFlags & 1u, 0u);
}

TEST_F(Ambience, ASecondChunkFailsUntilTheReset) {
  Kovan_ChunkWriter chunks;
  Kovan_AmbienceDesc other;
  other.m_axRegions = {Region("cave", 7, 0, 0.0f, 1.0f)};
  Kovan_AudioChunk_AddAmbience(chunks, other);
  // The file as a whole still loads; the refusal shows in the missing region 7.
  ASSERT_TRUE(Load(chunks, "again.kvr"));
  EXPECT_EQ(Kovan_AudioStream_FindRegion(7), nullptr);
  Kovan_Audio_Reset();
  EXPECT_EQ(Kovan_AudioStream_GetRegionCount(), 0);
}

}  // namespace
