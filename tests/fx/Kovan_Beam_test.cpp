// Beams: the 64 records, their ageing and travel, and message 139's payload.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/fx/Kovan_Beam.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"

namespace {

// Each test gets a freshly started manager, so ids count up from 1 and tests can look beams up by
// literal number. m_xType is the smallest type that spawns: tile 0, and a fade of 0.5 a second
// from a full life of 1, which lasts two seconds.
class Beams : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Beam_Init();
    m_xType.m_iTile = 0;
    m_xType.m_fFadeRate = 0.5f;
  }
  void TearDown() override { Kovan_Beam_Shutdown(); }
  Kovan_Beam* Spawn() { return Kovan_Beam_Spawn({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 10.0f}, m_xType); }
  // Builds the payload by hand in wire order: six floats for the two ends, the first
  // kKovanBeamTypeBytes bytes of the type, then the fade override. The ends lie 4 apart, the
  // length the message test expects.
  static std::vector<uint8_t> Message(const Kovan_BeamType& type, float fadeOverride) {
    std::vector<uint8_t> payload(kKovanBeamMessageBytes);
    const float ends[6] = {0.0f, 0.0f, 0.0f, 4.0f, 0.0f, 0.0f};
    std::memcpy(payload.data(), ends, sizeof(ends));
    std::memcpy(payload.data() + sizeof(ends), &type, kKovanBeamTypeBytes);
    std::memcpy(payload.data() + sizeof(ends) + kKovanBeamTypeBytes, &fadeOverride, sizeof(fadeOverride));
    return payload;
  }
  Kovan_BeamType m_xType;
};

TEST_F(Beams, TheSixtyFifthIsRefusedUntilOneDies) {
  // Fills every record, which uses up the ids 1 to 64.
  for (int n = 0; n < kKovanBeamCapacity; ++n) ASSERT_NE(Spawn(), nullptr);
  EXPECT_EQ(Spawn(), nullptr);
  Kovan_Beam_Remove(5);
  const Kovan_Beam* next = Spawn();
  ASSERT_NE(next, nullptr);
  // The new beam is number 65: the refused spawn took no id, and the id of the removed beam is not
  // handed out again.
  EXPECT_EQ(next->m_uId, 65u);
  EXPECT_EQ(Kovan_Beam_FindIndex(5), -1);
  EXPECT_EQ(Kovan_Beam_FindIndex(0), -1);
}

TEST_F(Beams, TypesWithoutATileAndCoincidingEndsSpawnNothing) {
  // Ends half a thousandth apart already count as coinciding.
  EXPECT_EQ(Kovan_Beam_Spawn({0.0f, 0.0f, 0.0f}, {0.0005f, 0.0f, 0.0f}, m_xType), nullptr);
  m_xType.m_iTile = -1;
  EXPECT_EQ(Spawn(), nullptr);
  EXPECT_EQ(Kovan_Beam_LiveCount(), 0);
}

TEST_F(Beams, LifeFallsByTheFadeRateAndAddedTimeReplacesOneFrame) {
  m_xType.m_fTravelSpeed = 2.0f;
  m_xType.m_fGrowth = 1.0f;
  const uint32_t id = Spawn()->m_uId;
  Kovan_Beam_AddTime(id, 0.5f);
  // Half a second at a fade of 0.5 takes 0.25 off the life, a travel of 2 a second moves the start
  // 1 along z, and the length gains 0.5 of growth and loses that 1 of travel: 9.5.
  Kovan_Beam_Update(0.1f);  // the added half second, not the frame's tenth
  const Kovan_Beam* beam = Kovan_Beam_Find(id);
  ASSERT_NE(beam, nullptr);
  EXPECT_FLOAT_EQ(beam->m_fLife, 0.75f);
  EXPECT_FLOAT_EQ(beam->m_xStart.z, 1.0f);
  EXPECT_FLOAT_EQ(beam->m_fLength, 10.0f + 0.5f - 1.0f);
  // The added time was spent by the update before, so this one uses its own tenth: 0.75 - 0.05 =
  // 0.7.
  Kovan_Beam_Update(0.1f);
  EXPECT_FLOAT_EQ(beam->m_fLife, 0.7f);
  Kovan_Beam_Update(2.0f);
  // Looked up by id again, because the earlier pointer no longer stands for a live beam once the
  // life has run out.
  EXPECT_EQ(Kovan_Beam_Find(id), nullptr);
}

TEST_F(Beams, MessageKeepsItsOwnTypeAndTheOverride) {
  m_xType.m_fFadeRate = 1.0f;
  // An override of 0 leaves the type's own rate of 1 in force; 2.5 replaces it. Both beams stay
  // alive for the update below.
  for (const float fadeOverride : {0.0f, 2.5f}) {
    std::vector<uint8_t> payload = Message(m_xType, fadeOverride);
    ASSERT_TRUE(Kovan_Beam_SpawnFromRecord(payload.data(), static_cast<uint32_t>(payload.size())));
    std::fill(payload.begin(), payload.end(), uint8_t{0xEE});  // the payload goes; the beam keeps its bytes
    // Nothing has died yet, so the live count is also the newest id: 1, then 2.
    const Kovan_Beam* beam = Kovan_Beam_Find(Kovan_Beam_LiveCount());
    ASSERT_NE(beam, nullptr);
    EXPECT_FLOAT_EQ(beam->m_fFadeRate, fadeOverride > 0.0f ? 2.5f : 1.0f);
    EXPECT_EQ(beam->m_pxType->m_iTile, 0);
    EXPECT_FLOAT_EQ(beam->m_fLength, 4.0f);
  }
  Kovan_Beam_Update(0.4f);  // 2.5 a second fades out in 0.4 s
  // The first beam, fading at 1 a second, still has 0.6 of its life.
  EXPECT_EQ(Kovan_Beam_LiveCount(), 1);
  const std::vector<uint8_t> payload = Message(m_xType, 0.0f);
  // One byte short of the full payload is refused as a whole.
  EXPECT_FALSE(Kovan_Beam_SpawnFromRecord(payload.data(), kKovanBeamMessageBytes - 1));
  EXPECT_FALSE(Kovan_Beam_SpawnFromRecord(nullptr, 0));
}

uint32_t g_uSentFrom = 0;

// The machine's dispatcher as far as beams go.
bool SpawnTheSentBeam(Kovan_Message* message) {
  if (message->m_uId != kKovanMsgBeam) return false;
  g_uSentFrom = message->m_uSource;
  return Kovan_Beam_SpawnFromRecord(message->m_pPayload, message->m_uLength);
}

// A sent beam reaches every machine but its source player's, this one included: the
// single-player machine spawns it from the message's own bytes.
TEST_F(Beams, ASentBeamSpawnsHereWithItsTypeAndOverride) {
  Kovan_NetSessionSettings settings;
  // One function serves both as server handler and as client callback; the live count of 1 below
  // shows that the beam is spawned only once.
  settings.m_pfnServerHandler = SpawnTheSentBeam;
  settings.m_pfnClientCallback = SpawnTheSentBeam;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  m_xType.m_fWidthFull = 0.125f;
  ASSERT_TRUE(Kovan_Beam_Send({1.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 6.0f}, m_xType, 5000, 2.5f));
  Kovan_Net_SessionEnd();
  ASSERT_EQ(Kovan_Beam_LiveCount(), 1);
  const Kovan_Beam* beam = Kovan_Beam_Find(1);
  ASSERT_NE(beam, nullptr);
  EXPECT_EQ(g_uSentFrom, 5000u);
  EXPECT_FLOAT_EQ(beam->m_xStart.x, 1.0f);
  EXPECT_FLOAT_EQ(beam->m_fLength, 6.0f);
  EXPECT_FLOAT_EQ(beam->m_fFadeRate, 2.5f);
  EXPECT_FLOAT_EQ(beam->m_pxType->m_fWidthFull, 0.125f);
  EXPECT_NE(beam->m_pxType, &m_xType) << "the beam must keep the message's bytes";
}

}  // namespace

namespace {

// Before any init the list already holds its records: a message then spawns, not faults.
TEST(BeamsBeforeInit, AMessageBeforeTheManagerStartsFindsRecords) {
  Kovan_BeamType type;
  type.m_iTile = 0;
  EXPECT_NE(Kovan_Beam_SpawnCopy({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 4.0f}, type), nullptr);
  // Takes the beam out again, since no fixture does it for this test.
  Kovan_Beam_Clear();
}

}  // namespace
