// The entity part of the engine's cutscene services: the cutscene control message to a
// server entity, the enabling of a model entity, and the announcement that reaches the
// cutscene entity playing a cutscene by name (its client then hears 131).
#include "engine/program/Kovan_CutsceneServiceLinks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneEntity.h"
#include "engine/cutscene/Kovan_CutsceneLifecycle.h"
#include "engine/cutscene/Kovan_CutsceneManager.h"
#include "engine/cutscene/Kovan_CutsceneServices.h"
#include "tests/world/Kovan_RecordingClient.h"
#include "tests/world/Kovan_WorldTestSupport.h"
#include "tools/chunks/Kovan_CutsceneEntityRecordWriter.h"

namespace {

// Each test registers entities under fixed ids, calls the engine's cutscene services with those
// ids or a cutscene name, and checks what arrived. Results are seen from the receiving side: a
// server entity that logs its messages, its enabled state, or a client that logs message ids. The
// fixture resets the cutscene state around each test, because entities and cutscenes live in
// global registries that would otherwise carry over.
constexpr uint32_t kEntity = 100830;
constexpr uint32_t kCutsceneEntity = 100831;

// Keeps the id and the first payload byte of every message it is sent.
class RecordingServer : public Kovan_ServerEntity {
 public:
  explicit RecordingServer(uint32_t guid, uint16_t type) : Kovan_ServerEntity(guid) { SetType(type); }
  bool HandleMessage(Kovan_Message* message) override {
    // An empty payload is logged as 0xFF, so it can't pass for a flag of 0 or 1.
    m_axSeen.push_back({message->m_uId, message->m_uLength > 0 ? message->m_pPayload[0] : uint8_t{0xFF}});
    return true;
  }
  std::vector<std::pair<uint16_t, uint8_t>> m_axSeen;
};

class CutsceneServiceLinksTest : public Kovan_WorldTest {
 protected:
  void SetUp() override {
    Kovan_WorldTest::SetUp();
    Kovan_Cutscenes_Reset();
  }
  void TearDown() override {
    // The tests create entities with new and never delete them, so they are cleared here, while
    // the world set up by the base class still exists.
    Kovan_Entity_DestroyAll();
    Kovan_Cutscenes_Reset();
    Kovan_WorldTest::TearDown();
  }
  static Kovan_CutsceneServices& Services() { return Kovan_CutsceneServices_Engine(); }
};

TEST_F(CutsceneServiceLinksTest, CutsceneControlReachesTheServerEntityWithItsFlag) {
  // No entity has this id yet, so the call reports failure; the same call succeeds once the entity
  // is constructed.
  EXPECT_FALSE(Services().SetEntityCutsceneControl(kEntity, true));
  auto* entity = new RecordingServer(kEntity, 40);
  EXPECT_TRUE(Services().SetEntityCutsceneControl(kEntity, true));
  EXPECT_TRUE(Services().SetEntityCutsceneControl(kEntity, false));
  // The flag travels as the first payload byte: true gives {135, 1}, then false gives {135, 0}.
  // The earlier failed call leaves no entry.
  const std::vector<std::pair<uint16_t, uint8_t>> expected = {{135, 1}, {135, 0}};
  EXPECT_EQ(entity->m_axSeen, expected);
  EXPECT_EQ(Services().FindEntityType(kEntity), 40);
}

TEST_F(CutsceneServiceLinksTest, AModelEntityIsEnabledAndDisabledByItsAttachment) {
  auto* entity = new RecordingServer(kEntity, 33);
  // Disabling comes first so that the later enable has a visible change to make.
  Services().SetEntityActive(kEntity, 33, false, false);
  EXPECT_FALSE(entity->IsEnabled());
  Services().SetEntityActive(kEntity, 33, true, false);
  EXPECT_TRUE(entity->IsEnabled());
}

TEST_F(CutsceneServiceLinksTest, TheAnnouncementReachesTheEntityOfTheCutsceneByName) {
  ASSERT_TRUE(Kovan_CutsceneManager_Get().Add(new Kovan_Cutscene("Placed")));
  Kovan_CutsceneEntityRecordDesc desc;
  desc.m_sName = "Placed";
  desc.m_uFlags = 0;
  const Kovan_Bytes record = Kovan_CutsceneEntityRecord_Write(desc);
  Kovan_BufferStream stream(record.data(), record.size());
  Kovan_CutsceneEntity_Create(kCutsceneEntity, stream);
  // The client shares the cutscene entity's id, which is how the entity's message finds it.
  auto* client = new Kovan_RecordingClient(kCutsceneEntity);
  // A name that doesn't match must send nothing. The next call then shows that matching ignores
  // case, as "placed" finds "Placed", and that exactly one message arrives.
  Services().NotifyCutsceneEntity("Other");
  EXPECT_TRUE(client->m_auIds.empty());
  Services().NotifyCutsceneEntity("placed");
  EXPECT_EQ(client->m_auIds, std::vector<uint16_t>{131});
}

}  // namespace
