// The cover view's types on a character at a cover edge along +x that it faces (toward
// +z): peeks, shunts and the cheek view as the look, the room and the timers move them,
// the types a cover move may ask for, the eased offsets, the swept-box probe and the ray
// that pulls the camera in, the look's stops at an open end, the freed yaw and the widened
// front half, the moves that hold it, and its tuning from the console.
#include "game/player/BH_CoverCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <numbers>

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "game/frontend/BH_TuningVariables.h"
#include "game/player/BH_CameraMath.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The room as the view's rays see it: the 2 m look over the cover meets something this
// far away, the probe's ray that far; the box sweep goes this far.
float g_fOver = 1000.0f;
float g_fProbe = 1000.0f;
float g_fSweep = 1000.0f;
Kovan_Vector3 g_xSweepHalf;
float g_fSweepLength = 0.0f;
float FakeRay(const Kovan_Vector3&, const Kovan_Vector3&, float length, uint32_t) {
  return std::fmin(length == 2.0f ? g_fOver : g_fProbe, length);
}
float FakeSweep(const Kovan_Vector3&, const Kovan_Matrix33&, const Kovan_Vector3& half, const Kovan_Vector3&,
                float length) {
  g_xSweepHalf = half;
  g_fSweepLength = length;
  return std::fmin(g_fSweep, length);
}

constexpr Kovan_Vector3 kFeet{0.0f, 0.0f, 8.0f};
// The built-in transition times, which the console does not change here.
const float kShuntSeconds = BH_CoverTuning{}.m_fShuntSeconds;
const float kPeekSeconds = BH_CoverTuning{}.m_fPeekSeconds;

// At the right-hand end of low cover, both ends open, facing it.
BH_CameraSubject AtCover(bool high) {
  BH_CameraSubject subject;
  subject.m_xPosition = kFeet;
  subject.m_xOrientation = Kovan_Matrix33::Identity();
  subject.m_xEye = kFeet + Kovan_Vector3{0.0f, -1.5f, 0.0f};
  subject.m_xEyeOrientation = subject.m_xOrientation;
  BH_CoverSubject& cover = subject.m_xCover;
  cover.m_bHasEdge = true;
  cover.m_uEdgeFlags = kBHCoverOpenLeft | kBHCoverOpenRight;
  cover.m_uEdgeKind = high ? kBHCoverKindHigh : kBHCoverKindLow;
  cover.m_bHigh = high;
  cover.m_bLow = !high;
  cover.m_bSide = true;
  cover.m_bAtEnd = true;
  cover.m_bSidearm = false;
  return subject;
}

class CoverCameraTest : public testing::Test {
 protected:
  void SetUp() override { g_fOver = g_fProbe = g_fSweep = 1000.0f; }
  // Started looking the way the yaw (from the character's heading) says: pi looks away
  // from the cover, out of the front half.
  void Start(float yaw) { m_xCamera.Start(kFeet, BH_Camera_FromAngles(0.0f, yaw)); }
  void Steps(const BH_CameraSubject& subject, int count, float dt) {
    for (int i = 0; i < count; ++i) m_xCamera.Update(subject, dt);
  }
  BH_CoverCamera m_xCamera{101000, FakeRay, FakeSweep};
};

// A peek while low turns into the cheek view once half the peek time has gone; over
// high cover it is held when the time runs out.
TEST_F(CoverCameraTest, APeekTurnsToTheCheekHalfwayOverLowCoverAndIsHeldOverHighCover) {
  const struct {
    bool high;
    int stepsAsPeek;  // of 1/16 s
    int after;
  } rows[] = {{false, 2, kBHCoverViewCheek}, {true, 4, kBHCoverViewPeekHeld}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.high);
    const BH_CameraSubject subject = AtCover(row.high);
    Start(kPi);
    ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewPeek, subject));
    EXPECT_FLOAT_EQ(m_xCamera.GetTransitionTimer(), kPeekSeconds);
    Steps(subject, row.stepsAsPeek, 0.0625f);
    EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewPeek);
    Steps(subject, 1, 0.0625f);
    EXPECT_EQ(m_xCamera.GetType(), row.after);
  }
}

// What a cover move may ask for from the wide view, and the time each type's transition
// takes.
TEST_F(CoverCameraTest, AMoveGetsTheTypesItsCoverAndTheRoomAllow) {
  const struct {
    const char* what;
    int32_t type;
    bool atOpenEnd;
    float over;  // the room over the cover
    bool accepted;
    float timer;
  } rows[] = {
      {"no such type", -1, true, 1000.0f, false, 0.0f},
      {"past the types", 10, true, 1000.0f, false, 0.0f},
      {"mirrored shunt back from wide", kBHCoverViewShuntBackMirrored, true, 1000.0f, false, 0.0f},
      {"shunt back", kBHCoverViewShuntBack, true, 1000.0f, true, kShuntSeconds},
      {"cheek, a wall ahead", kBHCoverViewCheek, true, 1.0f, false, 0.0f},
      {"cheek, free over the cover", kBHCoverViewCheek, true, 1.01f, true, 0.0f},
      {"shoulder shunt in the middle", kBHCoverViewShuntToShoulder, false, 1000.0f, false, 0.0f},
      {"shoulder shunt at an open end", kBHCoverViewShuntToShoulder, true, 1000.0f, true, kShuntSeconds},
      {"shoulder in the middle", kBHCoverViewShoulder, false, 1000.0f, false, 0.0f},
      {"leaving a peek", kBHCoverViewLeavingPeek, false, 1000.0f, true, kPeekSeconds},
      {"held peek", kBHCoverViewPeekHeld, false, 1000.0f, true, 0.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BH_CameraSubject subject = AtCover(true);
    subject.m_xCover.m_bAtEnd = row.atOpenEnd;
    g_fOver = row.over;
    Start(0.0f);
    EXPECT_EQ(m_xCamera.SetCoverType(row.type, subject), row.accepted);
    EXPECT_EQ(m_xCamera.GetType(), row.accepted ? row.type : kBHCoverViewWide);
    EXPECT_FLOAT_EQ(m_xCamera.GetTransitionTimer(), row.timer);
  }
  // An end the character stands at but that is closed on its side does not do.
  BH_CameraSubject closed = AtCover(true);
  closed.m_xCover.m_uEdgeFlags = kBHCoverOpenLeft;
  Start(0.0f);
  EXPECT_FALSE(m_xCamera.SetCoverType(kBHCoverViewShoulder, closed));
}

// The offsets ease toward the type's targets at eight a second looking back: half the
// way in a sixteenth, all of it once the step reaches 1.
TEST_F(CoverCameraTest, WithTheRateTimesTheStepAtOneTheOffsetsJumpToTheirTargets) {
  const BH_CameraSubject subject = AtCover(false);  // low: the wide view drops 0.3
  const struct {
    float dt;
    float vertical;
  } rows[] = {{0.0625f, -0.15f}, {0.125f, -0.3f}, {0.5f, -0.3f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.dt);
    Start(kPi);
    Steps(subject, 1, row.dt);
    EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewWide);
    EXPECT_NEAR(m_xCamera.GetVertical(), row.vertical, 1e-6f);
  }
}

// The box swept toward the camera's place is 0.2 wide and the least length deep; what it
// and then the ray leave is never below the least length, and the ray pulls the camera in
// to 75 % of a nearer hit. The cheek view over high cover, not aiming, may come right up
// to the cheek.
TEST_F(CoverCameraTest, TheProbeKeepsItsLeastLengthAndTheRayPullsInToThreeQuarters) {
  const struct {
    const char* what;
    bool cheek;
    float sweep, probe;
    float halfDepth, length, distance;
  } rows[] = {
      {"free", false, 1000.0f, 1000.0f, 0.1375f, 1.5f, 1.5f},
      {"box stopped short", false, 0.1f, 1000.0f, 0.1375f, 1.5f, 0.275f},
      {"ray hits at 1.0", false, 1000.0f, 1.0f, 0.1375f, 1.5f, 0.75f},
      {"ray hits at 0.2", false, 1000.0f, 0.2f, 0.1375f, 1.5f, 0.275f},
      {"box stopped, ray within it", false, 1.2f, 1.0f, 0.1375f, 1.5f, 0.75f},
      {"cheek, free", true, 1000.0f, 1000.0f, 0.0f, 0.275f, 0.275f},
      {"cheek, ray hits at 0.1", true, 1000.0f, 0.1f, 0.0f, 0.275f, 0.075f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const BH_CameraSubject subject = AtCover(true);
    g_fSweep = row.sweep;
    g_fProbe = row.probe;
    Start(row.cheek ? 0.0f : kPi);
    if (row.cheek) {
      ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewCheek, subject));
    }
    Steps(subject, 1, 0.02f);
    ASSERT_EQ(m_xCamera.GetType(), row.cheek ? kBHCoverViewCheek : kBHCoverViewWide);
    EXPECT_FLOAT_EQ(g_xSweepHalf.x, 0.1f);
    EXPECT_FLOAT_EQ(g_xSweepHalf.z, row.halfDepth);
    EXPECT_FLOAT_EQ(g_fSweepLength, row.length);
    EXPECT_FLOAT_EQ(m_xCamera.GetProbeDistance(), row.distance);
  }
}

// Looking over low cover from the wide view goes to the cheek view; at high cover the
// cheek view lasts while the look clears the cover and then takes the type the move asks
// for, or the wide view when the move's is refused.
TEST_F(CoverCameraTest, TheCheekViewComesWithALookOverTheCoverAndGoesToTheMovesType) {
  BH_CameraSubject low = AtCover(false);
  Start(0.0f);
  Steps(low, 1, 0.02f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewCheek);
  g_fOver = 0.5f;
  Steps(low, 3, 0.02f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewCheek) << "over low cover it stays";

  const struct {
    const char* what;
    int32_t moveType;
    bool atEnd;
    int32_t after;
  } rows[] = {
      {"shoulder at an open end", kBHCoverViewShoulder, true, kBHCoverViewShoulder},
      {"shoulder in the middle", kBHCoverViewShoulder, false, kBHCoverViewWide},
      {"no type", -1, true, kBHCoverViewWide},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BH_CameraSubject high = AtCover(true);
    high.m_xCover.m_iMoveCoverType = row.moveType;
    high.m_xCover.m_bAtEnd = row.atEnd;
    g_fOver = 1000.0f;
    Start(0.0f);
    ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewCheek, high));
    Steps(high, 2, 0.02f);
    EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewCheek);
    g_fOver = 0.5f;  // something rises in front
    Steps(high, 1, 0.02f);
    EXPECT_EQ(m_xCamera.GetType(), row.after);
  }
}

// The shunt to the shoulder slides the view out to the shoulder over its time and then
// holds it there (to the left of the eyes' line when facing right); the shunt back returns
// to the wide view with the relief gone.
TEST_F(CoverCameraTest, TheShuntsSlideToTheShoulderAndBackOverTheirTime) {
  const BH_CameraSubject subject = AtCover(true);
  Start(kPi);
  ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewShuntToShoulder, subject));
  Steps(subject, 1, 0.125f);  // rate 8: the offsets reach their targets each step
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewShuntToShoulder);
  EXPECT_NEAR(m_xCamera.GetLateral(), -0.125f / 0.15f * 0.8f, 1e-5f);
  Steps(subject, 1, 0.125f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewShoulder) << "the shunt's time is up";
  EXPECT_NEAR(m_xCamera.GetLateral(), -0.8f, 1e-5f);
  Steps(subject, 2, 0.125f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewShoulder);
  ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewShuntBackMirrored, subject));
  Steps(subject, 2, 0.125f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewWide);
  EXPECT_FLOAT_EQ(m_xCamera.GetReliefTimer(), 0.0f);
}

// At an open end in the shoulder view the look turns no further than 5 degrees past
// straight back toward the cover's side; the wide view at high cover keeps the look out
// of the front half.
TEST_F(CoverCameraTest, TheLookStopsAtTheOpenEndsLimitAndHighCoverKeepsItOutOfTheFront) {
  constexpr float kLimit = 5.0f * kPi / 180.0f;
  const struct {
    const char* what;
    bool side;
    float turn;
    float yaw;
    bool turning;
  } rows[] = {
      {"facing right, turned past", true, 0.5f, -kPi + kLimit, true},
      {"facing right, within", true, 0.05f, -kPi + 0.05f, true},
      {"facing left, turned past", false, -0.5f, kPi - kLimit, true},
      {"facing left, still", false, 0.0f, -kPi, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    BH_CameraSubject subject = AtCover(true);
    subject.m_xCover.m_bSide = row.side;
    Start(kPi);
    ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewShoulder, subject));
    subject.m_fLookTurn = row.turn;
    Steps(subject, 1, 0.02f);
    EXPECT_NEAR(std::remainder(m_xCamera.GetYaw() - row.yaw, 2.0f * kPi), 0.0f, 1e-5f);
    EXPECT_EQ(m_xCamera.IsTurning(), row.turning);
  }
  BH_CameraSubject wide = AtCover(true);
  Start(kPi * 0.75f);
  wide.m_fLookTurn = -1.0f;  // would look into the wall
  Steps(wide, 1, 0.02f);
  EXPECT_NEAR(m_xCamera.GetYaw(), kPi * 0.5f, 1e-5f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewWide);
}

// Without a move, and through the entry, the view holds where cover began; the exit
// leaves the camera where it is and hides the character once while the eyes are nearer
// than 0.3. Once the entry has run, neither holds the view until the next start.
TEST_F(CoverCameraTest, TheEntryAndExitHoldTheViewAndTheExitHidesTheCharacterNearTheEyes) {
  BH_CameraSubject subject = AtCover(false);
  BH_CoverSubject& cover = subject.m_xCover;
  const Kovan_Vector3 start = kFeet + Kovan_Vector3{0.0f, -2.0f, -1.0f};
  const auto held = [&] { return (m_xCamera.GetPosition() - start).Length() < 1e-6f; };
  m_xCamera.Start(start, Kovan_Matrix33::Identity());
  cover.m_bHasMove = false;
  Steps(subject, 3, 0.05f);
  EXPECT_TRUE(held()) << "no move";
  cover.m_bHasMove = true;
  cover.m_uMoveHash = kBHMoveExitCoverPlayer;
  subject.m_xEye = start + Kovan_Vector3{0.29f, 0.0f, 0.0f};
  Steps(subject, 1, 0.05f);
  EXPECT_TRUE(held()) << "the exit";
  EXPECT_FLOAT_EQ(m_xCamera.TakeHideRequest(), kBHCoverViewHideSeconds);
  EXPECT_FLOAT_EQ(m_xCamera.TakeHideRequest(), 0.0f) << "asked once";
  subject.m_xEye = start + Kovan_Vector3{0.31f, 0.0f, 0.0f};
  Steps(subject, 1, 0.05f);
  EXPECT_FLOAT_EQ(m_xCamera.TakeHideRequest(), 0.0f) << "eyes far enough";

  cover.m_uMoveHash = kBHMoveEnterCoverPlayer;
  Steps(subject, 2, 0.05f);
  EXPECT_TRUE(held()) << "the entry";
  cover.m_bHasMove = false;
  Steps(subject, 1, 0.05f);
  EXPECT_FALSE(held()) << "after the entry a step without a move goes on";
  m_xCamera.Start(start, Kovan_Matrix33::Identity());
  Steps(subject, 1, 0.05f);
  EXPECT_TRUE(held()) << "a new start checks the moves again";
}

}  // namespace

namespace {

// The human's free-yaw flag pushes a look turned into the front half at an open end back
// to its edge; its wide-yaw flag lets the look over the cover start a degree past the
// front half's edge.
TEST_F(CoverCameraTest, TheFreedYawStaysOutOfTheFrontAndTheWidenedFrontHalfPeeksADegreeFurther) {
  const struct {
    bool freeYaw;
    float yaw;
  } turns[] = {{false, kPi * 0.6f - 0.5f}, {true, kPi * 0.5f}};
  for (const auto& row : turns) {
    SCOPED_TRACE(row.freeYaw);
    BH_CameraSubject subject = AtCover(true);
    subject.m_xCover.m_bFreeYaw = row.freeYaw;
    Start(kPi * 0.6f);
    ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewShoulder, subject));
    subject.m_fLookTurn = -0.5f;
    Steps(subject, 1, 0.02f);
    EXPECT_NEAR(m_xCamera.GetYaw(), row.yaw, 1e-5f);
  }
  const float justPast = kPi * 0.5f + 0.5f * kPi / 180.0f;
  const struct {
    bool wide;
    float yaw;
    bool peeks;
  } peeks[] = {{false, justPast, false}, {true, justPast, true}, {true, kPi * 0.5f + 2.0f * kPi / 180.0f, false}};
  for (const auto& row : peeks) {
    SCOPED_TRACE(row.yaw);
    BH_CameraSubject subject = AtCover(false);
    subject.m_xCover.m_bWideYaw = row.wide;
    Start(row.yaw);
    EXPECT_EQ(m_xCamera.CanPeekOver(subject), row.peeks) << row.wide;
  }
}

// The cover view reads "BH.Player.Cover.*" each step: registered, the values start as the
// built-in ones; changed at the console, the wide view stands further back and a shunt
// takes longer.
class CoverCameraTuningTest : public CoverCameraTest {
 protected:
  void SetUp() override {
    CoverCameraTest::SetUp();
    Kovan_Console_Init();
    BH_ConsoleVars_RegisterPerLevel();
  }
  // The tuning table keeps its values over a registration: the changed ones go back.
  void TearDown() override {
    Set("BH.Player.Cover.Wide.Z", u"1.5");
    Set("BH.Player.Cover.CameraTransitions.SideShuntTimer", u"0.15");
    Kovan_Console_Shutdown();
  }
  static void Set(const char* name, const char16_t* value) {
    bool taken = false;
    ASSERT_TRUE(Kovan_Console_SetVarFromTextA(name, value, &taken));
    ASSERT_TRUE(taken) << name;
  }
};

TEST_F(CoverCameraTuningTest, TheConsolesCoverValuesMoveTheViewAndStartAsTheBuiltInOnes) {
  const BH_CoverTuning registered = BH_CoverTuning_Read();
  const BH_CoverTuning builtIn;
  const float pairs[][2] = {
      {registered.m_fWideBack, builtIn.m_fWideBack},
      {registered.m_fWideHeight, builtIn.m_fWideHeight},
      {registered.m_fWideCrouchDrop, builtIn.m_fWideCrouchDrop},
      {registered.m_xEye.x, builtIn.m_xEye.x},
      {registered.m_xEye.y, builtIn.m_xEye.y},
      {registered.m_xEye.z, builtIn.m_xEye.z},
      {registered.m_xCrouchedEye.x, builtIn.m_xCrouchedEye.x},
      {registered.m_xCrouchedEye.y, builtIn.m_xCrouchedEye.y},
      {registered.m_xCrouchedEye.z, builtIn.m_xCrouchedEye.z},
      {registered.m_fShoulder, builtIn.m_fShoulder},
      {registered.m_xCheek.x, builtIn.m_xCheek.x},
      {registered.m_xCheek.y, builtIn.m_xCheek.y},
      {registered.m_xCheek.z, builtIn.m_xCheek.z},
      {registered.m_fShuntSeconds, builtIn.m_fShuntSeconds},
      {registered.m_fPeekSeconds, builtIn.m_fPeekSeconds},
      {registered.m_fDontRenderDistance, builtIn.m_fDontRenderDistance},
  };
  for (size_t i = 0; i < std::size(pairs); ++i) EXPECT_FLOAT_EQ(pairs[i][0], pairs[i][1]) << "value " << i;

  Set("BH.Player.Cover.Wide.Z", u"2.5");
  Set("BH.Player.Cover.CameraTransitions.SideShuntTimer", u"0.3");
  const BH_CameraSubject subject = AtCover(true);
  Start(kPi);  // looking away from the cover: the wide view
  Steps(subject, 1, 0.02f);
  EXPECT_EQ(m_xCamera.GetType(), kBHCoverViewWide);
  EXPECT_FLOAT_EQ(m_xCamera.GetProbeDistance(), 2.5f);
  ASSERT_TRUE(m_xCamera.SetCoverType(kBHCoverViewShuntBack, subject));
  EXPECT_FLOAT_EQ(m_xCamera.GetTransitionTimer(), 0.3f);
}

}  // namespace
