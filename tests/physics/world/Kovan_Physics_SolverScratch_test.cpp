/*
 * Checks the solver's scratch block in both states: present, where an offered job is refused and
 * bodies are solved, and missing after a forced allocation failure, where solves are skipped and
 * counted instead.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/physics/dynamics/Kovan_Physics_Solver.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {

using SolverScratchTest = PhysicsSceneTest;

TEST_F(SolverScratchTest, NoJobIsTakenOverAndTheBlockIsLeftAsItWas) {
  uint8_t* block = Kovan_Physics_SolverScratch_Block();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
  EXPECT_EQ(Kovan_Physics_SolverScratch_Size(), 131072u);
  // Evaluates as (size * 3) >> 2, three quarters of the block.
  EXPECT_EQ(Kovan_Physics_SolverScratch_Size() * 3 >> 2, 98304u);
  // A varying pattern, so that a write by the refused job would show in the comparison.
  for (uint32_t i = 0; i < 256; ++i) block[i] = static_cast<uint8_t>(i * 7);
  const std::vector<uint8_t> before(block, block + 256);
  EXPECT_FALSE(Kovan_Physics_SolverScratch_TryOffloadJob(block));
  EXPECT_EQ(std::memcmp(before.data(), block, before.size()), 0);
}

TEST_F(SolverScratchTest, ABoxRestsOnTheFloorWhileTheBlockExists) {
  AddFloor();
  // With a half height of 0.5 the box starts 0.1 above the floor.
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.6f, 0.0f});
  Step(120);
  EXPECT_LT(box->GetPosition()->y, 0.0f);
  EXPECT_EQ(Kovan_Physics_SolverScratch_SkippedSolves(), 0u);
}

TEST_F(SolverScratchTest, AFailedAllocationSkipsEverySolveInsteadOfWritingThroughNull) {
  // The fixture has already run Init, which allocates the block. The failure must therefore be
  // armed between a shutdown and a new Init, and capturing starts before that Init to catch its
  // message.
  Kovan_Physics_Shutdown();
  Kovan_Physics_SolverScratch_FailNextAllocation();
  testing::internal::CaptureStderr();
  Kovan_Physics_Init();
  EXPECT_EQ(Kovan_Physics_SolverScratch_Block(), nullptr);
  AddFloor();
  Kovan_Physics_Object* box = AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f}, {0.0f, -0.6f, 0.0f});
  Step(120);
  const std::string log = testing::internal::GetCapturedStderr();
  EXPECT_NE(log.find("could not be allocated"), std::string::npos) << log;
  EXPECT_GT(Kovan_Physics_SolverScratch_SkippedSolves(), 1u);
  // The first skipped solve is logged, the later ones are not.
  EXPECT_EQ(log.find("bodies are not solved"), log.rfind("bodies are not solved")) << log;
  EXPECT_GT(box->GetPosition()->y, 0.0f) << "unsolved, the box falls through the floor";
}

}  // namespace
