/*
 * Checks how the facing, aim and look channels move toward their desired values by a limited angle
 * per frame. The turning tests first snap the channels to the identity frame, so yaw starts at 0,
 * then set a desired direction or point and step the update. The remaining tests cover facing
 * taken from a world vector and the angle wrap.
 */
#include "game/ai/BH_AIChannels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kDegrees = kBHAIPi / 180.0f;

// The owner's frame: identity, forward +z, yaw toward +x.
const Kovan_Matrix33 kFrame;

Kovan_Vector3 AtYaw(float degrees) { return {std::sin(degrees * kDegrees), 0, std::cos(degrees * kDegrees)}; }
float YawOf(const Kovan_Vector3& v) { return std::atan2(v.x, v.z) / kDegrees; }

TEST(BH_AIChannels, ANinetyDegreeFacingRequestTakesHalfASecondAtPiPerSecond) {
  BH_AIChannels channels;
  channels.Snap(kFrame, {});
  channels.SetDesiredFacing(AtYaw(90));
  // Pi per second is 180 degrees, or 3 degrees a frame: 29 frames reach 87 and the thirtieth 90.
  for (int frame = 0; frame < 29; ++frame) channels.UpdateFacing(kDt, kFrame);
  EXPECT_NEAR(YawOf(channels.Facing().m_xCurrent), 87.0f, 1e-3f);
  channels.UpdateFacing(kDt, kFrame);
  EXPECT_NEAR(YawOf(channels.Facing().m_xCurrent), 90.0f, 1e-3f);
  channels.UpdateFacing(0.0f, kFrame);
  channels.UpdateFacing(kDt, kFrame);
  EXPECT_NEAR(YawOf(channels.Facing().m_xCurrent), 90.0f, 1e-3f);
}

TEST(BH_AIChannels, TheAimStaysWithinNinetyDegreesOfTheBodyAndAsksItToTurn) {
  BH_AIChannels channels;
  channels.Snap(kFrame, {});
  channels.SetDesiredAim(AtYaw(120));
  const BH_AIAimRig still{true, false, 0.0f};
  int32_t requests = 0;
  float yaw = 0.0f;
  for (int frame = 0; frame < 60; ++frame) requests += channels.UpdateAim(kDt, kFrame, still, &yaw) ? 1 : 0;
  // The aim stops at the 90-degree limit, while the yaw handed back for the body is the full 120
  // that was desired.
  EXPECT_NEAR(YawOf(channels.Aim().m_xCurrent), 90.0f, 1e-3f);
  EXPECT_EQ(requests, 60);  // one a frame while the desired yaw lies beyond 80 degrees
  EXPECT_NEAR(yaw, 120.0f * kDegrees, 1e-4f);

  // A turning rig asks nothing and sets the pace: 1.7 x its speed.
  BH_AIChannels turning;
  turning.Snap(kFrame, {});
  // 85 lies past the 80-degree threshold, so no request is made because the rig is turning, not
  // because the angle is small. One frame then gives 1.7 / 60 = 0.0283 radians, about 1.62
  // degrees.
  turning.SetDesiredAim(AtYaw(85));
  const BH_AIAimRig rig{true, true, 1.0f};
  EXPECT_FALSE(turning.UpdateAim(kDt, kFrame, rig, &yaw));
  EXPECT_NEAR(YawOf(turning.Aim().m_xCurrent), 1.7f * kDt / kDegrees, 1e-3f);

  // Without a rig nobody is asked.
  BH_AIChannels plain;
  plain.Snap(kFrame, {});
  plain.SetDesiredAim(AtYaw(120));
  EXPECT_FALSE(plain.UpdateAim(kDt, kFrame, BH_AIAimRig{}, &yaw));
}

TEST(BH_AIChannels, TheLookTurnsAtFourPiPerSecondAndKeepsTheDesiredDistance) {
  BH_AIChannels channels;
  channels.Snap(kFrame, {});
  const Kovan_Vector3 eye{0, 1, 0};
  channels.SetLookPoint(eye + 10.0f * AtYaw(0));
  channels.SetDesiredLookPoint(eye + 4.0f * AtYaw(90));
  channels.UpdateLook(kDt, kFrame, eye);
  const Kovan_Vector3 offset = channels.Look().m_xCurrent - eye;
  EXPECT_NEAR(YawOf(offset), 12.0f, 1e-3f);  // 720 degrees a second
  EXPECT_NEAR(offset.Length(), 4.0f, 1e-4f);
  // With the first update this makes eight frames of 12 degrees, or 96, so the last one must stop
  // at 90.
  for (int frame = 0; frame < 7; ++frame) channels.UpdateLook(kDt, kFrame, eye);
  EXPECT_NEAR(YawOf(channels.Look().m_xCurrent - eye), 90.0f, 1e-3f);
}

TEST(BH_AIChannels, FacingFromTheWorldDropsTheVerticalInTheOwnersFrame) {
  BH_AIChannels channels;
  // {3, 4, 0} loses its y and is scaled to length 1: {3, 0, 0} becomes {1, 0, 0}.
  channels.SetFacingFromWorld(kFrame, {3, 4, 0});
  EXPECT_NEAR(channels.Facing().m_xCurrent.x, 1.0f, 1e-6f);
  EXPECT_EQ(channels.Facing().m_xCurrent.y, 0.0f);
}

TEST(BH_AIChannels, WrapAngleKeepsAnglesInMinusPiToPi) {
  // Pi itself maps to -pi. 5 pi + 0.25 needs three whole turns taken off, so a single correction
  // by 2 pi would not do.
  const float cases[][2] = {{0.0f, 0.0f},
                            {kBHAIPi, -kBHAIPi},
                            {-kBHAIPi, -kBHAIPi},
                            {1.5f * kBHAIPi, -0.5f * kBHAIPi},
                            {-1.5f * kBHAIPi, 0.5f * kBHAIPi},
                            {5.0f * kBHAIPi + 0.25f, -kBHAIPi + 0.25f}};
  for (const auto& c : cases) EXPECT_NEAR(BH_Math_WrapAngle(c[0]), c[1], 1e-5f) << c[0];
}

}  // namespace
