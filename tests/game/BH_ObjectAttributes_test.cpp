// The attributes a game object reads from its tuning set when it binds it: the body's
// coefficients, health, the model flag, the numbered damage multipliers (their walk
// stops at the first missing number), and on the client the shown values.
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "tests/game/BH_ObjectsTestSupport.h"

namespace {

constexpr uint32_t kGuid = 270000;
// The set is written under this hash and the object is given the same one before it binds; if the
// two differed, the lookup would not reach the entries a test supplies.
constexpr uint32_t kSet = 0x5E700001;
constexpr uint32_t kDamageCategory = 0xB02E8B6F;
constexpr uint32_t kMultiplierKey = 0xD64DCA70;
constexpr uint32_t kHealthKey = 0xB735025C;

using Variant = Kovan_PropertyVariant;
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

class ObjectAttributesTest : public BH_ObjectsTest {
 protected:
  // Loads the given entries as the object's set, plus two damage sets, then makes an object from a
  // record and binds it. The record has mass 1, health 5, a model id and the model flag, so a test
  // can tell a value taken from the set from one left by the record.
  BH_PhysicsObject* Bind(std::vector<Kovan_PropertyEntryDesc> entries, uint32_t guid = kGuid) {
    std::vector<Kovan_PropertyCategoryDesc> categories = {
        Kovan_GameProperties_Object(kSet, std::move(entries)), Kovan_GameProperties_Damage(0xD1, 0x7001, 2.0f),
        Kovan_GameProperties_Damage(0xD3, 0x7003, 3.0f)};
    // Two sets in one category: the loader merges them under the category's hash.
    categories[2].m_axSets.push_back(categories[1].m_axSets[0]);
    // The 0xD1 set has to be copied into the last category before its own category is erased here,
    // since the erase moves the 0xD3 category from index 2 to index 1.
    categories.erase(categories.begin() + 1);
    BH_Test_LoadProperties(categories);
    Kovan_BodyRecordDesc body;
    body.m_fMass = 1.0f;
    Kovan_ServerObjectRecordDesc server = BH_Test_ServerRecord(0.0f, 5.0f);
    server.m_xPhysics.m_uModelId = 0x1234;
    server.m_xPhysics.m_uPhysicsFlags = kKovanPhysHasModel;
    BH_PhysicsObject* object = Make<BH_PhysicsObject>(guid, Kovan_PhysicsObjectRecord_Write(body, server));
    // The hashes come before the bind because BindResource reads the attributes of the set they
    // name.
    object->SetPropertyHashes(kSet, kBHObjectCategory);
    object->BindResource();
    return object;
  }
};

// Ties the hash constants written as numbers to the names the other tests pass to H, so a change
// to the hash function shows up here first.
TEST_F(ObjectAttributesTest, TheNamedKeysAreTheHashesTheSetsUse) {
  EXPECT_EQ(H("Skin"), 0x0035E57Du);
  EXPECT_EQ(H("Damage"), kDamageCategory);
  EXPECT_EQ(H("DamageMultiplier"), kMultiplierKey);
}

TEST_F(ObjectAttributesTest, MassHealthAndTheModelFlagComeFromTheSet) {
  BH_PhysicsObject* object = Bind({Kovan_PropertyEntry_Make(H("Mass"), Variant::FromFloat(4.0f)),
                                   Kovan_PropertyEntry_Make(kHealthKey, Variant::FromInt(150)),
                                   Kovan_PropertyEntry_Make(H("Hidden"), Variant::FromBool(true))});
  ASSERT_NE(object->GetBody(), nullptr);
  // The set's mass of 4 gives 1 / 4 = 0.25; the record's mass of 1 would have given 1.
  EXPECT_FLOAT_EQ(object->GetBody()->GetInverseMass(false), 0.25f);
  EXPECT_FLOAT_EQ(object->GetHealth(), 150.0f);
  EXPECT_FLOAT_EQ(object->GetMaxHealth(), 150.0f);
  // No model key: no model, and the model flag goes with it.
  EXPECT_EQ(object->GetModelId(), 0u);
  EXPECT_EQ(object->GetPhysicsFlags() & kKovanPhysHasModel, 0u);
  EXPECT_NE(object->GetPhysicsFlags() & kKovanPhysHidden, 0u);
}

TEST_F(ObjectAttributesTest, AMassOfZeroOrBelowLeavesTheRecordsMass) {
  uint32_t guid = kGuid;
  for (const float mass : {0.0f, -2.0f}) {
    SCOPED_TRACE(mass);
    // Each pass binds an object under its own guid, 270000 and then 270001.
    BH_PhysicsObject* object = Bind({Kovan_PropertyEntry_Make(H("Mass"), Variant::FromFloat(mass))}, guid++);
    ASSERT_NE(object->GetBody(), nullptr);
    EXPECT_FLOAT_EQ(object->GetBody()->GetInverseMass(false), 1.0f) << "the record's mass of 1";
  }
}

TEST_F(ObjectAttributesTest, TheMultiplierWalkStopsAtTheFirstMissingNumber) {
  // Number 02 is left out, so the walk ends after 01 and type 0x7003 with its factor of 3 never
  // enters the map.
  BH_PhysicsObject* object = Bind({Kovan_PropertyEntry_Make(H("DamageMultiplier01"), Variant::FromHash(0xD1)),
                                   Kovan_PropertyEntry_Make(H("DamageMultiplier03"), Variant::FromHash(0xD3))});
  EXPECT_EQ(object->GetDamageMultipliers(), (std::map<uint32_t, float>{{0x7001, 2.0f}}));
  BH_DamageRecord request;
  request.m_uType = 0x7001;
  request.m_fAmount = 1.0f;
  object->ApplyDamage(request, false);
  // The set has no health key, so the record's 5 stands: 5 - 1 * 2 = 3.
  EXPECT_FLOAT_EQ(object->GetHealth(), 3.0f);
}

TEST_F(ObjectAttributesTest, ARepeatedDamageTypeKeepsTheFirstAndStops) {
  // Here the numbers run on without a gap; it is 02, naming type 0x7001 a second time, that ends
  // the walk before 03 is read.
  BH_PhysicsObject* object = Bind({Kovan_PropertyEntry_Make(H("DamageMultiplier01"), Variant::FromHash(0xD1)),
                                   Kovan_PropertyEntry_Make(H("DamageMultiplier02"), Variant::FromHash(0xD1)),
                                   Kovan_PropertyEntry_Make(H("DamageMultiplier03"), Variant::FromHash(0xD3))});
  EXPECT_EQ(object->GetDamageMultipliers(), (std::map<uint32_t, float>{{0x7001, 2.0f}}));
}

TEST_F(ObjectAttributesTest, AClientReadsItsShownValues) {
  BH_Test_LoadProperties({Kovan_GameProperties_Object(
      kSet, {Kovan_PropertyEntry_Make(kHealthKey, Variant::FromInt(150)),
             Kovan_PropertyEntry_Make(H("NoShadow"), Variant::FromBool(true)),
             Kovan_PropertyEntry_Make(0x0563D267, Variant::FromBool(true))})});
  BH_ClientObject* client = new BH_ClientObject();
  client->SetPropertyHashes(kSet, kBHObjectCategory);
  client->BindResource();
  EXPECT_FLOAT_EQ(client->GetAttributeHealth(), 150.0f);
  // Compares the whole flag word, so an extra bit fails the test too, while the render flags below
  // are checked for one bit only.
  EXPECT_EQ(client->GetClientFlags(), 1u);
  EXPECT_NE(client->GetRenderObject().m_uRenderFlags & kKovanRenderNoShadow, 0u);
}

}  // namespace
