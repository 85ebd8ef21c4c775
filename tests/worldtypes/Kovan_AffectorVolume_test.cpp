// The affector volume (type 72): one carry volume per box, active while started, and its
// record at every version.

#include <cmath>
#include <deque>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/physics/dynamics/Kovan_Physics_RigidBody.h"
#include "engine/world/volume/Kovan_BoxVolume.h"
#include "engine/world_types/Kovan_AffectorVolumeEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_AffectorVolumeRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100900;

class Kovan_AffectorVolumeTest : public Kovan_WorldTypesTest {
 protected:
  // Writes the record, reads it back through the entity's own create function and looks the result
  // up by guid. The cast gives null when no server entity of this type has that guid, so callers
  // assert before using it. The bytes are local and last only until this returns.
  static Kovan_AffectorVolumeEntity* Place(const Kovan_AffectorVolumeRecordDesc& desc) {
    const Kovan_Bytes bytes = Kovan_AffectorVolumeRecord_Write(desc);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    Kovan_AffectorVolumeEntity_Create(kGuid, stream);
    return dynamic_cast<Kovan_AffectorVolumeEntity*>(Kovan_Entity_FindServer(kGuid));
  }
  // A weightless cube of half size 0.5, so only a carry moves it.
  Kovan_Physics_RigidBody* AddCube(const Kovan_Vector3& position) {
    m_xVolumes.emplace_back(-0.5f, 0.5f, -0.5f, 0.5f, -0.5f, 0.5f);
    Kovan_Physics_Object* object = Kovan_Physics_CreateObject(kKovanMotionDynamic);
    object->SetShape(&m_xVolumes.back());
    object->Teleport(position);
    object->SetGravityEnabled(false);
    object->Wake();
    return object->GetBody();
  }
  static void Deliver(uint16_t id) { Kovan_Message_Send(Kovan_WorldTest::Make(id, kGuid), true, true); }
  static void Step(int steps) {
    for (int i = 0; i < steps; ++i) Kovan_Physics_UpdateWithFrameTime(kKovanPhysicsStep);
  }
  // Two boxes placed about z 10, with a velocity of 1 along x. The first spans z 5 to 15 in the
  // world, so it holds a cube at (0, 0, 10). The second starts 20 units along x and never meets
  // the cube; it is there to show that each box gets its own affector.
  static Kovan_AffectorVolumeRecordDesc Conveyor(bool started) {
    Kovan_AffectorVolumeRecordDesc desc;
    desc.m_xStartable.m_bStarted = started;
    desc.m_afPosition[2] = 10.0f;
    desc.m_afVelocity[0] = 1.0f;
    desc.m_axBoxes = {Kovan_AffectorBoxDesc{{-5, 5, -1, 1, -5, 5}},
                      Kovan_AffectorBoxDesc{{20, 21, 0, 1, 0, 1}}};
    return desc;
  }
  // The physics objects keep pointers to these shapes. A deque's emplace_back leaves earlier
  // elements where they are, which a vector would not.
  std::deque<Kovan_BoxVolume> m_xVolumes;
};

TEST_F(Kovan_AffectorVolumeTest, AStartedVolumeCarriesABodyAndStoppingPausesEveryBox) {
  Kovan_AffectorVolumeEntity* entity = Place(Conveyor(false));
  ASSERT_NE(entity, nullptr);
  ASSERT_EQ(entity->GetAffectorCount(), 2);
  Kovan_Physics_RigidBody* body = AddCube({0.0f, 0.0f, 10.0f});
  Step(2);
  EXPECT_EQ(body->m_xOrigin.x, 0.0f);  // built, but stopped
  Deliver(kKovanMsgEnable);
  EXPECT_TRUE(entity->IsStarted());
  // Both boxes must switch, including the one that holds no body.
  for (int32_t i = 0; i < 2; ++i) EXPECT_NE(entity->GetAffector(i)->m_uFlags & kKovanAffectorActive, 0u);
  Step(5);
  // The carry works at full speed from the first step: 1 unit per second over five steps is five
  // step lengths.
  EXPECT_NEAR(body->m_xOrigin.x, 5 * kKovanPhysicsStep, 1e-4f);
  Deliver(kKovanMsgDisable);
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(entity->GetAffector(i)->m_uFlags & kKovanAffectorActive, 0u);
  const float stopped = body->m_xOrigin.x;
  Step(3);
  // Exact equality, because a stopped carry must leave no speed behind in the body.
  EXPECT_EQ(body->m_xOrigin.x, stopped);
}

TEST_F(Kovan_AffectorVolumeTest, RecordsOfEachVersionReadWhatTheyCarry) {
  Kovan_AffectorVolumeRecordDesc old = Conveyor(true);
  old.m_uVersion = 0;
  old.m_afVelocity[0] = 0.0f;
  // Version 0 takes its angles from the velocity. A velocity straight along +z gives zero for
  // both, so the stored 9.0 would show up at once if it were used.
  old.m_afVelocity[2] = 3.0f;
  old.m_afAngles[1] = 9.0f;  // recomputed from the velocity
  const Kovan_AffectorVolumeEntity* entity = Place(old);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetBoxes().size(), 2u);
  EXPECT_NEAR(entity->GetAngles().x, 0.0f, 1e-5f);
  EXPECT_NEAR(entity->GetAngles().y, 0.0f, 1e-5f);
  // Every record here is placed under the same guid, so the previous entity has to go first. The
  // pointer dangles until the next Place sets it.
  Kovan_Entity_DestroyAll();

  Kovan_AffectorVolumeRecordDesc current = Conveyor(true);
  current.m_afAngles[1] = 0.5f;
  entity = Place(current);
  ASSERT_NE(entity, nullptr);
  EXPECT_FLOAT_EQ(entity->GetAngles().y, 0.5f);
  EXPECT_FLOAT_EQ(entity->GetVelocity().x, 1.0f);
  EXPECT_EQ(entity->GetAffectorCount(), 2);
  Kovan_Entity_DestroyAll();

  Kovan_AffectorVolumeRecordDesc later = Conveyor(true);
  // A later version still makes an entity, but one with no boxes and so no affectors.
  later.m_uVersion = 2;
  entity = Place(later);
  ASSERT_NE(entity, nullptr);
  EXPECT_TRUE(entity->GetBoxes().empty());
  EXPECT_EQ(entity->GetAffectorCount(), 0);
  Kovan_Entity_DestroyAll();

  Kovan_AffectorVolumeRecordDesc huge = Conveyor(true);
  // The count claims 268,435,456 boxes while the bytes hold two. The entity must still come up,
  // with no affectors built.
  huge.m_iCountOverride = 0x10000000;
  entity = Place(huge);
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetAffectorCount(), 0);
}

TEST_F(Kovan_AffectorVolumeTest, AngleOfAVelocityStraightDownIsAQuarterTurn) {
  // A vertical velocity has no horizontal part, so only the x angle is checked. Its size must be
  // pi / 2; fabs leaves the sign open.
  EXPECT_NEAR(std::fabs(Kovan_AffectorVolume_AnglesOf({0.0f, -2.0f, 0.0f}).x), 1.5707964f, 1e-5f);
}

TEST_F(Kovan_AffectorVolumeTest, APhysicsResetFirstLeavesTheEntityNothingToFree) {
  Kovan_AffectorVolumeEntity* entity = Place(Conveyor(true));
  ASSERT_NE(entity, nullptr);
  // Physics frees the affectors before their owner goes. From here the entity must answer null for
  // them, and neither the disable nor its own destruction may touch them again.
  Kovan_Physics_DestroyAffectors();
  EXPECT_EQ(entity->GetAffector(0), nullptr);
  Deliver(kKovanMsgDisable);  // nothing to pause
  Kovan_Entity_DestroyAll();  // nothing to free twice
  EXPECT_EQ(Kovan_Physics_GetAffectorCount(), 0);
}

}  // namespace
