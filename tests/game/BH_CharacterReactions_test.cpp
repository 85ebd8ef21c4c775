// Landing damage between thresholds, the landing animations, hit reaction names and
// picks, and the capped turn toward the aim.
#include "game/characters/BH_CharacterReactions.h"

#include <cmath>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_Actor.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

// LoadSet stores and finds its set under this one pair, so the tests never name a set themselves.
constexpr uint32_t kCategory = 0x766161d2, kSet = 0x77;

// Entries are stored under a hash that ignores case, so a key here must match the name the game
// code asks for in everything but case.
Kovan_PropertyEntryDesc Float(const std::string& key, float value) {
  return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromFloat(value));
}
Kovan_PropertyEntryDesc Hash(const std::string& key, uint32_t value) {
  return Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase(key.c_str()), Kovan_PropertyVariant::FromHash(value));
}

// Clears the database first, so the set returned holds only the entries given and nothing from an
// earlier call. A reference from an earlier call must not be used after that.
const Kovan_PropertySet& LoadSet(std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertyDatabase_Clear();
  Kovan_PropertySetDesc set;
  set.m_uSetHash = kSet;
  set.m_axEntries = std::move(entries);
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = kCategory;
  category.m_axSets.push_back(set);
  BH_Test_LoadProperties({category});
  return *Kovan_PropertySet_Find(kCategory, kSet);
}

class CharacterReactionsTest : public BH_ObjectsTest {};

TEST_F(CharacterReactionsTest, LandingDamageLiesBetweenTheThresholdsAroundTheDrop) {
  struct Case {
    const char* what;
    float m_fDrop;
    bool m_bLanded;
    int32_t m_iThreshold;
    float m_fDamage;
  };
  // A drop of 3.5 is halfway from 2 to 5, so the damage is halfway from 10 to 50, which is 30.
  // Past the last threshold it stays at 50 instead of growing. Below the first one nothing counts
  // as a landing, and the threshold is -1.
  const Case cases[] = {
      {"halfway between", 3.5f, true, 0, 30.0f},
      {"exactly on a threshold", 2.0f, true, 0, 10.0f},
      {"beyond the last", 9.0f, true, 1, 50.0f},
      {"below the first", 1.9f, false, -1, 0.0f},
  };
  const Kovan_PropertySet& resource = LoadSet({Float("Landing.MinDistance.01", 2.0f), Float("Landing.MinDistance.02", 5.0f),
                                            Float("Landing.Damage.01", 10.0f), Float("Landing.Damage.02", 50.0f),
                                            Hash("Landing.HUD.02", 0xaa), Hash("Landing.ThirdPerson.02", 0xbb)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BH_LandingResponse response = BH_Landing_Evaluate(resource, c.m_fDrop);
    EXPECT_EQ(response.m_bLanded, c.m_bLanded);
    EXPECT_EQ(response.m_iThreshold, c.m_iThreshold);
    EXPECT_FLOAT_EQ(response.m_fDamage, c.m_fDamage);
  }
  uint32_t firstPerson = 0, thirdPerson = 0;
  // Thresholds are counted from 0 while the keys count from 01, so index 1 reads the "02" keys.
  BH_Landing_Animations(resource, 1, &firstPerson, &thirdPerson);
  EXPECT_EQ(firstPerson, 0xaau);
  EXPECT_EQ(thirdPerson, 0xbbu);
}

TEST_F(CharacterReactionsTest, AThresholdWithoutDamageLeavesTheNextThresholdsDamage) {
  // No "Landing.Damage.01": a fall past the second threshold still takes the second's damage.
  const Kovan_PropertySet& resource =
      LoadSet({Float("Landing.MinDistance.01", 2.0f), Float("Landing.MinDistance.02", 5.0f),
               Float("Landing.Damage.02", 50.0f)});
  EXPECT_FLOAT_EQ(BH_Landing_Evaluate(resource, 9.0f).m_fDamage, 50.0f);
  // Blending up from an assumed 0 would give 25 here. The expected 0 shows that a missing lower
  // damage switches the blend off.
  EXPECT_FLOAT_EQ(BH_Landing_Evaluate(resource, 3.5f).m_fDamage, 0.0f) << "no damage at the lower threshold";
}

TEST_F(CharacterReactionsTest, TheFallDamageReachesTheCharacterItself) {
  Kovan_CharacterRecordDesc record;
  record.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, 100030, 0x8032, Kovan_BasicHumanRecord_Write(Kovan_HumanRecordDesc{.m_xCharacter = record}, 0));
  Load(chunks.Finish());
  BH_Actor* actor = BH_ServerActor_Find(100030);
  ASSERT_NE(actor, nullptr);
  // No frame runs before the health is read, so the damage has to be applied within this call: 100
  // less 30 leaves 70.
  ASSERT_TRUE(BH_Landing_SendDamage(100030, actor->GetPosition(), 30.0f));
  EXPECT_FLOAT_EQ(actor->GetHealth(), 70.0f);
}

TEST_F(CharacterReactionsTest, AHitReactionIsANumberedValueOfItsDirectionAndStrength) {
  char name[kBHMostKeyNameLength + 1];
  const Kovan_Vector3 forward{0, 0, 1}, side{1, 0, 0};
  // The direction's product with forward is 0.5 and with side -0.5, so it reads as forward and
  // left. Flipping both signs gives backward and right.
  ASSERT_TRUE(BH_HitReaction_Name(forward, side, {-0.5f, 0.0f, 0.5f}, true, name));
  EXPECT_STREQ(name, "ForwardLeftStrong");
  ASSERT_TRUE(BH_HitReaction_Name(forward, side, {0.5f, 0.0f, -0.5f}, false, name));
  EXPECT_STREQ(name, "BackwardRightWeak");
  // Number 03 is left out on purpose: counting stops there, so 0x104 must never be picked.
  const Kovan_PropertySet& set =
      LoadSet({Hash("ForwardLeftStrong01", 0x101), Hash("ForwardLeftStrong02", 0x102), Hash("ForwardLeftStrong04", 0x104)});
  // Resetting the shared generator makes the eight picks the same on every run.
  Kovan_Random_ResetGlobal();
  for (int i = 0; i < 8; ++i) {
    const uint32_t pick = BH_HitReaction_Pick(set, "ForwardLeftStrong", kBHMostReactions);
    EXPECT_TRUE(pick == 0x101 || pick == 0x102) << "read until the first missing number";
  }
  EXPECT_EQ(BH_HitReaction_Pick(set, "BackwardRightWeak", kBHMostReactions), 0u);
  // The set holds no threshold of its own, and the default counts as strong when met exactly: 2.5
  // is strong, 2.4 is not.
  EXPECT_TRUE(BH_HitReaction_IsStrong(set, 2.5f)) << "the default threshold";
  EXPECT_FALSE(BH_HitReaction_IsStrong(set, 2.4f));
  // The base name is already 31 characters long, so adding a two-digit number makes 33.
  EXPECT_TRUE(BH_NumberedHashes(set, "AVeryLongReactionNameOfThirtyCh", kBHMostReactions).empty())
      << "a numbered name beyond 31 characters is refused";
}

TEST_F(CharacterReactionsTest, AHeadlessCharacterReactsAsHeadlessWhenItsSetSaysHow) {
  const Kovan_PropertySet& set = LoadSet({Hash("HeadRemoved01", 0x301), Hash("ForwardLeftStrong01", 0x101),
                                          Hash("BackwardRightWeak01", 0x201)});
  const Kovan_Matrix33 standing;  // side x, up y, forward z
  struct Case {
    const char* what;
    bool m_bHeadRemoved;
    Kovan_Vector3 m_xDirection;
    float m_fImpact;
    uint32_t m_uAnimation;
  };
  // The first two rows share direction and impact, so only the missing head changes the answer.
  // Impacts of 3 and 1 lie on either side of the default threshold. The last row works out to a
  // weak hit from the front right, which has no entry, and gives 0.
  const Case cases[] = {
      {"the head gone", true, {-1, 0, 1}, 3.0f, 0x301},
      {"a strong hit from the front left", false, {-1, 0, 1}, 3.0f, 0x101},
      {"a weak hit from the back right", false, {1, 0, -1}, 1.0f, 0x201},
      {"a name the set lacks", false, {1, 0, 1}, 1.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(BH_HitReaction_Choose(set, c.m_bHeadRemoved, standing, c.m_xDirection, c.m_fImpact), c.m_uAnimation);
  }
}

TEST(CharacterTurn, TheTurnTowardTheAimIsHeldToItsMostRate) {
  // A quarter turn in 0.0001 seconds would need a rate of about 15708, far past the cap.
  EXPECT_FLOAT_EQ(BH_Character_TurnRate({1, 0, 0}, 0.0001f), kBHMostBodyTurnRate);
  // A frame time of 0 still gives a finite rate, with its sign taken from the side the aim lies
  // on.
  EXPECT_FLOAT_EQ(BH_Character_TurnRate({-1, 0, 0}, 0.0f), -kBHMostBodyTurnRate);
  // A small angle stays under the cap, so the rate is the angle over the time, just under 1.
  EXPECT_NEAR(BH_Character_TurnRate({0.01f, 0, 1}, 0.01f), std::atan2(0.01f, 1.0f) / 0.01f, 1e-5f);
}

}  // namespace
