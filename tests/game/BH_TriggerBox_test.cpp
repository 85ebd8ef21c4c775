// The trigger box: it never triggers itself while started, message 5 fires its triggered
// event once, and its first update tells the clients its box, subject and mask.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_SlicedUpdateList.h"
#include "game/objects/BH_TriggerBox.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

class BH_TriggerBoxTest : public BH_PopulationTest {
 protected:
  // Writes a box trigger record with known values and hands it to the level's create function, so
  // each case gets a box with guid 200001. Callers check the result for null before they use it.
  static BH_TriggerBox* Place(uint16_t triggered) {
    Kovan_BoxTriggerRecordDesc desc;
    desc.m_xTrigger.m_auEvents[kKovanTriggerEventTriggered] = triggered;
    desc.m_uSubjectGuid = 300001;
    desc.m_iSubjectMask = 5;
    desc.m_axBoxes[0].m_afBounds[1] = 2.0f;
    Kovan_ByteWriter record;
    record.Raw(Kovan_BoxTriggerRecord_Write(desc)).I32(0);
    return Create<BH_TriggerBox>(&BH_TriggerBox_CreateFromLevel, 200001, record.Bytes());
  }
};

TEST_F(BH_TriggerBoxTest, OnlyMessageFiveFiresItsTriggeredEventOnce) {
  BH_TriggerBox* box = Place(Event(77));
  ASSERT_NE(box, nullptr);
  // Five frames run before any message, so a box that triggered itself would already show up in
  // Fired() at the check below.
  for (int i = 0; i < 5; ++i) Frame(0.1);
  EXPECT_TRUE(Fired().empty()) << "nothing inside triggers it";
  Send(200001, kKovanMsgTrigger);
  // Comparing the whole list checks the count as well as the id: a second firing would give {77,
  // 77} and fail.
  EXPECT_EQ(Fired(), (std::vector<uint16_t>{77}));
}

// The client twin's stand-in: keeps the payloads it is sent.
class RecordingClient : public Kovan_ClientEntity {
 public:
  explicit RecordingClient(uint32_t guid) : Kovan_Entity(guid), Kovan_ClientEntity(guid) {}
  bool HandleMessage(Kovan_Message* message) override {
    // Only message 122 is kept, so the size check in the test counts those records alone. The
    // payload is copied because it is read after the handler has returned.
    if (message != nullptr && message->m_uId == 122)
      m_axRecords.emplace_back(message->m_pPayload, message->m_pPayload + message->m_uLength);
    return true;
  }
  std::vector<Kovan_Bytes> m_axRecords;
};

TEST_F(BH_TriggerBoxTest, ItsFirstUpdateTellsTheClientsItsBoxSubjectAndMask) {
  BH_TriggerBox* box = Place(kKovanNoEvent);
  // The client takes the box's own guid, 200001, and must exist before Update() sends the record.
  auto* client = new RecordingClient(200001);
  box->Update();
  ASSERT_EQ(client->m_axRecords.size(), 1u);
  const Kovan_Bytes& record = client->m_axRecords[0];
  ASSERT_EQ(record.size(), kBHTriggerBoxRecordBytes);
  float maxX = 0.0f;
  // Bytes 4 to 7 hold bound 1 of the first box, which Place() set to 2.0.
  std::memcpy(&maxX, record.data() + 4, sizeof(maxX));
  EXPECT_EQ(maxX, 2.0f) << "the first box";
  EXPECT_EQ(Kovan_LoadLittleEndian32(record.data() + 40), 300001u);
  EXPECT_EQ(Kovan_LoadLittleEndian32(record.data() + 44), 5u);
  EXPECT_EQ(box->GetUpdateMode(), kKovanUpdateCountdown) << "out of the every-pass updates";
}

}  // namespace
