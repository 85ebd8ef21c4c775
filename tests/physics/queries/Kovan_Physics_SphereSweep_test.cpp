#include "engine/physics/queries/Kovan_Physics_SphereSweep.h"

#include <gtest/gtest.h>

#include "tests/physics/world/Kovan_PhysicsTestLevel.h"

namespace {

class SphereSweepTest : public PhysicsLevelTest {
 protected:
  void SetUp() override {
    PhysicsLevelTest::SetUp();
    AddFloorQuad();
    LoadLevel();
  }
};

// A ball falling and drifting onto the floor (up is -y) stops a radius above it, keeps
// its drift and loses its fall; in the air it moves freely.
TEST_F(SphereSweepTest, AFallingBallRestsOnTheFloorAndKeepsItsDrift) {
  struct Case {
    Kovan_Vector3 start;
    uint16_t excluded;
    bool contact;
    float endY;
  };
  const Case cases[] = {{{0, -1, 0}, 0, true, -0.25f}, {{0, -5, 0}, 0, false, -3.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start.y);
    Kovan_Vector3 position = c.start;
    Kovan_Vector3 velocity{1.0f, 4.0f, 0.0f};
    const bool contact = Kovan_Physics_SphereSweepEnvironment(&position, &velocity, {0.5f, 2.0f, 0.0f}, 0.25f, c.excluded);
    EXPECT_EQ(contact, c.contact);
    EXPECT_NEAR(position.y, c.endY, 0.06f);  // the sweep stops a skin short
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_NEAR(velocity.y, c.contact ? 0.0f : 4.0f, 1e-5f);
  }
}

}  // namespace
