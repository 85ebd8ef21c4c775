#include "engine/world_types/Kovan_ChainEntityRay.h"

#include <memory>
#include <vector>

#include "engine/anim/chains/Kovan_Animation_ChainWorldLink.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

namespace {

// A member of the ray-test list hit at the start of its box along a downward ray.
class SlabMember : public Kovan_PlacedClientEntity {
 public:
  SlabMember(uint32_t guid, uint16_t type, float top) : Kovan_Entity(guid), m_fTop(top) {
    SetType(type);
    JoinRayTestList();
  }
  void GetBounds(Kovan_Bounds* bounds) override {
    *bounds = Kovan_Bounds::FromMinMax({-1.0f, m_fTop, -1.0f}, {1.0f, m_fTop + 0.5f, 1.0f});
  }
  bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) override {
    const float distance = m_fTop - ray.m_xStart.y;
    if (!(distance < result.m_fDistance)) return false;
    result.m_fDistance = distance;
    result.m_uEntityId = GetGuid();
    return true;
  }

 private:
  float m_fTop;
};

class ChainEntityRayTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_RayTestHierarchy_Reset();
    Kovan_World_InstallChainEntityRay();
  }
  void TearDown() override {
    Kovan_World_RemoveChainEntityRay();
    m_axMembers.clear();
    Kovan_RayTestHierarchy_Reset();
    Kovan_WorldTypesTest::TearDown();
  }
  uint32_t Cast(const std::vector<uint32_t>& excludedGuids) {
    Kovan_Collision_Ray ray({0.0f, -5.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, kKovanRayIgnoreNone, 10.0f);
    Kovan_Collision_RayResult result;
    result.Init(10.0f);
    const Kovan_Anim_ChainEntityRay cast = Kovan_Animation_GetChainEntityRay();
    if (cast == nullptr) return 0;
    cast(ray, &result, nullptr, 0, excludedGuids.data(), static_cast<int32_t>(excludedGuids.size()));
    return result.m_uEntityId;
  }

  std::vector<std::unique_ptr<SlabMember>> m_axMembers;
};

// The probe reaches the ray-test members through their hierarchy: the nearest is hit,
// an excluded one is passed over, and with the pass removed nothing is hit.
TEST_F(ChainEntityRayTest, TheGroundProbeMeetsTheRayTestMembers) {
  for (uint32_t i = 0; i < 6; ++i) {
    m_axMembers.push_back(std::make_unique<SlabMember>(500000 + i, 50, -2.0f + static_cast<float>(i)));
  }
  EXPECT_EQ(Cast({}), 500000u);
  EXPECT_EQ(Cast({500000}), 500001u);
  Kovan_World_RemoveChainEntityRay();
  EXPECT_EQ(Cast({}), 0u);
}

}  // namespace
