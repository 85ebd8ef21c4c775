// The switch entities: enable and disable become broadcasts of messages 165 and 167 to
// every machine (here the local dispatcher's callback stands for them), other messages
// are left alone, and the records read back as written with oversized id lists refused.
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world_types/Kovan_SwitchEntities.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

constexpr uint32_t kGuid = 220000;

struct Sent {
  uint16_t id;
  uint32_t destinationSeen;
  uint32_t source;
  bool reliable;
  std::vector<uint32_t> words;
};
// Global because the session takes a plain function as its callback, which has no fixture to store
// into; SetUp empties it for each test.
std::vector<Sent> g_sent;

// Copies what the tests compare out of the message, so nothing here depends on the message after
// the callback returns. The payload is split into 32-bit words, and a tail shorter than four bytes
// is dropped.
bool RecordSwitch(Kovan_Message* message) {
  Sent sent{message->m_uId,
            message->m_uDestination,
            message->m_uSource,
            (message->m_uFlags & kKovanMessageReliable) != 0,
            {}};
  for (uint32_t at = 0; at + 4 <= message->m_uLength; at += 4)
    sent.words.push_back(Kovan_LoadLittleEndian32(message->m_pPayload + at));
  g_sent.push_back(sent);
  return true;
}

class SwitchTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    // The callback is part of the settings a session starts with, so the running session is ended
    // and a new one started with the recorder in place.
    Kovan_Net_SessionEnd();
    Kovan_NetSessionSettings settings;
    settings.m_pfnClientCallback = RecordSwitch;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
    g_sent.clear();
  }
  // A type 73 record with the value and ids behind a default server part.
  static std::vector<uint8_t> TrackedRecord(uint32_t value, const std::vector<uint32_t>& ids,
                                            uint32_t count) {
    // Letting an entity without ids write itself supplies the server part, so this helper need not
    // know its layout.
    auto* plain = new Kovan_TrackedPointSwitchEntity(kKovanGuidNone);
    std::vector<uint8_t> record(plain->GetWriteSize());
    plain->WriteToMemory(record.data(), static_cast<uint32_t>(record.size()));
    plain->Delete();
    // The empty list's value and count are the last two words.
    Kovan_StoreLittleEndian32(value, record.data() + record.size() - 8);
    // The count is given apart from the ids, so a test can write one that does not match the list
    // behind it.
    Kovan_StoreLittleEndian32(count, record.data() + record.size() - 4);
    for (uint32_t id : ids) Append(record, id);
    return record;
  }
  static void Append(std::vector<uint8_t>& bytes, uint32_t word) {
    uint8_t w[4];
    Kovan_StoreLittleEndian32(word, w);
    bytes.insert(bytes.end(), w, w + 4);
  }
  // Calls the entity directly, so the result is its own answer and not the dispatcher's. The
  // message stays with this helper, which frees it.
  static bool Send(Kovan_Entity& entity, uint16_t id) {
    Kovan_Message* message = Make(id, kGuid);
    const bool handled = entity.HandleMessage(message);
    Kovan_Message_Free(message);
    return handled;
  }
};

TEST_F(SwitchTest, TrackedPointsAreSwitchedOnEveryMachineByEnableAndDisable) {
  auto* entity = new Kovan_TrackedPointSwitchEntity(kGuid);
  const std::vector<uint8_t> record = TrackedRecord(77, {5, 9}, 2);
  entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
  ASSERT_EQ(entity->GetIds(), (std::vector<uint32_t>{5, 9}));
  EXPECT_FALSE(entity->IsInTypeList());
  EXPECT_FALSE(entity->IsUpdating());

  // Messages 3 and 4 are enable and disable; they differ only in the second word of what is sent,
  // 1 or 0.
  EXPECT_TRUE(Send(*entity, 3));
  EXPECT_TRUE(Send(*entity, 4));
  EXPECT_FALSE(Send(*entity, 2));  // delete is not this class's to handle
  EXPECT_FALSE(entity->IsDeleted());
  ASSERT_EQ(g_sent.size(), 2u);
  EXPECT_EQ(g_sent[0].id, KOVAN_MSG_CAPSULE_FLAGS);
  // After the state come the number of ids, 2, and the ids 5 and 9. The record's value 77 is not
  // part of the message.
  EXPECT_EQ(g_sent[0].words, (std::vector<uint32_t>{1, 1, 2, 5, 9}));
  EXPECT_EQ(g_sent[1].words, (std::vector<uint32_t>{1, 0, 2, 5, 9}));
  EXPECT_EQ(g_sent[0].source, kGuid);
  EXPECT_FALSE(g_sent[0].reliable);

  std::vector<uint8_t> written(entity->GetWriteSize());
  entity->WriteToMemory(written.data(), static_cast<uint32_t>(written.size()));
  // The value 77 and both ids must survive the round trip, byte for byte.
  EXPECT_EQ(written, TrackedRecord(77, {5, 9}, 2));
}

TEST_F(SwitchTest, ASwitchWithoutIdsSendsNothingAndAnOversizedListIsRefused) {
  auto* empty = new Kovan_TrackedPointSwitchEntity(kGuid);
  const std::vector<uint8_t> none = TrackedRecord(0, {}, 0);
  empty->ReadFromMemory(none.data(), static_cast<uint32_t>(none.size()));
  // Handled all the same: an empty list stops the broadcast, not the answer to the sender.
  EXPECT_TRUE(Send(*empty, 3));
  EXPECT_TRUE(g_sent.empty());

  auto* broken = new Kovan_TrackedPointSwitchEntity(kGuid + 1);
  const std::vector<uint8_t> lying = TrackedRecord(0, {5}, 1000000);  // a count far past the bytes
  broken->ReadFromMemory(lying.data(), static_cast<uint32_t>(lying.size()));
  // One id stands behind a claimed million. The list is refused as a whole, so even the 5 that is
  // present is not kept.
  EXPECT_TRUE(broken->GetIds().empty());
}

TEST_F(SwitchTest, AnAmbienceRegionIsSwitchedByMessage167) {
  auto* entity = new Kovan_AmbienceRegionSwitchEntity(kGuid);
  std::vector<uint8_t> record(entity->GetWriteSize());
  entity->WriteToMemory(record.data(), static_cast<uint32_t>(record.size()));
  // The region id is the record's last word, so it can be patched into the entity's own output,
  // which is then read back.
  Kovan_StoreLittleEndian32(42, record.data() + record.size() - 4);
  entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
  EXPECT_EQ(entity->GetRegionId(), 42u);
  EXPECT_TRUE(Send(*entity, 4));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].id, kKovanMsgAmbienceRegionFlags);
  // Here one region id follows the state, with no count before it, unlike the tracked points'
  // message.
  EXPECT_EQ(g_sent[0].words, (std::vector<uint32_t>{1, 0, 42}));
}

}  // namespace
