// Animated text with its clock injected: the reveal by character, the fade, the six
// orders' character times, scrambling, the cursor's blink and duration, and the record
// read from a stream.

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/render/Kovan_TextEffect.h"
#include "tests/render/font_fixture.h"

namespace {

// Feeds Advance a frame number and the seconds passed, so effects run without a real clock. The
// first tests check the values an effect computes, and the fixture tests at the end count the
// quads that drawn text leaves in the batches. This helper returns an effect already started;
// tests still change its fields afterwards, as the values are worked out from the fields when
// asked for.
Kovan_TextEffect PerCharacter(float secondsPerCharacter) {
  Kovan_TextEffect effect;
  effect.m_bPerCharacter = true;
  effect.m_fSecondsPerCharacter = secondsPerCharacter;
  effect.Start();
  return effect;
}

TEST(TextEffectTest, RevealsByCharacterAfterTheDelay) {
  Kovan_TextEffect effect = PerCharacter(0.1f);
  effect.m_fStartDelay = 0.2f;
  EXPECT_EQ(effect.m_iRevealedCount, 0);
  // (0.55 - 0.2) / 0.1 = 3.5, rounded down to 3 characters. The first Advance also notes its frame
  // as the start frame.
  EXPECT_EQ(effect.Advance(7, 0.55f), 3);
  EXPECT_EQ(effect.m_uStartFrame, 7u);
  effect.Stop();
  EXPECT_EQ(effect.Advance(8, 1.0f), kKovanTextEffectAllRevealed);
  Kovan_TextEffect early = PerCharacter(0.1f);
  // (0.5 - 1e9) / 0.1 is about -1e10, beyond a 32-bit integer, so the count has to be bounded
  // before it is converted.
  early.m_fStartDelay = 1e9f;  // long before the delay ends: nothing yet, no overflow
  EXPECT_EQ(early.Advance(1, 0.5f), 0);
  Kovan_TextEffect whole;
  whole.Start();
  EXPECT_EQ(whole.Advance(1, 0.1f), kKovanTextEffectAllRevealed);
}

// `k` is how many character steps pass in the given order before the tested character comes.
struct OrderCase {
  int32_t order;
  int32_t k;
};

class TextEffectOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(TextEffectOrderTest, CharacterTimeFollowsTheOrder) {
  Kovan_TextEffect effect = PerCharacter(0.1f);
  effect.m_iOrder = GetParam().order;
  effect.m_fStartDelay = 0.2f;
  // 1.2 s less the delay of 0.2 leaves 1.0 s of reveal. In order 0 the character at index 3 waits
  // three steps of 0.1, so it has been out for 0.7 s.
  effect.Advance(1, 1.2f);
  // index 3 of 10 on the line [2, 6)
  EXPECT_NEAR(effect.GetCharacterTime(3, 10, 2, 6), 1.0f - 0.1f * static_cast<float>(GetParam().k), 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Orders, TextEffectOrderTest,
                         ::testing::Values(OrderCase{0, 3}, OrderCase{1, 5}, OrderCase{2, 5}, OrderCase{3, 7},
                                           OrderCase{4, 1}, OrderCase{5, 3}));

TEST(TextEffectTest, OtherOrdersStoppedEffectsAndFades) {
  Kovan_TextEffect effect = PerCharacter(0.1f);
  // Orders run from 0 to 5. Any other, like a stopped effect, gives a time so large that the
  // character counts as long since shown.
  effect.m_iOrder = 6;
  EXPECT_FLOAT_EQ(effect.GetCharacterTime(0, 1, 0, 1), 200000.0f);
  effect.Stop();
  EXPECT_FLOAT_EQ(effect.GetCharacterTime(0, 1, 0, 1), 86400.0f);
  // With no fade time set the fraction is 1 at once. With 0.5 s, 0.25 gives one half, and 3.0
  // would give 6 but is held at 1.
  EXPECT_FLOAT_EQ(effect.GetFadeFraction(0.25f), 1.0f);
  effect.m_fFadeTime = 0.5f;
  EXPECT_FLOAT_EQ(effect.GetFadeFraction(0.25f), 0.5f);
  EXPECT_FLOAT_EQ(effect.GetFadeFraction(3.0f), 1.0f);
}

TEST(TextEffectTest, ScrambleShiftsLettersAndDigits) {
  EXPECT_EQ(Kovan_TextEffect_ScrambledCharacter(u'7', 0.55f, 0.1f, 0), u'0');  // (55 + 5 + 0) mod 10
  // 'A' is 65, no step has passed and the index adds 2: 67 mod 25 = 17, which is 'R'. For 'b', 98
  // plus two steps is 100, so it lands on 'a'.
  EXPECT_EQ(Kovan_TextEffect_ScrambledCharacter(u'A', 0.05f, 0.1f, 2), static_cast<char16_t>(u'A' + 67 % 25));
  EXPECT_EQ(Kovan_TextEffect_ScrambledCharacter(u'b', 0.25f, 0.1f, 0), static_cast<char16_t>(u'a' + 100 % 25));
  // The quotient 1e60 is more than a float holds, so the step count must be bounded before it
  // becomes an integer. A character that is neither letter nor digit turns into a capital.
  const char16_t far = Kovan_TextEffect_ScrambledCharacter(u'#', 1e30f, 1e-30f, 0);  // no overflow
  EXPECT_TRUE(far >= u'A' && far < u'A' + 25);
}

TEST(TextEffectTest, ReadsTheRecordAndRefusesAShortOne) {
  Kovan_ByteWriter record;
  record.U32(0).F32(0.5f).U8(1).U32(20).F32(0.25f).U32(3).U8(1).F32(0.05f).F32(1.0f).U8(1).F32(0.5f).F32(2.0f);
  const Kovan_Bytes bytes = record.Bytes();
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  Kovan_TextEffect effect;
  ASSERT_TRUE(effect.Read(stream));
  EXPECT_FLOAT_EQ(effect.m_fStartDelay, 0.5f);
  EXPECT_TRUE(effect.m_bPerCharacter);
  EXPECT_EQ(effect.m_uCharactersPerSecond, 20u);
  // Not stored in the record but derived from the rate: 1 / 20 = 0.05.
  EXPECT_FLOAT_EQ(effect.m_fSecondsPerCharacter, 0.05f);
  EXPECT_FLOAT_EQ(effect.m_fFadeTime, 0.25f);
  EXPECT_EQ(effect.m_iOrder, 3);
  EXPECT_TRUE(effect.m_bScramble);
  EXPECT_FLOAT_EQ(effect.m_fScrambleRate, 0.05f);
  EXPECT_FLOAT_EQ(effect.m_fScrambleDuration, 1.0f);
  EXPECT_TRUE(effect.m_bCursor);
  EXPECT_FLOAT_EQ(effect.m_fCursorBlink, 0.5f);
  EXPECT_FLOAT_EQ(effect.m_fCursorDuration, 2.0f);
  const uint8_t* shortCursor = bytes.data();
  // One byte short, so the last field cannot be read. The effect must then keep its defaults, with
  // none of the fields read before taken over.
  Kovan_MemoryReadStream shortStream(&shortCursor, bytes.size() - 1);
  Kovan_TextEffect untouched;
  EXPECT_FALSE(untouched.Read(shortStream));
  EXPECT_FLOAT_EQ(untouched.m_fStartDelay, 0.0f);
  EXPECT_EQ(untouched.m_uCharactersPerSecond, 100u);
}

class AnimatedTextTest : public FontFixture {
 protected:
  void SetUp() override {
    FontFixture::SetUp();
    CreateDevice(64, 32);
    ASSERT_EQ(Load(Kovan_FontBuilder_Build(LayoutDesign())), 0);
  }
  // Draws the text in a frame of its own and counts quads at four vertices each. The batches are
  // counted before the flush, and flushing lets the next call start from none.
  static uint32_t Quads(const char16_t* text, const Kovan_TextEffect& effect) {
    Kovan_PC_BeginFrame();
    Kovan_Font_DrawAnimatedText({text, nullptr, 0, 0, 1, 1, 0xFFFFFFFF, 0}, effect);
    uint32_t count = 0;
    Kovan_PC_QuadBatch* batches = Kovan_PC_GetQuadBatches(&count);
    uint32_t quads = 0;
    for (uint32_t b = 0; b < count; ++b) quads += batches[b].m_uVertexCount / 4;
    Kovan_PC_FlushBatches();
    return quads;
  }
};

TEST_F(AnimatedTextTest, CharactersComeOneByOneWithTheCursorBehind) {
  Kovan_TextEffect effect = PerCharacter(0.1f);
  // Characters come at 0, 0.1 and 0.2 s; the fourth would come at 0.3.
  effect.Advance(1, 0.25f);  // characters 0, 1, 2 have come
  EXPECT_EQ(Quads(u"ABCD", effect), 3u);
  effect.m_bCursor = true;
  EXPECT_EQ(Quads(u"ABCD", effect), 4u);
  // The 0.25 s passed now lie before the delay's end, which holds back the cursor as well as the
  // characters.
  effect.m_fStartDelay = 1.0f;
  EXPECT_EQ(Quads(u"ABCD", effect), 0u);
}

TEST_F(AnimatedTextTest, CursorBlinksAndGoesAfterItsDuration) {
  Kovan_TextEffect effect;
  effect.m_bCursor = true;
  // Half a second hidden and half a second shown make the 1000 ms period. The effect is not per
  // character, so both letters count from the start and a third quad is the cursor.
  effect.m_fCursorBlink = 0.5f;
  effect.Start();
  effect.Advance(1, 0.25f);  // 250 ms into a 1000 ms period: hidden
  EXPECT_EQ(Quads(u"AB", effect), 2u);
  effect.Advance(2, 0.5f);  // 750: shown
  EXPECT_EQ(Quads(u"AB", effect), 3u);
  effect.m_fCursorDuration = 1.0f;
  effect.Advance(3, 1.0f);  // 1750: would show, but the text has been out longer than 1 s
  EXPECT_EQ(Quads(u"AB", effect), 2u);
}

}  // namespace
