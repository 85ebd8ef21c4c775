/*
 * Builds explosion templates from a property database made in memory and checks what a detonation
 * sets off. Its results are observed in three places: a hook collects the area damage in a shared
 * list, the sound registry holds what the AI hears, and plant state bytes hold the foliage damage.
 * The foliage fixture extends the property fixture with one group of plants. Templates exist only
 * after the property category is resolved and loaded, and they are released before the database is
 * cleared.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/objects/BH_DamageRecords.h"
#include "game/objects/BH_Explosion.h"
#include "game/objects/BH_ExplosionFoliage.h"
#include "zell/perception/Zell_SoundRegistry.h"
#include "zell/system/Zell_System.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The hook's lambda captures nothing, so it reaches the list through this function. The list
// outlives each test, which is why the set-up empties it.
std::vector<BH_AreaDamage>& Damages() {
  static std::vector<BH_AreaDamage> damages;
  return damages;
}

// "Explosions": a base with the radii 2 and 6, the grenade derived from it with its own
// effect and damage, and one debris set.
class Explosions : public testing::Test {
 protected:
  void SetUp() override {
    Kovan_PropertyDatabase_Clear();
    const auto f = Kovan_PropertyVariant::FromFloat;
    Kovan_PropertySetDesc base{H("BaseExplosion"), 0, 7,
                               {Kovan_PropertyEntry_Make(H("Inner Radius"), f(2.0f)),
                                Kovan_PropertyEntry_Make(H("Outer Radius"), f(6.0f))},
                               "BaseExplosion"};
    // The grenade names no radii of its own, so the 2 and 6 that the tests find on it prove that
    // values are inherited from the parent set.
    Kovan_PropertySetDesc grenade{H("Grenade"),
                                  H("BaseExplosion"),
                                  7,
                                  {Kovan_PropertyEntry_Make(H("Damage"), f(80.0f)),
                                   Kovan_PropertyEntry_Make(H("AffectorForce"), f(3.0f)),
                                   Kovan_PropertyEntry_Make(H("BotanicalDamage"), f(20.0f)),
                                   Kovan_PropertyEntry_Make(H("Effect"), Kovan_PropertyVariant::FromHash(0))},
                                  "Grenade"};
    Kovan_PropertySetDesc debrisBase{H("BaseDebris"), 0, 7, {}, "BaseDebris"};
    Kovan_PropertySetDesc shards{H("Shards"), H("BaseDebris"), 7,
                                 {Kovan_PropertyEntry_Make(H("CountMax"), Kovan_PropertyVariant::FromInt(4))},
                                 "Shards"};
    const Kovan_Bytes body =
        Kovan_PropertyChunk_WriteBody(1, {{H("Explosions"), "Explosions", {base, grenade, debrisBase, shards}, {}}});
    Kovan_BufferStream stream(body.data(), body.size());
    ASSERT_EQ(Kovan_PropertyDatabase_Read(stream, static_cast<int64_t>(body.size())), 1);
    // Resolving comes before loading, as the templates are built from sets that depend on their
    // parents.
    Kovan_PropertySet_ResolveCategory(H("Explosions"));
    BH_Explosion_LoadTemplates();
    Damages().clear();
    BH_Explosion_SetAreaDamageHook([](const BH_AreaDamage& damage) { Damages().push_back(damage); });
  }
  void TearDown() override {
    // The hook is taken out first, so nothing in the rest of the teardown can add to the list.
    BH_Explosion_SetAreaDamageHook(nullptr);
    BH_Explosion_Release();
    Kovan_PropertyDatabase_Clear();
  }
};

TEST_F(Explosions, TemplatesComeFromTheSetsDerivedFromTheirBases) {
  // Four sets are loaded but only the grenade counts: the two bases are not templates themselves,
  // and the shards are debris, which has its own lookup.
  EXPECT_EQ(BH_Explosion_CountTemplates(), 1);
  const BH_ExplosionTemplate* grenade = BH_Explosion_FindTemplate(H("Grenade"));
  ASSERT_NE(grenade, nullptr);
  EXPECT_FLOAT_EQ(grenade->m_fInnerRadius, 2.0f);
  EXPECT_FLOAT_EQ(grenade->m_fOuterRadius, 6.0f);
  EXPECT_FLOAT_EQ(grenade->m_fDamage, 80.0f);
  ASSERT_NE(BH_Explosion_FindDebris(H("Shards")), nullptr);
  EXPECT_EQ(BH_Explosion_FindDebris(H("Shards"))->m_iCountMax, 4);
  EXPECT_EQ(BH_Explosion_FindTemplate(H("Shards")), nullptr);
}

TEST_F(Explosions, TheTemplatesRadiiGiveFullDamageWithinTheInnerAndNoneFromTheOuter) {
  const BH_ExplosionTemplate& t = *BH_Explosion_FindTemplate(H("Grenade"));
  struct Case {
    float m_fDistance, m_fScale;
  };
  // Between the radii the scale falls in a straight line: at 4 m it is (6 - 4) / (6 - 2) = 0.5.
  // Both radii are tested exactly, 2 m still giving full damage and 6 m already none.
  for (const Case& c : {Case{0.0f, 1.0f}, Case{2.0f, 1.0f}, Case{4.0f, 0.5f}, Case{6.0f, 0.0f}, Case{9.0f, 0.0f}})
    EXPECT_FLOAT_EQ(BH_Explosion_DamageScale(c.m_fDistance, t.m_fInnerRadius, t.m_fOuterRadius), c.m_fScale)
        << c.m_fDistance;
}

TEST_F(Explosions, DetonatingHandsTheAreaDamageOnUnlessOnlyEffectsAreAsked) {
  // A damage of -1 means the template's own, here 80. A damage of 0 still succeeds but shows
  // effects only, so the list stays at one entry; an unknown template makes the call fail.
  ASSERT_TRUE(BH_Explosion_Detonate(1000, 999, {1.0f, 2.0f, 3.0f}, {0.0f, -1.0f, 0.0f}, H("Grenade"), -1.0f, nullptr));
  ASSERT_EQ(Damages().size(), 1u);
  EXPECT_EQ(Damages()[0].m_uType, kBHDamageExplosive);
  EXPECT_EQ(Damages()[0].m_uInstigator, 1000u);
  EXPECT_FLOAT_EQ(Damages()[0].m_fDamage, 80.0f);
  EXPECT_FLOAT_EQ(Damages()[0].m_fOuterRadius, 6.0f);
  EXPECT_EQ(Damages()[0].m_uCentredOn, 999u);
  ASSERT_TRUE(BH_Explosion_Detonate(1000, 999, {}, {}, H("Grenade"), 0.0f, nullptr));
  EXPECT_EQ(Damages().size(), 1u);
  EXPECT_FALSE(BH_Explosion_Detonate(1000, 999, {}, {}, H("Unknown"), -1.0f, nullptr));
  EXPECT_EQ(Damages().size(), 1u);
}

TEST_F(Explosions, ThePayloadIsFiftyTwoBytesAtTheirOffsets) {
  BH_ExplosionMessage show;
  show.m_xPosition = {1.0f, 2.0f, 3.0f};
  show.m_xNormal = {0.0f, 0.0f, 1.0f};
  show.m_uTemplate = 0xCAFEF00Du;
  show.m_bWater = true;
  show.m_xWater = {4.0f, 5.0f, 6.0f};
  show.m_uInstigator = 1234;
  uint8_t bytes[kBHExplosionPayloadBytes];
  BH_ExplosionMessage_Write(show, bytes);
  // The layout in bytes: position at 0, normal at 12, template at 24, water flag at 28 with three
  // zero bytes after it, water position at 32, instigator at 44 and a zero word at 48, 52 in all.
  // The values are little-endian.
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 4), 0x40000000u);  // 2.0f
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 24), 0xCAFEF00Du);
  EXPECT_EQ(bytes[28], 1);
  EXPECT_EQ(bytes[29] | bytes[30] | bytes[31], 0);
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 36), 0x40A00000u);  // 5.0f
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 44), 1234u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(bytes + 48), 0u);
  BH_ExplosionMessage back;
  ASSERT_TRUE(BH_ExplosionMessage_Read(bytes, sizeof(bytes), &back));
  EXPECT_FLOAT_EQ(back.m_xWater.y, 5.0f);
  EXPECT_EQ(back.m_uInstigator, 1234u);
  show.m_bWater = false;
  BH_ExplosionMessage_Write(show, bytes);
  // The message still holds 4, 5, 6 as its water position, but with the flag off the writer puts
  // zeros there.
  for (int i = 32; i < 44; ++i) EXPECT_EQ(bytes[i], 0) << i;
  // The length must match exactly; one byte too few or too many is refused.
  EXPECT_FALSE(BH_ExplosionMessage_Read(bytes, 51, &back));
  EXPECT_FALSE(BH_ExplosionMessage_Read(bytes, 53, &back));
}

// Every machine's showing lets its AI hear the explosion from the instigator, while the
// AI world exists.
TEST_F(Explosions, ShowingAnExplosionLetsTheAIHearItOnlyWhileTheAIWorldExists) {
  BH_ExplosionMessage show;
  show.m_xPosition = {1.0f, 2.0f, 3.0f};
  show.m_uTemplate = H("Grenade");
  show.m_uInstigator = 1234;
  // The registry is shared between tests, so it is emptied before and after; a leftover sound
  // would upset the counts.
  Zell_SoundRegistry_Clear();
  BH_Explosion_ShowEffects(show);
  EXPECT_TRUE(Zell_SoundRegistry_GetNewestFirst().empty()) << "no AI world";
  Zell_System_Init();
  BH_Explosion_ShowEffects(show);
  show.m_uTemplate = H("Unknown");
  BH_Explosion_ShowEffects(show);
  // The records are copied out before the shutdown and the clearing, so the checks can run after
  // the clean-up and a failing one leaves no AI world behind.
  const std::vector<Zell_SoundRecord> heard = Zell_SoundRegistry_GetNewestFirst();
  Zell_System_Shutdown();
  Zell_SoundRegistry_Clear();
  ASSERT_EQ(heard.size(), 1u) << "an unknown template shows nothing";
  EXPECT_EQ(heard[0].m_iKindFlags, kBHExplosionStimulusKind);
  EXPECT_FLOAT_EQ(heard[0].m_fRadius, 45.0f);
  EXPECT_FLOAT_EQ(heard[0].m_xPosition.z, 3.0f);
  EXPECT_EQ(heard[0].m_uSourceId, 1234u);
}

TEST_F(Explosions, AMessageOfTheWrongSizeIsRefusedAndCounted) {
  // The buffer is four bytes longer than a payload, so the first length of 56 is wrong yet backed
  // by real memory; the same buffer then passes with its length cut to 52.
  uint8_t bytes[kBHExplosionPayloadBytes + 4] = {};
  Kovan_Message message{};
  message.m_uId = kBHMsgExplosion;
  message.m_pPayload = bytes;
  message.m_uLength = sizeof(bytes);
  const uint32_t before = BH_Explosion_RefusedCount();
  EXPECT_FALSE(BH_Explosion_HandleMessage(message));
  EXPECT_EQ(BH_Explosion_RefusedCount(), before + 1);
  message.m_uLength = kBHExplosionPayloadBytes;
  EXPECT_TRUE(BH_Explosion_HandleMessage(message));  // template 0 is none: nothing shows
}

// One plant set with a "Damage" state (one state byte a record) and a group of three
// instances along x: at the centre, 2 m from it and 10 m from it.
class ExplosionFoliage : public Explosions {
 protected:
  static constexpr uint32_t kSet = 7;
  // The affectors are set up here because a detonation also pushes plants through them.
  void SetUp() override {
    Explosions::SetUp();
    Kovan_Botanical_InitAffectors();
    Kovan_Botanical_Set set;
    set.m_uId = kSet;
    set.m_fRadius = 0.5f;
    set.m_xLayout.m_uStride = 1;
    set.m_xLayout.m_uStateBytes = 0;
    // With a stride of one byte and the state at offset 0, an instance's whole record is its
    // damage, which is what State returns.
    set.m_xStateNames[H("Damage")] = 0;
    set.m_axSwitches.resize(1);
    auto group = std::make_unique<Kovan_Botanical_Group>();
    group->m_uSetId = kSet;
    group->m_xLayout = set.m_xLayout;
    // The bounds reach 1 m beyond the outermost instances at 0 and 10, so all three lie inside the
    // group.
    group->m_xBounds = Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {11.0f, 1.0f, 1.0f});
    for (float x : {0.0f, 2.0f, 10.0f}) {
      Kovan_Botanical_Instance instance;
      instance.m_xPosition = {x, 0.0f, 0.0f};
      group->m_axInstances.push_back(instance);
    }
    // The state count and the state bytes must match the three instances, one record for each.
    group->m_uStateCount = 3;
    group->m_auStates.assign(3, 0);
    Kovan_Botanical_GetSystem().Sets().push_back(std::move(set));
    Kovan_Botanical_GetSystem().Groups().push_back(std::move(group));
  }
  // The affectors go last: releasing the explosions ends their live pushes, which needs the
  // affectors to be there still.
  void TearDown() override {
    Kovan_Botanical_GetSystem().Release();
    Explosions::TearDown();
    Kovan_Botanical_DestroyAffectors();
  }
  // Returns a reference into the group's own state bytes, so a test can preset the damage as well
  // as read it.
  static uint8_t& State(uint32_t instance) {
    return *Kovan_Botanical_GetSystem().GetGroup(0)->StateRecord(instance);
  }
  static bool Detonate() {
    return BH_Explosion_Detonate(1000, 999, {0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, H("Grenade"), -1.0f,
                                 nullptr);
  }
};

TEST_F(ExplosionFoliage, DamageFallsOffToTheReachAndStopsAtTwoHundredAndFiftyFive) {
  // Starting at 250, a hit of 20 would make 270, which does not fit in a byte; the sum must stop
  // at 255 and not wrap round to 14.
  State(0) = 250;
  ASSERT_TRUE(Detonate());
  // The template's radii 2 and 6 give a reach of 4: 20 at the centre, half at 2 m, none at 10 m.
  EXPECT_EQ(State(0), 255);
  EXPECT_EQ(State(1), 10);
  EXPECT_EQ(State(2), 0);
  // The result is the number of instances within reach, and the one already at 255 is still
  // counted. The second plant takes another 20 * (1 - 2 / 4) = 10.
  EXPECT_EQ(BH_ExplosionFoliage_Damage({0.0f, 0.0f, 0.0f}, 4.0f, 20.0f), 2);
  EXPECT_EQ(State(0), 255);
  EXPECT_EQ(State(1), 20);
  // A reach of zero touches nothing, not even the plant right at the centre.
  EXPECT_EQ(BH_ExplosionFoliage_Damage({0.0f, 0.0f, 0.0f}, 0.0f, 20.0f), 0);
  EXPECT_EQ(State(1), 20);
}

TEST_F(ExplosionFoliage, TenPushesLiveAQuarterSecondAndTheEleventhHasNoneButStillDamages) {
  // There are ten push slots. The eleventh detonation finds none free, yet it succeeds and its
  // damage still lands.
  for (int i = 0; i < 11; ++i) ASSERT_TRUE(Detonate());
  EXPECT_EQ(BH_ExplosionFoliage_LivePushes(), kBHExplosionPushSlots);
  EXPECT_EQ(State(1), 110);  // eleven hits of 10
  // Room for 16 is more than the slots, so an eleventh push would be seen and not cut off by the
  // array.
  const Kovan_Botanical_Affector* affectors[16] = {};
  const Kovan_Bounds around = Kovan_Bounds::FromMinMax({-1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, 1.0f});
  ASSERT_EQ(Kovan_Botanical_GatherAffectors(around, 16, affectors), kBHExplosionPushSlots);
  // The push takes its radius from the reach, 6 - 2 = 4, and its strength from the template's
  // "AffectorForce".
  EXPECT_FLOAT_EQ(affectors[0]->m_fRadius, 4.0f);
  EXPECT_FLOAT_EQ(affectors[0]->m_fStrength, 3.0f);
  // Eight updates come to 0.267 s, just past the quarter second, and the pushes still count as
  // live; the ninth update removes them.
  for (int frame = 0; frame < 8; ++frame) BH_ExplosionFoliage_UpdatePushes(1.0f / 30.0f);
  EXPECT_EQ(BH_ExplosionFoliage_LivePushes(), kBHExplosionPushSlots);
  BH_ExplosionFoliage_UpdatePushes(1.0f / 30.0f);
  EXPECT_EQ(BH_ExplosionFoliage_LivePushes(), 0);
  EXPECT_EQ(Kovan_Botanical_GatherAffectors(around, 16, affectors), 0);
  // A new push after the others have expired shows that slots are reused, and releasing the
  // explosions must drop it without waiting for its time to run out.
  ASSERT_TRUE(Detonate());
  BH_Explosion_Release();
  EXPECT_EQ(BH_ExplosionFoliage_LivePushes(), 0);
}

}  // namespace
