// The follow camera on a world of hand-placed characters and a sweep that meets nothing:
// the death view's turn, the free look's pitch stop, the zoom and the target toggle.

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/player/BH_FollowCamera.h"

namespace {

// Answers the camera's questions from two maps the test fills. A guid missing from the characters
// makes the pose query fail and leaves both outputs untouched; a channel missing from the map
// reads 0, which is no input.
class FakeFollowWorld : public BH_FollowCameraWorld {
 public:
  bool IsSinglePlayer() override { return m_bSinglePlayer; }
  bool CharacterPose(uint32_t guid, Kovan_Vector3* position, Kovan_Matrix33* orientation) override {
    const auto found = m_xCharacters.find(guid);
    if (found == m_xCharacters.end()) return false;
    *position = found->second;
    *orientation = Kovan_Matrix33::Identity();
    return true;
  }
  // 999 stands for no character, so a target toggle finds no player to go to and ends in free
  // flight.
  uint32_t FirstActivePlayerCharacter() override { return 999; }
  // Returning the far end means nothing blocks the camera, so the orbit distances below are not
  // shortened by geometry.
  Kovan_Vector3 Sweep(const Kovan_Vector3&, const Kovan_Vector3& to) override { return to; }
  float Channel(int32_t channel) override {
    const auto found = m_xChannels.find(channel);
    return found != m_xChannels.end() ? found->second : 0.0f;
  }

  bool m_bSinglePlayer = false;
  std::map<uint32_t, Kovan_Vector3> m_xCharacters;
  std::map<int32_t, float> m_xChannels;
};

constexpr uint32_t kFallenCharacter = 100;
constexpr uint32_t kKillerCharacter = 200;

// Column 2 of the orientation is the view's forward axis; its y is 1 when the camera looks
// straight up.
Kovan_Vector3 ViewDirection(const BH_FollowCamera& camera) { return camera.GetOrientation().GetColumn(2); }

TEST(BH_FollowCamera, TheDeathViewLooksUpForOneAndAHalfSecondsThenAtTheKillerAfterThreeAndAHalf) {
  FakeFollowWorld world;
  world.m_xCharacters = {{kFallenCharacter, {0.0f, 10.0f, 0.0f}}, {kKillerCharacter, {20.0f, 10.0f, 0.0f}}};
  BH_FollowCamera camera;
  camera.Follow(kFallenCharacter, 5.0f, world);
  camera.SetSecondTarget(kKillerCharacter);
  for (int frame = 0; frame < 15; ++frame) {
    camera.Update(0.1f, world);
    EXPECT_GT(ViewDirection(camera).y, 0.98f) << "almost straight up at " << frame * 0.1f << " s";
  }
  EXPECT_FLOAT_EQ(camera.GetPosition().y, 8.5f) << "1.5 below the fallen character";
  // With the 15 frames above this makes 36 frames, 3.6 s, just past the 3.5 s at which the view
  // turns to the killer.
  for (int frame = 0; frame < 21; ++frame) camera.Update(0.1f, world);
  // From (0, 8.5, 0) to the killer's point (20, 8.7, 0).
  const Kovan_Vector3 forward = ViewDirection(camera);
  // The offset is (20, 0.2, 0), whose squared length is 400 + 0.04, so dividing by its root gives
  // the unit direction.
  EXPECT_NEAR(forward.x, 20.0f / std::sqrt(400.04f), 1e-4f);
  EXPECT_NEAR(forward.y, 0.2f / std::sqrt(400.04f), 1e-4f);
}

TEST(BH_FollowCamera, LookingUpOrDownStopsAtTheLimitWhateverTheInput) {
  FakeFollowWorld world;
  world.m_bSinglePlayer = true;
  world.m_xCharacters = {{kFallenCharacter, {0.0f, 0.0f, 0.0f}}};
  BH_FollowCamera camera;
  camera.Follow(kFallenCharacter, 5.0f, world);
  // The second rate starts from the upper limit the first one reached, so the pitch has to cross
  // the whole range before it stops at the lower one.
  for (const float rate : {50.0f, -50.0f}) {
    world.m_xChannels[1] = rate;
    for (int frame = 0; frame < 10; ++frame) camera.Update(0.1f, world);
    float angles[3];
    camera.GetOrientation().ToEuler(angles);
    EXPECT_NEAR(angles[0], rate > 0.0f ? kBHFollowPitchLimit : -kBHFollowPitchLimit, 1e-4f);
  }
}

TEST(BH_FollowCamera, ZoomingInForASecondShortensTheOrbitByFiveButNotBelowAQuarter) {
  FakeFollowWorld world;
  world.m_bSinglePlayer = true;
  world.m_xCharacters = {{kFallenCharacter, {0.0f, 0.0f, 0.0f}}};
  BH_FollowCamera camera;
  camera.Follow(kFallenCharacter, 20.0f, world);
  world.m_xChannels[2] = 1.0f;
  for (int frame = 0; frame < 10; ++frame) camera.Update(0.1f, world);
  // The orbit starts at 10 and loses 5 in the second. That already is the limit, so the further
  // second below, which would bring it to 0, must change nothing.
  EXPECT_NEAR(camera.GetDistance(), 5.0f, 1e-4f) << "from half of 20";
  camera.Update(1.0f, world);
  EXPECT_FLOAT_EQ(camera.GetDistance(), 5.0f) << "a quarter of 20";
}

TEST(BH_FollowCamera, ToggleTwiceReturnsToTheTargetAndWithoutInputNothingMoves) {
  FakeFollowWorld world;
  world.m_bSinglePlayer = true;
  world.m_xCharacters = {{kFallenCharacter, {1.0f, 2.0f, 3.0f}}};
  BH_FollowCamera camera;
  camera.Follow(kFallenCharacter, 5.0f, world);
  const Kovan_Vector3 placed = camera.GetPosition();
  camera.Update(1.0f, world);
  EXPECT_FLOAT_EQ(camera.GetPosition().x, placed.x) << "no input: the orbit stays";
  // The channel stays at 1 through both updates, and each one toggles: the first to 999, the
  // second back to the character.
  world.m_xChannels[kBHFollowChannelToggleTarget] = 1.0f;
  camera.Update(0.1f, world);
  EXPECT_EQ(camera.GetTarget(), 999u) << "free flight";
  camera.Update(0.1f, world);
  EXPECT_EQ(camera.GetTarget(), kFallenCharacter);
}

}  // namespace
