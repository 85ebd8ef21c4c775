// The client-side trigger bases through the camera volume's client object: messages 3,
// 4, 5, 10 and 2 from its server entity, its events on this machine whenever a local view
// enters or leaves its boxes, and its record read from the level.
#include <gtest/gtest.h>

#include "engine/world/types/Kovan_BoxTriggerClientEntity.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"
#include "engine/world/types/Kovan_LocalViews.h"
#include "tests/world/Kovan_LevelLogicTestSupport.h"
#include "tools/chunks/Kovan_LogicRecordWriter.h"

namespace {

using Ids = std::vector<uint16_t>;

constexpr uint32_t kGuid = 200040;

// The link below holds plain function pointers, whose lambdas can capture nothing, so the camera's
// position is kept here for the tests to move.
Kovan_Vector3 g_xCamera{10.0f, 0.0f, 0.0f};

const Kovan_LocalViewsLink kOneView{[] { return 1; },
                                    [](int32_t, Kovan_LocalView* view) {
                                      view->m_xPosition = g_xCamera;
                                      return true;
                                    },
                                    nullptr, nullptr};

// A trigger client that keeps its events to itself, as the bases do by default.
class QuietTriggerClient : public Kovan_TriggerClientEntity {
 public:
  // Kovan_Entity is a virtual base, so the most derived class has to construct it; the guid passed
  // through Kovan_TriggerClientEntity alone would not reach it.
  explicit QuietTriggerClient(uint32_t guid) : Kovan_Entity(guid), Kovan_TriggerClientEntity(guid) {}
  // Being always inside means that one frame update reaching the check would trigger, which gives
  // the stopped case below its force.
  bool EnterCheck() override { return true; }
  void OnStop() override { ++m_iStops; }
  void OnTrigger() override { ++m_iTriggers; }
  // The count is read after the message has been handled, so the base call must leave the object
  // alive until then.
  void DeleteSelf() override {
    ++m_iDeletes;
    Kovan_TriggerClientEntity::DeleteSelf();
  }
  int m_iStops = 0;
  int m_iTriggers = 0;
  int m_iDeletes = 0;
};

class Kovan_CameraVolumeClientTest : public Kovan_LevelLogicTest {
 protected:
  void SetUp() override {
    Kovan_LevelLogicTest::SetUp();
    // The position outlives a test, so each one starts again with the camera outside the box.
    g_xCamera = {10.0f, 0.0f, 0.0f};
    Kovan_LocalViews_SetLink(&kOneView);
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the views go before the level does.
    Kovan_LocalViews_SetLink(nullptr);
    Kovan_LevelLogicTest::TearDown();
  }
  // A camera volume's client over the unit box at the origin, made from its level record.
  static Kovan_CameraVolumeClientEntity* Place(bool started, uint32_t flags) {
    Kovan_BoxTriggerRecordDesc desc;
    desc.m_xTrigger.m_xStartable.m_bStarted = started;
    desc.m_xTrigger.m_auEvents[0] = Event(900);
    desc.m_xTrigger.m_auEvents[1] = Event(901);
    desc.m_xTrigger.m_auEvents[2] = Event(902);
    desc.m_xTrigger.m_auEvents[4] = Event(904);
    desc.m_uFlags = flags;
    desc.m_axBoxes = {{{-1, 1, -1, 1, -1, 1}, {0, 0, 0, 1}}};
    desc.m_bCameraWord = true;
    const Kovan_Bytes record = Kovan_BoxTriggerRecord_Write(desc);
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    Kovan_CameraVolumeClientEntity_Create(kGuid, stream);
    // The client must read the record to its last byte, the camera word included; a reader that
    // stops short or runs over fails here.
    EXPECT_EQ(stream.Tell(), static_cast<int64_t>(record.size()));
    // The object is looked up by guid after creation. The cast gives null for another type, which
    // the tests check before use.
    return dynamic_cast<Kovan_CameraVolumeClientEntity*>(Kovan_Entity_FindClient(kGuid, false));
  }
  // Hands the message straight to the object without routing or queueing. It is freed here, so the
  // handler must neither free nor keep it.
  static void Tell(Kovan_Entity& client, uint16_t id) {
    Kovan_Message* message = Make(id, kKovanRouteSourceClient, kGuid);
    client.HandleMessage(message);
    Kovan_Message_Free(message);
  }
};

TEST_F(Kovan_CameraVolumeClientTest, ItFiresWhenALocalViewEntersAndLeavesItsBoxes) {
  Kovan_CameraVolumeClientEntity* volume = Place(true, 0);
  ASSERT_NE(volume, nullptr);
  EXPECT_TRUE(volume->IsPlaying());
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{});
  // The box spans -1 to 1, so x moves from 10 (outside) to 0.5 (inside) and later to 3 (outside).
  // The second update inside must add nothing.
  g_xCamera = {0.5f, 0.0f, 0.0f};
  volume->FrameUpdate();
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{902}) << "once on entering";
  g_xCamera = {3.0f, 0.0f, 0.0f};
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{904});
}

TEST_F(Kovan_CameraVolumeClientTest, InvertedItFiresOnLeavingAndReleasesOnEntering) {
  // Starting inside leaves the inverted condition unmet, so the first update is silent. Going out
  // to 5 then counts as entering (902) and coming back as leaving (904).
  g_xCamera = {0.0f, 0.0f, 0.0f};
  Kovan_CameraVolumeClientEntity* volume = Place(true, kKovanVolumeInvert);
  ASSERT_NE(volume, nullptr);
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{});
  g_xCamera = {5.0f, 0.0f, 0.0f};
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{902});
  g_xCamera = {0.0f, 0.0f, 0.0f};
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{904});
}

TEST_F(Kovan_CameraVolumeClientTest, StoppedWithTheCameraInsideItIsLeftOnceOnTheNextFrame) {
  g_xCamera = {0.0f, 0.0f, 0.0f};
  Kovan_CameraVolumeClientEntity* volume = Place(true, 0);
  ASSERT_NE(volume, nullptr);
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{902});
  // Stopping fires 901 at once, but the leave waits for the next frame update. That update fires
  // 904 although the volume is stopped, and the one after it fires nothing.
  Tell(*volume, kKovanMsgDisable);
  EXPECT_EQ(Fired(), Ids{901});
  volume->FrameUpdate();
  volume->FrameUpdate();
  EXPECT_EQ(Fired(), Ids{904});
  Tell(*volume, kKovanMsgEnable);
  // The camera is still inside, but no frame update follows the start, so 900 comes alone without
  // a new 902.
  EXPECT_EQ(Fired(), Ids{900});
}

TEST_F(Kovan_CameraVolumeClientTest, TheServersMessagesDriveTheClientAsItsStartedStateAllows) {
  auto* client = new QuietTriggerClient(kGuid + 1);
  Tell(*client, kKovanMsgTrigger);
  Tell(*client, kKovanMsgRelease);
  EXPECT_EQ(client->m_iTriggers, 0) << "not started: 5 and 10 ignored";
  Tell(*client, kKovanMsgEnable);
  Tell(*client, kKovanMsgTrigger);
  EXPECT_EQ(client->m_iTriggers, 1);
  Tell(*client, kKovanMsgDisable);
  Tell(*client, kKovanMsgDisable);
  EXPECT_EQ(client->m_iStops, 1) << "4 twice stops once";
  client->FrameUpdate();
  EXPECT_EQ(client->m_iTriggers, 1) << "no test while stopped";
  // The client was stopped by the messages above, so this shows that delete does not depend on the
  // started state, as trigger and release do.
  Tell(*client, kKovanMsgDelete);
  EXPECT_EQ(client->m_iDeletes, 1) << "2 deletes even when stopped";
  EXPECT_EQ(Fired(), Ids{}) << "the bases fire nothing on the client by default";
}

}  // namespace
