/*
 * Drops, walks and slides box characters through small levels and against other bodies, then reads
 * position, contact bits and contact records from the object. Level geometry has to be added
 * before LoadLevel; bodies are added after it, and tests that need only bodies load no level. Up
 * is -y, so a higher character has a smaller y and its feet are at y + 0.9. A step lasts 0.02 s,
 * which turns a speed of 5 into 0.1 per step.
 */
#include "engine/physics/character/Kovan_Physics_CharacterSweep.h"

#include "engine/physics/dynamics/Kovan_Physics_ContactRecords.h"

#include <gtest/gtest.h>

#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

using namespace Kovan_Physics_BodyFlag;

constexpr Kovan_Vector3 kCharacterHalf = {0.3f, 0.9f, 0.3f};
// Centre height of a character standing on the floor (up is -y).
constexpr float kStandingY = -0.9f - 0.004f;

class CharacterSweepTest : public PhysicsLevelTest {
 protected:
  Kovan_Physics_Object* AddCharacter(const Kovan_Vector3& position) {
    return AddBox(kKovanMotionCharacter, kCharacterHalf, position);
  }
};

// After 200 steps the feet, at position.y + 0.9, may be at most 0.01 above the floor and never
// below it. The external velocity must be exactly 0, which shows that gravity does not build up
// while the character stands.
TEST_F(CharacterSweepTest, StandsStillOnTheFloorWithoutDrift) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* character = AddCharacter({1.0f, kStandingY, 2.0f});
  Step(200);
  const Kovan_Vector3 position = *character->GetPosition();
  EXPECT_NEAR(position.x, 1.0f, 1e-6f);
  EXPECT_NEAR(position.z, 2.0f, 1e-6f);
  EXPECT_LE(position.y + 0.9f, 0.0f) << "sank into the floor";
  EXPECT_GT(position.y + 0.9f, -0.01f) << "floats above the floor";
  EXPECT_TRUE(character->IsOnGround());
  EXPECT_TRUE(character->HadGroundContact());
  Kovan_Vector3 external;
  character->GetExternalVelocity(&external);
  EXPECT_EQ(external.y, 0.0f);
}

struct RampCase {
  float degrees;
  bool ground;
};

class RampTest : public CharacterSweepTest, public ::testing::WithParamInterface<RampCase> {};

// The up part of the face normal is cos 40 = 0.77 on one ramp and cos 50 = 0.64 on the other, on
// either side of cos 45 = 0.71.
TEST_P(RampTest, OnlyFacesWithinFortyFiveDegreesOfUpAreGround) {
  AddRamp(0.0f, GetParam().degrees, 20.0f);
  LoadLevel();
  // Above the middle of the ramp, falling onto it.
  const float radians = GetParam().degrees * 3.14159265f / 180.0f;
  // The point 6 along the slope, with y negated because up is -y: at 40 degrees x = 4.60 and
  // surface = -3.86.
  const float x = 6.0f * std::cos(radians), surface = -6.0f * std::sin(radians);
  Kovan_Physics_Object* character = AddCharacter({x, surface - 2.0f, 0.0f});
  bool landedOnGround = false, touched = false;
  // Stops at the first ground contact, but still notes the touch of that step. The touch is
  // checked by itself, so the 50 degree case cannot pass by missing the ramp.
  for (int frame = 0; frame < 60 && !landedOnGround; ++frame) {
    Step(1);
    landedOnGround = character->HadGroundContact();
    touched = touched || character->HadContact();
  }
  EXPECT_TRUE(touched);
  EXPECT_EQ(landedOnGround, GetParam().ground);
}

INSTANTIATE_TEST_SUITE_P(Slopes, RampTest, ::testing::Values(RampCase{40.0f, true}, RampCase{50.0f, false}));

struct WallCase {
  bool keepsDistance;
  float leastSpeedAlongWall;  // per step
  float mostSpeedAlongWall;
};

class WallSlideTest : public CharacterSweepTest, public ::testing::WithParamInterface<WallCase> {};

// The character's side starts at 0.69 + 0.3 = 0.99, just short of the wall at x = 1. Each step
// asks for 0.1 into the wall and 0.1 along it, 0.1414 in all. With the flag that whole length is
// turned along the wall; without it only the 0.1 along the wall is left.
TEST_P(WallSlideTest, SlidesAlongAWallByTheRemainingDistanceRule) {
  AddFloorQuad();
  AddWall(1.0f);
  LoadLevel();
  Kovan_Physics_Object* character = AddCharacter({0.69f, kStandingY, 0.0f});
  character->SetFlag(kSlideKeepsDistance, GetParam().keepsDistance);
  character->SetVelocity({5.0f, 0.0f, 5.0f});  // 0.1 per step into the wall and 0.1 along it
  // The first steps bring the character against the wall, so that the average over the next ten
  // holds sliding only.
  Step(5);
  const float zBefore = character->GetPosition()->z;
  Step(10);
  const Kovan_Vector3 position = *character->GetPosition();
  EXPECT_LE(position.x, 1.0f - kCharacterHalf.x);
  const float alongWall = (position.z - zBefore) / 10.0f;
  EXPECT_GT(alongWall, GetParam().leastSpeedAlongWall);
  EXPECT_LT(alongWall, GetParam().mostSpeedAlongWall);
}

INSTANTIATE_TEST_SUITE_P(Rules, WallSlideTest,
                         ::testing::Values(WallCase{true, 0.13f, 0.1415f},  // keeps the whole 0.1414
                                           WallCase{false, 0.09f,
                                                    0.105f}));  // shortened to the part along it

struct ClimbCase {
  bool noSteepClimb;
  bool climbs;
};

class SteepClimbTest : public CharacterSweepTest, public ::testing::WithParamInterface<ClimbCase> {};

// At 0.12 per step the character covers the 0.7 to the foot of the ramp in about six steps, which
// leaves most of the 40 for climbing. The height is negated because up is -y, and the gap between
// 0.05 and 0.3 keeps the two outcomes well apart.
TEST_P(SteepClimbTest, NoSteepClimbKeepsTheCharacterFromGainingHeight) {
  AddFloorQuad();
  AddRamp(2.0f, 50.0f, 10.0f);
  LoadLevel();
  Kovan_Physics_Object* character = AddCharacter({1.0f, kStandingY, 0.0f});
  character->SetFlag(kNoSteepClimb, GetParam().noSteepClimb);
  character->SetVelocity({6.0f, 0.0f, 0.0f});
  Step(40);
  const float height = -(character->GetPosition()->y - kStandingY);
  if (GetParam().climbs) {
    EXPECT_GT(height, 0.3f);
  } else {
    EXPECT_LT(height, 0.05f);
  }
}

INSTANTIATE_TEST_SUITE_P(Flags, SteepClimbTest,
                         ::testing::Values(ClimbCase{false, true}, ClimbCase{true, false}));

TEST_F(CharacterSweepTest, RidesACarrierPlatformAndLetsGo) {
  // The centre at y = 0.25 with half height 0.25 puts the top at y = 0, where the floor would be,
  // so kStandingY fits here too.
  Kovan_Physics_Object* platform = AddBox(kKovanMotionKinematic, {3.0f, 0.25f, 3.0f}, {0.0f, 0.25f, 0.0f});
  ASSERT_TRUE(platform->SetCarrier(true));
  Kovan_Physics_Object* character = AddCharacter({0.0f, kStandingY, 0.0f});
  Step(3);  // lands and attaches
  EXPECT_TRUE(character->HasCarrierFrame());
  EXPECT_TRUE(character->SharesCarrierWith(platform));
  const float startX = character->GetPosition()->x;
  for (int frame = 1; frame <= 20; ++frame) {
    platform->SetPosition({0.05f * static_cast<float>(frame), 0.25f, 0.0f});
    Step(1);
  }
  // The platform has moved 20 * 0.05 = 1.0; the tolerance of 0.06 allows the rider to lag by one
  // step.
  EXPECT_NEAR(character->GetPosition()->x - startX, 1.0f, 0.06f);
  EXPECT_TRUE(character->IsOnGround());
  // Lifted away from the platform, it lets go of the frame.
  character->Teleport({10.0f, -5.0f, 0.0f});
  Step(2);
  EXPECT_FALSE(character->HasCarrierFrame());
  platform->SetCarrier(false);
  Step(1);  // the frame without carrier and riders is freed
}

TEST_F(CharacterSweepTest, ZeroMotionLeavesTheFrameBitsAndStopsTheCharacter) {
  Kovan_Physics_Object* character = AddCharacter({0.0f, -5.0f, 0.0f});
  character->SetGravityEnabled(false);
  character->GetBody()->Set(kAnyContact, true);
  Step(1);  // not the first step of a new frame for the bits: they are rolled once here
  Kovan_Physics_RigidBody& body = *character->GetBody();
  body.Set(kAnyContact, true);
  // Called directly rather than through Step, so no new frame begins and the contact bit set above
  // has to survive a sweep without motion.
  Kovan_Physics_MoveCharacter(body);  // a later step of the same frame
  EXPECT_TRUE(body.Has(kAnyContact));
  EXPECT_EQ(body.m_xVelocity.Length3(), 0.0f);
  EXPECT_EQ(body.m_xPrevCentre.y, body.m_xCentre.y);
}

// Both sides have to opt in: the crate is solid to sweeps and the character's sweep hits bodies.
// Each also has the recording flag, so each must name the other's index. The gap is 1.5 - 0.3 =
// 1.2, about 12 steps at 0.1, well within the 30 allowed.
TEST_F(CharacterSweepTest, HittingAnAsleepBodyWakesItAndRecordsBoth) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* crate = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {2.0f, -0.5f, 0.0f});
  crate->SetFlag(kSweepSolid, true);
  crate->SetFlag(kRecordBodyContacts, true);
  crate->Sleep();
  Kovan_Physics_Object* character = AddCharacter({0.0f, kStandingY, 0.0f});
  character->SetFlag(kSweepHitsBodies, true);
  character->SetFlag(kRecordBodyContacts, true);
  character->SetVelocity({5.0f, 0.0f, 0.0f});
  bool hit = false;
  for (int frame = 0; frame < 30 && !hit; ++frame) {
    Step(1);
    hit = character->GetBodyContacts() != nullptr;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(character->GetBodyContacts()->m_iBody, crate->GetBodyIndex());
  ASSERT_NE(crate->GetBodyContacts(), nullptr);
  EXPECT_EQ(crate->GetBodyContacts()->m_iBody, character->GetBodyIndex());
  // The centre may come no nearer than the crate's half width plus its own, x = 1.2, with 0.01 of
  // slack.
  EXPECT_LT(character->GetPosition()->x, 2.0f - 0.5f - 0.3f + 0.01f);
}

}  // namespace

namespace {

// The post's top is at y = 0, right under the character. Standing 0.2 off its centre gives the
// push a direction, +x. The touch counts as a body contact but not as ground.
TEST_F(CharacterSweepTest, SlidesOffABodyThatCharactersCannotStandOn) {
  Kovan_Physics_Object* post = AddBox(kKovanMotionKinematic, {0.5f, 0.5f, 0.5f}, {0.0f, 0.5f, 0.0f});
  post->SetFlag(kCharactersSlideOff, true);
  Kovan_Physics_Object* character = AddCharacter({0.2f, kStandingY, 0.0f});
  Step(1);
  Step(1);
  EXPECT_GT(character->GetPosition()->x, 0.2f) << "pushed away from the body's centre";
  EXPECT_FALSE(character->IsOnGround());
  EXPECT_FALSE(character->HadGroundContact());
  EXPECT_TRUE(character->HadBodyContact());
}

TEST_F(CharacterSweepTest, RotatingCharacterLandsUprightUnderTheYawLock) {
  AddFloorQuad();
  LoadLevel();
  Kovan_Physics_Object* character = AddCharacter({0.0f, -2.0f, 0.0f});
  character->SetRotationLock(1);
  character->SetFlag(kCharacterRotates, true);
  character->SetAngularVelocity({3.0f, 0.0f, 1.0f});  // a tumble the yaw lock takes out
  Step(60);
  const Kovan_Physics_RigidBody& body = *character->GetBody();
  // The body's middle axis must still point along y, so the x and z spin had no effect. As +y is
  // down, maxY is the lowest point of the box and shows where the feet are.
  EXPECT_NEAR(body.m_axOrientation[1].y, 1.0f, 1e-5f);
  EXPECT_LE(body.m_xWorldBox.maxY, 0.01f) << "sank into the floor";
  EXPECT_GT(body.m_xWorldBox.maxY, -0.2f) << "did not land";
  EXPECT_TRUE(character->HadContact());
}

}  // namespace
