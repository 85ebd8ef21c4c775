// The explosion strike (0x8046) from its level record: a trigger while shots are left
// changes nothing; a series follows its interval; the warning schedule (arming, effect,
// warning, explosion); an unstarted strike arms but waits to be started; the actor mask
// at every record version; template 0 counting down without a detonation; and the
// strike's blast breaking the destructible beside it.
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "game/objects/BH_AttackRecords.h"
#include "game/objects/BH_DestructibleObject.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ExplosionStrike.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kStrike = 320000;
constexpr uint32_t kProp = 320001;
const uint32_t kGrenade = Kovan_Hash_NameNoCase("Grenade");

// Places strikes from level records, drives them with messages and counts their detonations in the
// log of dispatched messages.
class StrikeTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_Test_LoadProperties({Kovan_GameProperties_Explosions({{"Grenade", 60.0f, 0.0f, 2.0f, 6.0f}})});
    // The order matters: the sets are loaded, their category resolved, and only then are the
    // explosion templates built from them.
    Kovan_PropertySet_ResolveCategory(Kovan_Hash_NameNoCase("Explosions"));
    BH_Explosion_LoadTemplates();
  }
  void TearDown() override {
    BH_Explosion_Release();
    BH_ObjectsTest::TearDown();
  }
  // The strike goes through a one-entity level chunk and is then looked up by its guid, so every
  // test using this also runs the record's reader.
  static BH_ExplosionStrike* Place(const Kovan_ExplosionStrikeRecordDesc& desc) {
    Kovan_ChunkWriter chunks;
    Kovan_EntityChunk_Add(chunks, 0, kStrike, kBHTypeExplosionStrike,
                          Kovan_ExplosionStrikeRecord_Write(desc));
    Load(chunks.Finish());
    return BH_ExplosionStrike_Find(kStrike);
  }
  static Kovan_ExplosionStrikeRecordDesc Series(int32_t shots, float interval) {
    Kovan_ExplosionStrikeRecordDesc desc;
    desc.m_uTemplate = kGrenade;
    desc.m_iShots = shots;
    desc.m_fInterval = interval;
    return desc;
  }
  static void Message(uint16_t id) { Send(id, kStrike, 999, 0, {}); }
  // Counts over the whole message log, not since the last call, so callers compare totals.
  static int Detonations() {
    int n = 0;
    for (const Kovan_Message& m : Kovan_Test_DispatchedMessages()) n += m.m_uId == kBHMsgExplosion ? 1 : 0;
    return n;
  }
  // Frames of 0.02 s until the detonation count changes; the game time then.
  static float UntilNextDetonation() {
    // The loop gives up after 1000 frames, 20 s of game time, so a strike that never fires fails
    // the caller's checks instead of hanging the test.
    const int before = Detonations();
    for (int i = 0; i < 1000 && Detonations() == before; ++i) Frames(1);
    return Kovan_Time_GetClock().scaledTotal;
  }
};

TEST_F(StrikeTest, ASeriesFollowsItsIntervalAndATriggerMeanwhileChangesNothing) {
  BH_ExplosionStrike* strike = Place(Series(3, 2.0f));
  ASSERT_NE(strike, nullptr);
  Message(kKovanMsgTrigger);
  const float first = UntilNextDetonation();
  EXPECT_EQ(strike->GetShotsLeft(), 2);
  // The second trigger must leave both the shot count and this planned time as they were; a
  // restarted series would change them.
  const float planned = strike->GetNextImpactTime();
  Message(kKovanMsgTrigger);
  EXPECT_EQ(strike->GetShotsLeft(), 2);
  EXPECT_FLOAT_EQ(strike->GetNextImpactTime(), planned);
  const float second = UntilNextDetonation();
  const float third = UntilNextDetonation();
  // With an interval of 2 s a gap may lie anywhere from half of it to the whole, 1 s to 2 s. The
  // 0.03 s of slack covers detonations being seen only at 0.02 s frame ends.
  for (float gap : {second - first, third - second}) {
    EXPECT_GE(gap, 1.0f - 0.03f);
    EXPECT_LE(gap, 2.0f + 0.03f);
  }
  EXPECT_EQ(strike->GetShotsLeft(), 0);
  // 200 frames are 4 s, twice the longest gap, so a fourth shot would show up here.
  Frames(200);
  EXPECT_EQ(Detonations(), 3);
}

TEST_F(StrikeTest, TheWarningScheduleAnnouncesTheFirstImpact) {
  Kovan_ExplosionStrikeRecordDesc desc = Series(1, 0.2f);
  desc.m_bWarning = true;
  desc.m_fLeadTime = 3.0f;
  desc.m_fWarningLead = 1.0f;
  desc.m_fEffectLead = 2.0f;
  BH_ExplosionStrike* strike = Place(desc);
  const float start = Kovan_Time_GetClock().scaledTotal;
  Message(kKovanMsgTrigger);
  EXPECT_TRUE(strike->IsEffectPending());
  EXPECT_TRUE(strike->IsWarningPending());
  // Times are seconds after the trigger. The impact comes at the lead time of 3 s, the effect 2 s
  // before it at 1 s, and the warning 1 s before it at 2 s. Each row looks 0.1 s before or after
  // one of these moments.
  struct Step {
    float m_fAt;
    bool m_bEffectPending;
    bool m_bWarningPending;
    int m_iDetonations;
  };
  for (const Step& step : {Step{0.9f, true, true, 0}, Step{1.1f, false, true, 0}, Step{2.1f, false, false, 0},
                           Step{3.1f, false, false, 1}}) {
    while (Kovan_Time_GetClock().scaledTotal - start < step.m_fAt) Frames(1);
    EXPECT_EQ(strike->IsEffectPending(), step.m_bEffectPending) << step.m_fAt;
    EXPECT_EQ(strike->IsWarningPending(), step.m_bWarningPending) << step.m_fAt;
    EXPECT_EQ(Detonations(), step.m_iDetonations) << step.m_fAt;
  }
  EXPECT_EQ(strike->GetEffectHandle(), 0u);
}

TEST_F(StrikeTest, AnUnstartedStrikeArmsButExplodesOnlyOnceStarted) {
  Kovan_ExplosionStrikeRecordDesc desc = Series(1, 0.2f);
  desc.m_xTrigger.m_xStartable.m_bStarted = false;
  BH_ExplosionStrike* strike = Place(desc);
  Message(kKovanMsgTrigger);
  // The shot is loaded although the strike is not started: the trigger arms it, and only the
  // explosion is held back.
  EXPECT_EQ(strike->GetShotsLeft(), 1);
  // 20 frames are 0.4 s, twice the interval, so the impact time has passed by the time the strike
  // is enabled; the overdue shot then goes off within two frames.
  Frames(20);
  EXPECT_EQ(Detonations(), 0);
  Message(kKovanMsgEnable);
  Frames(2);
  EXPECT_EQ(Detonations(), 1);
}

TEST_F(StrikeTest, TemplateZeroCountsDownSilently) {
  Kovan_ExplosionStrikeRecordDesc desc = Series(2, 0.2f);
  desc.m_uTemplate = 0;
  BH_ExplosionStrike* strike = Place(desc);
  Message(kKovanMsgTrigger);
  // 50 frames are 1 s, ample for two shots at most 0.2 s apart; both are used up without an
  // explosion message.
  Frames(50);
  EXPECT_EQ(strike->GetShotsLeft(), 0);
  EXPECT_EQ(Detonations(), 0);
}

struct MaskCase {
  int32_t m_iVersion;
  uint32_t m_uWord;
  uint32_t m_uMask;
};

TEST_F(StrikeTest, TheActorMaskOfEveryVersion) {
  // Version 0 has no mask and gets 15, all four bits. Versions 1 and 2 hold a nibble per bit, and
  // a nonzero nibble sets its bit: 0xF101 has nibbles 1, 0, 1, F from the lowest, giving 1 + 4 + 8
  // = 13. Version 3 stores the mask itself, so 6 stays 6.
  for (const MaskCase& c : {MaskCase{0, 0, 15}, MaskCase{1, 0x000F, 1}, MaskCase{2, 0x00F0, 2},
                            MaskCase{2, 0xF101, 13}, MaskCase{3, 6, 6}}) {
    Kovan_ExplosionStrikeRecordDesc desc = Series(1, 0.2f);
    desc.m_iVersion = c.m_iVersion;
    desc.m_uMask = c.m_uWord;
    desc.m_uTemplate = 0x12345;  // not a template: it becomes 0
    const BH_ExplosionStrike* strike = Place(desc);
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ(strike->GetSettings().m_uActorMask, c.m_uMask) << c.m_iVersion << " " << c.m_uWord;
    EXPECT_EQ(strike->GetSettings().m_uTemplate, 0u);
    // Every case places its strike under the same guid, so the last one has to go first.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(StrikeTest, TheMaskChoosesTheActorsItsBlastsMayDamage) {
  Kovan_ExplosionStrikeRecordDesc desc = Series(1, 0.2f);
  desc.m_uMask = 0x4;  // team 0 only
  const BH_ExplosionStrike* strike = Place(desc);
  EXPECT_TRUE(strike->MayDamageActor(0, 0));
  EXPECT_FALSE(strike->MayDamageActor(1, 0));
  EXPECT_FALSE(strike->MayDamageActor(2, 0));
  // The second argument counts too: with 0x10 there, even team 0 is refused under this mask.
  EXPECT_FALSE(strike->MayDamageActor(0, 0x10));
  // Team 5 passes although teams 1 and 2 do not, so the mask does not hold back every team it
  // leaves out.
  EXPECT_TRUE(strike->MayDamageActor(5, 0));
}

TEST_F(StrikeTest, TheRecordIsWrittenBackByteForByte) {
  Kovan_ExplosionStrikeRecordDesc desc = Series(4, 1.5f);
  desc.m_bWarning = true;
  desc.m_fLeadTime = 2.0f;
  desc.m_uMask = 9;
  const Kovan_Bytes record = Kovan_ExplosionStrikeRecord_Write(desc);
  const BH_ExplosionStrike* strike = Place(desc);
  Kovan_BufferStream out;
  strike->Write(out);
  // Only the bytes up to the stream's position are compared, so a record of a different length
  // fails as well.
  EXPECT_EQ(Kovan_Bytes(out.GetData(), out.GetData() + out.Tell()), record);
}

TEST_F(StrikeTest, ItsBlastBreaksTheDestructibleBesideIt) {
  Kovan_DestructibleRecordDesc prop;
  prop.m_xServer = BH_Test_ServerRecord(1.5f, 100.0f);
  prop.m_bBeginsStatic = true;
  prop.m_xBody.m_uMotion = 0;
  // This form's model is what the prop must show once damaged; GetModelId is checked against it
  // below.
  prop.m_auForms[3][1] = 0xD0D0;
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, kProp, kBHTypeDestructible, Kovan_DestructibleRecord_Write(prop));
  // Both entities load from one chunk, and the strike finds the prop by its blast alone: nothing
  // in its record names it.
  Kovan_EntityChunk_Add(chunks, 0, kStrike, kBHTypeExplosionStrike,
                        Kovan_ExplosionStrikeRecord_Write(Series(1, 0.2f)));
  Load(chunks.Finish());
  Message(kKovanMsgTrigger);
  Frames(2);
  const BH_DestructibleObject* object = BH_DestructibleObject_Find(kProp);
  ASSERT_NE(object, nullptr);
  EXPECT_TRUE(object->IsDamaged());
  EXPECT_EQ(object->GetModelId(), 0xD0D0u);
  EXPECT_LT(object->GetHealth(), 100.0f);
}

}  // namespace
