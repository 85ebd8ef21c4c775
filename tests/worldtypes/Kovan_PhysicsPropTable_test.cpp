#include <memory>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/physics/ragdoll/Kovan_Physics_Ragdoll.h"
#include "engine/world_types/Kovan_PhysicsPropClientEntity.h"
#include "tests/worldtypes/Kovan_PhysicsPropTestSupport.h"

namespace {

constexpr uint32_t kFirstOwner = 610000;

// Props of a three-bone chain, each moving a client entity of its own (the owner guid)
// whose model the ragdoll is built for.
class PhysicsPropTableTest : public Kovan_ChainPropTest {
 protected:
  // A prop whose ragdoll is put to sleep at once (awake ragdolls would be given up first).
  uint32_t MakeProp(int32_t priority, uint32_t spare = 999,
                    const Kovan_Physics_RagdollTemplate* ragdoll = nullptr) {
    const uint32_t guid = kFirstOwner + static_cast<uint32_t>(m_apxOwners.size());
    auto* owner = new Kovan_PhysicsPropClientEntity(guid);
    owner->SetInstance(std::make_unique<Kovan_Animation_HierarchyInstance>("Chain"));
    m_apxOwners.push_back(owner);
    Kovan_PhysicsPropRequest request;
    request.m_uOwner = guid;
    request.m_uSpareOwner = spare;
    request.m_iPriority = priority;
    request.m_pxTemplate = ragdoll != nullptr ? ragdoll : m_xTemplate.get();
    request.m_pxInstance = owner->GetInstance();
    request.m_xPosition = {2.0f, 0.0f, 5.0f};
    const uint32_t id = Kovan_PhysicsProp_Create(request);
    if (const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(id)) prop->GetBody()->Sleep();
    return id;
  }

  std::vector<Kovan_PhysicsPropClientEntity*> m_apxOwners;
};

bool IsFading(uint32_t id) {
  const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(id);
  return prop != nullptr && prop->IsFading();
}

// Priorities rise with the order of making, so the first props are the least
// important: the 13th to 15th requests each start one fade (more than 11 would be
// steady), and the 16th deletes the least important fading prop before it is made.
TEST_F(PhysicsPropTableTest, AFullTableFadesThenDeletesTheLeastImportant) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < kKovanPhysicsPropSlots; ++i) {
    ids.push_back(MakeProp(10 + i));
    ASSERT_NE(ids.back(), 0u);
    EXPECT_EQ(Kovan_PhysicsProp_CountFading(), i < 12 ? 0 : i - 11) << "after request " << i + 1;
  }
  EXPECT_TRUE(IsFading(ids[0]) && IsFading(ids[1]) && IsFading(ids[2]));
  EXPECT_FALSE(IsFading(ids[3]));

  const uint32_t sixteenth = MakeProp(99);
  ASSERT_NE(sixteenth, 0u);
  EXPECT_EQ(Kovan_PhysicsProp_Count(), kKovanPhysicsPropSlots);
  EXPECT_EQ(Kovan_PhysicsProp_Find(ids[0]), nullptr);
  EXPECT_FALSE(m_apxOwners[0]->IsDeleted());  // a prop given up leaves its owner
  EXPECT_TRUE(IsFading(ids[1]) && IsFading(ids[2]) && IsFading(ids[3]));
  EXPECT_FALSE(IsFading(sixteenth));
}

// The spare owner's prop is passed over even though it is the least important.
TEST_F(PhysicsPropTableTest, TheSpareOwnersPropIsKept) {
  std::vector<uint32_t> ids;
  for (int32_t i = 0; i < kKovanPhysicsPropSlots; ++i) ids.push_back(MakeProp(10 + i));
  ASSERT_NE(MakeProp(99, kFirstOwner), 0u);
  EXPECT_NE(Kovan_PhysicsProp_Find(ids[0]), nullptr);
  EXPECT_EQ(Kovan_PhysicsProp_Find(ids[1]), nullptr);
}

// A template whose parts do not match the model's bones makes no prop and takes no slot.
TEST_F(PhysicsPropTableTest, AMismatchedTemplateMakesNoProp) {
  const std::unique_ptr<Kovan_Physics_RagdollTemplate> twoParts =
      Kovan_Test_ReadRagdollTemplate(Kovan_RagdWriter_Chain(2));
  EXPECT_EQ(MakeProp(1, 999, twoParts.get()), 0u);
  EXPECT_EQ(Kovan_PhysicsProp_Count(), 0);
}

// Destroying with keep lets the notify and delete flags act on the owner; without, the
// owner neither goes nor hears anything.
TEST_F(PhysicsPropTableTest, DestroyTouchesTheOwnerOnlyWhenKept) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    const uint32_t id = MakeProp(1);
    Kovan_PhysicsPropClientEntity* owner = m_apxOwners.back();
    auto* server = new Kovan_TestServerEntity(owner->GetGuid());
    Kovan_PhysicsProp_Find(id)->m_uFlags |= kKovanPhysicsPropNotifyOwnerServer | kKovanPhysicsPropDeleteOwner;
    Kovan_PhysicsProp_Destroy(id, keep);
    EXPECT_EQ(Kovan_PhysicsProp_Find(id), nullptr);
    EXPECT_EQ(owner->IsDeleted(), keep);
    EXPECT_EQ(server->m_iMessages, keep ? 1 : 0);
    server->Delete();
  }
}

// A prop whose owner was deleted without it would hold its slot for ever: the next
// eviction pass destroys it (and chooses nothing else when nothing is left).
TEST_F(PhysicsPropTableTest, APropWhoseOwnerWentIsDestroyedByTheNextPass) {
  const uint32_t orphan = MakeProp(5);
  const uint32_t kept = MakeProp(5);
  m_apxOwners[0]->Delete();
  EXPECT_TRUE(Kovan_PhysicsProp_Evict(false, false, 999));
  EXPECT_EQ(Kovan_PhysicsProp_Find(orphan), nullptr);
  EXPECT_TRUE(IsFading(kept));
}

// More than four awake ragdolls: an awake prop goes before the new one is made, a
// sleeping one is never chosen for that.
TEST_F(PhysicsPropTableTest, AwakeRagdollsAreGivenUpFirst) {
  const uint32_t asleep = MakeProp(0);
  std::vector<uint32_t> awake;
  for (int32_t i = 0; i < 5; ++i) {
    awake.push_back(MakeProp(10 + i));
    Kovan_PhysicsProp_Find(awake.back())->GetBody()->Wake();
  }
  ASSERT_NE(MakeProp(50), 0u);
  EXPECT_NE(Kovan_PhysicsProp_Find(asleep), nullptr);
  EXPECT_EQ(Kovan_PhysicsProp_Find(awake[0]), nullptr);
  EXPECT_EQ(Kovan_Physics_CountAwakeRagdolls(), 4);
}

struct ImportanceCase {
  const char* m_pszWhat;
  uint32_t m_uPropFlags;
  bool m_bPropFading;
  int32_t m_iPropPriority;
  uint32_t m_uPropStamp;
  uint32_t m_uCandidateFlags;
  bool m_bCandidateFading;
  int32_t m_iCandidatePriority;
  uint32_t m_uCandidateStamp;
  bool m_bDestroying;
  bool m_bLessImportant;
};

constexpr uint32_t kSeen = kKovanPhysicsPropSeen;
constexpr uint32_t kBoth = kKovanPhysicsPropSeen | kKovanPhysicsPropInFrustum;

const ImportanceCase kImportanceCases[] = {
    {"unseen before seen", 0, false, 9, 9, kSeen, false, 1, 1, true, true},
    {"seen after unseen", kSeen, false, 1, 1, 0, false, 9, 9, true, false},
    {"outside the frustum first", kSeen, false, 9, 9, kBoth, false, 1, 1, true, true},
    {"deleting: fading first", kBoth, true, 9, 9, kBoth, false, 1, 1, true, true},
    {"fading: a steady one first", kBoth, false, 9, 9, kBoth, true, 1, 1, false, true},
    {"fading: a fading one last", kBoth, true, 1, 1, kBoth, false, 9, 9, false, false},
    {"lower priority first", kBoth, false, 1, 9, kBoth, false, 2, 1, true, true},
    {"higher priority last", kBoth, false, 3, 1, kBoth, false, 2, 9, true, false},
    {"equal priority: older first", kBoth, false, 2, 3, kBoth, false, 2, 4, true, true},
    {"equal in everything: the candidate stays", kBoth, false, 2, 3, kBoth, false, 2, 3, true, false},
};

TEST(PhysicsPropImportance, TheFirstRuleThatSeparatesDecides) {
  for (const ImportanceCase& row : kImportanceCases) {
    SCOPED_TRACE(row.m_pszWhat);
    Kovan_PhysicsProp prop;
    prop.m_uFlags = row.m_uPropFlags;
    prop.m_fRemaining = row.m_bPropFading ? 1.0f : -1.0f;
    prop.m_iPriority = row.m_iPropPriority;
    prop.m_uCreationStamp = row.m_uPropStamp;
    Kovan_PhysicsProp candidate;
    candidate.m_uFlags = row.m_uCandidateFlags;
    candidate.m_fRemaining = row.m_bCandidateFading ? 1.0f : -1.0f;
    candidate.m_iPriority = row.m_iCandidatePriority;
    candidate.m_uCreationStamp = row.m_uCandidateStamp;
    EXPECT_EQ(Kovan_PhysicsProp_IsLessImportant(prop, &candidate, row.m_bDestroying), row.m_bLessImportant);
  }
  Kovan_PhysicsProp any;
  EXPECT_TRUE(Kovan_PhysicsProp_IsLessImportant(any, nullptr, true));
}

}  // namespace
