// An info label's radius test follows the character this machine's player controls, as
// the game names it through its entity hooks and the program's label link finds it among
// the physics entities: no character, no trigger; the character walking in triggers the
// label, walking out releases it, and handing the player another character moves the test
// to that one.
#include <gtest/gtest.h>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/program/Kovan_LevelTextLinks.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "game/player/BH_LocalPlayer.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kLabel = 100873;
constexpr uint32_t kCharacter = 100874;
constexpr uint32_t kOtherCharacter = 100875;
constexpr uint32_t kPlayerNear = 1u << 0;

// A physics object standing where the test puts it.
class Character : public BH_ServerObject {
 public:
  Character(uint32_t guid, const Kovan_Vector3& at) : Kovan_ServerEntity(guid), BH_ServerObject(guid) {
    SetBodyMotionType(kKovanMotionDynamic, false);  // a body, which holds the place
    SetPosition(at);
  }
};

class BH_InfoLabelPlayerTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_LevelTextLinks_Install();
  }
  void TearDown() override {
    Kovan_LevelTextLinks_Remove();
    BH_ObjectsTest::TearDown();
  }
};

TEST_F(BH_InfoLabelPlayerTest, TheRadiusTestFollowsTheCharacterTheLocalPlayerControls) {
  Kovan_InfoLabelRecordDesc record;
  record.m_fRadius = 5.0f;
  record.m_uLabelFlags = kKovanLabelRadiusTest;
  const Kovan_Bytes bytes = Kovan_InfoLabelRecord_Write(record);
  const uint8_t* cursor = bytes.data();
  Kovan_MemoryReadStream stream(&cursor, bytes.size());
  Kovan_InfoLabelEntity_Create(kLabel, stream);
  auto* label = dynamic_cast<Kovan_InfoLabelEntity*>(Kovan_Entity_FindServer(kLabel));
  ASSERT_NE(label, nullptr);
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  ASSERT_NE(player, nullptr);
  ASSERT_EQ(player->GetGuid(), Kovan_Net_GetLocalPlayerGuid());
  auto* character = new Character(kCharacter, {1.0f, 0.0f, 0.0f});
  new Character(kOtherCharacter, {30.0f, 0.0f, 0.0f});

  struct Step {
    const char* what;
    void (*act)(BH_LocalPlayer* player, Character* character);
    bool near;
  };
  const Step steps[] = {
      {"no character controlled", [](BH_LocalPlayer*, Character*) {}, false},
      {"the controlled character stands inside",
       [](BH_LocalPlayer* p, Character*) { p->SetControlledCharacter(kCharacter); }, true},
      {"it walks out", [](BH_LocalPlayer*, Character* c) { c->SetPosition({8.0f, 0.0f, 0.0f}); }, false},
      {"it walks back in", [](BH_LocalPlayer*, Character* c) { c->SetPosition({0.0f, 0.0f, 2.0f}); }, true},
      {"the player takes the character far away",
       [](BH_LocalPlayer* p, Character*) { p->SetControlledCharacter(kOtherCharacter); }, false},
  };
  for (const Step& step : steps) {
    step.act(player, character);
    Frames(2);
    EXPECT_EQ((label->GetLabelState() & kPlayerNear) != 0, step.near) << step.what;
  }
}

}  // namespace
