// The event attractor (0x8021): an attractor that also names a trigger event, read from
// the attractor's record and the event point's fields at each of their versions, and
// made by the level entity factory.
#include <vector>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "game/objects/BH_AIMarkers.h"
#include "game/objects/BH_LevelEntityFactory.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_NavRecordWriter.h"
#include "zell/params/Zell_ParamsEngineLink.h"

namespace {

constexpr uint32_t kGuid = 910300;

// Adds the engine link to the shared object fixture and turns entities back into record bytes, so
// that what was read can be compared with what is written.
class EventAttractorTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Zell_Params_InstallEngineLink();
  }
  // The link goes in after the base set-up and comes out after the base teardown, so it is still
  // installed while the base tears down.
  void TearDown() override {
    BH_ObjectsTest::TearDown();
    Zell_Params_RemoveEngineLink();
  }
  template <typename Entity>
  static Kovan_Bytes Written(const Entity& entity) {
    // 4096 bytes is the room a record may take; the resize cuts the buffer to what was written,
    // since leftover zeros would break a comparison.
    Kovan_Bytes written(4096);
    uint8_t* cursor = written.data();
    Kovan_MemoryReadStream stream(&cursor, written.size());
    entity.Write(stream);
    written.resize(static_cast<size_t>(stream.Tell()));
    return written;
  }
  // What a placed attractor's own record holds.
  static Kovan_Bytes AttractorRecord() {
    auto* attractor = new Kovan_AttractorEntity(910301);
    const Kovan_Bytes record = Written(*attractor);
    attractor->Delete();
    Frames(1);
    return record;
  }
};

TEST_F(EventAttractorTest, TheEventFieldsFollowTheAttractorByTheirVersion) {
  const Kovan_Bytes attractor = AttractorRecord();
  // The record is given id 41 and a set flag every time, and the version decides what is read: 3
  // yields both, 2 the id alone, 1 and 7 neither, which leaves 0xFFFF and false.
  struct Case {
    uint32_t m_uVersion;
    uint16_t m_uEventId;
    bool m_bFlag;
  } cases[] = {{3, 41, true}, {2, 41, false}, {1, 0xFFFF, false}, {7, 0xFFFF, false}};
  for (const Case& c : cases) {
    Kovan_EventPointRecordDesc event;
    event.m_uVersion = c.m_uVersion;
    event.m_uEventId = 41;
    event.m_bFlag = true;
    const Kovan_Bytes record = Kovan_EventAttractorRecord_Bytes(attractor, event);
    auto* made = Make<BH_EventAttractor>(kGuid, record);
    EXPECT_EQ(made->GetEventId(), c.m_uEventId) << "version " << c.m_uVersion;
    EXPECT_EQ(made->GetFlag(), c.m_bFlag) << "version " << c.m_uVersion;
    EXPECT_EQ(made->GetType(), kBHTypeEventAttractor);
    EXPECT_TRUE(made->IsKindOf(kKovanTypeAttractor));
    EXPECT_EQ(BH_EventAttractor_Table().Find(kGuid), made);
    if (c.m_uVersion == 3) {
      EXPECT_EQ(Written(*made), record) << "it writes what it read";
    }
    // Each pass reuses kGuid, so the entity is deleted and a frame run before the next is made.
    made->Delete();
    Frames(1);
  }
}

TEST_F(EventAttractorTest, TheLevelEntityFactoryMakesIt) {
  EXPECT_TRUE(BH_LevelEntityFactory_Makes(kBHTypeEventAttractor));
}

}  // namespace
