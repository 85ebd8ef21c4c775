// Placed projectors (type 67): the record's old and current forms, and the client's
// projector turning, following and coming back after a disable.

#include <cmath>

#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world_types/Kovan_ProjectorEntity.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"
#include "tools/chunks/Kovan_ProjectorRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 100960;
constexpr uint32_t kFollowedGuid = 100961;
// Single precision is enough here, as the angles are compared with tolerances of 1e-5 and wider.
constexpr float kPi = 3.14159265f;
constexpr double kStep = 0.05;

class Kovan_ProjectorTest : public Kovan_WorldTypesTest {
 protected:
  // The base fixture comes up before the projector system. TearDown goes the other way, and
  // destroys the entities before Kovan_Projector_Shutdown because live clients still own
  // projectors.
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_Projector_Init();
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Projector_Shutdown();
    Kovan_WorldTypesTest::TearDown();
  }
  // Writes the record to bytes, lets the creator read them back as a stream, then looks the entity
  // up by guid. The creator's own outcome is not returned, so a missing entity or one of another
  // type shows up as null from the dynamic_cast. The bytes and the cursor are locals that must
  // last until the creator returns.
  template <typename Entity>
  static Entity* Make(void (*creator)(uint32_t, Kovan_Stream&), const Kovan_ProjectorRecordDesc& desc,
                      uint32_t guid, bool server) {
    const Kovan_Bytes bytes = Kovan_ProjectorRecord_Write(desc);
    const uint8_t* cursor = bytes.data();
    Kovan_MemoryReadStream stream(&cursor, bytes.size());
    creator(guid, stream);
    return dynamic_cast<Entity*>(server ? Kovan_Entity_FindServer(guid) : Kovan_Entity_FindClient(guid));
  }
  static Kovan_ProjectorClientEntity* Client(const Kovan_ProjectorRecordDesc& desc, uint32_t guid = kGuid) {
    return Make<Kovan_ProjectorClientEntity>(&Kovan_ProjectorClientEntity_Create, desc, guid, false);
  }
  static void Run(double seconds) {
    // Rounds up to whole steps: 0.12 seconds takes three. The 1e-9 keeps rounding in the summed t
    // from adding a step, so Run(kStep) is exactly one.
    for (double t = 0.0; t < seconds - 1e-9; t += kStep) {
      StepClock(kStep);
      Kovan_Entity_FrameStep();
    }
  }
};

TEST_F(Kovan_ProjectorTest, OldAndCurrentRecordsReadTheSameProjector) {
  struct Case {
    uint32_t m_uVersion;
    int64_t m_iStrayWord;
    uint32_t m_uFlags;
  };
  // Version 7: a word of 2000 before the flags is dropped; 500 is the flags word itself.
  const Case cases[] = {{4, -1, 0x20B},   {5, -1, 0x20B}, {6, -1, 0x20B}, {7, -1, 0x20B},
                        {7, 2000, 0x20B}, {7, 500, 500},  {8, -1, 0x20B}};
  // Each case takes the next guid, since the earlier entities stay alive until TearDown.
  uint32_t guid = kGuid;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "version " << c.m_uVersion << " word " << c.m_iStrayWord);
    Kovan_ProjectorRecordDesc desc;
    desc.m_uVersion = c.m_uVersion;
    desc.m_fFieldOfView = kPi / 2.0f;  // 90 in the old form
    desc.m_afAngularSpeeds[1] = 1.0f;
    desc.m_afColour[0] = 0.5f;
    desc.m_uFlags = 0x20B;  // light, colour, animated, bit 9
    // A stray word of -1 means none is written. In the 500 case the value goes in as the flags
    // instead, so the reader must keep it and not drop it as it does 2000.
    desc.m_iStrayWord = c.m_iStrayWord == 500 ? -1 : c.m_iStrayWord;
    if (c.m_iStrayWord == 500) desc.m_uFlags = 500;
    const auto* server = Make<Kovan_ProjectorEntity>(&Kovan_ProjectorEntity_Create, desc, guid, true);
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(server->IsRecordValid());
    const Kovan_ProjectorRecord& r = server->GetRecord();
    EXPECT_NEAR(r.m_fFieldOfView, kPi / 2.0f, 1e-5f);
    EXPECT_NEAR(r.m_xAngularSpeeds.y, 1.0f, 1e-5f);
    EXPECT_EQ(r.m_uFlags, c.m_uFlags);
    // Version 4 gives the default 1.0 even though the description holds 0.5. The 500 case shares
    // no bit with 0x20B, yet its colour and speed are still expected.
    EXPECT_FLOAT_EQ(r.m_xColour.x, c.m_uVersion >= 5 ? 0.5f : 1.0f);
    ++guid;
  }
}

TEST_F(Kovan_ProjectorTest, AnAnimatedProjectorIsHalfWayRoundAfterPiSeconds) {
  Kovan_ProjectorRecordDesc desc;
  desc.m_uFlags = kKovanProjectorFlagAnimated;
  desc.m_afAngularSpeeds[1] = 1.0f;
  Kovan_ProjectorClientEntity* client = Client(desc);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetProjector(), nullptr);
  // The angle follows the clock's total, not the time since creation, so time already on the clock
  // is taken off. Rounding up passes pi by at most 0.05, where the cosine is still about -0.999.
  Run(kPi - Kovan_Time_GetClock().scaledTotal);
  EXPECT_NEAR(client->GetProjector()->m_xOrientation.m[0][0], -1.0f, 0.02f);
}

TEST_F(Kovan_ProjectorTest, AnInactiveProjectorOwnsNoneAndMakesOneAgainFromItsRecord) {
  Kovan_ProjectorRecordDesc desc;
  desc.m_uTexture = 0x77;
  Kovan_ProjectorClientEntity* client = Client(desc);
  ASSERT_NE(client, nullptr);
  ASSERT_NE(client->GetProjector(), nullptr);
  client->SetEnabled(false);
  EXPECT_EQ(client->GetProjector(), nullptr);
  client->SetEnabled(true);
  // The projector is fetched anew, because the one from before the disable is gone.
  ASSERT_NE(client->GetProjector(), nullptr);
  EXPECT_FLOAT_EQ(client->GetProjector()->m_fNear, kKovanProjectorMinNear);
}

TEST_F(Kovan_ProjectorTest, AProjectorFollowsAPhysicsEntity) {
  Kovan_ProjectorRecordDesc desc;
  desc.m_uAttachGuid = kFollowedGuid;
  Kovan_ProjectorClientEntity* client = Client(desc);
  ASSERT_NE(client, nullptr);
  // The followed entity is made after the client, so the guid has to be resolved in a later frame
  // step and not at creation.
  auto* followed = new Kovan_RigidBodyEntity(kFollowedGuid);
  followed->SetBodyMotionType(kKovanMotionStatic, false);
  followed->SetTransform({0.0f, 0.0f, 4.0f}, Kovan_Matrix33::Identity(), false);
  Run(kStep);
  ASSERT_NE(client->GetProjector(), nullptr);
  EXPECT_FLOAT_EQ(client->GetProjector()->m_xPosition.z, 4.0f);
}

// On a model's marker the projector takes the marker's transform applied to its own place;
// without the marker it stands at the offset in the model's frame.
TEST_F(Kovan_ProjectorTest, AProjectorOnAModelsMarkerTakesTheMarkersTransformElseTheOffset) {
  struct Case {
    uint32_t marker;
    float expectedY;
  };
  // The model stands at y 0, its instance at y 4, its markers one unit above that.
  const Case cases[] = {{0x4D41524B, 5.5f}, {Kovan_TestModelInstance::kNoMarker, 2.0f}};
  Kovan_TestMarkedModel::Make(kFollowedGuid, {0.0f, 0.0f, 0.0f}, {0.0f, 4.0f, 0.0f});
  uint32_t guid = kFollowedGuid + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    Kovan_ProjectorRecordDesc desc;
    desc.m_afPosition[1] = 0.5f;
    desc.m_uAttachGuid = kFollowedGuid;
    desc.m_uAttachMarker = c.marker;
    desc.m_afAttachOffset[1] = 2.0f;
    Kovan_ProjectorClientEntity* client = Client(desc, guid++);
    ASSERT_NE(client, nullptr);
    Run(kStep);
    ASSERT_NE(client->GetProjector(), nullptr);
    // With the marker: instance 4, marker 1 above it and the projector's own 0.5 make 5.5. Without
    // it: the model's 0 plus the offset 2, and the own 0.5 plays no part.
    EXPECT_FLOAT_EQ(client->GetProjector()->m_xPosition.y, c.expectedY);
  }
}

}  // namespace
