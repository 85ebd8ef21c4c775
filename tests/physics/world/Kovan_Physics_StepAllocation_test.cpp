// The fixed step takes nothing from the heap once a scene has settled into its pools.
// Every heap call of the process is counted: through the sanitizer's allocation hooks in
// the sanitized build, else by standing in for the C allocation entry points.

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "tests/physics/ragdoll/Kovan_RagdollTestSupport.h"
#include "tests/physics/world/Kovan_PhysicsTestLevel.h"
#include "tests/physics/world/Kovan_PhysicsTestScene.h"

namespace {
std::atomic<long> g_iAllocations{0};
}

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t),
                                                         void (*)(const volatile void*));
namespace {
void CountAllocation(const volatile void*, size_t) { ++g_iAllocations; }
void IgnoreFree(const volatile void*) {}
const bool g_bHooked = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
}  // namespace
#else
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_memalign(size_t, size_t);
extern "C" void* malloc(size_t size) {
  ++g_iAllocations;
  return __libc_malloc(size);
}
extern "C" void* aligned_alloc(size_t alignment, size_t size) {
  ++g_iAllocations;
  return __libc_memalign(alignment, size);
}
namespace {
const bool g_bHooked = true;
}
#endif

namespace {

using StepAllocationTest = PhysicsSceneTest;

TEST_F(StepAllocationTest, SettledSceneStepsWithoutHeapAllocation) {
  ASSERT_TRUE(g_bHooked);
  AddFloor();
  for (int i = 0; i < 12; ++i) {
    AddBox(kKovanMotionDynamic, {0.5f, 0.5f, 0.5f},
           {1.3f * static_cast<float>(i % 4), -0.6f - 1.25f * static_cast<float>(i / 4), 0.0f});
  }
  Kovan_Physics_Object* spinner = AddBox(kKovanMotionDynamic, {0.3f, 0.3f, 0.3f}, {-6.0f, -3.0f, 0.0f});
  spinner->SetGravityEnabled(false);
  spinner->SetAngularVelocity({1.0f, 2.0f, 0.5f});  // stays awake: its pools are in use every step
  Step(60);                                         // the pools grow to what the scene needs
  const long before = g_iAllocations.load();
  ASSERT_GT(before, 0) << "the counter does not see allocations";
  Step(100);
  EXPECT_EQ(g_iAllocations.load() - before, 0);
}

using RagdollStepAllocationTest = PhysicsLevelTest;

// A ragdoll lying on the floor, awake and in contact: its sub-steps solve in fixed
// arrays. (A level cache that refreshes gives its records back to the cache pool, which
// frees an emptied block, so a flight through many refreshes does allocate.)
TEST_F(RagdollStepAllocationTest, RagdollSubStepsTakeNothingFromTheHeap) {
  ASSERT_TRUE(g_bHooked);
  AddFloorQuad();
  LoadLevel();
  Kovan_Animation_GetRegistry().Clear();
  Kovan_ToolSkeleton chain;
  chain.m_sName = "Chain";
  chain.m_aiParents = {-1, 0, 1};
  chain.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}}};
  Kovan_Test_LoadSkeleton(chain);
  Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(3);
  for (Kovan_ToolRagdollPart& part : written.m_axParts) part.m_xHalfExtents = {0.2f, 0.2f, 0.2f};
  const auto ragdollTemplate = Kovan_Test_ReadRagdollTemplate(written);
  Kovan_Animation_HierarchyInstance instance("Chain");
  const int32_t handle = Kovan_Physics_CreateRagdoll(ragdollTemplate.get(), &instance, {-1.0f, -2.0f, 0.0f},
                                                     Kovan_Test_AxisAngle(0.6f, {0, 0, 1}).ToMatrix33());
  ASSERT_GE(handle, 0);
  // Fallen, bounced and asleep on the floor; woken there, it is simulated in contact
  // with the level its cache holds.
  Kovan_Physics_Ragdoll& ragdoll = *Kovan_Physics_GetRagdoll(handle);
  for (int step = 0; step < 400 && !ragdoll.IsAsleep(); ++step) Step(1);
  ASSERT_TRUE(ragdoll.IsAsleep());
  ragdoll.Wake();
  const long before = g_iAllocations.load();
  Step(10);
  EXPECT_FALSE(ragdoll.IsAsleep());
  EXPECT_EQ(g_iAllocations.load() - before, 0);
  Kovan_Physics_ResetRagdolls();
  Kovan_Animation_GetRegistry().Clear();
}

}  // namespace
