#pragma once
// The physics prop tests' fixture: the world objects' fixture with a three-bone chain
// skeleton loaded as "Chain" and a ragdoll template of three parts that fits it; every
// prop is destroyed after each case.

#include <memory>

#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "tests/physics/ragdoll/Kovan_RagdollTestSupport.h"
#include "tests/worldtypes/Kovan_WorldTypesTestSupport.h"

class Kovan_ChainPropTest : public Kovan_WorldTypesTest {
 protected:
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolSkeleton chain;
    chain.m_sName = "Chain";
    chain.m_aiParents = {-1, 0, 1};
    chain.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}},
                          Kovan_Transform{{1, 0, 0}, {}}};
    Kovan_Test_LoadSkeleton(chain);
    m_xTemplate = Kovan_Test_ReadRagdollTemplate(Kovan_RagdWriter_Chain(3));
  }
  void TearDown() override {
    Kovan_PhysicsProp_DestroyAll();
    Kovan_WorldTypesTest::TearDown();
    Kovan_Animation_GetRegistry().Clear();
  }

  std::unique_ptr<Kovan_Physics_RagdollTemplate> m_xTemplate;
};
