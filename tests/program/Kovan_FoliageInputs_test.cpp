// The placed foliage affectors and wind sources (types 65 and 66) on the foliage pools as
// the program links them: their records at every version, the active bit following the
// entity's activation, and no pool record read when the pools cannot give one.

#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/fx/Kovan_BotanicalAffectors.h"
#include "engine/program/Kovan_FoliageInputLinks.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_FoliageInputRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100690;

class FoliageInputsTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Kovan_Botanical_InitAffectors();
    Kovan_FoliageInputs_SetLink(&Kovan_FoliageInputLinks_Link());
  }
  void TearDown() override {
    Kovan_WorldTest::TearDown();
    Kovan_FoliageInputs_SetLink(nullptr);
    Kovan_Botanical_DestroyAffectors();
  }
  // The entity made from the record, and how many of the record's bytes it read.
  static Kovan_FoliageInputEntity* Place(void (*creator)(uint32_t, Kovan_Stream&), const Kovan_Bytes& bytes,
                                         int64_t* consumed = nullptr) {
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    creator(kGuid, stream);
    if (consumed != nullptr) *consumed = stream.Tell();
    return dynamic_cast<Kovan_FoliageInputEntity*>(Kovan_Entity_FindServer(kGuid));
  }
  static Kovan_Botanical_Affector* AffectorOf(const Kovan_FoliageInputEntity* entity) {
    return Kovan_Botanical_GetAffector(entity->GetHandle());
  }
  static Kovan_Botanical_WindSource* SourceOf(const Kovan_FoliageInputEntity* entity) {
    return Kovan_Botanical_GetWindSource(entity->GetHandle());
  }
  static Kovan_Bytes Written(const Kovan_Entity& entity) {
    Kovan_Bytes saved(1024);
    Kovan_BufferStream out(saved.data(), saved.size());
    entity.Write(out);
    saved.resize(static_cast<size_t>(out.Tell()));
    return saved;
  }
};

TEST_F(FoliageInputsTest, AffectorRecordsOfEveryVersionReadTheirParts) {
  struct Case {
    uint32_t version;
    bool enabled;
    float radius;  // what the entity holds afterwards
    bool active;
  };
  const Case cases[] = {
      {0, false, 6.0f, true},                           // no entity record: the entity stays enabled
      {1, false, 6.0f, true}, {2, false, 6.0f, false},  // a disabled entity keeps its record, inactive
      {2, true, 6.0f, true},  {3, true, 1.0f, true},    // only the version word: the pool's default record
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version << " enabled " << c.enabled);
    Kovan_FoliageAffectorRecordDesc desc;
    desc.m_uVersion = c.version;
    desc.m_xServer.m_bEnabled = c.enabled;
    desc.m_afPosition[1] = 4.0f;
    desc.m_fRadius = 6.0f;
    desc.m_uFlags = 1;  // the record's own bit, which the entity's activation overrides
    const Kovan_Bytes bytes = Kovan_FoliageAffectorRecord_Write(desc);
    int64_t consumed = 0;
    Kovan_FoliageInputEntity* entity = Place(&Kovan_FoliageAffectorEntity_Create, bytes, &consumed);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(consumed, static_cast<int64_t>(bytes.size()));
    EXPECT_EQ(Kovan_FoliageAffector_Find(kGuid), entity);
    const Kovan_Botanical_Affector* affector = AffectorOf(entity);
    ASSERT_NE(affector, nullptr);
    EXPECT_FLOAT_EQ(affector->m_fRadius, c.radius);
    EXPECT_EQ((affector->m_uFlags & kKovanBotanicalActive) != 0, c.active);
    delete entity;
    EXPECT_EQ(Kovan_FoliageAffector_Find(kGuid), nullptr);
  }
  // Every record freed with its entity.
  Kovan_Botanical_UpdateWind(0.0f);
  EXPECT_EQ(Kovan_Botanical_GetWind().m_iActiveAffectors, 0);
}

TEST_F(FoliageInputsTest, WindSourceRecordsOfEveryVersionReadTheirParts) {
  struct Case {
    uint32_t version;
    uint32_t sourceVersion;
    float strength;
    float frequency;
    bool enabled;
  };
  const Case cases[] = {
      {0, 1, 3.0f, 1.0f, true},  // an old wind record carries no frequency
      {1, 2, 3.0f, 0.5f, true},
      {2, 2, 3.0f, 0.5f, false},
      {3, 2, 1.0f, 1.0f, false},  // the entity record, then nothing of the pool's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.version);
    Kovan_WindSourceRecordDesc desc;
    desc.m_uVersion = c.version;
    desc.m_uSourceVersion = c.sourceVersion;
    desc.m_xServer.m_bEnabled = c.enabled;
    desc.m_fStrength = 3.0f;
    desc.m_fFrequency = 0.5f;
    const Kovan_Bytes bytes = Kovan_WindSourceRecord_Write(desc);
    int64_t consumed = 0;
    Kovan_FoliageInputEntity* entity = Place(&Kovan_WindSourceEntity_Create, bytes, &consumed);
    ASSERT_NE(entity, nullptr);
    EXPECT_EQ(consumed, static_cast<int64_t>(bytes.size()));
    EXPECT_FALSE(entity->IsInTypeList());
    EXPECT_EQ(Kovan_WindSource_Find(kGuid), entity);
    const Kovan_Botanical_WindSource* source = SourceOf(entity);
    ASSERT_NE(source, nullptr);
    EXPECT_FLOAT_EQ(source->m_fStrength, c.strength);
    EXPECT_FLOAT_EQ(source->m_fFrequency, c.frequency);
    EXPECT_EQ((source->m_uFlags & kKovanBotanicalActive) != 0, entity->IsActive());
    delete entity;
  }
}

TEST_F(FoliageInputsTest, EnableAndDisableSwitchTheWindAndAWrittenRecordReadsBack) {
  Kovan_WindSourceRecordDesc desc;
  desc.m_xServer.m_bEnabled = false;
  desc.m_fStrength = 2.0f;
  desc.m_fFrequency = 4.0f;
  Kovan_FoliageInputEntity* entity =
      Place(&Kovan_WindSourceEntity_Create, Kovan_WindSourceRecord_Write(desc));
  ASSERT_NE(entity, nullptr);
  Kovan_Botanical_UpdateWind(1.0f);
  EXPECT_EQ(Kovan_Botanical_GetWind().m_iActiveWind, 0);
  Kovan_Message_Send(Kovan_WorldTest::Make(kKovanMsgEnable, kGuid), true, true);
  Kovan_Botanical_UpdateWind(1.0f);
  EXPECT_EQ(Kovan_Botanical_GetWind().m_iActiveWind, 1);
  EXPECT_FLOAT_EQ(Kovan_Botanical_GetWind().m_fStrength, 2.0f);

  // Its own record, read by a new entity of the same guid once it is gone.
  const Kovan_Bytes written = Written(*entity);
  delete entity;
  Kovan_FoliageInputEntity* copy = Place(&Kovan_WindSourceEntity_Create, written);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->IsActive());
  EXPECT_FLOAT_EQ(SourceOf(copy)->m_fFrequency, 4.0f);
  Kovan_Message_Send(Kovan_WorldTest::Make(kKovanMsgDisable, kGuid), true, true);
  Kovan_Botanical_UpdateWind(1.0f);
  EXPECT_EQ(Kovan_Botanical_GetWind().m_iActiveWind, 0);
  EXPECT_NE(SourceOf(copy), nullptr);  // kept, inactive
}

TEST_F(FoliageInputsTest, WithoutPoolsAnEntityHoldsNoRecordAndReadsNone) {
  Kovan_Botanical_DestroyAffectors();
  Kovan_FoliageAffectorRecordDesc desc;
  const Kovan_Bytes bytes = Kovan_FoliageAffectorRecord_Write(desc);
  int64_t consumed = 0;
  Kovan_FoliageInputEntity* entity = Place(&Kovan_FoliageAffectorEntity_Create, bytes, &consumed);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetHandle(), -1);
  const Kovan_Bytes server = Kovan_EntityRecord_Write(desc.m_xServer);
  EXPECT_EQ(consumed, static_cast<int64_t>(4 + server.size()));
  // Its record then ends after the entity's part.
  EXPECT_EQ(Written(*entity).size(), 4 + server.size());
  Kovan_Message_Send(Kovan_WorldTest::Make(kKovanMsgDisable, kGuid), true, true);
  EXPECT_FALSE(entity->IsActive());
}

}  // namespace
