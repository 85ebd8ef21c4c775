// The camera shakes: the eight-slot pool and its dropped ninth request, the envelope
// curves, how far an attached shake is felt, owners that vanish, the own-viewport rules,
// paused shakes holding, and the rotation two viewports receive.
#include "game/player/BH_CameraShake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "tools/sample/Kovan_SampleCamera.h"

namespace {

constexpr uint32_t kLocalCharacter = 101000;
constexpr uint32_t kShakeSoldier = 101001;
constexpr uint32_t kGone = 101002;

// A pitch-only shake of 0.1 rad at 2 rad/s: easy to read back from a camera.
Kovan_CameraShakeDesc Pitch(const char* name, float duration, int32_t curve, float range) {
  Kovan_CameraShakeDesc shake;
  shake.m_uNameHash = Kovan_Hash_NameNoCase(name);
  shake.m_afAmplitude[0] = 0.1f;
  shake.m_afFrequency[0] = 2.0f;
  shake.m_fDuration = duration;
  shake.m_iCurve = curve;
  shake.m_fRange = range;
  return shake;
}

std::map<uint32_t, Kovan_Vector3> g_xPositions;
bool FindPosition(uint32_t guid, Kovan_Vector3* position) {
  const auto found = g_xPositions.find(guid);
  if (found == g_xPositions.end()) return false;
  *position = found->second;
  return true;
}
bool IsLocalCharacter(uint32_t guid) { return guid == kLocalCharacter; }
constexpr BH_CameraShakeWorld kWorld{FindPosition, IsLocalCharacter};

uint32_t ShakeHash(const char* name) { return Kovan_Hash_NameNoCase(name); }

class CameraShakeTest : public testing::Test {
 protected:
  void SetUp() override {
    Kovan_CameraShakeDesc local = Pitch("Local", 1.0f, 0, 10.0f);
    local.m_bOwnViewportOnly = true;
    Kovan_CameraShakeDesc full = Pitch("Full", 1.0f, 2, 10.0f);
    full.m_bFullInOwnViewport = true;
    Kovan_PropertyCategoryDesc players;
    players.m_uHash = ShakeHash("Players");
    for (const Kovan_CameraShakeDesc& shake :
         {Pitch("Blast", 1.0f, 2, 10.0f), Pitch("Endless", 0.0f, 2, 10.0f), Pitch("Steady", 0.0f, 0, 10.0f),
          Pitch("Global", 1.0f, 2, 0.0f), local, full})
      players.m_axSets.push_back(Kovan_SampleCamera_ShakeSet(shake));
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {players});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));
    g_xPositions = {{kLocalCharacter, {0.0f, 0.0f, 0.0f}}, {kShakeSoldier, {0.0f, 0.0f, 5.0f}}};
    BH_CameraShake_SetWorld(&kWorld);
    BH_CameraShake_StopAll();
    Kovan_RenderCamera_ResetViews();
    Kovan_Random_ResetGlobal();
  }
  void TearDown() override {
    BH_CameraShake_StopAll();
    BH_CameraShake_SetWorld(nullptr);
    Kovan_RenderCamera_ResetViews();
    Kovan_PropertyDatabase_Clear();
  }

  // The view's camera at the point, unturned.
  static void PlaceView(int32_t viewport, const Kovan_Vector3& at) {
    Kovan_RenderCamera_SelectViewport(viewport);
    const float p[3] = {at.x, at.y, at.z};
    const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    Kovan_RenderCamera_SetPosition(p);
    Kovan_RenderCamera_SetOrientation(identity);
    Kovan_RenderCamera_SelectViewport(0);
  }
  // The pitch the view was turned by (forward = (0, -sin, cos) from an unturned view).
  static float ViewPitch(int32_t viewport) {
    return -std::asin(Kovan_RenderCamera_GetView(viewport)->m_afOrientation[1][2]);
  }
};

// p = 0.5 on every curve; curves out of 1..7 give 1; without a duration p is 1.
TEST(BH_CameraShakeEnvelopeTest, EachCurveAtTheMiddleOfItsLifeAndWithoutADuration) {
  const struct {
    int32_t curve;
    float half, endless;
  } rows[] = {
      {0, 1.0f, 1.0f},
      {1, 0.5f, 1.0f},
      {2, 0.5f, 0.0f},
      {3, std::pow(0.5f, 2.7182817f), 1.0f},
      {4, 1.0f - std::pow(0.5f, 2.7182817f), 0.0f},
      {5, std::pow(0.5f, 0.36787945f), 1.0f},
      {6, 1.0f - std::pow(0.5f, 0.36787945f), 0.0f},
      {7, 1.0f, 0.0f},
      {8, 1.0f, 1.0f},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.curve);
    EXPECT_NEAR(BH_CameraShake_Envelope(row.curve, 0.5f, 1.0f), row.half, 1e-6f);
    EXPECT_NEAR(BH_CameraShake_Envelope(row.curve, 3.0f, 0.0f), row.endless, 1e-6f);
  }
  EXPECT_FLOAT_EQ(BH_CameraShake_Envelope(1, 4.0f, 2.0f), 1.0f) << "p is held at 1 past the end";
}

// A ninth request while eight run is dropped and takes no running slot; a hash of 0 or an
// unknown name starts nothing; stopping frees them all.
TEST_F(CameraShakeTest, ANinthShakeIsDroppedAndTheRunningOnesGoOn) {
  BH_CameraShake_Start(0, kBHCameraShakeNoOwner);
  BH_CameraShake_Start(ShakeHash("NoSuchShake"), kBHCameraShakeNoOwner);
  EXPECT_EQ(BH_CameraShake_CountActive(), 0);
  for (int32_t i = 0; i < kBHCameraShakeSlots; ++i) BH_CameraShake_Start(ShakeHash("Global"), kBHCameraShakeNoOwner);
  BH_CameraShake_UpdateAll(0.25f);
  BH_CameraShake_Start(ShakeHash("Steady"), kShakeSoldier);
  EXPECT_EQ(BH_CameraShake_CountActive(), kBHCameraShakeSlots);
  for (int32_t i = 0; i < kBHCameraShakeSlots; ++i) {
    const BH_CameraShake& slot = BH_CameraShake_GetSlot(i);
    EXPECT_TRUE(slot.m_bGlobal) << i;
    EXPECT_FLOAT_EQ(slot.m_fElapsed, 0.25f) << i;
    // A global shake keeps its base strength whatever its curve says.
    EXPECT_FLOAT_EQ(slot.m_afAmplitude[0], 0.1f) << i;
  }
  BH_CameraShake_StopAll();
  EXPECT_EQ(BH_CameraShake_CountActive(), 0);
}

// The yaw and roll signs are the generator's next two steps (+ with bit 1 set); a refused
// start draws nothing.
TEST_F(CameraShakeTest, OnlyAStartingShakeDrawsItsSignsFromTheGenerator) {
  Kovan_Random expected;  // the global generator's unseeded state, as SetUp leaves it
  float signs[2];
  for (float& sign : signs) sign = (expected.Step() & 2u) != 0 ? 1.0f : -1.0f;
  PlaceView(0, {0.0f, 0.0f, 100.0f});
  BH_CameraShake_Start(ShakeHash("Blast"), kShakeSoldier);  // out of range
  ASSERT_EQ(BH_CameraShake_CountActive(), 0);
  BH_CameraShake_Start(ShakeHash("Global"), kBHCameraShakeNoOwner);
  const BH_CameraShake& shake = BH_CameraShake_GetSlot(0);
  EXPECT_FLOAT_EQ(shake.m_afSign[0], 1.0f);
  EXPECT_FLOAT_EQ(shake.m_afSign[1], signs[0]);
  EXPECT_FLOAT_EQ(shake.m_afSign[2], signs[1]);
  EXPECT_EQ(Kovan_Random_Global().GetS0(), expected.GetS0());
  EXPECT_EQ(Kovan_Random_Global().GetS1(), expected.GetS1());
}

// Without a duration a shake never ends; an attached one skips the range test (the camera
// is far away) and stays at its curve's end: silent for curve 2, full without a curve.
TEST_F(CameraShakeTest, AShakeWithoutADurationNeverEndsAndStaysAtItsCurvesEnd) {
  PlaceView(0, {0.0f, 0.0f, 100.0f});
  BH_CameraShake_Start(ShakeHash("Endless"), kShakeSoldier);
  BH_CameraShake_Start(ShakeHash("Steady"), kShakeSoldier);
  BH_CameraShake_Start(ShakeHash("Blast"), kShakeSoldier);  // has a duration: out of range, not started
  ASSERT_EQ(BH_CameraShake_CountActive(), 2);
  for (int32_t frame = 0; frame < 1000; ++frame) BH_CameraShake_UpdateAll(0.1f);
  EXPECT_EQ(BH_CameraShake_CountActive(), 2);
  EXPECT_FLOAT_EQ(BH_CameraShake_GetSlot(0).m_afAmplitude[0], 0.0f);
  EXPECT_FLOAT_EQ(BH_CameraShake_GetSlot(1).m_afAmplitude[0], 0.1f);
  // A shake with a duration ends once its time has passed it.
  PlaceView(0, {0.0f, 0.0f, 6.0f});
  BH_CameraShake_Start(ShakeHash("Blast"), kShakeSoldier);
  ASSERT_EQ(BH_CameraShake_CountActive(), 3);
  BH_CameraShake_UpdateAll(1.0f);
  EXPECT_TRUE(BH_CameraShake_GetSlot(2).m_bActive) << "at its duration, not past it";
  BH_CameraShake_UpdateAll(0.01f);
  EXPECT_FALSE(BH_CameraShake_GetSlot(2).m_bActive);
}

// The weight falls from 1 at the source to 0 at the radius (10 m); beyond it the shake is
// not felt at all.
TEST_F(CameraShakeTest, TheWeightFallsToZeroAtTheRadiusAndNothingIsFeltBeyond) {
  PlaceView(0, {0.0f, 0.0f, 5.0f});
  BH_CameraShake_Start(ShakeHash("Steady"), kShakeSoldier);
  const BH_CameraShake shake = [] {
    BH_CameraShake s = BH_CameraShake_GetSlot(0);
    s.m_fElapsed = 0.25f;  // sin(0.5) of the pitch
    return s;
  }();
  const float full = std::sin(0.5f) * 0.1f;
  const struct {
    float distance;
    bool felt;
    float pitch;
  } rows[] = {{0.0f, true, full}, {5.0f, true, full * 0.75f}, {10.0f, true, 0.0f}, {10.01f, false, 0.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.distance);
    Kovan_Matrix33 rotation;
    const bool felt = BH_CameraShake_Rotation(shake, 0, {0.0f, 0.0f, 5.0f + row.distance}, &rotation);
    ASSERT_EQ(felt, row.felt);
    if (felt) {
      EXPECT_NEAR(-std::asin(rotation.m[1][2]), row.pitch, 1e-6f);
    }
  }
}

// An owner that vanishes leaves the shake at its last place (the owner becomes 999); one
// whose place is still the origin ends on the next step, as does one never found at all.
TEST_F(CameraShakeTest, AVanishedOwnerLeavesItsShakeWhereItWasOrEndsOneNeverPlaced) {
  PlaceView(0, {0.0f, 0.0f, 6.0f});
  g_xPositions[kGone] = {0.0f, 0.0f, 0.0f};
  BH_CameraShake_Start(ShakeHash("Steady"), kShakeSoldier);
  BH_CameraShake_Start(ShakeHash("Steady"), kGone);
  BH_CameraShake_Start(ShakeHash("Steady"), kGone + 1);
  ASSERT_EQ(BH_CameraShake_CountActive(), 2);
  g_xPositions.erase(kShakeSoldier);
  g_xPositions.erase(kGone);
  BH_CameraShake_UpdateAll(0.1f);
  const BH_CameraShake& kept = BH_CameraShake_GetSlot(0);
  EXPECT_TRUE(kept.m_bActive);
  EXPECT_EQ(kept.m_uOwner, kBHCameraShakeNoOwner);
  EXPECT_FALSE(kept.m_bGlobal);
  EXPECT_FLOAT_EQ(kept.m_xPosition.z, 5.0f);
  EXPECT_FALSE(BH_CameraShake_GetSlot(1).m_bActive);
}

// For the owner's viewport only: a non-local owner's never starts, and its global form is
// never applied; at full strength in the owner's viewport it ignores the range there.
TEST_F(CameraShakeTest, OwnViewportShakesFollowTheLocalCharacterOnly) {
  PlaceView(0, {0.0f, 0.0f, 50.0f});
  BH_CameraShake_Start(ShakeHash("Local"), kShakeSoldier);
  EXPECT_EQ(BH_CameraShake_CountActive(), 0);
  BH_CameraShake_Start(ShakeHash("Local"), kBHCameraShakeNoOwner);
  BH_CameraShake_Start(ShakeHash("Full"), kLocalCharacter);  // 50 m away, started all the same
  ASSERT_EQ(BH_CameraShake_CountActive(), 2);
  EXPECT_EQ(BH_CameraShake_GetSlot(1).m_iViewport, 0);
  Kovan_Matrix33 rotation;
  BH_CameraShake global = BH_CameraShake_GetSlot(0);
  EXPECT_FALSE(BH_CameraShake_Rotation(global, 0, {}, &rotation));
  EXPECT_TRUE(BH_CameraShake_Rotation(BH_CameraShake_GetSlot(1), 0, {0.0f, 0.0f, 50.0f}, &rotation));
  EXPECT_FALSE(BH_CameraShake_Rotation(BH_CameraShake_GetSlot(1), 1, {0.0f, 0.0f, 50.0f}, &rotation));
}

// Two viewports: a global shake turns both alike; an attached one reaches each by its
// distance; while paused (no game time) the turn holds, and the current viewport stays.
TEST_F(CameraShakeTest, TwoViewportsAreTurnedByWhatEachFeelsAndAPausedShakeHolds) {
  Kovan_RenderCamera_SetViewCount(2);
  BH_CameraShake_Start(ShakeHash("Steady"), kShakeSoldier);
  BH_CameraShake_UpdateAll(0.25f);
  const struct {
    float secondAt;  // the second view's distance from the soldier
    float secondPitch;
  } rows[] = {{5.0f, 0.75f}, {20.0f, 0.0f}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.secondAt);
    for (int32_t pause = 0; pause < 2; ++pause) {
      PlaceView(0, {0.0f, 0.0f, 5.0f});
      PlaceView(1, {0.0f, 0.0f, 5.0f + row.secondAt});
      Kovan_RenderCamera_SelectViewport(1);
      BH_CameraShake_UpdateAll(0.0f);
      BH_CameraShake_ApplyAll();
      EXPECT_EQ(Kovan_RenderCamera_GetCurrentIndex(), 1);
      Kovan_RenderCamera_SelectViewport(0);
      const float full = std::sin(0.5f) * 0.1f;
      EXPECT_NEAR(ViewPitch(0), full, 1e-6f);
      EXPECT_NEAR(ViewPitch(1), full * row.secondPitch, 1e-6f);
    }
  }
  // The shakes of a frame combine in slot order on top of the placed view.
  BH_CameraShake_StopAll();
  BH_CameraShake_Start(ShakeHash("Global"), kBHCameraShakeNoOwner);
  BH_CameraShake_Start(ShakeHash("Global"), kBHCameraShakeNoOwner);
  BH_CameraShake_UpdateAll(0.25f);
  PlaceView(0, {});
  PlaceView(1, {0.0f, 0.0f, 40.0f});
  BH_CameraShake_ApplyAll();
  for (int32_t viewport = 0; viewport < 2; ++viewport)
    EXPECT_NEAR(ViewPitch(viewport), 2.0f * std::sin(0.5f) * 0.1f, 1e-5f) << viewport;
}

}  // namespace
