// The game's tracked-point switch: disabling cuts the first point loose from the points
// linked with it, marks the points on either side, switches the list off and tells the
// local players; enabling is the engine class's. The messages go through this machine's
// engine dispatcher into a real capsule set.
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/message/Kovan_PlayerReceiver.h"
#include "game/entities/BH_TrackedPointSwitch.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/physics/Kovan_AtrtWriter.h"

namespace {

constexpr uint32_t kGuid = 230000;
constexpr uint32_t kSwitched = 10;

class RecordingPlayer : public Kovan_PlayerReceiver {
 public:
  RecordingPlayer() : Kovan_Entity(1000), Kovan_PlayerReceiver(1000, false) {}
  bool HandleMessage(Kovan_Message* message) override {
    if (message->m_uId == kBHMsgTrackedPointOff)
      switchedOff.push_back(Kovan_LoadLittleEndian32(message->m_pPayload));
    return true;
  }
  std::vector<uint32_t> switchedOff;
};

// A point at x facing +x, linked to the ids given (through the pool).
Kovan_ToolCapsule Point(uint32_t id, float x, float z, uint32_t firstLink, uint32_t linkCount) {
  Kovan_ToolCapsule capsule;
  capsule.m_uId = id;
  capsule.m_xEndA = {x, 0.0f, z};
  capsule.m_xEndB = {x, 1.0f, z};
  capsule.m_xDirection = {1.0f, 0.0f, 0.0f};
  capsule.m_uFirstLink = firstLink;
  capsule.m_uLinkCount = linkCount;
  return capsule;
}

class TrackedPointSwitchTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Kovan_NetMessaging_Install();  // route 1 reaches the engine dispatcher
    ASSERT_TRUE(Kovan_CapsuleSet::Create());
  }
  void TearDown() override {
    Kovan_CapsuleSet::Destroy();
    Kovan_NetMessaging_Uninstall();
    Kovan_WorldTest::TearDown();
  }
  // Point 10 at the origin facing +x; its side normal is (0, 0, 1). The pool holds the
  // single links: [0] -> 10, [1] -> 20.
  void Load(std::vector<Kovan_ToolCapsule> points) {
    Kovan_ToolAtrt atrt;
    atrt.m_auLinkPool = {kSwitched, 20};
    atrt.m_axStatic = std::move(points);
    const Kovan_Bytes body = Kovan_AtrtWriter_Body(atrt);
    const uint8_t* cursor = body.data();
    Kovan_MemoryReadStream stream(&cursor, body.size());
    ASSERT_TRUE(Kovan_CapsuleSet::Get()->Read(stream, atrt.m_iVersion, static_cast<int64_t>(body.size())));
  }
  static BH_TrackedPointSwitch* Switch(std::vector<uint32_t> ids) {
    auto* entity = new BH_TrackedPointSwitch(kGuid);
    std::vector<uint8_t> record(entity->GetWriteSize());
    entity->WriteToMemory(record.data(), static_cast<uint32_t>(record.size()));
    Kovan_StoreLittleEndian32(static_cast<uint32_t>(ids.size()), record.data() + record.size() - 4);
    for (uint32_t id : ids) {
      uint8_t w[4];
      Kovan_StoreLittleEndian32(id, w);
      record.insert(record.end(), w, w + 4);
    }
    entity->ReadFromMemory(record.data(), static_cast<uint32_t>(record.size()));
    return entity;
  }
  static void Send(Kovan_Entity& entity, uint16_t id) {
    Kovan_Message* message = Make(id, kGuid);
    EXPECT_TRUE(entity.HandleMessage(message));
    Kovan_Message_Free(message);
  }
  static uint32_t Flags(uint32_t id) { return Kovan_CapsuleSet::Get()->Find(id)->m_uFlags; }
  static uint32_t Links(uint32_t id) { return Kovan_CapsuleSet::Get()->Find(id)->m_uLinkCount; }
};

TEST_F(TrackedPointSwitchTest, DisablingCutsTheLinksMarksBothSidesAndTellsThePlayers) {
  // 10 links to 20 (front, z > 0); 30 (back, z < 0) and 40 (ahead on x only) link to 10.
  Load({Point(kSwitched, 0, 0, 1, 1), Point(20, 0, 5, 0, 0), Point(30, 0, -5, 0, 1), Point(40, 3, 0, 0, 0)});
  RecordingPlayer player;
  BH_TrackedPointSwitch* entity = Switch({kSwitched, 20});
  Send(*entity, 4);
  EXPECT_EQ(Links(kSwitched), 0u);
  EXPECT_EQ(Links(30), 0u);
  // 30, the linking point, lies behind: 20 is the front.
  EXPECT_EQ(Flags(20) & (kBHTrackedPointFrontMark | kBHTrackedPointBackMark), kBHTrackedPointFrontMark);
  EXPECT_EQ(Flags(30) & (kBHTrackedPointFrontMark | kBHTrackedPointBackMark), kBHTrackedPointBackMark);
  EXPECT_EQ(Flags(kSwitched) & kKovanCapsuleEnabled, 0u);
  EXPECT_EQ(Flags(20) & kKovanCapsuleEnabled, 0u);
  EXPECT_EQ(Flags(40) & kKovanCapsuleEnabled, kKovanCapsuleEnabled);
  EXPECT_EQ(player.switchedOff, (std::vector<uint32_t>{kSwitched}));

  Send(*entity, 3);  // enabling is the engine's: bit 0 back, the marks stay
  EXPECT_EQ(Flags(kSwitched) & kKovanCapsuleEnabled, kKovanCapsuleEnabled);
  EXPECT_NE(Flags(20) & kBHTrackedPointFrontMark, 0u);
  EXPECT_EQ(player.switchedOff.size(), 1u);
}

TEST_F(TrackedPointSwitchTest, AnUnknownFirstPointOnlySwitchesTheList) {
  Load({Point(kSwitched, 0, 0, 1, 1), Point(20, 0, 5, 0, 0)});
  RecordingPlayer player;
  BH_TrackedPointSwitch* entity = Switch({99, 20});
  Send(*entity, 4);
  EXPECT_EQ(Links(kSwitched), 1u);
  EXPECT_EQ(Flags(20), 0u);  // bit 0 cleared, no mark
  EXPECT_TRUE(player.switchedOff.empty());
}

TEST_F(TrackedPointSwitchTest, OnlyTheLastLinkingPointIsJudgedAndAnExistingMarkIsNotResent) {
  // 30 and 50 both link only to 10; 50, later in the set, lies in front.
  Kovan_ToolCapsule marked = Point(50, 0, 5, 0, 1);
  marked.m_uFlags = 1 | kBHTrackedPointFrontMark;
  Load({Point(kSwitched, 0, 0, 0, 0), Point(30, 0, -5, 0, 1), marked});
  BH_TrackedPointSwitch* entity = Switch({kSwitched});
  Send(*entity, 4);
  EXPECT_EQ(Links(30), 0u);
  EXPECT_EQ(Links(50), 0u);
  EXPECT_EQ(Flags(30) & (kBHTrackedPointFrontMark | kBHTrackedPointBackMark), 0u);
  EXPECT_EQ(Flags(50) & (kBHTrackedPointFrontMark | kBHTrackedPointBackMark), kBHTrackedPointFrontMark);
}

}  // namespace
