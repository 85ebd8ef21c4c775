// The surfaces of a contact and the impact they make: entities by their tuning sets,
// level faces by their render materials (the game's default for a material without a
// surface), and the impact table's entry for the pair.

#include "game/objects/BH_FxSurfaceImpact.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_CollisionFX_System.h"
#include "engine/physics/collision/Kovan_Physics_Environment.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/physics/collision/Kovan_CollisionTestSupport.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace {

// Names are hashed without regard to case, so the sets, materials and property keys below can be
// written as text and compared as the 32-bit values the game stores.
uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

constexpr uint32_t kWoodCrate = 300001;   // tuned by a surface-effect set of its own
constexpr uint32_t kMetalDrum = 300002;   // tuned by an object set naming its surface
constexpr uint32_t kPlainProp = 300003;   // tuned by an object set without a surface
constexpr uint32_t kGlassPane = 300004;   // a surface that pairs with nothing
// Sets in this category are not surfaces themselves. An entity tuned from here gets its surface
// from the set's kSurfaceTypeKey value, whereas a set of kBHSurfaceEffectCategory is the entity's
// surface by its own name.
constexpr uint32_t kObjectSets = 0x0BADF00Du;
constexpr uint32_t kSurfaceTypeKey = 0xAC705D67;

// An empty entry list makes a set that exists but holds no properties. Wood and Glass need no
// more, since their names are what counts, and Prop uses it to be a set without a surface.
Kovan_PropertySetDesc Set(const char* name, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = H(name);
  set.m_axEntries = std::move(entries);
  return set;
}
Kovan_PropertyEntryDesc Hash(uint32_t key, uint32_t value) {
  return Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value));
}

class FxSurfaceImpactTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    Kovan_PropertyCategoryDesc surfaces;
    surfaces.m_uHash = kBHSurfaceEffectCategory;
    // The WoodOn sets are the impacts, each with its own PrimaryPFX number, so the number found
    // tells which pair was matched. Metal, Stone and Dirt need no set here because they occur just
    // as surface hashes in the impact table's keys.
    surfaces.m_axSets = {Set("Wood", {}), Set("Glass", {}), Set("WoodOnMetal", {Hash(H("PrimaryPFX"), 11)}),
                         Set("WoodOnStone", {Hash(H("PrimaryPFX"), 12)}),
                         Set("WoodOnDirt", {Hash(H("PrimaryPFX"), 13)})};
    Kovan_PropertyCategoryDesc objects;
    objects.m_uHash = kObjectSets;
    objects.m_axSets = {Set("Drum", {Hash(kSurfaceTypeKey, H("Metal"))}), Set("Prop", {})};
    const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {surfaces, objects});
    Kovan_BufferStream in(body.data(), body.size());
    Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));

    BH_GameChunkState& tables = BH_GameChunks_State();
    // The key is ordered, first surface then second, and the value names the effect set to look
    // up. The crate against the drum goes {Wood, Metal} to WoodOnMetal to 11. Glass is in no key,
    // and nothing starts with Metal.
    tables.m_xImpactEffects[{H("Wood"), H("Metal")}] = H("WoodOnMetal");
    tables.m_xImpactEffects[{H("Wood"), H("Stone")}] = H("WoodOnStone");
    tables.m_xImpactEffects[{H("Wood"), H("Dirt")}] = H("WoodOnDirt");

    Place(kWoodCrate, H("Wood"), kBHSurfaceEffectCategory);
    Place(kMetalDrum, H("Drum"), kObjectSets);
    Place(kPlainProp, H("Prop"), kObjectSets);
    Place(kGlassPane, H("Glass"), kBHSurfaceEffectCategory);

    // A test before this one in the same process may have left materials of these names.
    Kovan_RenderMaterial_Clear(true);
    // The two materials cover both ways a face gets its surface: Granite names Stone itself, while
    // the 0 of Bare sends the lookup to the default, Dirt.
    Kovan_RenderMaterial_Create(H("Granite"))->m_uSurfaceSet = H("Stone");
    Kovan_RenderMaterial_Create(H("Bare"))->m_uSurfaceSet = 0;
    Kovan_RenderMaterial_SetDefaultSurfaceSet(H("Dirt"));
    Kovan_Physics_GetEnvironment().Free();
    Kovan_ToolPhenMesh floor;
    // Two unit quads lie side by side in the plane y = 0 and share the edge at x = 1: the first
    // spans x from 0 to 1, the second from 1 to 2.
    floor.m_axVertices = {{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, {2, 0, 0}, {2, 0, 1}};
    floor.m_axFaces = {Kovan_ToolFace{0, 1, 2, 3}, Kovan_ToolFace{1, 4, 5, 2}};
    floor.m_auFaceFlags = {0, 0};
    // The hashes name render materials, not surfaces, in the order of the faces: quad 0 is Granite
    // and quad 1 is Bare. The surface comes one step later, from the material.
    floor.m_auSurfaceHashes = {H("Granite"), H("Bare")};
    floor.m_aiMaterialIndices = {0, 0};
    Kovan_ToolPhen level;
    level.m_axMeshes.push_back(floor);
    ASSERT_TRUE(Kovan_Test_LoadLevel(level));
  }
  // The materials, the default surface and the physics environment are shared by the whole
  // process, so they are emptied here before the base class takes down its own part.
  void TearDown() override {
    Kovan_Physics_GetEnvironment().Free();
    Kovan_RenderMaterial_SetDefaultSurfaceSet(0);
    Kovan_RenderMaterial_Clear(true);
    BH_ObjectsTest::TearDown();
  }
  // The pointer is not kept, as the tests reach the entity by its guid. The set comes before the
  // category; both are plain 32-bit values, so the compiler would accept them swapped.
  static void Place(uint32_t guid, uint32_t set, uint32_t category) {
    auto* entity = new Kovan_ServerEntity(guid);
    entity->SetPropertyHashes(set, category);
  }
};

TEST_F(FxSurfaceImpactTest, TheTwoSurfacesChooseTheImpactOrNothing) {
  // The middle argument picks the quad: 0 is the Granite one, 1 the Bare one.
  const uint32_t granite = Kovan_Physics_MakeTriangleId(0, 0, 1);
  const uint32_t bare = Kovan_Physics_MakeTriangleId(0, 1, 0);
  // A second of 0 means the contact has no second entity, and then the face decides. The last case
  // shows that the face does not stand in for an entity without a surface: the prop is given along
  // with the granite face, which alone would have led to 12.
  const struct {
    const char* what;
    uint32_t first;
    uint32_t second;
    uint32_t face;
    uint32_t primary;  // 0: no impact
  } cases[] = {
      {"an entity whose set names its surface", kWoodCrate, kMetalDrum, 0, 11},
      {"a level face by its material", kWoodCrate, 0, granite, 12},
      {"a face whose material has no surface takes the default", kWoodCrate, 0, bare, 13},
      {"a face outside the level", kWoodCrate, 0, Kovan_Physics_MakeTriangleId(3, 0, 0), 0},
      {"two surfaces without a pair", kWoodCrate, kGlassPane, 0, 0},
      {"a pair keyed the other way round", kMetalDrum, kWoodCrate, 0, 0},
      {"a first entity without a surface", kPlainProp, kMetalDrum, 0, 0},
      {"a first entity that does not exist", 399999, kMetalDrum, 0, 0},
      {"a second entity without a surface", kWoodCrate, kPlainProp, granite, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh effect for each case keeps a number found earlier from passing for this one. Where
    // no impact is expected, the primary effect must also still be 0.
    BH_SurfaceEffect effect;
    EXPECT_EQ(BH_Fx_FindSurfaceImpact(c.first, c.second, c.face, &effect), c.primary != 0);
    EXPECT_EQ(effect.m_uPrimaryPfx, c.primary);
  }
  EXPECT_EQ(BH_Fx_GetEntitySurface(kMetalDrum), H("Metal"));
  // The lookup goes through the material, so the answer is Stone and not the material's own name,
  // Granite.
  EXPECT_EQ(BH_Fx_GetFaceSurface(granite), H("Stone"));
}

TEST_F(FxSurfaceImpactTest, TheFactoryMakesTheSurfacesImpactAsAFollowingDecalEffect) {
  // This replaces the WoodOnStone entry from SetUp, so the crate on the granite face now leads to
  // the StoneChips set read in below.
  BH_GameChunks_State().m_xImpactEffects[{H("Wood"), H("Stone")}] = H("StoneChips");
  Kovan_PropertyCategoryDesc chips;
  chips.m_uHash = kBHSurfaceEffectCategory;
  chips.m_axSets = {Set("StoneChips", {Hash(H("PrimaryPFX"), 21), Hash(H("Sound"), 22),
                                       Hash(H("Decal"), 23)})};
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(1, {chips});
  Kovan_BufferStream in(body.data(), body.size());
  Kovan_PropertyDatabase_Read(in, static_cast<int64_t>(body.size()));

  // The contact's second object stays at its default, so the second surface is taken from the
  // triangle: Granite gives Stone, and {Wood, Stone} gives the effects 21, 22 and 23.
  Kovan_CollisionFX_Contact contact;
  contact.m_uObjectA = kWoodCrate;
  contact.m_uSurface = Kovan_Physics_MakeTriangleId(0, 0, 1);
  Kovan_CollisionFX_Effect* made = BH_Fx_CreateSurfaceImpact(contact, kKovanCollisionFXImpact);
  // The cast gives null both for a missing effect and for one of another type, so the single
  // assertion below covers the two.
  auto* impact = dynamic_cast<Kovan_CollisionFX_DecalEffect*>(made);
  ASSERT_NE(impact, nullptr);
  EXPECT_EQ(impact->GetPFXPart()->m_uEffect, 21u);
  EXPECT_EQ(impact->GetSoundPart()->m_uEvent, 22u);
  EXPECT_FLOAT_EQ(impact->GetSoundPart()->m_fVolume, 1.0f);
  EXPECT_EQ(impact->GetDecalPart().m_uSet, 23u);
  EXPECT_EQ(impact->GetDecalPart().m_iVariant, -1);
  EXPECT_EQ(impact->GetFlags(), 29u);  // follows, re-triggers when done and after its interval
  // The factory hands the effect over to its caller, who deletes it.
  delete made;

  // The granite face is still in the contact, but the second entity goes before it. Wood against
  // Glass has no entry, so the factory makes nothing.
  contact.m_uObjectB = kGlassPane;
  EXPECT_EQ(BH_Fx_CreateSurfaceImpact(contact, kKovanCollisionFXImpact), nullptr);
}

TEST(FxImpactHook, InstallingSetsTheFactoryAndTheGamesTuningAndRemovingClearsThem) {
  BH_Fx_InstallImpactHook();
  EXPECT_EQ(Kovan_CollisionFX_GetEffectFactory(), &BH_Fx_CreateSurfaceImpact);
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSettings().m_fMinimumSpeed, 0.5f);
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSettings().m_fGlancingThreshold, 0.08716f);
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSettings().m_fSlideStopDelay, 0.4f);  // the rest as they were
  EXPECT_FALSE(Kovan_CollisionFX_GetSettings().m_bGlancingEnabled);
  BH_Fx_RemoveImpactHook();
  EXPECT_EQ(Kovan_CollisionFX_GetEffectFactory(), nullptr);
  // The threshold is back at 0.2588 from the game's 0.08716, so removing the hook resets the
  // tuning as well as the factory.
  EXPECT_FLOAT_EQ(Kovan_CollisionFX_GetSettings().m_fGlancingThreshold, 0.2588f);
}

}  // namespace
