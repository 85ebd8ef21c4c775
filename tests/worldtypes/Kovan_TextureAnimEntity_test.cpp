// The texture animation controller: what it broadcasts (message 151 to every machine,
// speed in rounded percent, index as a byte), when (once after loading, after every
// control message, never without an animation), and its record.
#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/world_types/Kovan_TextureAnimEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

constexpr uint32_t kGuid = 210000;
constexpr uint32_t kWater = 0xBEEF;

struct Broadcast {
  uint32_t hash;
  int16_t percent;
  uint8_t index;
  uint32_t source;
};
// Filled by RecordBroadcast and read by the tests; being global, it is emptied in SetUp and again
// before each control message, so that a size of 1 means one broadcast for that step.
std::vector<Broadcast> g_sent;

// Accepts only the state message with its 8 bytes. The speed is put together low byte first and
// cast to int16_t so that the sign comes back: bytes CE FF make 0xFFCE, which is -50. Byte 7 is
// not looked at.
bool RecordBroadcast(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgTextureAnimState || message->m_uLength != 8) return false;
  const uint8_t* p = message->m_pPayload;
  g_sent.push_back(
      {Kovan_LoadLittleEndian32(p), static_cast<int16_t>(p[4] | p[5] << 8), p[6], message->m_uSource});
  return true;
}

class TextureAnimTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    // The base fixture has already started a session, so it is ended first and a new one started
    // with the recording callback. The clear comes last, so nothing sent during the set-up is
    // counted.
    Kovan_Net_SessionEnd();
    Kovan_NetSessionSettings settings;
    settings.m_pfnClientCallback = RecordBroadcast;  // route 8 reaches this machine's dispatcher
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
    g_sent.clear();
  }
  // A default entity's record with the last three words replaced.
  static std::vector<uint8_t> Record(uint32_t hash, uint32_t index, float speed) {
    auto* source = new Kovan_TextureAnimEntity(kKovanGuidNone);
    std::vector<uint8_t> record(source->GetWriteSize());
    source->WriteToMemory(record.data(), static_cast<uint32_t>(record.size()));
    source->Delete();
    // The entity's own part is the last 16 bytes of the record. Only 12 of them are replaced, so
    // the first word of that part stays as the default entity wrote it.
    uint8_t* fields = record.data() + record.size() - 12;
    Kovan_StoreLittleEndian32(hash, fields);
    Kovan_StoreLittleEndian32(index, fields + 4);
    std::memcpy(fields + 8, &speed, 4);
    return record;
  }
  // Hands the message straight to the entity, so the test keeps ownership and frees it. The
  // message must count as handled even when it changes nothing, carries a refused index or reaches
  // an entity without an animation.
  static void Control(Kovan_TextureAnimEntity& entity, uint32_t mask, uint32_t index, float speed) {
    std::vector<uint8_t> payload(12);
    Kovan_StoreLittleEndian32(mask, payload.data());
    Kovan_StoreLittleEndian32(index, payload.data() + 4);
    std::memcpy(payload.data() + 8, &speed, 4);
    Kovan_Message* message = MakeWithPayload(kKovanMsgTextureAnimControl, kGuid, payload);
    EXPECT_TRUE(entity.HandleMessage(message));
    Kovan_Message_Free(message);
  }
};

// 0.125 gives exactly 12.5 and goes down to the even 12, while 0.135 gives about 13.5 and goes up
// to 14. Speeds beyond the int16_t range are held at its limits instead of wrapping.
TEST(TextureAnimSpeed, TravelsInPercentRoundedToNearestHalvesToEven) {
  const struct {
    float speed;
    int16_t percent;
  } cases[] = {{1.0f, 100},  {0.126f, 13},  {0.125f, 12},   {0.135f, 14},
               {-0.5f, -50}, {1e9f, 32767}, {-1e9f, -32768}};
  for (const auto& c : cases) EXPECT_EQ(Kovan_TextureAnim_SpeedPercent(c.speed), c.percent) << c.speed;
}

TEST_F(TextureAnimTest, LoadingBroadcastsOnceAndControlMessagesResend) {
  auto* entity = new Kovan_TextureAnimEntity(kGuid);
  const std::vector<uint8_t> record = Record(kWater, 3, 0.5f);
  entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
  EXPECT_FALSE(entity->IsInTypeList());  // it needs no frame updates
  EXPECT_TRUE(g_sent.empty());
  entity->PostLoad();
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].hash, kWater);
  EXPECT_EQ(g_sent[0].percent, 50);
  EXPECT_EQ(g_sent[0].index, 3);
  EXPECT_EQ(g_sent[0].source, kGuid);

  // The rows run in order on one entity, so each starts from what the rows before it left: index 7
  // from the second row is still sent in the last one. There the index 256 is refused but the
  // speed of the same message is taken, giving 200 percent.
  struct Case {
    uint32_t mask, index;
    float speed;
    uint8_t sentIndex;
    int16_t sentPercent;
  } const cases[] = {
      {0, 9, 9.0f, 3, 50},     // mask 0 changes nothing but still re-sends
      {1, 7, 9.0f, 7, 50},     // bit 0: the index
      {2, 0, 0.126f, 7, 13},   // bit 1: the speed
      {3, 256, 2.0f, 7, 200},  // an index that does not fit a byte is refused
  };
  for (const Case& c : cases) {
    g_sent.clear();
    Control(*entity, c.mask, c.index, c.speed);
    ASSERT_EQ(g_sent.size(), 1u) << c.mask;
    EXPECT_EQ(g_sent[0].index, c.sentIndex) << c.mask;
    EXPECT_EQ(g_sent[0].percent, c.sentPercent) << c.mask;
  }
}

TEST_F(TextureAnimTest, WithoutAnAnimationNothingIsSent) {
  auto* entity = new Kovan_TextureAnimEntity(kGuid);
  // A hash of 0 means no animation. Neither loading nor a control message that sets both fields
  // may then send anything.
  const std::vector<uint8_t> record = Record(0, 1, 1.0f);
  entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
  entity->PostLoad();
  Control(*entity, 3, 2, 2.0f);
  EXPECT_TRUE(g_sent.empty());
}

TEST_F(TextureAnimTest, TheRecordRoundTripsAndIsTheServerPartPlusSixteenBytes) {
  auto* entity = new Kovan_TextureAnimEntity(kGuid);
  const std::vector<uint8_t> record = Record(kWater, 200, -1.25f);
  entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
  EXPECT_EQ(entity->GetWriteSize(), record.size());
  Kovan_TestServerEntity plain(kGuid + 1);
  // The qualified call takes the server part's size alone, whatever a derived class would add. The
  // second entity has a guid of its own so that the two do not share one.
  EXPECT_EQ(entity->GetWriteSize(), plain.Kovan_ServerEntity::GetWriteSize() + 16);
  std::vector<uint8_t> written(entity->GetWriteSize());
  entity->WriteToMemory(written.data(), static_cast<uint32_t>(written.size()));
  EXPECT_EQ(written, record);
  EXPECT_EQ(entity->GetIndex(), 200u);
  EXPECT_FLOAT_EQ(entity->GetSpeed(), -1.25f);
}

}  // namespace
