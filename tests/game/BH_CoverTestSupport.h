#pragma once
// The fixture of the cover tests: a low wall 4 m long at z = 1 whose normal points back
// toward -z, in the level's line registry, and a living client human announced under a
// guid of its own, with single-player rules.

#include <cstdint>
#include <memory>

#include "engine/physics/queries/Kovan_LineRegistry.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

// A client human under `guid`, made from its announcement.
inline std::unique_ptr<BH_HumanClient> BH_Test_AnnouncedHuman(uint32_t guid) {
  Kovan_Entity_SetPendingGuid(guid);
  auto human = std::make_unique<BH_HumanClient>(kBHTypeHuman);
  const Kovan_Bytes announce = Kovan_ActorNetState_Write(Kovan_ActorNetDesc{});
  Kovan_Message message{};
  message.m_uId = kBHMsgAnnounce;
  message.m_uSourceType = kBHTypeHuman;
  message.m_pPayload = const_cast<uint8_t*>(announce.data());
  message.m_uLength = static_cast<uint32_t>(announce.size());
  human->HandleMessage(&message);
  return human;
}

class BH_CoverTest : public BH_ObjectsTest {
 protected:
  BH_CoverTest(uint32_t guid, uint32_t wall) : m_uGuid(guid), m_uWall(wall) {}
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    static const BH_ActorRules rules{No, No, No, No, NoTeam};
    BH_ActorRules_Set(&rules);
    Kovan_LineSegment wall;
    wall.m_uId = m_uWall;
    wall.m_uKind = kBHCoverKindLow;
    wall.m_xStart = {0, 0, 1};
    wall.m_xEnd = {4, 0, 1};
    wall.m_xNormal = {0, 0, -1};
    ASSERT_EQ(Kovan_LineRegistry_Level().Add(wall), Kovan_LineAddResult::Added);
    m_pxHuman = BH_Test_AnnouncedHuman(m_uGuid);
    m_pxHuman->SetStateFlags((m_pxHuman->GetStateFlags() & ~0xFu) | 2u);
    m_pxHuman->SetHealthValue(100.0f);  // moves run while the human lives
    ASSERT_NE(m_pxHuman->GetMoves(), nullptr);
  }
  void TearDown() override {
    m_pxHuman.reset();
    Kovan_LineRegistry_Reset();
    BH_ActorRules_Set(nullptr);
    BH_ObjectsTest::TearDown();
  }
  BH_MotionController& Controller() { return m_pxHuman->GetMoves()->GetController(); }
  uint32_t Current() {
    const Kovan_Move* move = Controller().GetCurrentMove();
    return move != nullptr ? move->GetNameHash() : 0;
  }

  uint32_t m_uGuid;
  uint32_t m_uWall;
  std::unique_ptr<BH_HumanClient> m_pxHuman;

 private:
  static bool No() { return false; }
  static int32_t NoTeam(uint32_t) { return 0; }
};
