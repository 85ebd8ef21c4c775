/*
 * Creates spawn points from records of versions 0 to 3 and checks what each version carries, how
 * the enabled word acts and that a version 2 record is written back unchanged. The same bytes also
 * build a client copy, which has to agree with the server entity.
 */
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/types/Kovan_SpawnPointEntity.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

class Kovan_SpawnPointTest : public Kovan_LevelLogicTest {
 protected:
  static Kovan_PlaceSpawnPointRecordDesc Record(uint32_t version) {
    Kovan_PlaceSpawnPointRecordDesc desc;
    desc.m_uVersion = version;
    desc.m_xServer.m_uSetHash = 0x5E7;
    desc.m_xServer.m_uCategoryHash = 0xCA7;
    desc.m_afPosition[0] = 3.0f;
    desc.m_afPosition[2] = -2.0f;
    // A quarter turn about y, by rows.
    const float turn[9] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f};
    // Row by row, index 2 is m[0][2] = 1 and index 0 is m[0][0] = 0, the two elements the version
    // test reads.
    for (int k = 0; k < 9; ++k) desc.m_afOrientation[k] = turn[k];
    return desc;
  }
};

// Which parts each version carries: the server record above 0, the place up to 2.
TEST_F(Kovan_SpawnPointTest, EachVersionReadsTheServerRecordAndThePlaceItCarries) {
  struct Case {
    uint32_t m_uVersion;
    bool m_bServerRecord;
    bool m_bPlace;
  };
  const Case kCases[] = {{0, false, true}, {1, true, true}, {2, true, true}, {3, true, false}};
  uint32_t guid = 200001;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m_uVersion);
    const Kovan_Bytes bytes = Kovan_PlaceSpawnPointRecord_Write(Record(c.m_uVersion));
    const Kovan_SpawnPointEntity* point =
        Create<Kovan_SpawnPointEntity>(&Kovan_SpawnPointEntity_Create, guid, bytes);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(Kovan_SpawnPoint_Find(guid), point);
    EXPECT_FALSE(point->IsInTypeList()) << "a place needs no frame updates";
    EXPECT_EQ(point->GetPropertySetHash(), c.m_bServerRecord ? 0x5E7u : 0u);
    EXPECT_FLOAT_EQ(point->GetPlace().m_xPosition.x, c.m_bPlace ? 3.0f : 0.0f);
    EXPECT_FLOAT_EQ(point->GetPlace().m_xOrientation.m[0][2], c.m_bPlace ? 1.0f : 0.0f);
    // A record without a place leaves the orientation at identity, so m[0][0] is 1 and the
    // position 0.
    EXPECT_FLOAT_EQ(point->GetPlace().m_xOrientation.m[0][0], c.m_bPlace ? 0.0f : 1.0f);

    // The client copy reads the same bytes and knows the property set too.
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    // The copy shares the server point's guid and is looked up by it afterwards, through the
    // client side's own find.
    Kovan_SpawnPointClientEntity_Create(guid, stream);
    const Kovan_SpawnPointClientEntity* copy = Kovan_SpawnPointClient_Find(guid);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPropertySetHash(), point->GetPropertySetHash());
    EXPECT_EQ(copy->GetPropertyCategoryHash(), point->GetPropertyCategoryHash());
    EXPECT_FLOAT_EQ(copy->GetPlace().m_xPosition.z, point->GetPlace().m_xPosition.z);
    // The stream moves this cursor as it reads, so a field skipped or read twice would leave it
    // off the end.
    EXPECT_EQ(cursor, bytes.data() + bytes.size()) << "the whole record read";
    ++guid;
  }
  // Nothing was destroyed in the loop, so the points of all four versions are still registered.
  EXPECT_EQ(Kovan_SpawnPoint_Count(), 4);
}

TEST_F(Kovan_SpawnPointTest, AVersionOneRecordsEnabledWordSwitchesThePointOnOrOff) {
  for (const uint32_t enabled : {0u, 1u}) {
    SCOPED_TRACE(enabled);
    Kovan_PlaceSpawnPointRecordDesc desc = Record(1);
    // The server record says disabled in both rounds, so the version 1 word alone decides: with 1
    // the point is enabled despite it.
    desc.m_xServer.m_bEnabled = false;
    desc.m_uEnabled = enabled;
    const uint32_t guid = 200010 + enabled;
    const Kovan_SpawnPointEntity* point =
        Create<Kovan_SpawnPointEntity>(&Kovan_SpawnPointEntity_Create, guid, Kovan_PlaceSpawnPointRecord_Write(desc));
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(point->IsEnabled(), enabled != 0);
  }
}

TEST_F(Kovan_SpawnPointTest, WrittenAtVersionTwoItReadsBackTheSame) {
  const Kovan_Bytes bytes = Kovan_PlaceSpawnPointRecord_Write(Record(2));
  const Kovan_SpawnPointEntity* point = Create<Kovan_SpawnPointEntity>(&Kovan_SpawnPointEntity_Create, 200020, bytes);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(Written(*point), bytes);
}

}  // namespace
