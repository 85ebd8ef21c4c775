// The music's records as code makes and edits them: transitions written and read back
// field for field in every kind, a change of kind back to its defaults, records made at
// the head of their lists and removed by name or key, and a layer mix's curve by layer.
#include "engine/audio/music/Kovan_MusicRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"

namespace {

// Fills the payload of every kind, not just the one asked for, so a test can tell a payload that
// was reset from one that was never touched. The key is 0x1234 plus the kind, so each kind's
// record has its own; for a cross-fade it is 0x1234 itself.
Kovan_MusicTransition Edited(int32_t kind) {
  Kovan_MusicTransition t;
  t.m_iKind = kind;
  t.m_uKey = 0x1234u + static_cast<uint32_t>(kind);
  t.m_sName = "to the hall";
  t.m_bKeep = 1;
  t.m_bUnused = 1;
  // A record from Kovan_Music_CreateTransition has 1 here, so 0 differs from what a new record
  // holds.
  t.m_bQueueBehind = 0;
  t.m_xCrossFade = {7, 1.5f, 2.5f, 3.5f, 4.5f, {0, 1, 0, 1, 1}, {{1, 0.9f}, {2, 0.5f}, {3, 0.1f}},
                    {{4, 0.2f}, {5, 0.6f}, {6, 0.8f}}};
  t.m_xSwitch = {9, {1, 0, 1, 0, 1}};
  t.m_xFadeOut = {1, 1, 2.0f, {{0, 0.7f}, {1, 0.6f}, {2, 0.3f}, {3, 0.0f}}};
  t.m_xLayerMix.m_bWaitForBar = 0;
  // Only layers 0 and 2 get a curve; the others keep their defaults, which the layer-mix test at
  // the end relies on.
  t.m_xLayerMix.m_axCurves[0] = {1, {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f}}};
  t.m_xLayerMix.m_axCurves[2] = {2, {{5, 0.9f}, {6, 0.8f}, {7, 0.7f}, {8, 0.6f}}};
  return t;
}

// Compares exactly, without a tolerance: a value changed by rounding on its way counts as
// different. The arrays arrive as pointers, so the caller must pass the right count: 3 for a
// cross-fade's curves, 4 for a fade-out's or a layer's.
bool SamePoints(const Kovan_MusicPoint* a, const Kovan_MusicPoint* b, int count) {
  for (int i = 0; i < count; ++i)
    if (a[i].x != b[i].x || a[i].y != b[i].y) return false;
  return true;
}

// Only the payload of the record's kind travels.
void ExpectSamePayload(const Kovan_MusicTransition& a, const Kovan_MusicTransition& b) {
  // Only a's kind selects the payload and b's kind isn't looked at, so callers have to check the
  // kinds themselves. A kind without a case of its own is compared as a layer mix.
  switch (a.m_iKind) {
    case kKovanMusicCrossFade: {
      const Kovan_MusicCrossFade &x = a.m_xCrossFade, &y = b.m_xCrossFade;
      EXPECT_EQ(x.m_uTarget, y.m_uTarget);
      EXPECT_EQ(x.m_fOutroTime, y.m_fOutroTime);
      EXPECT_EQ(x.m_fUnused, y.m_fUnused);
      EXPECT_EQ(x.m_fAlignedStartTime, y.m_fAlignedStartTime);
      EXPECT_EQ(x.m_fStartTime, y.m_fStartTime);
      // The size is that of the whole member array, so every flag is covered.
      EXPECT_EQ(std::memcmp(x.m_abFlags, y.m_abFlags, sizeof(x.m_abFlags)), 0);
      EXPECT_TRUE(SamePoints(x.m_axFadeOut, y.m_axFadeOut, 3));
      EXPECT_TRUE(SamePoints(x.m_axFadeIn, y.m_axFadeIn, 3));
      break;
    }
    case kKovanMusicSwitch:
      EXPECT_EQ(a.m_xSwitch.m_uTarget, b.m_xSwitch.m_uTarget);
      EXPECT_EQ(std::memcmp(a.m_xSwitch.m_abFlags, b.m_xSwitch.m_abFlags, sizeof(a.m_xSwitch.m_abFlags)), 0);
      break;
    case kKovanMusicFadeOut:
      EXPECT_EQ(a.m_xFadeOut.m_bWaitForBar, b.m_xFadeOut.m_bWaitForBar);
      EXPECT_EQ(a.m_xFadeOut.m_bOutroAtOnce, b.m_xFadeOut.m_bOutroAtOnce);
      EXPECT_EQ(a.m_xFadeOut.m_fOutroTime, b.m_xFadeOut.m_fOutroTime);
      EXPECT_TRUE(SamePoints(a.m_xFadeOut.m_axCurve, b.m_xFadeOut.m_axCurve, 4));
      break;
    default:
      EXPECT_EQ(a.m_xLayerMix.m_bWaitForBar, b.m_xLayerMix.m_bWaitForBar);
      for (int layer = 0; layer < kKovanMusicLayers; ++layer) {
        EXPECT_EQ(a.m_xLayerMix.m_axCurves[layer].m_iType, b.m_xLayerMix.m_axCurves[layer].m_iType) << layer;
        EXPECT_TRUE(SamePoints(a.m_xLayerMix.m_axCurves[layer].m_axPoints,
                               b.m_xLayerMix.m_axCurves[layer].m_axPoints, 4))
            << layer;
      }
      break;
  }
}

TEST(MusicRecords, EveryKindOfTransitionReadsBackAsItWasWritten) {
  for (int32_t kind : {kKovanMusicCrossFade, kKovanMusicSwitch, kKovanMusicFadeOut, kKovanMusicLayerMix}) {
    const Kovan_MusicTransition written = Edited(kind);
    std::vector<uint8_t> bytes(1024);
    // The stream writes into the vector's memory, so the vector must neither grow nor go away
    // while the stream is in use.
    Kovan_BufferStream out(bytes.data(), bytes.size());
    ASSERT_TRUE(Kovan_MusicTransition_Write(out, written)) << kind;
    const auto size = static_cast<size_t>(out.Tell());
    // The reader is given just the bytes written, not all 1024, so reading more than was written
    // can't quietly take zeros from the rest of the buffer.
    Kovan_BufferStream in(bytes.data(), size);
    Kovan_MusicTransition read;
    ASSERT_TRUE(Kovan_MusicTransition_Read(in, &read)) << kind;
    // A reader that left out a last field could still match on the others; the end position shows
    // it.
    EXPECT_EQ(static_cast<size_t>(in.Tell()), size) << kind << ": the reader takes every byte written";
    EXPECT_EQ(read.m_iKind, kind);
    EXPECT_EQ(read.m_uKey, written.m_uKey);
    EXPECT_EQ(read.m_sName, written.m_sName);
    EXPECT_EQ(read.m_bKeep, 1);
    EXPECT_EQ(read.m_bUnused, 1);
    EXPECT_EQ(read.m_bQueueBehind, 0);
    ExpectSamePayload(written, read);
  }
}

TEST(MusicRecords, AChangeOfKindStartsItsPayloadFromTheDefaults) {
  // Edited also filled the fade-out payload (outro time 2.0 and a falling curve). The match with
  // the defaults below therefore shows that SetKind resets the payload it switches to, and doesn't
  // just expose what was there.
  Kovan_MusicTransition t = Edited(kKovanMusicCrossFade);
  ASSERT_TRUE(Kovan_MusicTransition_SetKind(&t, kKovanMusicFadeOut));
  EXPECT_EQ(t.m_iKind, kKovanMusicFadeOut);
  Kovan_MusicTransition defaults;
  defaults.m_iKind = kKovanMusicFadeOut;
  ExpectSamePayload(t, defaults);
  EXPECT_EQ(t.m_uKey, 0x1234u) << "the record's own fields stay";
  // 4 is none of the kinds: the call returns false and the record keeps the kind it had.
  EXPECT_FALSE(Kovan_MusicTransition_SetKind(&t, 4));
  EXPECT_EQ(t.m_iKind, kKovanMusicFadeOut);
}

TEST(MusicRecords, RecordsAreMadeAtTheHeadOfTheirListsAndRemovedByNameOrKey) {
  // The lists are shared by the whole process, so the test empties them before it starts and again
  // at its end.
  Kovan_Music_DestroyRecords();
  Kovan_MusicTrack& first = Kovan_MusicTrack_Create();
  first.m_sName = "first";
  first.m_uNameHash = 1;
  Kovan_MusicTrack& made = Kovan_MusicTrack_Create();
  EXPECT_EQ(made.m_fVolume, 1.0f);
  EXPECT_EQ(made.m_iTempo, 60);
  EXPECT_EQ(made.m_iBeatsPerBar, 4);
  made.m_sName = "second";
  // Both tracks get the hash 1 on purpose. The look-up by hash then has to choose between them,
  // while Unlink, which goes by name, must take out just "second".
  made.m_uNameHash = 1;
  EXPECT_EQ(Kovan_Music_FindTrack(1)->m_sName, "second") << "the newer record is found first";
  EXPECT_TRUE(Kovan_MusicTrack_Unlink("second"));
  EXPECT_FALSE(Kovan_MusicTrack_Unlink("second"));
  EXPECT_EQ(Kovan_Music_FindTrack(1)->m_sName, "first");

  Kovan_MusicTransition& transition = Kovan_Music_CreateTransition(77);
  EXPECT_EQ(transition.m_bQueueBehind, 1);
  // Comparing addresses shows that the look-up returns the record in the list, so edits through
  // either reach the same one.
  EXPECT_EQ(Kovan_Music_FindTransition(77), &transition);
  EXPECT_TRUE(Kovan_MusicTransition_Remove(77));
  EXPECT_EQ(Kovan_Music_FindTransition(77), nullptr);
  EXPECT_FALSE(Kovan_MusicTransition_Remove(77));
  Kovan_Music_DestroyRecords();
}

// The default fades step at 20 s (their two points there); a 4-point curve at 0 takes the
// last point at 0; a rising layer preset is linear between its points.
TEST(MusicRecords, TheCurvesStepAndRunAsTheirPointsSay) {
  // A default cross-fade, whose curves are the ones under test; 19.5 and 20.5 lie on either side
  // of the step, and 70 checks that the last value holds well past it.
  const Kovan_MusicCrossFade fade;
  const struct {
    float x;
    float fadeIn, fadeOut;
  } fades[] = {{0.0f, 0.0f, 1.0f}, {19.5f, 0.0f, 1.0f}, {20.5f, 1.0f, 0.0f}, {70.0f, 1.0f, 0.0f}};
  for (const auto& c : fades) {
    EXPECT_FLOAT_EQ(Kovan_MusicFade_Evaluate(fade.m_axFadeIn, c.x, true), c.fadeIn) << "fade-in at " << c.x;
    EXPECT_FLOAT_EQ(Kovan_MusicFade_Evaluate(fade.m_axFadeOut, c.x, false), c.fadeOut) << "fade-out at " << c.x;
  }
  const Kovan_MusicPoint fadeOut[4] = {{0.0f, 1.0f}, {0.0f, 0.0f}, {20.0f, 0.0f}, {30.0f, 0.0f}};
  // At 15 the point lies halfway between (10, 0) and (20, 1), which gives 0.5; at 25 both
  // neighbours are 1, so the result is 1.
  const Kovan_MusicPoint rising[4] = {{0.0f, 0.0f}, {10.0f, 0.0f}, {20.0f, 1.0f}, {30.0f, 1.0f}};
  const struct {
    const Kovan_MusicPoint (&curve)[4];
    float x, y;
  } curves[] = {{fadeOut, 0.0f, 0.0f}, {rising, 0.0f, 0.0f}, {rising, 15.0f, 0.5f}, {rising, 25.0f, 1.0f}};
  for (const auto& c : curves) EXPECT_FLOAT_EQ(Kovan_MusicCurve_Evaluate(c.curve, c.x), c.y) << c.x;
  EXPECT_FLOAT_EQ(Kovan_MusicFade_End(fade.m_axFadeOut), 20.0f);
  // The first segment falls by 0.98 and the last by only 0.02, so the fade counts as over at 8,
  // not at 30.
  const Kovan_MusicPoint flatEnd[3] = {{0.0f, 1.0f}, {8.0f, 0.02f}, {30.0f, 0.0f}};
  EXPECT_FLOAT_EQ(Kovan_MusicFade_End(flatEnd), 8.0f) << "the last segment changes too little to count";
}

TEST(MusicRecords, ALayerMixIsEvaluatedOnTheLayersOwnCurve) {
  const Kovan_MusicLayerMix mix = Edited(kKovanMusicLayerMix).m_xLayerMix;
  // Layer 0 at 1.5 lies between 0.2 and 0.3, so 0.25; layer 2 at 6.5 lies between 0.8 and 0.7, so
  // 0.75. Layers 1 and 3 were never given a curve and yield 0, as does -1, which names no layer.
  const struct {
    int32_t layer;
    float x, y;
  } cases[] = {{0, 1.5f, 0.25f}, {2, 6.5f, 0.75f}, {1, 0.0f, 0.0f}, {3, 1.0f, 0.0f}, {-1, 1.0f, 0.0f}};
  for (const auto& c : cases)
    EXPECT_NEAR(Kovan_MusicLayerCurve_Evaluate(mix, c.layer, c.x), c.y, 1e-6f) << c.layer << " at " << c.x;
}

}  // namespace
