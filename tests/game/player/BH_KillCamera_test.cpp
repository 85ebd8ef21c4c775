// The finishing move's kill camera: along a path it stands at the "KillCam" model's "cam"
// marker, the model played at the move's place; a wall behind the marker's eye pulls it to
// 0.1 in front of the wall, eased in and out at 5 a second; a path no model can play shows
// nothing; a move without a path aims once from the rig toward the chest.
#include "game/player/BH_KillCamera.h"

#include <gtest/gtest.h>

#include "engine/core/math/Kovan_Quaternion.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_KillRigTestSupport.h"

namespace {

constexpr float kNoWall = 1000.0f;
float g_fWall = kNoWall;  // the distance a ray meets the wall at
Kovan_Vector3 g_xRayStart, g_xRayDirection;
uint32_t g_uRayIgnores = 0;

float Ray(const Kovan_Vector3& start, const Kovan_Vector3& direction, float length, uint32_t ignore) {
  g_xRayStart = start;
  g_xRayDirection = direction;
  g_uRayIgnores = ignore;
  return g_fWall < length ? g_fWall : length;
}

constexpr uint32_t kCharacter = 105580;
// The marker's place on its bone: behind and above it (up is -y); the path holds the bone
// off the model's root.
const Kovan_Vector3 kMarker{0.0f, -1.5f, -3.0f};
const Kovan_Vector3 kPathBone{0.5f, -0.25f, 0.0f};
const Kovan_Vector3 kAt{3.0f, 0.0f, 2.0f};

void ExpectNear(const Kovan_Vector3& a, const Kovan_Vector3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

Kovan_Vector3 Forward(const Kovan_Matrix33& m) { return {m.m[0][2], m.m[1][2], m.m[2][2]}; }

class KillCameraTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    g_fWall = kNoWall;
    BH_Test_LoadOneMarkerRig("KillCam", "cam", kMarker, Kovan_Test_Still("Path", 2, Kovan_Quaternion{}, kPathBone));
    m_xTurn = BH_Test_QuarterTurn();
  }
  bool Follow(float dt) { return m_xCamera.Follow(Kovan_Hash_NameNoCase("Path"), kAt, m_xTurn, dt, kCharacter); }
  Kovan_Vector3 MarkerInWorld() const { return kAt + m_xTurn.MultiplyVector(kPathBone + kMarker); }

  Kovan_Matrix33 m_xTurn;
  BH_KillCamera m_xCamera{Ray};
};

TEST_F(KillCameraTest, AlongAPathTheViewIsTheMarkerOfTheModelPlayedAtTheMovesPlace) {
  ASSERT_TRUE(Follow(0.1f));
  EXPECT_TRUE(m_xCamera.HasModel());
  ExpectNear(m_xCamera.GetOffset(), MarkerInWorld());
  ExpectNear(Forward(m_xCamera.GetOrientation()), Forward(m_xTurn));
  ExpectNear(m_xCamera.GetViewPosition(), MarkerInWorld());
  EXPECT_FLOAT_EQ(m_xCamera.GetBlend(), 0.0f);
  // The wall is looked for behind the eye, one unit before the marker, ignoring the character.
  ExpectNear(g_xRayStart, MarkerInWorld() + Forward(m_xTurn));
  ExpectNear(g_xRayDirection, Forward(m_xTurn) * -1.0f);
  EXPECT_EQ(g_uRayIgnores, kCharacter);
  m_xCamera.Stop();
  EXPECT_FALSE(m_xCamera.HasModel()) << "the model goes with the move";
}

TEST_F(KillCameraTest, AWallPullsTheCameraInFrontOfItEasedInAndOut) {
  const Kovan_Vector3 eye = MarkerInWorld() + Forward(m_xTurn);
  const Kovan_Vector3 beforeWall = eye - Forward(m_xTurn) * 0.9f;  // the wall 1.0 behind the eye
  struct Step {
    float wall;
    float blend;
  };
  // The first hit only arms the ease; 0.1 s steps move it by a half.
  const Step steps[] = {{1.0f, 0.0f}, {1.0f, 0.5f}, {1.0f, 1.0f}, {1.0f, 1.0f},
                        {kNoWall, 0.5f}, {kNoWall, 0.0f}, {kNoWall, 0.0f}};
  int32_t index = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(index++);
    g_fWall = step.wall;
    ASSERT_TRUE(Follow(0.1f));
    EXPECT_NEAR(m_xCamera.GetBlend(), step.blend, 1e-5f);
    if (step.wall < kNoWall) ExpectNear(m_xCamera.GetPosition(), beforeWall);
    const Kovan_Vector3 tested = index == 7 ? MarkerInWorld() : beforeWall;
    const Kovan_Vector3 expected = MarkerInWorld() + (tested - MarkerInWorld()) * step.blend;
    ExpectNear(m_xCamera.GetViewPosition(), expected);
  }
  SCOPED_TRACE("at rest the camera is the marker's again");
  ExpectNear(m_xCamera.GetPosition(), MarkerInWorld());
}

TEST_F(KillCameraTest, APathNoModelCanPlayShowsNothing) {
  Kovan_Animation_GetRegistry().Clear();
  EXPECT_FALSE(Follow(0.1f));
  EXPECT_FALSE(m_xCamera.HasModel());
}

TEST_F(KillCameraTest, WithoutAPathTheCameraAimsOnceFromTheRigTowardTheChest) {
  const Kovan_Vector3 rig{0.0f, -2.0f, 0.0f};
  const Kovan_Vector3 chest{0.0f, -2.0f, 4.0f};  // straight ahead along +z
  m_xCamera.Aim(rig, chest);
  ExpectNear(Forward(m_xCamera.GetOrientation()), {0.0f, 0.0f, 1.0f});
  // A step back along the look and one to its side.
  ExpectNear(m_xCamera.GetOffset(), {-1.0f, -2.0f, -1.0f});
  ExpectNear(m_xCamera.GetViewPosition(), {-1.0f, -2.0f, -1.0f});
  {
    SCOPED_TRACE("kept for the rest of the move");
    m_xCamera.Aim({5.0f, 0.0f, 5.0f}, chest);
    ExpectNear(m_xCamera.GetOffset(), {-1.0f, -2.0f, -1.0f});
  }
  m_xCamera.Stop();
  m_xCamera.Aim({5.0f, -2.0f, 4.0f}, chest);  // the next move: from the right, looking along -x
  ExpectNear(Forward(m_xCamera.GetOrientation()), {-1.0f, 0.0f, 0.0f});
  ExpectNear(m_xCamera.GetOffset(), {6.0f, -2.0f, 3.0f});
}

}  // namespace

namespace {

// The path plays forward, as the move's camera test samples it: its first frame shows the
// path's start, its last the end (its bone rises from 0 to 1 over the two seconds).
TEST_F(KillCameraTest, ThePathPlaysFromItsStartToItsEnd) {
  Kovan_ChunkWriter chunks;
  Kovan_AnimWriter_AddHanm(chunks, Kovan_Test_Motion("Rising"));
  for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
  const uint32_t rising = Kovan_Hash_NameNoCase("Rising");
  ASSERT_TRUE(m_xCamera.Follow(rising, kAt, m_xTurn, 0.05f, kCharacter));
  const float first = m_xCamera.GetOffset().y;
  for (int32_t frame = 0; frame < 18; ++frame) ASSERT_TRUE(m_xCamera.Follow(rising, kAt, m_xTurn, 0.1f, kCharacter));
  const float late = m_xCamera.GetOffset().y;
  EXPECT_NEAR(first, kMarker.y, 0.1f) << "the bone near its start";
  EXPECT_NEAR(late, kMarker.y + 0.9f, 0.1f) << "and risen with the path";
}

}  // namespace
