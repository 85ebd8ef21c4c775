#pragma once
// The fixture of the human tests: a test-only human (the human types come later), the
// services the human asks recorded (its lines) and answered (a client twin with room to
// fall, its current move and climb offset, the weapon), and humans placed from their
// level records, with a recording client object under the same guid that sees every
// message the human sends its twin; and the plain human record a client human is given.

#include <cstring>
#include <utility>
#include <vector>

#include "engine/world/events/Kovan_EventSystem.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanServices.h"
#include "game/characters/BH_HumanState.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"

// Never made on its own in the game: the human types derive from it.
class BH_TestHuman : public BH_Human {
 public:
  explicit BH_TestHuman(uint32_t guid, uint16_t type = 0x8033)
      : Kovan_ServerEntity(guid), BH_Human(guid, type) {}
};

class BH_RecordingHumanServices : public BH_HumanServices {
 public:
  void SayLine(uint32_t speaker, int32_t category) override { m_axLines.emplace_back(speaker, category); }
  bool HasClientTwin(uint32_t) override { return m_bTwin; }
  bool HasRoomToFall(uint32_t, const Kovan_Vector3&, const Kovan_Vector3&, float) override { return m_bRoom; }
  bool IsPlayingHitReaction(uint32_t) override { return m_bHitReaction; }
  uint32_t CurrentClientMove(uint32_t) override { return m_uCurrentMove; }
  float ClimbOffset(uint32_t) override { return m_fClimbOffset; }
  bool IsWeaponBusy(uint32_t) override { return m_bWeaponBusy; }
  void RequestWeaponAction(uint32_t, int32_t action) override { m_aiWeaponActions.push_back(action); }
  void ShowWeaponOnTwin(uint32_t guid, bool shown) override { m_axShownWeapons.emplace_back(guid, shown); }
  void AllowHitReactions(uint32_t, bool allowed) override { m_abHitReactionsAllowed.push_back(allowed); }

  std::vector<std::pair<uint32_t, int32_t>> m_axLines;
  std::vector<bool> m_abHitReactionsAllowed;
  std::vector<int32_t> m_aiWeaponActions;
  std::vector<std::pair<uint32_t, bool>> m_axShownWeapons;
  bool m_bTwin = true;
  bool m_bRoom = true;
  bool m_bHitReaction = false;
  bool m_bWeaponBusy = false;
  uint32_t m_uCurrentMove = 0;
  float m_fClimbOffset = 0.0f;
};

class BH_HumanTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_HumanServices_Install(&m_xServices);
  }
  void TearDown() override {
    BH_HumanServices_Install(nullptr);
    BH_ActorRules_Set(nullptr);
    BH_ObjectsTest::TearDown();
  }
  static Kovan_HumanRecordDesc Record(float health = 100.0f) {
    Kovan_HumanRecordDesc record;
    record.m_xCharacter.m_xActor.m_xServer = BH_Test_ServerRecord(0.0f, health);
    record.m_xCharacter.m_xActor.m_xServer.m_xPhysics.m_xEntity.m_uCategoryHash = kBHActorCategory;
    return record;
  }
  // The human from its record, loaded, with its recording twin.
  BH_TestHuman* Place(uint32_t guid, const Kovan_HumanRecordDesc& record, uint16_t type = 0x8033) {
    auto* human = new BH_TestHuman(guid, type);
    const Kovan_Bytes bytes = Kovan_HumanRecord_Write(record);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    human->Read(stream);
    m_pxTwin = new Kovan_RecordingClient(guid);
    Kovan_Entity_PostLoadAll();
    return human;
  }
  // The payloads of the messages of that id the twin has had.
  std::vector<std::vector<uint8_t>> TwinGot(uint16_t id) const {
    std::vector<std::vector<uint8_t>> out;
    for (size_t i = 0; i < m_pxTwin->m_auIds.size(); ++i) {
      if (m_pxTwin->m_auIds[i] == id) out.push_back(m_pxTwin->m_axPayloads[i]);
    }
    return out;
  }
  // The level's event link of `entity` on `condition`: each firing sends message 77 to the
  // server, which Messages77 counts from here on.
  static void LinkToMessage77(Kovan_ServerEntity& entity, uint16_t condition) {
    Kovan_EventSystem& events = Kovan_EventSystem_Global();
    ASSERT_TRUE(events.GetBank(0).Resize(4));
    Kovan_EventAction action;
    action.m_uMessageId = 77;
    action.m_uDestination = kKovanRouteServer;
    uint16_t eventId = 2;
    ASSERT_TRUE(events.AddActionToBank(0, action, &eventId));
    ASSERT_TRUE(entity.AddEventLink(condition, eventId));
    Kovan_Test_ServerMessages().clear();
  }
  static size_t Messages77() {
    size_t count = 0;
    for (const Kovan_Message& message : Kovan_Test_ServerMessages()) count += message.m_uId == 77 ? 1 : 0;
    return count;
  }
  std::vector<int32_t> Lines() const {
    std::vector<int32_t> out;
    for (const auto& line : m_xServices.m_axLines) out.push_back(line.second);
    return out;
  }

  BH_RecordingHumanServices m_xServices;
  Kovan_RecordingClient* m_pxTwin = nullptr;
};

// A human's record (message 122) with the state given, the character part a plain one,
// handed to the client human; its answer.
inline bool BH_Test_ApplyHumanRecord(BH_HumanClient& human, BH_HumanState state = {}) {
  const Kovan_Bytes character = Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, 0);
  std::memcpy(state.m_auCharacter, character.data(), sizeof(state.m_auCharacter));
  uint8_t record[kBHHumanStateBytes];
  state.Encode(record);
  Kovan_Message message{};
  message.m_uId = kKovanMsgNetRecord;
  message.m_uSourceType = kBHTypeHuman;
  message.m_pPayload = record;
  message.m_uLength = kBHHumanStateBytes;
  return human.HandleMessage(&message);
}
