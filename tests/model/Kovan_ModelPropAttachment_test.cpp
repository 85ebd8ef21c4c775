// The prop attachment's query: a prop gone from the table detaches it and leaves its
// position alone; a prop that is there takes the attachment's world position.
#include "engine/model/Kovan_ModelPropAttachment.h"

#include <memory>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "tests/model/Kovan_ModelTestSupport.h"

namespace {

// Checks how a prop attachment reacts when its prop leaves the table. The fixture gives the rig a
// named point "tip" and makes one owner instance from it; the test hangs an attachment on that
// point, lets an update of the owner place it, then queries it before and after the prop is
// destroyed.
class Kovan_ModelPropAttachmentTest : public Kovan_ModelTest {
 protected:
  void SetUp() override {
    Kovan_ModelTest::SetUp();
    Kovan_Test_LoadRigAnd({});
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHmpt(chunks, "Rig", {{"tip", {0, 0, 1}, Kovan_Matrix33{}, 1}});
    ASSERT_EQ(Kovan_Test_FeedChunks(chunks), std::vector<bool>({true}));
    m_pxOwner = std::make_unique<Kovan_Animation_HierarchyInstance>("Rig");
  }
  void TearDown() override {
    // The owner goes first, while the props and the base fixture's state still exist.
    m_pxOwner.reset();
    Kovan_PhysicsProp_DestroyAll();
    Kovan_ModelTest::TearDown();
  }
  std::unique_ptr<Kovan_Animation_HierarchyInstance> m_pxOwner;
};

TEST_F(Kovan_ModelPropAttachmentTest, APropGoneFromTheTableDetachesWithoutMovingThePosition) {
  const uint32_t prop = Kovan_PhysicsProp_Create(-1, 999);
  ASSERT_NE(prop, 0u);
  auto* attachment = new Kovan_Animation_PropAttachment(prop, 2.0f);
  ASSERT_TRUE(attachment->AttachTo(m_pxOwner.get(), Hash("tip"), true));
  NextFrame();
  m_pxOwner->Update({5, 0, 0}, Kovan_Matrix33{}, 0.1f, kKovanUpdateEvaluate);
  // False has two causes: here the prop exists without a body and the attachment stays, so
  // IsDetached is what tells this from a prop that is gone.
  EXPECT_FALSE(attachment->QueryProp()) << "a prop without a body";
  EXPECT_FALSE(attachment->IsDetached());
  const Kovan_Vector3 placed = attachment->GetPropPosition();
  EXPECT_EQ(placed.x, 5.0f) << "the attachment's world position";
  Kovan_PhysicsProp_Destroy(prop, false);
  EXPECT_FALSE(attachment->QueryProp());
  EXPECT_TRUE(attachment->IsDetached());
  EXPECT_EQ(attachment->GetPropPosition().x, placed.x);
  EXPECT_EQ(attachment->GetPropPosition().y, placed.y);
}

}  // namespace
