// The held weapon's model: the selected weapon's outside model (else its own) hangs at the
// "Weapon" marker of the human's skin model, one at a time, and is put back there when
// the human is readied for a cutscene; in the first-person view it is the weapon's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_CharacterSkin.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClient.h"
#include "game/characters/BH_HumanTwinServices.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/objects/BH_Cutscene.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_HumanTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"

namespace {

constexpr uint32_t kResource = 0x5E80;
constexpr uint32_t kPlainResource = 0x5E81;
constexpr uint32_t kBothModels = 0x5E82;    // outside and own model
constexpr uint32_t kOwnModel = 0x5E83;      // its own model only
constexpr uint32_t kNoModel = 0x5E84;       // neither
constexpr uint32_t kMissingModel = 0x5E85;  // a model that was never loaded

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

Kovan_PropertySetDesc Weapon(uint32_t hash, const std::vector<std::pair<const char*, const char*>>& models) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  for (const auto& [key, model] : models)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(H(key), Kovan_PropertyVariant::FromHash(H(model))));
  return set;
}

// The two resources' skins in one category.
Kovan_PropertyCategoryDesc Skins() {
  Kovan_CharacterSkinDesc body, plain;
  body.m_auModels[0] = H("Body");
  plain.m_auModels[0] = H("Plain");
  Kovan_PropertyCategoryDesc skins = Kovan_CharacterProperties_Skin(kResource, body);
  // The first-person (alternate) model of a human is "Body" too.
  skins.m_axSets.front().m_axEntries.push_back(
      Kovan_PropertyEntry_Make(0xffeb0308, Kovan_PropertyVariant::FromHash(H("Body"))));
  skins.m_axSets.push_back(Kovan_CharacterProperties_Skin(kPlainResource, plain).m_axSets.front());
  return skins;
}

// "Body" has the "Weapon" marker, "Plain" has none; "Rifle" and "RifleView" are weapon
// models.
class HumanWeaponModelTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ChunkWriter chunks;
    for (const char* name : {"Body", "Plain", "Rifle", "RifleView"})
      Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton(name));
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {{"Weapon", {0, 1, 0}, {}, 1}});
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    Kovan_PropertyCategoryDesc items{kBHItemsCategory, "InventoryItems", {}, {}};
    items.m_axSets = {Weapon(kBothModels, {{"SkinThirdPerson", "Rifle"}, {"Skin", "RifleView"}}),
                      Weapon(kOwnModel, {{"Skin", "RifleView"}}), Weapon(kNoModel, {}),
                      Weapon(kMissingModel, {{"Skin", "NeverLoaded"}})};
    BH_Test_LoadProperties({items, Skins()});
  }
  void TearDown() override {
    m_pxHuman.reset();
    Kovan_Animation_GetRegistry().Clear();
    BH_ObjectsTest::TearDown();
  }
  // A human dressed in the resource's skin, holding the weapon of the set (0: none).
  BH_HumanClient& MakeHuman(uint32_t resource, uint32_t weaponSet) {
    Kovan_Entity_SetPendingGuid(103407);
    m_pxHuman = std::make_unique<BH_HumanClient>(kBHTypeHuman);
    EXPECT_TRUE(BH_Test_ApplyHumanRecord(*m_pxHuman));
    const Kovan_PropertySet* set = Kovan_PropertySet_Find(kBHActorCategory, resource);
    EXPECT_NE(set, nullptr);
    if (set != nullptr) m_pxHuman->ApplyProperties(*set);
    if (weaponSet != 0 && m_pxHuman->GetInventory() != nullptr) Hold(weaponSet);
    return *m_pxHuman;
  }
  void Hold(uint32_t weaponSet) {
    BH_ActorItemGroup& weapons = m_pxHuman->GetInventory()->Weapons();
    weapons.Add(weaponSet).m_uPickupKey = weaponSet;
    weapons.Select(weaponSet, false, 0);
  }
  // The models hanging from the skin's model.
  std::vector<uint32_t> Held() const {
    std::vector<uint32_t> held;
    const Kovan_Animation_HierarchyInstance* model = m_pxHuman->GetSkin()->GetInstance();
    for (Kovan_Animation_Attachment* a = model->GetFirstAttachment(); a != nullptr; a = a->m_pxNext) {
      const Kovan_Animation_HierarchyInstance* instance = a->GetHeldInstance();
      if (instance != nullptr && instance->GetHierarchy() != nullptr)
        held.push_back(instance->GetHierarchy()->m_uNameHash);
    }
    return held;
  }
  std::unique_ptr<BH_HumanClient> m_pxHuman;
};

TEST_F(HumanWeaponModelTest, TheSelectedWeaponsModelHangsAtTheWeaponMarker) {
  struct Case {
    const char* what;
    uint32_t resource;
    uint32_t weapon;
    std::vector<uint32_t> held;
  };
  const Case cases[] = {
      {"the model seen from outside before the weapon's own", kResource, kBothModels, {H("Rifle")}},
      {"the weapon's own model without one", kResource, kOwnModel, {H("RifleView")}},
      {"a weapon without a model", kResource, kNoModel, {}},
      {"a model that was never loaded", kResource, kMissingModel, {}},
      {"no weapon", kResource, 0, {}},
      {"a skin model without the marker", kPlainResource, kBothModels, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_HumanClient& human = MakeHuman(c.resource, c.weapon);
    ASSERT_NE(human.GetSkin(), nullptr);
    ASSERT_NE(human.GetSkin()->GetInstance(), nullptr);
    EXPECT_FALSE(human.IsWeaponAttached());
    EXPECT_EQ(human.AttachWeaponModel(), !c.held.empty());
    EXPECT_EQ(human.IsWeaponAttached(), !c.held.empty());
    EXPECT_EQ(Held(), c.held);
  }
}

// The hand holds one weapon: another selection is not held until it is attached, and
// then takes the place of the first.
TEST_F(HumanWeaponModelTest, AnotherWeaponTakesThePlaceOfTheOneHeld) {
  BH_HumanClient& human = MakeHuman(kResource, kBothModels);
  ASSERT_TRUE(human.AttachWeaponModel());
  ASSERT_TRUE(human.AttachWeaponModel());
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("Rifle")}) << "attached again in its own place";
  Hold(kOwnModel);
  EXPECT_FALSE(human.IsWeaponAttached());
  ASSERT_TRUE(human.AttachWeaponModel());
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("RifleView")});
}

// A cutscene that takes play puts the weapon a move let go of back in the readied
// human's hand.
TEST_F(HumanWeaponModelTest, ReadyingForACutscenePutsTheWeaponBackInTheHand) {
  BH_HumanClient& human = MakeHuman(kResource, kBothModels);
  human.SetRequests(kBHRequestAim, true);
  ASSERT_FALSE(human.IsWeaponAttached());
  EXPECT_TRUE(BH_Cutscene_ReadyHuman(human));
  EXPECT_TRUE(human.IsWeaponAttached());
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("Rifle")});
}

// The server's show and hide reach the twin of the same guid: the weapon hangs once at the
// hand however often it is shown, and hiding takes it out.
TEST_F(HumanWeaponModelTest, TheTwinShowsAndHidesTheWeaponTheServerAsksFor) {
  BH_HumanClient& human = MakeHuman(kResource, kBothModels);
  BH_HumanTwinServices& twin = BH_HumanTwinServices_Get();
  twin.ShowWeaponOnTwin(human.GetGuid(), true);
  twin.ShowWeaponOnTwin(human.GetGuid(), true);
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("Rifle")});
  twin.ShowWeaponOnTwin(human.GetGuid(), false);
  EXPECT_TRUE(Held().empty());
  EXPECT_FALSE(human.DetachWeaponModel()) << "nothing left in the hand";
  twin.ShowWeaponOnTwin(human.GetGuid() + 1, true);
  EXPECT_TRUE(Held().empty()) << "a guid without a twin here";
}

// In the first-person view (the skin's alternate model) the hand holds the weapon's own
// model; a model made anew for the view turns the held weapon into that view's model.
TEST_F(HumanWeaponModelTest, TheFirstPersonViewHoldsTheWeaponsOwnModel) {
  BH_HumanClient& human = MakeHuman(kResource, kBothModels);
  BH_CharacterSkin& skin = *human.GetSkin();
  const Kovan_PropertySet& resource = *Kovan_PropertySet_Find(kBHActorCategory, kResource);
  skin.SetAlternateModel(true, resource);
  ASSERT_TRUE(human.ShowsFirstPerson());
  ASSERT_TRUE(human.AttachWeaponModel());
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("RifleView")});
  EXPECT_TRUE(human.IsWeaponAttached());

  human.ShowWeaponFor(false);
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("Rifle")}) << "the same weapon, seen from outside";
  EXPECT_FALSE(human.IsWeaponAttached()) << "not the model this view holds";
  skin.CreateInstance(resource);
  EXPECT_EQ(Held(), std::vector<uint32_t>{H("RifleView")}) << "the view's model again";
  EXPECT_TRUE(human.IsWeaponAttached());
}

}  // namespace
