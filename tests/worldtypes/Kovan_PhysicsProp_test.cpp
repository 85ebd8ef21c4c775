#include "engine/world_types/Kovan_PhysicsProp.h"

#include <memory>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Registry.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/world_types/Kovan_PhysicsPropClientEntity.h"
#include "tests/worldtypes/Kovan_PhysicsPropTestSupport.h"

namespace {

constexpr uint32_t kClientGuid = 600001;

// A three-bone chain as a ragdoll, the prop made for it and its client entity.
class PhysicsPropTest : public Kovan_ChainPropTest {
 protected:
  void SetUp() override {
    Kovan_ChainPropTest::SetUp();
    m_pxClient = new Kovan_PhysicsPropClientEntity(kClientGuid);
    m_pxClient->SetInstance(std::make_unique<Kovan_Animation_HierarchyInstance>("Chain"));
    m_iRagdoll = Kovan_Physics_CreateRagdoll(m_xTemplate.get(), m_pxClient->GetInstance(),
                                             {3.0f, -2.0f, 1.0f}, Kovan_Matrix33::Identity());
    ASSERT_GE(m_iRagdoll, 0);
    m_uProp = Kovan_PhysicsProp_Create(m_iRagdoll, 999);
    m_pxClient->SetPropId(m_uProp);
  }

  Kovan_PhysicsPropClientEntity* m_pxClient = nullptr;
  int32_t m_iRagdoll = -1;
  uint32_t m_uProp = 0;
};

// The entity's read takes the word its write wrote whether or not its prop is still
// there (as written down, a read without the prop took nothing and what followed in
// the stream was read from the wrong place).
TEST_F(PhysicsPropTest, ReadTakesTheWrittenWordWithOrWithoutAProp) {
  for (const bool propExists : {true, false}) {
    SCOPED_TRACE(propExists);
    if (!propExists) Kovan_PhysicsProp_Destroy(m_uProp, true);
    Kovan_BufferStream stream(64);
    m_pxClient->Write(stream);
    stream.WriteUInt32(0xCAFEF00D);
    EXPECT_EQ(stream.Tell(), 8);
    Kovan_BufferStream reader(stream.GetData(), 8);
    m_pxClient->Read(reader);
    uint32_t next = 0;
    reader.ReadUInt32(next);
    EXPECT_EQ(next, 0xCAFEF00Du);
  }
}

// The update puts the client entity at the ragdoll's root; once the ragdoll has slept
// for the settle time the lifetime runs, fading the model, and its end destroys the prop
// and the ragdoll.
TEST_F(PhysicsPropTest, ASettledPropFadesAndGoesWithItsRagdoll) {
  Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_uProp);
  ASSERT_NE(prop, nullptr);
  prop->m_fSettleTime = 1.0f;
  prop->Update(m_pxClient->GetInstance(), 0.5f);
  float root[3];
  Kovan_Physics_GetRagdoll(m_iRagdoll)->GetRootPosition(root);
  EXPECT_EQ(m_pxClient->GetPositionRef().x, root[0]);
  EXPECT_EQ(m_pxClient->GetPositionRef().y, root[1]);
  EXPECT_EQ(prop->m_fSettleCountdown, 1.0f);  // awake: the countdown waits
  Kovan_Physics_GetRagdoll(m_iRagdoll)->Sleep();
  prop->Update(m_pxClient->GetInstance(), 0.6f);
  EXPECT_LT(prop->m_fRemaining, 0.0f);
  prop->Update(m_pxClient->GetInstance(), 0.6f);
  EXPECT_NEAR(prop->m_fRemaining, prop->m_fLifetime - 0.6f, 1e-5f);  // started and run in one update
  prop->Update(m_pxClient->GetInstance(), 4.0f);
  EXPECT_NEAR(m_pxClient->GetInstance()->GetAlpha(), 0.54f, 1e-5f);
  prop->Update(m_pxClient->GetInstance(), 7.0f);
  EXPECT_EQ(Kovan_PhysicsProp_Find(m_uProp), nullptr);
  EXPECT_EQ(Kovan_Physics_GetRagdoll(m_iRagdoll), nullptr);
}

}  // namespace
