/*
 * Builds a small level in memory, loads it through the entity chunk reader and runs the simulation
 * until its rigid bodies have settled on a floor. The tests then look at the rested bodies and
 * their client entities, at a save and restore of the level state, and at a capsule tied to one
 * body. The game hook that creates clients must be installed before the frames run. Bodies are
 * looked up by guid at each use, so no pointer is carried across a restore.
 */
#include <cstring>
#include <deque>
#include <vector>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/core/stream/Kovan_FixedMemoryBuffer.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/physics/queries/Kovan_Capsule.h"
#include "engine/world/levelstate/Kovan_LevelState.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/worldtypes/Kovan_WorldObjectWriter.h"

namespace {

constexpr uint32_t kFirstBody = 230000;
constexpr int kBodyCount = 3;

// A level of three dynamic type-7 bodies above the floor (up is -y) and one static one.
Kovan_Bytes WriteLevel() {
  Kovan_ChunkWriter chunks;
  // Runs one past kBodyCount: the extra record is the static body. Body i stands at x 3i and y -4
  // - i, so the static one is at (9, -7, 0).
  for (int i = 0; i <= kBodyCount; ++i) {
    Kovan_BodyRecordDesc body;
    body.m_uMotion = i < kBodyCount ? kKovanMotionDynamic : kKovanMotionStatic;
    body.m_fMass = 2.0f;
    Kovan_PhysicsRecordDesc physics;
    physics.m_xPosition = {static_cast<float>(i) * 3.0f, -4.0f - static_cast<float>(i), 0.0f};
    physics.m_fHealth = 100.0f;
    physics.m_fMaxHealth = 100.0f;
    physics.m_uObjectFlags = kKovanObjDestructible;
    // Not at rest: the (zero) velocities are applied, which wakes the bodies.
    physics.m_bAtRest = false;
    Kovan_EntityChunk_Add(chunks, 0, kFirstBody + static_cast<uint32_t>(i), kKovanTypeRigidBody,
                          Kovan_RigidBodyRecord_Write(body, physics));
  }
  return chunks.Finish();
}

// Hook for client records: true only if a client entity was made from the message.
bool MakeClient(Kovan_Message* message) { return Kovan_RigidBodyClientEntity_CreateFromRecord(message) != nullptr; }

Kovan_EntityGameHooks MakeClientHooks() {
  Kovan_EntityGameHooks hooks{};
  hooks.HandleClientRecord = &MakeClient;
  return hooks;
}
// Has static lifetime, so the address given to the install call stays valid through all the tests.
const Kovan_EntityGameHooks kHooks = MakeClientHooks();

class RigidBodyLevelTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_EntityGameHooks_Install(&kHooks);
    // The box is 1 thick about its centre and is moved to y 0.5, so it fills 0 to 1 and its top is
    // at 0. The volume is a member because the shape is passed by address and must outlive the
    // floor object.
    m_xFloorVolume = Kovan_BoxVolume(-20.0f, 20.0f, -0.5f, 0.5f, -20.0f, 20.0f);
    m_pxFloor = Kovan_Physics_CreateObject(kKovanMotionStatic);
    m_pxFloor->SetShape(&m_xFloorVolume);
    m_pxFloor->Teleport({0.0f, 0.5f, 0.0f});
    m_xBuffer.BeginWrite(true);
  }
  void TearDown() override {
    // Entities go first, while the floor they rest on still exists. The floor then goes before its
    // volume does.
    Kovan_Entity_DestroyAll();
    Kovan_Physics_DestroyObject(m_pxFloor);
    Kovan_EntityDispatch_Reset();
    Kovan_WorldTypesTest::TearDown();
  }
  // Takes each chunk as an entity, since WriteLevel writes no other kind. A failed ASSERT leaves
  // only this function, skipping the post-load, and the calling test goes on.
  static void Load(const Kovan_Bytes& level) {
    Kovan_BufferStream in(level.data(), level.size());
    Kovan_ChunkHeader header;
    while (in.ReadChunkType(header.m_auWords)) {
      ASSERT_TRUE(in.ReadChunkHeader(header.m_auWords, kKovanEntityHeaderLength));
      Kovan_ChunkReader_ENTI(header, in);
      in.EndChunkRead();
    }
    // Runs once, after the whole level is in, so that post-load work can find all the entities.
    Kovan_Entity_PostLoadAll();
  }
  static void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      // The clock moves before physics and the entity passes, so they work in the new frame's
      // time. 400 frames are 8 seconds of it.
      StepClock(0.02);
      Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
      Kovan_Entity_FrameStep();
      Kovan_Entity_ServerPass(true);
    }
  }
  static Kovan_RigidBodyEntity* Body(int i) { return Kovan_RigidBody_Find(kFirstBody + static_cast<uint32_t>(i)); }

  Kovan_BoxVolume m_xFloorVolume;
  Kovan_Physics_Object* m_pxFloor = nullptr;
  Kovan_FixedMemoryBuffer m_xBuffer{kKovanLevelStateBufferSize};
};

TEST_F(RigidBodyLevelTest, BodiesFallRestAndGetTheirClients) {
  Load(WriteLevel());
  for (int i = 0; i <= kBodyCount; ++i) ASSERT_NE(Body(i), nullptr) << i;
  Frames(400);
  for (int i = 0; i < kBodyCount; ++i) {
    // Standing or tipped over, the default box (1.8 tall) lies on the floor's top at 0.
    const float y = Body(i)->GetPosition().y;
    // Up is -y, so this is the upper limit: the box's 1.8 plus 0.05 of slack. The next line allows
    // 0.05 of sinking into the floor.
    EXPECT_GT(y, -1.85f) << i;
    EXPECT_LT(y, 0.05f) << i;
    EXPECT_TRUE(Body(i)->GetBody()->IsAsleep()) << i;
    EXPECT_LT(Body(i)->GetVelocity().Length(), 0.01f) << i;
  }
  EXPECT_NEAR(Body(kBodyCount)->GetPosition().y, -7.0f, 1e-4f);
  for (int i = 0; i <= kBodyCount; ++i) {
    auto* client = dynamic_cast<Kovan_RigidBodyClientEntity*>(Kovan_ModelClient_Find(kFirstBody + i));
    ASSERT_NE(client, nullptr) << i;
    EXPECT_EQ(client->GetHealth(), 100.0f);
  }
}

TEST_F(RigidBodyLevelTest, SnapshotRestoresTheBodies) {
  Load(WriteLevel());
  Frames(400);
  const Kovan_Vector3 rested = Body(1)->GetPosition();
  // Damage comes before the save, so the restored health must be 100 - 30 = 70 and not the
  // record's 100.
  Body(1)->ApplyDamage(30.0f);
  ASSERT_TRUE(Kovan_Level_SaveState(m_xBuffer));
  // Moves the body off its saved place, so the position checks can pass only if the restore puts
  // it back.
  Body(1)->SetPosition({9.0f, -9.0f, 9.0f});
  ASSERT_TRUE(Kovan_Level_RestoreState(m_xBuffer, true));
  for (int i = 0; i <= kBodyCount; ++i) ASSERT_NE(Body(i), nullptr) << i;
  EXPECT_NEAR(Body(1)->GetPosition().x, rested.x, 1e-4f);
  EXPECT_NEAR(Body(1)->GetPosition().y, rested.y, 1e-4f);
  EXPECT_EQ(Body(1)->GetHealth(), 70.0f);
  EXPECT_EQ(Body(1)->GetMaxHealth(), 100.0f);
  EXPECT_EQ(Body(1)->GetBody()->GetMotionType(), kKovanMotionDynamic);
  EXPECT_EQ(Body(kBodyCount)->GetBody()->GetMotionType(), kKovanMotionStatic);
}

TEST_F(RigidBodyLevelTest, AttachedCapsuleFollowsItsObject) {
  Load(WriteLevel());
  Kovan_AttachedCapsule capsule;
  capsule.m_uEntityId = kFirstBody;
  capsule.m_xLocalEndA = {0.0f, -1.0f, 0.0f};
  capsule.m_xLocalEndB = {0.0f, -0.2f, 0.0f};
  StepClock(0.02);
  ASSERT_TRUE(capsule.UpdateFromEntity());
  // No physics has run yet: the record's y of -4 plus the local -1 gives -5.
  EXPECT_NEAR(capsule.m_xEndA.y, -5.0f, 1e-4f);
  Frames(400);
  ASSERT_TRUE(capsule.UpdateFromEntity());
  const Kovan_Vector3 expected =
      Body(0)->GetPosition() + Body(0)->GetOrientation().MultiplyVector(capsule.m_xLocalEndA);
  EXPECT_NEAR(capsule.m_xEndA.x, expected.x, 1e-4f);
  EXPECT_NEAR(capsule.m_xEndA.y, expected.y, 1e-4f);
  // The end started at -5; a rested body is no higher than -1.85, and its end at most 1 above
  // that, so -3 shows the capsule came down too.
  EXPECT_GT(capsule.m_xEndA.y, -3.0f);
}

}  // namespace
