// The local player's body walked by the locomotion through the real physics world: a low
// cover block in front of the start stops it whatever the frame length, the open floor
// gives the same distance for the same time at any frame length, the walk joins the
// client's history once a physics step, and a remote character's body stands where its
// history shows it.
#include <gtest/gtest.h>

#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/physics/world/Kovan_Physics_World.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_TransformHistory.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world_types/Kovan_PhysicsServerEntity.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"
#include "game/characters/BH_ActorBody.h"
#include "game/characters/BH_ActorClient.h"
#include "game/characters/BH_ActorNetState.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterLocomotion.h"
#include "game/objects/BH_Pickup.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tests/support/Kovan_FakeClock.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"

namespace {

constexpr uint32_t kLocal = 102650;
constexpr uint32_t kRemote = 102651;
constexpr uint16_t kSoldier = 0x802C;
// The player's start and the near face of the low cover in front of it (a capsule of
// radius 0.3 along z = 9.2).
constexpr Kovan_Vector3 kStart{0.0f, 0.0f, 8.0f};
constexpr float kCoverFace = 9.2f - 0.3f;

bool IsLocal(uint32_t guid) { return guid == kLocal; }
bool No() { return false; }
constexpr BH_ActorRules kRules = {No, nullptr, nullptr, nullptr, nullptr, nullptr, No, IsLocal};

class LocomotionBodyTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_FakeClock::Install();
    Kovan_Physics_GetEnvironment().Free();
    Kovan_Physics_SetLoadLogQuiet(true);
    BH_ActorRules_Set(&kRules);
  }
  void TearDown() override {
    BH_ActorRules_Set(nullptr);
    Kovan_Physics_GetEnvironment().Free();
    Kovan_FakeClock::Remove();
    BH_ObjectsTest::TearDown();
  }

  // A client character announced here, with no server actor on this machine, under control.
  static BH_ActorClient* MakeControlledClient(uint32_t guid) {
    const Kovan_Bytes state = Kovan_ActorNetState_Write({});
    Kovan_Message message{};
    message.m_uId = kBHMsgAnnounce;
    message.m_uSource = message.m_uDestination = guid;
    message.m_uSourceType = kSoldier;
    message.m_pPayload = const_cast<uint8_t*>(state.data());
    message.m_uLength = static_cast<uint32_t>(state.size());
    Kovan_Entity_SetPendingGuid(guid);
    BH_ActorClient_Create(&message);
    BH_ActorClient* client = BH_ClientActor_Find(guid);
    if (client != nullptr) client->TakeControl(1001);
    return client;
  }
  // The ground under the walk (the body falls onto it and walks on it) and, with
  // `cover`, the near face of the low cover, 4 wide and 1 high, facing the start, as
  // level geometry.
  static void LoadLevel(bool cover) {
    Kovan_ToolPhenMesh mesh;
    mesh.m_axVertices = {{-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, 30.0f}, {-10.0f, 0.0f, 30.0f}};
    mesh.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}};
    if (cover) {
      mesh.m_axVertices.insert(mesh.m_axVertices.end(), {{-2.0f, 0.0f, kCoverFace}, {2.0f, 0.0f, kCoverFace},
                                                         {2.0f, -1.0f, kCoverFace}, {-2.0f, -1.0f, kCoverFace}});
      mesh.m_axFaces.push_back(Kovan_ToolFace{4, 5, 6, 7});
    }
    mesh.m_auFaceFlags.assign(mesh.m_axFaces.size(), 0);
    mesh.m_auSurfaceHashes.assign(mesh.m_axFaces.size(), 0);
    mesh.m_aiMaterialIndices.assign(mesh.m_axFaces.size(), 0);
    Kovan_ToolPhen level;
    level.m_axMeshes = {mesh};
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  // Walks the local player's body straight ahead with the stick full forward for `frames`
  // frames of `ms` milliseconds, the physics world stepping after each as the game's does.
  static Kovan_Vector3 WalkAhead(BH_ActorClient& client, int32_t frames, uint32_t ms,
                                 const Kovan_Vector3& from = kStart, const Kovan_Vector3& stick = {0.0f, 0.0f, 1.0f}) {
    BH_CharacterLocomotion locomotion;
    BH_ActorBody& body = *client.GetClientBody();
    Kovan_Vector3 position = from;
    const float frame = static_cast<float>(ms) / 1000.0f;
    for (int32_t i = 0; i < frames; ++i) {
      Kovan_FakeClock::Advance(ms);
      BH_LocomotionFrame input;
      input.m_xMove = stick;
      input.m_fDt = frame;
      position = body.Walk(position, Kovan_Quaternion::Identity(), locomotion.Step(input));
      client.RecordBodyHistory();
      Kovan_Physics_UpdateWithFrameTime(frame);
    }
    return *body.GetObject()->GetPosition();
  }
};

TEST_F(LocomotionBodyTest, TheLowCoverStopsTheWalkAtItsFaceWhateverTheFrameLength) {
  LoadLevel(true);
  struct Case {
    uint32_t ms;
    int32_t frames;  // two seconds at 4.5 units a second: far past the cover unstopped
  };
  const float halfDepth = Kovan_Physics_GetDefaultBox().GetBounds().maxZ;
  for (const Case& c : {Case{16, 125}, Case{50, 40}, Case{250, 8}}) {
    SCOPED_TRACE(c.ms);
    BH_ActorClient* client = MakeControlledClient(kLocal);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(client->GetClientBody(), nullptr);
    const Kovan_Vector3 end = WalkAhead(*client, c.frames, c.ms);
    EXPECT_LE(end.z + halfDepth, kCoverFace + 0.01f) << "walked into the cover";
    EXPECT_GT(end.z + halfDepth, kCoverFace - 0.1f) << "stopped short of the cover";
    EXPECT_NEAR(end.x, kStart.x, 1e-3f);
    Kovan_Entity_DestroyAll();  // the next walker starts from a clear start
  }
}

TEST_F(LocomotionBodyTest, TheOpenFloorGivesTheSameDistanceForTheSameTimeAtAnyFrameLength) {
  LoadLevel(false);
  BH_ActorClient* fine = MakeControlledClient(kLocal);
  ASSERT_NE(fine, nullptr);
  const float fineDistance = WalkAhead(*fine, 30, 20).z - kStart.z;
  Kovan_Entity_DestroyAll();
  BH_ActorClient* coarse = MakeControlledClient(kLocal);
  ASSERT_NE(coarse, nullptr);
  const float coarseDistance = WalkAhead(*coarse, 12, 50).z - kStart.z;
  EXPECT_NEAR(fineDistance, 4.5f * 0.6f, 0.1f);  // the run speed, 4.5 units a second
  EXPECT_NEAR(coarseDistance, fineDistance, 0.05f);
}

// The walking body falls at the world's gravity from wherever the walk begins above the
// ground (leaving a cover puts it 0.2 up) and lands on the ground, standing or walking.
TEST_F(LocomotionBodyTest, TheBodyFallsOntoTheGroundAndLandsThere) {
  LoadLevel(false);
  struct Case {
    float drop;
    float stick;
    uint32_t ms;
    int32_t frames;
  };
  for (const Case& c : {Case{0.2f, 0.0f, 16, 60}, Case{2.0f, 0.0f, 16, 90}, Case{2.0f, 1.0f, 50, 30},
                        Case{2.0f, 0.0f, 100, 15}}) {
    SCOPED_TRACE(testing::Message() << c.drop << " m, stick " << c.stick << ", " << c.ms << " ms");
    BH_ActorClient* client = MakeControlledClient(kLocal);
    ASSERT_NE(client, nullptr);
    const Kovan_Vector3 above{kStart.x, -c.drop, kStart.z};
    const Kovan_Vector3 end = WalkAhead(*client, c.frames, c.ms, above, {0.0f, 0.0f, c.stick});
    EXPECT_LE(end.y, 0.0f) << "sank into the ground";
    EXPECT_GT(end.y, -0.01f) << "still in the air";
    EXPECT_TRUE(client->GetClientBody()->GetObject()->IsOnGround());
    Kovan_Entity_DestroyAll();
  }
}

// Falling from 2 m, 0.3 s later the body has dropped the half g t squared of the world's
// gravity (10 a second squared): 0.45.
TEST_F(LocomotionBodyTest, TheFallFollowsTheWorldsGravity) {
  LoadLevel(false);
  BH_ActorClient* client = MakeControlledClient(kLocal);
  ASSERT_NE(client, nullptr);
  const Kovan_Vector3 end = WalkAhead(*client, 15, 20, {kStart.x, -2.0f, kStart.z}, {});
  EXPECT_NEAR(end.y, -2.0f + 0.45f, 0.05f);
  EXPECT_FALSE(client->GetClientBody()->GetObject()->IsOnGround());
}

TEST_F(LocomotionBodyTest, TheWalkJoinsTheHistoryOnceAPhysicsStepAndARemoteBodyFollowsItsHistory) {
  BH_ActorClient* local = MakeControlledClient(kLocal);
  ASSERT_NE(local, nullptr);
  Kovan_Entity_TransformHistory& history = *local->GetHistory();
  const Kovan_Vector3 end = WalkAhead(*local, 15, 33);
  const int32_t newest = history.GetNewest();
  local->RecordBodyHistory();  // no physics step since the last: nothing new
  EXPECT_EQ(history.GetNewest(), newest);
  Kovan_FakeClock::Advance(33);
  Kovan_Physics_UpdateWithFrameTime(0.033f);
  local->RecordBodyHistory();
  EXPECT_NE(history.GetNewest(), newest);
  ASSERT_NE(history.GetLatest(), nullptr);
  EXPECT_GT(history.GetLatest()->m_xPosition.z, end.z) << "the history lags the body";

  BH_ActorClient* remote = MakeControlledClient(kRemote);
  ASSERT_NE(remote, nullptr);
  const Kovan_Vector3 shown{3.0f, 0.0f, 2.0f};
  remote->GetHistory()->Reset(shown, Kovan_Matrix33::Identity());
  remote->FrameUpdate();
  const Kovan_Vector3 placed = *remote->GetClientBody()->GetObject()->GetPosition();
  EXPECT_NEAR(placed.x, shown.x, 1e-4f);
  EXPECT_NEAR(placed.z, shown.z, 1e-4f);
}

}  // namespace
