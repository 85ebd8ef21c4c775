// The equipment a human wears: the models its "Equipment" sets name at the attach points
// its model has, by the record's mode, and a bound client human dressed by its record.
#include "game/characters/BH_HumanEquipment.h"

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/math/Kovan_Random.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanState.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"

namespace {

// The values are arbitrary and need only differ from each other. The mode table uses 0x1111 as a
// set nobody loaded, so it must not be taken here.
constexpr uint32_t kHelmetAndTail = 0x5E70;
constexpr uint32_t kTailOnly = 0x5E71;
constexpr uint32_t kChoices = 0x5E72;
constexpr uint32_t kNoChoices = 0x5E73;
constexpr uint32_t kResource = 0x5E74;
// -1 means no slot chosen for that point. Each must be written out, because elements missing from
// the list would become 0, which is not -1.
const int32_t kNoSlots[kBHEquipmentAttachPoints] = {-1, -1, -1, -1, -1, -1, -1, -1};

// Every value is stored as a hash. That serves both categories: an equipment set maps attach
// points to models, and a set of choices maps entries to equipment sets.
Kovan_PropertySetDesc Set(uint32_t hash, const std::vector<std::pair<uint32_t, uint32_t>>& values) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  for (const auto& [key, value] : values) {
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value)));
  }
  return set;
}

// The body "Body" has the helmet and pony-tail markers; "Hat" is what it wears.
class HumanEquipmentTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    // The animation registry is global too, so models left by another test must go before "Body"
    // and "Hat" are registered.
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Body"));
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Hat"));
    // Only attach points 0 and 7 get a marker on the body. The helmet-and-tail set also names a
    // hat for point 1, which therefore can never be worn.
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {{"helmet", {0, 1, 0}, {}, 1}, {"pony_tail", {}, {}, 1}});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    const uint32_t hat = Kovan_Hash_NameNoCase("Hat");
    const uint32_t helmet = BH_HumanEquipment_AttachPoint(0), tail = BH_HumanEquipment_AttachPoint(7);
    Kovan_PropertyCategoryDesc equipment{BH_HumanEquipment_Category(), "Equipment", {}, {}};
    equipment.m_axSets = {
        Set(kHelmetAndTail, {{helmet, hat}, {tail, hat}, {BH_HumanEquipment_AttachPoint(1), hat}}),
        Set(kTailOnly, {{tail, hat}})};
    Kovan_PropertyCategoryDesc sets{BH_HumanEquipment_SetsCategory(), "Equipment Sets", {}, {}};
    // Both choices include a tail but differ in how many models they give, one against two, which
    // lets the random test tell them apart by counting.
    sets.m_axSets = {Set(kChoices, {{1, kTailOnly}, {2, kHelmetAndTail}}), Set(kNoChoices, {})};
    Kovan_CharacterSkinDesc skin;
    // The bound human gets its body through this skin, whereas the other tests create the "Body"
    // model directly.
    skin.m_auModels[0] = Kovan_Hash_NameNoCase("Body");
    BH_Test_LoadProperties({equipment, sets, Kovan_CharacterProperties_Skin(kResource, skin)});
  }
  void TearDown() override {
    Kovan_Animation_GetRegistry().Clear();
    BH_ObjectsTest::TearDown();
  }
  static std::vector<int32_t> Tags(const Kovan_Animation_HierarchyInstance& model) {
    std::vector<int32_t> tags;
    for (Kovan_Animation_Attachment* a = model.GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
      // The attachment list runs from the newest to the oldest. Inserting at the front turns it
      // round, so a list of 7, 0 reads as 0, 7, the order of dressing.
      tags.insert(tags.begin(), a->GetTag());
    }
    return tags;
  }
};

TEST_F(HumanEquipmentTest, TheModeChoosesTheSetsAndOnlyPointsTheModelHasAreWorn) {
  // Slots are indexed by attach point: position 7, the tail, uses slot 1 and all other points use
  // none.
  int32_t tailFromSlotOne[kBHEquipmentAttachPoints] = {-1, -1, -1, -1, -1, -1, -1, 1};
  // Slot 5 for the helmet lies beyond the two entries of the choices set, so nothing may be worn.
  int32_t slotPastTheEntries[kBHEquipmentAttachPoints] = {5, -1, -1, -1, -1, -1, -1, -1};
  struct Case {
    const char* what;
    uint32_t set;
    int32_t mode;
    // A pointer to the whole array keeps its length in the type, so Dress can be handed the array
    // itself.
    const int32_t (*slots)[kBHEquipmentAttachPoints];
    std::vector<int32_t> tags;
  };
  const Case cases[] = {
      {"mode 0: the named set, tagged by point (no marker for point 1)",
       kHelmetAndTail,
       0,
       &kNoSlots,
       {0, 7}},
      {"mode 3 as 0", kTailOnly, 3, &kNoSlots, {7}},
      {"an unknown set", 0x1111, 0, &kNoSlots, {}},
      {"mode 2: the slot's entry's model for that point, tag 0", kChoices, 2, &tailFromSlotOne, {0}},
      {"mode 2: a slot past the entries", kChoices, 2, &slotPastTheEntries, {}},
      {"mode 1 with an empty entry list", kNoChoices, 1, &kNoSlots, {}},
      {"another mode wears nothing", kHelmetAndTail, 4, &kNoSlots, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new model for each case, since attachments from an earlier one would be counted again.
    Kovan_Animation_HierarchyInstance model("Body");
    EXPECT_EQ(BH_HumanEquipment_Dress(model, c.set, c.mode, *c.slots, false),
              static_cast<int32_t>(c.tags.size()));
    EXPECT_EQ(Tags(model), c.tags);
  }
}

TEST_F(HumanEquipmentTest, ARandomEntryIsDrawnFromTheGlobalGenerator) {
  // Starting the generator from its reset state makes the eight draws the same on every run, so
  // finding both entries does not depend on luck or on the tests run before.
  Kovan_Random_ResetGlobal();
  std::vector<size_t> worn;
  for (int32_t i = 0; i < 8; ++i) {
    Kovan_Animation_HierarchyInstance model("Body");
    BH_HumanEquipment_Dress(model, kChoices, 1, kNoSlots, false);
    worn.push_back(Tags(model).size());
  }
  EXPECT_NE(std::find(worn.begin(), worn.end(), 1u), worn.end()) << "the tail-only entry";
  EXPECT_NE(std::find(worn.begin(), worn.end(), 2u), worn.end()) << "the helmet-and-tail entry";
  // Leaves the shared generator reset for whichever test follows.
  Kovan_Random_ResetGlobal();
}

TEST_F(HumanEquipmentTest, ABoundHumanWearsTheSetItsRecordNames) {
  // The pending guid has to be set before the human is built, which takes it as its own; the
  // printed line below names it.
  Kovan_Entity_SetPendingGuid(100766);
  BH_HumanClient human(kBHTypeHuman);
  BH_HumanState state;
  state.m_uEquipmentSet = kHelmetAndTail;
  state.m_iEquipmentMode = 0;
  // The record brings the set and the mode, so it must be applied before ApplyProperties builds
  // the model and dresses it.
  ASSERT_TRUE(BH_Test_ApplyHumanRecord(human, state));
  const Kovan_PropertySet* resource = Kovan_PropertySet_Find(kBHActorCategory, kResource);
  ASSERT_NE(resource, nullptr);
  // The capture covers only the dressing and is ended before the checks, so their own failure
  // output is not swallowed.
  testing::internal::CaptureStdout();
  human.ApplyProperties(*resource);
  const std::string printed = testing::internal::GetCapturedStdout();
  ASSERT_NE(human.GetAnimatedInstance(), nullptr);
  EXPECT_EQ(Tags(*human.GetAnimatedInstance()), (std::vector<int32_t>{0, 7}));
  EXPECT_NE(printed.find("characters: human 100766 wears 2 equipment models"), std::string::npos) << printed;
}

}  // namespace
