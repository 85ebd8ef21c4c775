/*
 * Checks sequences of animation entries: reading them from chunks, finding the entry that plays at
 * a given time, adding up durations and root motion, and resolving an entry through a choice. The
 * fixture registers animations of 1 s and 0.5 s, and the expected times are worked out from those
 * lengths. Loaded sequences and choices are shared state that Zell_AnimTemplates_Clear empties
 * together. The choice maker is shared as well and has to be set before a chunk is read, so the
 * tests that set it put it back to null.
 */
#include "zell/anim/Zell_AnimTemplates.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tests/zell/Kovan_RouteTestSupport.h"
#include "tools/nav/Kovan_AxatWriter.h"
#include "zell/anim/Zell_AnimChoice.h"

namespace {

class AnimTemplatesTest : public Kovan_ChunkTest {
 protected:
  void SetUp() override {
    Kovan_ChunkTest::SetUp();
    Zell_AnimTemplates_InstallLoader();
    m_uOne = Animation("one second", 1.0f);
    m_uHalf = Animation("half a second", 0.5f);
  }
  void TearDown() override {
    // Sequences go before the animations that their entries name.
    Zell_AnimTemplates_Clear();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ChunkTest::TearDown();
  }
  // Registers an animation that has a length and nothing else set, and returns the hash an entry
  // stores as its name. The hash ignores case.
  static uint32_t Animation(const char* name, float length) {
    bool created = false;
    Kovan_Animation_Template* animation = Kovan_Animation_GetRegistry().GetOrCreateTemplate(name, &created);
    animation->m_fLength = length;
    return Kovan_Hash_NameNoCase(name);
  }
  bool LoadAxat(const Kovan_ToolAxat& axat) {
    Kovan_ChunkWriter chunks;
    Kovan_AxatWriter_Add(chunks, axat);
    return Load(chunks);
  }
  // Bit 6, set by default, goes with a name that is an animation's hash. The choice tests pass
  // flags 0, and there the name is the id of a choice record.
  Kovan_ToolAxatEntry Entry(uint32_t name, uint32_t flags = 1u << 6) const {
    Kovan_ToolAxatEntry entry;
    entry.m_uName = name;
    entry.m_uFlags = flags;
    return entry;
  }
  uint32_t m_uOne = 0;
  uint32_t m_uHalf = 0;
};

TEST_F(AnimTemplatesTest, EntriesAtTimesWithALeadIn) {
  Kovan_ToolAxat axat;
  Kovan_ToolAxatSequence sequence;
  sequence.m_uId = 4;
  sequence.m_axEntries = {Entry(m_uOne, (1u << 6) | kZellEntryLeadIn), Entry(m_uOne)};
  axat.m_axSequences = {sequence};
  ASSERT_TRUE(LoadAxat(axat));
  const Zell_AnimTemplateSequence* loaded = Zell_AnimTemplates_FindSequence(4);
  ASSERT_NE(loaded, nullptr);
  struct Case {
    float time;
    int32_t entry;  // -1: none
    float inEntry;
  };
  // The lead in lasts 0.2 s and moves both entries back. At 0.1 the first entry is found but held
  // at time 0; 0.7 - 0.2 gives 0.5 in it; 1.5 - 0.2 - 1.0 gives 0.3 in the second; 2.3 is past the
  // end at 2.2.
  for (const Case& c :
       {Case{0.1f, 0, 0.0f}, Case{0.7f, 0, 0.5f}, Case{1.5f, 1, 0.3f}, Case{2.3f, -1, 0.0f}}) {
    // Starts at a value no case expects, so an entry returned without its time being written would
    // be noticed.
    float inEntry = -1.0f;
    const Zell_AnimTemplateEntry* entry = Zell_AnimTemplates_FindEntryAt(*loaded, c.time, 0, &inEntry);
    // The distance from the start of the array is the entry's index.
    EXPECT_EQ(entry == nullptr ? -1 : static_cast<int32_t>(entry - loaded->m_axEntries.data()), c.entry)
        << c.time;
    if (entry != nullptr) {
      EXPECT_NEAR(inEntry, c.inEntry, 1e-5f) << c.time;
    }
  }
  // The two entries of 1 s each; the lead in is not part of the total, although the last entry
  // ends at 2.2.
  EXPECT_FLOAT_EQ(Zell_AnimTemplates_GetTotalDuration(*loaded, 0), 2.0f);
  EXPECT_EQ(Zell_AnimTemplates_FindSequence(-1), nullptr);
}

TEST_F(AnimTemplatesTest, CountedEntriesLoopAndAnEndlessOneNeverEnds) {
  Kovan_ToolAxat axat;
  Kovan_ToolAxatSequence counted;
  counted.m_uId = 1;
  Kovan_ToolAxatEntry thrice = Entry(m_uHalf, (1u << 6) | kZellEntryCounted);
  thrice.m_fCount = 3.0f;
  counted.m_axEntries = {thrice};
  Kovan_ToolAxatSequence endless = counted;
  endless.m_uId = 2;
  // Still flagged as counted: a count of 0 means repeating without end.
  endless.m_axEntries[0].m_fCount = 0.0f;
  axat.m_axSequences = {counted, endless};
  ASSERT_TRUE(LoadAxat(axat));
  const Zell_AnimTemplateSequence& a = *Zell_AnimTemplates_FindSequence(1);
  // Three rounds of 0.5 s.
  EXPECT_FLOAT_EQ(Zell_AnimTemplates_GetTotalDuration(a, 0), 1.5f);
  float inEntry = 0.0f;
  ASSERT_NE(Zell_AnimTemplates_FindEntryAt(a, 1.2f, 0, &inEntry), nullptr);
  // 1.2 s is two full rounds of 0.5 and 0.2 into the third; the time is given within the round,
  // not from the start of the entry.
  EXPECT_NEAR(inEntry, 0.2f, 1e-5f);
  const Zell_AnimTemplateSequence& b = *Zell_AnimTemplates_FindSequence(2);
  // An endless sequence reports a total of 0, so 0 here doesn't mean that nothing plays.
  EXPECT_EQ(Zell_AnimTemplates_GetTotalDuration(b, 0), 0.0f);
  EXPECT_NE(Zell_AnimTemplates_FindEntryAt(b, 100.0f, 0, &inEntry), nullptr);
}

TEST_F(AnimTemplatesTest, EveryKindAndBaseVersionReadsAndTheFirstOfAnIdStays) {
  Kovan_ToolAxat axat;
  axat.m_iVersion = 1;
  for (int32_t kind = 0; kind < 4; ++kind) {
    for (int32_t base = 0; base <= 2; ++base) {
      Kovan_ToolAxatSequence sequence;
      sequence.m_iKind = kind;
      sequence.m_uSetVersion = 0;
      // The base stays below 10, so the ids can't collide: kind 3 with base 2 is 32. The checks
      // below pick their sequences by this rule.
      sequence.m_uId = static_cast<uint32_t>(10 * kind + base);
      Kovan_ToolAxatEntry entry = Entry(m_uOne, 0);
      entry.m_iBaseVersion = base;
      entry.m_fWeight = 2.5f;
      sequence.m_axEntries = {entry, entry};
      axat.m_axSequences.push_back(sequence);
    }
  }
  axat.m_axSequences.push_back(axat.m_axSequences[0]);
  // A second sequence of id 0, now without entries. Had it replaced the first, the size checked
  // below would be 0 instead of 2; the count stays at 4 kinds times 3 bases, 12.
  axat.m_axSequences.back().m_axEntries.clear();
  ASSERT_TRUE(LoadAxat(axat));
  EXPECT_EQ(Zell_AnimTemplates_GetSequenceCount(), 12);
  EXPECT_EQ(Zell_AnimTemplates_FindSequence(0)->m_axEntries.size(), 2u);
  // Base versions 0 and 1 name animations by hash whatever their flags say.
  EXPECT_NE(Zell_AnimTemplates_FindSequence(11)->m_axEntries[0].m_uFlags & kZellEntryNameIsHash, 0u);
  // Base version 2 keeps the flags as written, and they were written as 0.
  EXPECT_EQ(Zell_AnimTemplates_FindSequence(12)->m_axEntries[0].m_uFlags & kZellEntryNameIsHash, 0u);
  // Two entries of weight 2.5 each.
  EXPECT_FLOAT_EQ(Zell_AnimTemplates_FindSequence(32)->m_fTotalWeight, 5.0f);  // summed for set version 0
}

TEST_F(AnimTemplatesTest, RootMotionChainsTheEntriesOfAKindTwoSequence) {
  // A 1 s walk moving its root 2 m along +x, without turning.
  bool created = false;
  Kovan_Animation_Template* walk = Kovan_Animation_GetRegistry().GetOrCreateTemplate("walk", &created);
  walk->m_fLength = 1.0f;
  // The root's track is not counted here: m_bHasRootTrack announces it, and it is the one element
  // of m_axTracks.
  walk->m_iTrackCount = 0;
  walk->m_bHasRootTrack = true;
  Kovan_Animation_Track root;
  root.m_axKeys = {{Kovan_Quaternion{}, 0.0f}, {Kovan_Quaternion{}, 1.0f}};
  // Position i belongs to key i, so the root is at x = 0 at 0 s and at x = 2 at 1 s.
  root.m_axPositions = {{0.0f, 0.0f, 0.0f}, {2.0f, 0.0f, 0.0f}};
  walk->m_axTracks = {root};
  Zell_AnimTemplateSequence sequence;
  sequence.m_iKind = 2;
  Zell_AnimTemplateEntry entry;
  entry.m_uFlags = kZellEntryNameIsHash;
  entry.m_uName = Kovan_Hash_NameNoCase("walk");
  Zell_AnimTemplateEntry missing = entry;
  missing.m_uName = 12345;  // not loaded: takes no time
  sequence.m_axEntries = {entry, missing, entry};
  Kovan_Vector3 position;
  Kovan_Matrix33 orientation;
  // The first walk gives 2 m in its 1 s, the missing entry takes no time, and the remaining 0.5 s
  // of the last one gives 1 m more: 3 m.
  Zell_AnimTemplates_Evaluate(sequence, 1.5f, 0, &position, &orientation);
  EXPECT_NEAR(position.x, 3.0f, 1e-4f);  // the whole first walk and half the second
  sequence.m_iKind = 1;
  Zell_AnimTemplates_Evaluate(sequence, 1.5f, 0, &position, &orientation);
  // position still held 3 from the call before, so a 0 shows that Evaluate writes its result for
  // kind 1 too, where no root motion is added up.
  EXPECT_EQ(position.x, 0.0f);
}

TEST_F(AnimTemplatesTest, RefusedChunksKeepWhatCameBefore) {
  struct Case {
    const char* name;
    int32_t chunkVersion;
    int32_t kind;
    int32_t bodyVersion;
    int32_t countOverride;
  };
  const Case cases[] = {
      {"kind 4", 0, 4, 0, -1},           {"a body of version 1", 0, 1, 1, -1},
      {"a negative count", 0, 1, 0, -5}, {"a count past the chunk", 0, 1, 0, 1000000},
      {"chunk version 2", 2, 1, 0, -1},
  };
  for (const Case& c : cases) {
    Zell_AnimTemplates_Clear();
    Kovan_ToolAxat axat;
    axat.m_iVersion = c.chunkVersion;
    Kovan_ToolAxatSequence good;
    good.m_uId = 1;
    good.m_axEntries = {Entry(m_uOne)};
    Kovan_ToolAxatSequence bad = good;
    bad.m_uId = 2;
    bad.m_iKind = c.kind;
    bad.m_iBodyVersion = c.bodyVersion;
    // The bad sequence stands between two good ones, so the checks can tell what was read before
    // it from what follows it.
    axat.m_axSequences = {good, bad, good};
    axat.m_axSequences[2].m_uId = 3;
    // A value of -1 leaves the real count in place, which is why the negative case uses -5.
    axat.m_iCountOverride = c.countOverride;
    Kovan_Bytes body = Kovan_AxatWriter_Body(axat);
    // Read directly rather than through Load, so the result and the chunk version are in the
    // test's hands.
    Kovan_BufferStream stream(body.data(), body.size());
    EXPECT_FALSE(Zell_AnimTemplates_ReadChunk(stream, c.chunkVersion, static_cast<int64_t>(body.size())))
        << c.name;
    // A wrong count or chunk version is refused before the first sequence is read. A bad kind or
    // body version is met at the second one, when sequence 1 is already in.
    const bool readsTheFirst = c.countOverride == -1 && c.chunkVersion != 2;
    EXPECT_EQ(Zell_AnimTemplates_FindSequence(1) != nullptr, readsTheFirst) << c.name;
    EXPECT_EQ(Zell_AnimTemplates_FindSequence(3), nullptr) << c.name;
  }
}

// A choice whose variants each accept the selectors sharing a bit with their mask.
class MaskVariant : public Zell_AnimChoiceVariant {
 public:
  // The order mask, name, extra has to match the one ChoiceChunkBody writes.
  void Read(Kovan_Stream& stream) override { stream.ReadUInt32(m_uMask).ReadUInt32(m_uName).ReadUInt32(m_uExtra); }
  // Selector 0 shares no bit with a mask, so no variant accepts it.
  bool Accepts(uint32_t selector) const override { return (selector & m_uMask) != 0; }

 private:
  uint32_t m_uMask = 0;
};

class MaskChoice : public Zell_AnimChoice {
 protected:
  std::unique_ptr<Zell_AnimChoiceVariant> CreateVariant() override { return std::make_unique<MaskVariant>(); }
};

std::unique_ptr<Zell_AnimChoice> MakeMaskChoice() { return std::make_unique<MaskChoice>(); }

struct ChoiceRecord {
  uint32_t id;
  std::vector<std::array<uint32_t, 3>> variants;  // mask, name, extra
};

// A version 1 body: one sequence whose entry names choice 9, then the choice records.
Kovan_Bytes ChoiceChunkBody(const Kovan_ToolAxatEntry& entry, const std::vector<ChoiceRecord>& records) {
  Kovan_ToolAxat axat;
  axat.m_iVersion = 1;
  Kovan_ToolAxatSequence sequence;
  sequence.m_uId = 5;
  sequence.m_axEntries = {entry};
  axat.m_axSequences = {sequence};
  Kovan_Bytes body = Kovan_AxatWriter_Body(axat);
  // The count of records is written in place of these four bytes.
  body.resize(body.size() - 4);  // the writer's empty choice part
  Kovan_BufferStream out(4096);
  out.WriteInt32(static_cast<int32_t>(records.size()));
  for (const ChoiceRecord& record : records) {
    // A record starts with its version, 0, then its id and the number of its variants; each
    // variant is three words, and two padded texts close the record.
    out.WriteInt32(0).WriteUInt32(record.id).WriteUInt32(static_cast<uint32_t>(record.variants.size()));
    for (const auto& [mask, name, extra] : record.variants) out.WriteUInt32(mask).WriteUInt32(name).WriteUInt32(extra);
    out.WritePaddedText("choice").WritePaddedText("");
  }
  body.insert(body.end(), out.GetData(), out.GetData() + out.Tell());
  return body;
}

// The version passed is 1, the same that ChoiceChunkBody gives the writer.
bool ReadBody(const Kovan_Bytes& body) {
  Kovan_BufferStream stream(body.data(), body.size());
  return Zell_AnimTemplates_ReadChunk(stream, 1, static_cast<int64_t>(body.size()));
}

// An entry naming choice record 9 plays the variant its selector picks; the first of an
// id stays. Without a maker (the game's) the records are left and the sequences load.
TEST_F(AnimTemplatesTest, AVersionOneChunkNamingAChoiceLoadsAndTheSelectorPicksTheVariant) {
  const Kovan_ToolAxatEntry entry = Entry(9, 0);
  // The second record repeats id 9 with extra 33. That value must not turn up in the cases below.
  const Kovan_Bytes body =
      ChoiceChunkBody(entry, {{9, {{0x1, m_uOne, 11}, {0x2, m_uHalf, 22}}}, {9, {{0x1, m_uHalf, 33}}}});
  ASSERT_TRUE(ReadBody(body));
  EXPECT_NE(Zell_AnimTemplates_FindSequence(5), nullptr) << "the game makes no records: they are left";
  EXPECT_EQ(Zell_AnimChoice_Count(), 0);

  Zell_AnimTemplates_Clear();
  // Set before the read, because the variants are created while the records are being read.
  Zell_AnimChoice_SetMaker(MakeMaskChoice);
  ASSERT_TRUE(ReadBody(body));
  // Taken away again before the checks: choices that are already loaded work without it.
  Zell_AnimChoice_SetMaker(nullptr);
  ASSERT_NE(Zell_AnimChoice_Find(9), nullptr);
  EXPECT_EQ(Zell_AnimChoice_Count(), 1);
  const Zell_AnimTemplateSequence* sequence = Zell_AnimTemplates_FindSequence(5);
  ASSERT_NE(sequence, nullptr);
  const Zell_AnimTemplateEntry& loaded = sequence->m_axEntries.at(0);
  struct Case {
    uint32_t selector;
    uint32_t name, extra;
    float duration;
  };
  // Selector 2 matches the second mask. Selectors 0 and 4 match neither 0x1 nor 0x2 and fall back
  // to the first variant.
  for (const Case& c : {Case{0, m_uOne, 11, 1.0f}, Case{2, m_uHalf, 22, 0.5f}, Case{4, m_uOne, 11, 1.0f}}) {
    uint32_t extra = 0;
    EXPECT_EQ(Zell_AnimTemplates_ResolveName(loaded, c.selector, &extra), c.name) << c.selector;
    EXPECT_EQ(extra, c.extra) << c.selector;
    // The duration follows the animation picked: 0.5 s for selector 2, 1 s for the others.
    EXPECT_EQ(Zell_AnimTemplates_GetEntryDuration(loaded, c.selector), c.duration) << c.selector;
  }
  Zell_AnimTemplates_Clear();
  EXPECT_EQ(Zell_AnimChoice_Find(9), nullptr) << "the choices go with the sequences";
}

TEST_F(AnimTemplatesTest, AChoiceRecordOfAnotherVersionOrCutShortFailsTheChunk) {
  Kovan_Bytes body = ChoiceChunkBody(Entry(9, 0), {{9, {{0x1, m_uOne, 11}}}});
  // Without a maker the records are left and the chunk loads, so neither kind of damage would be
  // noticed.
  Zell_AnimChoice_SetMaker(MakeMaskChoice);
  Kovan_Bytes cut = body;
  // The two texts take 12 bytes, so cutting 16 also removes the last word of the variant.
  cut.resize(cut.size() - 16);  // into the variant
  EXPECT_FALSE(ReadBody(cut));
  Kovan_Bytes versioned = body;
  // Counted back from the end: version, id and variant count at 4 bytes each, one variant of 12,
  // and the texts with 8 and 4, 36 in all.
  const size_t version = body.size() - (4 + 4 + 4 + 12 + 8 + 4);  // the record's first word
  // One changed byte is enough to make the word differ from the 0 that was written.
  versioned[version] = 1;
  EXPECT_FALSE(ReadBody(versioned));
  Zell_AnimChoice_SetMaker(nullptr);
  // Neither failed read leaves a choice behind.
  EXPECT_EQ(Zell_AnimChoice_Count(), 0);
}

}  // namespace
