// Lip-sync tracks from LSAD fixtures: entries under the time, slots and the phoneme map.
#include "engine/audio/lipsync/Kovan_LipSync.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "tests/audio/Kovan_AudioTestSupport.h"
#include "tools/audio/Kovan_LipSyncChunkWriter.h"

namespace {

// The phoneme list comes in by value and is moved into the entry, so a braced list at the call is
// not copied a second time.
Kovan_LipSyncEntry Entry(uint32_t start, uint32_t end, std::vector<Kovan_LipSyncPhoneme> phonemes) {
  Kovan_LipSyncEntry entry;
  entry.m_uStart = start;
  entry.m_uEnd = end;
  entry.m_axPhonemes = std::move(phonemes);
  return entry;
}

// Googletest builds a new fixture for each test, with Init and Shutdown around it. The tests rely
// on that: they expect slot numbers to start at 0 and the phoneme map to be empty.
class LipSync : public Kovan_AudioTest {
 protected:
  void SetUp() override {
    Kovan_AudioTest::SetUp();
    Kovan_LipSync_Init();
    Kovan_ChunkWriter chunks;
    // The count of -1 lets track 77 keep both its entries. The gap between 100 and 200 gives the
    // cursor test a time with no entry.
    Kovan_LipSyncTrackDesc line{
        77, -1, {Entry(0, 100, {{1, 0.5f}, {2, 0.25f}}), Entry(200, 300, {{35, 1.0f}})}};
    // Declares a count of 1 but carries two entries, so loading meets one more than the count
    // allows.
    Kovan_LipSyncTrackDesc tooMany{78, 1, {Entry(0, 10, {}), Entry(20, 30, {})}};
    Kovan_AudioChunk_AddLipSync(chunks, {line});
    Kovan_AudioChunk_AddLipSync(chunks, {tooMany});
    ASSERT_TRUE(Load(chunks, "lipsync.kvr"));
  }
  void TearDown() override {
    Kovan_LipSync_Shutdown();
    Kovan_AudioTest::TearDown();
  }
};

TEST_F(LipSync, EntriesUnderTheTimeWithTheCursorReturning) {
  Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(77);
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->m_axEntries.size(), 2u);
  const int32_t slot = Kovan_LipSync_OpenSlot(track, 5, 1234);
  ASSERT_GE(slot, 0);
  Kovan_LipSyncSlot* speaker = Kovan_LipSync_FindSlotBySpeaker(1234);
  ASSERT_NE(speaker, nullptr);
  struct Step {
    int32_t now;
    int32_t entryStart;  // -1: none
    int32_t cursor;
  };
  // All steps use one slot, so their order matters: each lookup starts from the cursor the last
  // one left. 250 moves it to 1, 150 falls in the gap and puts it back to 0, and 20 after 250
  // shows that time may run backwards.
  const Step steps[] = {{50, 0, 0}, {250, 200, 1}, {150, -1, 0}, {250, 200, 1}, {20, 0, 0}, {400, -1, 0}};
  for (const Step& step : steps) {
    const Kovan_LipSyncEntry* entry = speaker->GetEntry(step.now);
    // Start 0 is a real entry, so "none" needs -1, and the unsigned start is cast to compare with
    // it.
    EXPECT_EQ(entry != nullptr ? static_cast<int32_t>(entry->m_uStart) : -1, step.entryStart) << step.now;
    EXPECT_EQ(speaker->m_iCursor, step.cursor) << step.now;
  }
  Kovan_LipSync_CloseSlot(slot);
  EXPECT_EQ(Kovan_LipSync_FindSlotBySpeaker(1234), nullptr);
}

TEST_F(LipSync, EntriesBeyondTheCountAreRefused) {
  const Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(78);
  ASSERT_NE(track, nullptr);
  EXPECT_EQ(track->m_axEntries.size(), 1u) << "the second entry is not written past the array";
  EXPECT_EQ(LogEvents().size(), 0u) << "a refused chunk is skipped whole";
}

TEST_F(LipSync, The33rdLineGetsNoSlot) {
  const Kovan_LipSyncTrack* track = Kovan_LipSync_FindTrack(77);
  // Slots are handed out in ascending order from 0, and one track may fill them all under
  // different speakers.
  for (int32_t i = 0; i < kKovanLipSyncSlots; ++i) ASSERT_EQ(Kovan_LipSync_OpenSlot(track, i, 100 + i), i);
  EXPECT_EQ(Kovan_LipSync_OpenSlot(track, 99, 999), -1);
  Kovan_LipSync_Reset();
  EXPECT_EQ(Kovan_LipSync_FindTrack(77), nullptr) << "no track keeps itself through a reset";
  // Getting slot 0 shows that the reset emptied the full table, and that a null track can still
  // take a slot.
  EXPECT_EQ(Kovan_LipSync_OpenSlot(nullptr, 0, 1), 0);
}

TEST_F(LipSync, PhonemesFoldIntoGroups) {
  // Must run before the first mapping: the entry has weight 1, yet without groups there is nothing
  // to fold it into.
  EXPECT_TRUE(Kovan_LipSync_GroupWeights(Entry(0, 1, {{1, 1.0f}})).empty()) << "no groups, no rows";
  ASSERT_TRUE(Kovan_LipSync_MapPhoneme("m", 10, "closed"));
  // A second phoneme joins group 10, which keeps the name it was first given.
  ASSERT_TRUE(Kovan_LipSync_MapPhoneme("p", 10, "closed again"));
  ASSERT_TRUE(Kovan_LipSync_MapPhoneme("AA", 20, "open"));
  // The refused phoneme must not leave group 30 behind, which the two rows counted below confirm.
  EXPECT_FALSE(Kovan_LipSync_MapPhoneme("QQ", 30, "none"));
  EXPECT_STREQ(Kovan_LipSync_GroupName(10), "closed");
  EXPECT_EQ(Kovan_LipSync_GroupIndex(20), 1);
  const std::vector<Kovan_LipSyncGroupWeight> weights =
      Kovan_LipSync_GroupWeights(Entry(0, 1, {{1, 0.5f}, {2, 0.25f}, {35, 1.0f}, {0, 0.125f}}));
  ASSERT_EQ(weights.size(), 2u);
  EXPECT_FLOAT_EQ(weights[0].m_fWeight, 0.5f + 0.25f + 0.125f) << "the unmapped x counts to the first group";
  EXPECT_FLOAT_EQ(weights[1].m_fWeight, 1.0f);
}

// Two characters fold the same entry through maps of their own, which neither the other
// nor the lip-sync's own map (cleared by the resets) sees.
TEST_F(LipSync, EachCharactersMapFoldsThroughItsOwnGroups) {
  std::unique_ptr<Kovan_PhonemeMap> soldier = Kovan_LipSync_CreateMap();
  std::unique_ptr<Kovan_PhonemeMap> officer = Kovan_LipSync_CreateMap();
  ASSERT_NE(soldier, nullptr);
  ASSERT_TRUE(soldier->MapPhoneme("m", 10, "closed"));
  ASSERT_TRUE(officer->MapPhoneme("AA", 20, "open"));
  ASSERT_TRUE(officer->MapPhoneme("m", 30, "lips"));
  const Kovan_LipSyncEntry entry = Entry(0, 1, {{1, 0.5f}, {35, 0.25f}});
  // The soldier's only group takes the unmapped phoneme 35 as well: 0.5 + 0.25 = 0.75. The
  // officer's rows follow the order of mapping, not of the entry, so group 20 comes before 30.
  const struct {
    const Kovan_PhonemeMap* map;
    std::vector<std::pair<uint32_t, float>> expected;
  } cases[] = {{soldier.get(), {{10, 0.75f}}}, {officer.get(), {{20, 0.25f}, {30, 0.5f}}}};
  for (const auto& c : cases) {
    std::vector<Kovan_LipSyncGroupWeight> weights;
    c.map->GroupWeightsInto(entry, &weights);
    ASSERT_EQ(weights.size(), c.expected.size());
    for (size_t i = 0; i < weights.size(); ++i) {
      EXPECT_EQ(weights[i].m_uGroup, c.expected[i].first);
      EXPECT_FLOAT_EQ(weights[i].m_fWeight, c.expected[i].second);
    }
  }
  EXPECT_EQ(Kovan_LipSync_GroupName(10), nullptr) << "the lip-sync's own map stays empty";
  EXPECT_EQ(soldier->GroupName(30), nullptr);
  // The cases hold raw pointers to the maps, so the free has to come after the loop.
  Kovan_LipSync_FreeMap(&soldier);
  EXPECT_EQ(soldier, nullptr);
}

}  // namespace
