// The human skin on the real animation runtime: its hierarchies by type (one of another
// bone count left out), the hand IK fading with life and death, the aim set's hold, and
// each aim side's choice among its regions.
#include "game/characters/BH_HumanSkin.h"
#include "game/characters/BH_EquipmentSkin.h"

#include <numbers>
#include <string>

#include "engine/anim/Kovan_Animation_Hierarchy.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/physics/ragdoll/Kovan_Physics_RagdollTemplate.h"
#include "engine/world_types/Kovan_PhysicsProp.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"
#include "tools/physics/Kovan_RagdWriter.h"

namespace {

// kActorCategory is the category under which both fixtures load their actor sets. The other two
// are set keys inside it, and the set under kNoRagdollResource has no ragdoll entry.
constexpr uint32_t kActorCategory = 0x766161D2, kResource = 0x4242, kNoRagdollResource = 0x4243;
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// Owner double: tests write m_uType and m_bAlive to steer the skin, and read the counters and
// m_bRagdollBody to see which calls came back. The counters are never reset, so an expected count
// covers the whole test.
class Human : public BH_HumanSkinOwner {
 public:
  uint32_t GetHumanType() const override { return m_uType; }
  bool IsAlive() const override { return m_bAlive; }
  void ClearAimSetFlag() override { ++m_iAimSetCleared; }
  void RequestMoveRebuild() override { ++m_iRebuilds; }
  void SetRagdollBody(bool on) override { m_bRagdollBody = on; }

  int32_t m_iRebuilds = 0;
  bool m_bRagdollBody = false;
  uint32_t m_uType = 3;
  bool m_bAlive = true;
  int32_t m_iAimSetCleared = 0;
};

// Stores each value as a hash variant, so it suits only properties that name something by hash.
// Angles and other numbers need their own variant, as in ThreeRegions.
Kovan_PropertySetDesc HashSet(uint32_t hash, const std::vector<std::pair<uint32_t, uint32_t>>& keys) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  for (const auto& [key, value] : keys)
    set.m_axEntries.push_back(Kovan_PropertyEntry_Make(key, Kovan_PropertyVariant::FromHash(value)));
  return set;
}

// Body, Head and Fixed have two bones each, Three has one more, and NotLoaded is named in the
// properties without being fed as a skeleton. Those differences are what the binding test relies
// on.
class HumanSkinTest : public Kovan_AnimRegistryTest {
 protected:
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Body"));
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Head"));
    Kovan_AnimWriter_AddHskn(chunks, Kovan_Test_TwoBoneSkeleton("Fixed"));
    Kovan_ToolSkeleton three = Kovan_Test_TwoBoneSkeleton("Three");
    // A bone needs an entry in both arrays: its parent's index and its bind transform. Adding to
    // only one would leave them out of step.
    three.m_aiParents.push_back(1);
    three.m_axBindPose.push_back(Kovan_Transform{{0, 1, 0}, {}});
    Kovan_AnimWriter_AddHskn(chunks, three);
    // The marker puts RightHand on bone 1 of Body. The equipment skin test expects that same 1
    // from GetRightHandBone.
    Kovan_AnimWriter_AddHmpt(chunks, "Body", {Kovan_ToolMarker{"RightHand", {}, {}, 1}});
    // A failed ASSERT leaves SetUp here, before the properties are loaded. GoogleTest then skips
    // the test body but still runs TearDown.
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kActorCategory;
    // Type 3's triple: a body, a hierarchy of three bones and a head; the alternate
    // model's triple: one loaded hierarchy and one that is not.
    actors.m_axSets.push_back(HashSet(kResource, {{0xca9cd6f5, H("Body")},
                                                  {0xbe766b76, H("Three")},
                                                  {0x10639cd1, H("Head")},
                                                  {0xffeb0308, H("Fixed")},
                                                  {0xffe806bf, H("NotLoaded")}}));
    // The equipment set is keyed by kResource too, the hash EquipmentHuman returns from
    // GetResourceHash. Change one without the other and the helmet would no longer be found.
    BH_Test_LoadProperties({actors, Kovan_Equipment_Write({{kResource, {{H("helmet"), H("Helmet")}}}})});
  }
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    Kovan_AnimRegistryTest::TearDown();
  }
  // Dereferences the lookup directly, so call it only between a successful SetUp and the clearing
  // of the database.
  static const Kovan_PropertySet& Resource() { return *Kovan_PropertySet_Find(kActorCategory, kResource); }
  // The human must stay declared before the skin: the skin is constructed with its address, and
  // reverse destruction order lets the skin go first.
  Human m_xHuman;
  BH_HumanSkin m_xSkin{100, &m_xHuman};
};

// Type 0 and the unlisted type 9 get the same fallback triple, and with the alternate model on,
// types 3 and 7 get the same keys. The second key is shared by the listed types and the fallback.
TEST(HumanSkinKeys, TheTypeChoosesTheKeysUnlessTheAlternateModelIsOn) {
  struct Case {
    uint32_t type;
    bool alternate;
    uint32_t keys[3];
  };
  const Case cases[] = {
      {1, false, {0x95b69bb3, 0xbe766b76, 0x10639cd0}}, {3, false, {0xca9cd6f5, 0xbe766b76, 0x10639cd1}},
      {4, false, {0xca9cd6f6, 0xbe766b76, 0x10639cd1}}, {0, false, {0xbe7967bf, 0xbe766b76, 0xbe7b9f98}},
      {9, false, {0xbe7967bf, 0xbe766b76, 0xbe7b9f98}}, {3, true, {0xffeb0308, 0xffe806bf, 0xffed3ae1}},
      {7, true, {0xffeb0308, 0xffe806bf, 0xffed3ae1}},
  };
  for (const Case& c : cases) {
    // The key comparisons run in a loop, so the trace tells which type and model a failure belongs
    // to.
    SCOPED_TRACE(testing::Message() << c.type << (c.alternate ? " alternate" : ""));
    uint32_t keys[kBHHumanSkinHierarchies];
    BH_HumanSkin::GetHierarchyKeys(c.type, c.alternate, keys);
    for (int32_t i = 0; i < kBHHumanSkinHierarchies; ++i) EXPECT_EQ(keys[i], c.keys[i]);
  }
}

// Slot 0 sets the bone count. Body has two bones, so Three is refused in slot 1 and reads back as
// 0, while Head still binds in slot 2.
TEST_F(HumanSkinTest, OnlyLoadedHierarchiesOfTheFirstsBoneCountAreBound) {
  m_xSkin.Build(Resource());
  ASSERT_NE(m_xSkin.GetInstance(), nullptr);
  EXPECT_EQ(m_xSkin.GetHierarchy(0), H("Body"));
  EXPECT_EQ(m_xSkin.GetHierarchy(1), 0u) << "three bones against two";
  EXPECT_EQ(m_xSkin.GetHierarchy(2), H("Head"));
  EXPECT_EQ(m_xSkin.GetModelHash(), H("Body"));
  // Head keeps index 2 inside the instance as well: a refused hierarchy leaves a gap and later
  // ones don't move down.
  ASSERT_NE(m_xSkin.GetInstance()->GetHierarchy(2), nullptr);
  EXPECT_EQ(m_xSkin.GetInstance()->GetHierarchy(2)->m_uNameHash, H("Head"));

  m_xSkin.Release();
  // No Build follows, so SetAlternateModel must pick the hierarchies from the passed set by
  // itself. The human's type is still 3, yet slot 0 now comes from the alternate triple.
  m_xSkin.SetAlternateModel(true, Resource());
  EXPECT_EQ(m_xSkin.GetHierarchy(0), H("Fixed")) << "the fixed triple, whatever the type";
  EXPECT_EQ(m_xSkin.GetHierarchy(1), 0u) << "not loaded";
}

// The weight starts at 0 and moves by dt / 0.2, clamped to 0..1. So 0.1 s gives 0.5, another 0.2 s
// would give 1.5 and stops at 1, then 0.05 s dead takes off 0.25. The rows share one skin, so
// their order matters. No Build is needed for the fader to run.
TEST_F(HumanSkinTest, TheHandIkFadesOutOverAFifthOfASecondOnceDeadAndBackInAlive) {
  struct Step {
    bool alive;
    float dt, weight;
  };
  const Step steps[] = {{true, 0.1f, 0.5f},   {true, 0.2f, 1.0f},  {false, 0.05f, 0.75f},
                        {false, 0.15f, 0.0f}, {false, 0.1f, 0.0f}, {true, 0.1f, 0.5f}};
  for (const Step& step : steps) {
    m_xHuman.m_bAlive = step.alive;
    m_xSkin.Update(step.dt);
    EXPECT_NEAR(m_xSkin.GetIkFader().GetWeight(), step.weight, 1e-5f);
  }
}

// Of the 0.3 s hold, the first update leaves 0.1 s and the second uses it up and clears the flag.
// The third shows that an expired hold doesn't clear it again, which could wipe a flag set since.
TEST_F(HumanSkinTest, AnAimSetIsHeldForItsFadeBeforeTheFlagClears) {
  m_xSkin.HoldAimSet(0.3f);
  m_xSkin.Update(0.2f);
  EXPECT_EQ(m_xHuman.m_iAimSetCleared, 0);
  m_xSkin.Update(0.2f);
  m_xSkin.Update(0.2f);
  EXPECT_EQ(m_xHuman.m_iAimSetCleared, 1) << "once";
}

// Three regions: 0 over 0..90 degrees (tween 60..70), 1 over 60..150 (tween 80..90),
// 2 over 140..220 (tween 200..210).
BH_MoveRegionTable ThreeRegions() {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = 0x77;
  // Each row holds the two arc ends, then the tween's ACW and CW angles, in degrees. The arcs
  // overlap at 60..90 and 140..150, and only there do two regions compete.
  const float arcs[3][4] = {{0, 90, 60, 70}, {60, 150, 80, 90}, {140, 220, 200, 210}};
  for (int r = 0; r < 3; ++r) {
    // Property names count from 1 while the table's regions count from 0: r = 1 with a = 0 writes
    // Region.02.Angle.01 = 60, which is read back as region 1.
    const std::string region = "Region.0" + std::to_string(r + 1);
    auto add = [&set](const std::string& key, Kovan_PropertyVariant value) {
      set.m_axEntries.push_back(Kovan_PropertyEntry_Make(H(key.c_str()), value));
    };
    for (int a = 0; a < 2; ++a) {
      // Gives each animation its own hash, 100 and 101 for the first region up to 120 and 121 for
      // the third.
      add(region + ".Anim.0" + std::to_string(a + 1), Kovan_PropertyVariant::FromHash(100u + r * 10 + a));
      add(region + ".Angle.0" + std::to_string(a + 1), Kovan_PropertyVariant::FromFloat(arcs[r][a]));
    }
    add(region + ".TweenAngle.ACW", Kovan_PropertyVariant::FromFloat(arcs[r][2]));
    add(region + ".TweenAngle.CW", Kovan_PropertyVariant::FromFloat(arcs[r][3]));
  }
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = 0x99;
  category.m_axSets.push_back(set);
  BH_Test_LoadProperties({category});
  BH_MoveRegionTable table;
  table.Read(*Kovan_PropertySet_Find(0x99, 0x77));
  // The aim region test has no fixture to clean up after it, so the database is emptied here. The
  // returned table is therefore used with its source set already gone.
  Kovan_PropertyDatabase_Clear();
  return table;
}

// When two regions hold the angle, the current one stays until the angle enters the other's tween:
// 75 keeps region 0, 85 lies in 80..90 and switches to 1, and 65 lies in 60..70 and switches back.
// Outside an overlap the sole holder wins, or -1 if there is none.
TEST(AimRegionChoice, ASideKeepsItsRegionUntilTheOthersTweenOrItsEnd) {
  const BH_MoveRegionTable regions = ThreeRegions();
  ASSERT_EQ(regions.GetRegionCount(), 3);
  struct Step {
    float degrees;
    int32_t region;
    const char* why;
  };
  const Step steps[] = {
      {30, 0, "the only one"},
      {75, 0, "both hold it; the second's tween does not"},
      {85, 1, "within the second's tween"},
      {65, 0, "within the first's tween"},
      {120, 1, "the first no longer holds it"},
      {145, 1, "both hold it; the third's tween does not"},
      {200, 2, "the only one"},
      {300, -1, "none holds it"},
      {30, 0, "the only one"},
      {200, 2, "the only one"},
      {75, 1, "the first is the one before the last: the second"},
  };
  // One object runs through the steps because the choice depends on history. Before the final 75
  // the choices were 0, then 2. Neither holder, 0 or 1, is the last choice, and 0 is the one
  // before it, so 1 is taken. Reordering the rows changes the expected answers.
  BH_AimRegionChoice side;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.why);
    // The arcs are written in degrees but Choose takes radians, so 90 goes in as about 1.571.
    EXPECT_EQ(side.Choose(regions, step.degrees * kDegree), step.region) << step.degrees;
  }
  EXPECT_EQ(side.GetLast(), 1);
}

// One object plays both the owner and the effects factory, which is why tests pass its address
// twice. Effects are only recorded, so a test can check what the skin created, showed and
// destroyed.
class EquipmentHuman : public BH_EquipmentSkinOwner, public BH_EquipmentEffects {
 public:
  uint32_t GetHumanType() const override { return 3; }
  bool IsAlive() const override { return true; }
  void ClearAimSetFlag() override {}
  void RequestMoveRebuild() override {}
  void SetRagdollBody(bool) override {}
  bool IsLocalPlayer() const override { return m_bLocal; }
  uint32_t GetEntityType() const override { return m_uEntityType; }
  uint32_t GetResourceHash() const override { return kResource; }
  // The fallback 0 matches m_uHelmet's initial value, so a nonzero helmet shows that equipment was
  // applied and that it had a helmet entry.
  void ApplyEquipment(const Kovan_PropertySet& equipment) override {
    m_uHelmet = equipment.GetHash(H("helmet"), 0);
  }

  int32_t CreateBeam(uint32_t templateHash, Kovan_Animation_HierarchyInstance&, uint32_t flags,
                     float scale) override {
    // Beams are created without an owner, so 0 is recorded; lights record the one they are given.
    return Make(templateHash, 0, flags, scale);
  }
  int32_t CreateLight(uint32_t templateHash, uint32_t owner, Kovan_Animation_HierarchyInstance&,
                      uint32_t flags, float scale) override {
    return Make(templateHash, owner, flags, scale);
  }
  // Handles index m_axMade directly, so only values returned by Make may be passed here or to
  // Destroy.
  void SetShown(int32_t handle, bool shown) override { m_axMade[handle].shown = shown; }
  // The entry is marked dead and not erased, because erasing would shift later entries and make
  // the handles the skin still holds point at the wrong effect.
  void Destroy(int32_t handle) override { m_axMade[handle].live = false; }

  // The four fields without defaults come first so that Make can list just those; a new effect
  // thus starts live and hidden.
  struct Made {
    uint32_t templateHash, owner, flags;
    float scale;
    bool live = true, shown = false;
  };
  int32_t Make(uint32_t templateHash, uint32_t owner, uint32_t flags, float scale) {
    m_axMade.push_back({templateHash, owner, flags, scale});
    return static_cast<int32_t>(m_axMade.size()) - 1;
  }
  int32_t Live() const {
    int32_t live = 0;
    for (const Made& made : m_axMade) live += made.live ? 1 : 0;
    return live;
  }

  bool m_bLocal = true;
  uint32_t m_uEntityType = 0x8033;
  uint32_t m_uHelmet = 0;
  std::vector<Made> m_axMade;
};

// Build alone binds the hierarchies, finds the hand bone, applies the equipment and creates the
// effects. The IK weight is already 1 before any Update, where the plain skin has to fade it in.
TEST_F(HumanSkinTest, TheEquipmentSkinBindsTheTorchAndPutsTheEquipmentOn) {
  EquipmentHuman human;
  BH_EquipmentSkin skin(100, &human, &human);
  skin.Build(Resource());
  EXPECT_FLOAT_EQ(skin.GetYawLimit(), std::numbers::pi_v<float> / 2.0f);
  EXPECT_EQ(skin.GetRightHandBone(), 1);
  EXPECT_EQ(human.m_uHelmet, H("Helmet"));
  EXPECT_FLOAT_EQ(skin.GetIkFader().GetWeight(), 1.0f);
  ASSERT_EQ(human.m_axMade.size(), 3u) << "the torch's beam and two lights";
  EXPECT_EQ(human.m_axMade[skin.GetBeam(0)].templateHash, 0x2b2dca21u);
  EXPECT_EQ(skin.GetBeam(1), kBHEquipmentNone);
  // The lights' owner is 100, the first argument of the skin's constructor.
  for (int32_t i = 0; i < 2; ++i) EXPECT_EQ(human.m_axMade[skin.GetLight(i)].owner, 100u);
  for (const EquipmentHuman::Made& made : human.m_axMade) {
    EXPECT_EQ(made.flags, kBHEquipmentBindFlags);
    EXPECT_FLOAT_EQ(made.scale, kBHEquipmentBindScale);
  }

  // The torch's state is read from bit 30 of the instance's flags during Update: with it set, the
  // second light is shown while the beam stays hidden.
  skin.GetInstance()->m_uFlags |= 1u << 30;
  skin.Update(0.1f);
  EXPECT_TRUE(human.m_axMade[skin.GetLight(1)].shown);
  EXPECT_FALSE(human.m_axMade[skin.GetBeam(0)].shown);

  // A second set-up must destroy the earlier effects before its handles are lost. The dead entries
  // stay in the vector, so Live is checked and not its size.
  skin.SetUpBeamsAndLights();
  EXPECT_EQ(human.Live(), 3) << "the earlier ones went";
  // Release has to give back the effects as well as the instance, and it drops the hand IK to 0 at
  // once, with no fade.
  skin.Release();
  EXPECT_EQ(human.Live(), 0);
  EXPECT_FLOAT_EQ(skin.GetIkFader().GetWeight(), 0.0f);
}

// The alternate model is chosen first and must survive the Build that follows. Both beam slots are
// then filled, the first light slot stays empty and the helmet keeps its initial 0. The yaw limit
// falls to 0 here, against half pi for the local 0x8033 human.
TEST_F(HumanSkinTest, TheAlternateModelHasTwoBeamsAndNoEquipment) {
  EquipmentHuman human;
  human.m_bLocal = false;
  human.m_uEntityType = 0x8032;
  BH_EquipmentSkin skin(100, &human, &human);
  skin.SetAlternateModel(true, Resource());
  skin.Build(Resource());
  EXPECT_FLOAT_EQ(skin.GetYawLimit(), 0.0f) << "another's type-0x8032 human looks without yaw";
  EXPECT_EQ(human.m_uHelmet, 0u);
  EXPECT_EQ(human.m_axMade[skin.GetBeam(0)].templateHash, 0x374c76bau);
  EXPECT_EQ(human.m_axMade[skin.GetBeam(1)].templateHash, 0x68ecb3cfu);
  EXPECT_EQ(skin.GetLight(0), kBHEquipmentNone);
}

// A human of another type whose model is a three-bone chain with its ragdoll template.
class RagdollSkinTest : public Kovan_WorldTypesTest {
 protected:
  // This base is not the animation one, so the registry is cleared by hand here and again in
  // TearDown. Otherwise hierarchies could carry over between tests.
  void SetUp() override {
    Kovan_WorldTypesTest::SetUp();
    Kovan_Animation_GetRegistry().Clear();
    Kovan_ToolSkeleton chain;
    chain.m_sName = "Chain";
    // -1 marks the root and the other entries are parent indices, making one line of three bones.
    // The ragdoll chain below is written with the same count.
    chain.m_aiParents = {-1, 0, 1};
    chain.m_axBindPose = {Kovan_Transform{{0, 0, 0}, {}}, Kovan_Transform{{1, 0, 0}, {}},
                          Kovan_Transform{{1, 0, 0}, {}}};
    Kovan_ChunkWriter chunks;
    Kovan_AnimWriter_AddHskn(chunks, chain);
    for (bool answer : Kovan_Test_FeedChunks(chunks)) ASSERT_TRUE(answer);
    const Kovan_ToolRagdoll written = Kovan_RagdWriter_Chain(3);
    const Kovan_Bytes body = Kovan_RagdWriter_Body(written);
    Kovan_BufferStream stream(body.data(), body.size());
    Kovan_String name;
    // The body begins with the template's name, which must be consumed before Read. That is why
    // Read gets the body size less Tell(), the bytes still left, and not the full size.
    stream.ReadString(name);
    Kovan_Physics_RagdollTemplate* ragdoll = Kovan_Physics_AddRagdollTemplate("HumanRagdoll");
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(ragdoll->Read(stream, written.m_iVersion, static_cast<int64_t>(body.size()) - stream.Tell()));
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kActorCategory;
    actors.m_axSets.push_back(
        HashSet(kResource, {{0xbe7967bf, H("Chain")}, {0x2fb84ce7, H("HumanRagdoll")}}));
    // The same model without a ragdoll entry, so a failed death ragdoll can only come from the
    // missing template.
    actors.m_axSets.push_back(HashSet(kNoRagdollResource, {{0xbe7967bf, H("Chain")}}));
    BH_Test_LoadProperties({actors});
    // Type 0 takes the fallback triple, whose first key is the one these sets hold. The default
    // type 3 would look for a key that they lack.
    m_xHuman.m_uType = 0;
  }
  void TearDown() override {
    // The skin is released first, while its prop, template and hierarchy still exist; what it used
    // is torn down after it.
    m_xSkin.Release();
    Kovan_PhysicsProp_DestroyAll();
    Kovan_Physics_RemoveRagdollTemplate(H("HumanRagdoll"));
    Kovan_PropertyDatabase_Clear();
    Kovan_WorldTypesTest::TearDown();
    Kovan_Animation_GetRegistry().Clear();
  }
  Human m_xHuman;
  BH_HumanSkin m_xSkin{100, &m_xHuman};
};

// Follows one skin through refusal, start, replacement, a failed start, a normal end and the loss
// of its prop. The owner's ragdoll flag must follow along, since the human relies on these
// callbacks to learn its state.
TEST_F(RagdollSkinTest, ADeadHumansBodyBecomesItsTemplatesRagdollUntilItEnds) {
  EXPECT_FALSE(m_xSkin.EndRagdoll()) << "no ragdoll yet";
  EXPECT_FALSE(m_xHuman.m_bRagdollBody);
  EXPECT_FALSE(m_xSkin.BecomeRagdoll({0, 0, 0}, Kovan_Matrix33::Identity())) << "no instance yet";
  m_xSkin.Build(*Kovan_PropertySet_Find(kActorCategory, kResource));
  ASSERT_TRUE(m_xSkin.BecomeRagdoll({1, -2, 0}, Kovan_Matrix33::Identity()));
  EXPECT_TRUE(m_xSkin.IsRagdoll());
  EXPECT_TRUE(m_xHuman.m_bRagdollBody);
  EXPECT_EQ(m_xHuman.m_iRebuilds, 1);
  const Kovan_PhysicsProp* prop = Kovan_PhysicsProp_Find(m_xSkin.GetRagdollProp());
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->m_uOwnerEntity, 100u);
  EXPECT_NE(prop->GetBody(), nullptr);
  // Kept because the next start replaces the prop. The old handle must then find nothing and the
  // count must stay 1, or each restart would leak a prop.
  const uint32_t first = m_xSkin.GetRagdollProp();
  ASSERT_TRUE(m_xSkin.StartRagdoll(H("HumanRagdoll"), {1, -2, 0}, Kovan_Matrix33::Identity(), {0, 0, 5}));
  EXPECT_EQ(Kovan_PhysicsProp_Find(first), nullptr) << "the earlier one ended";
  EXPECT_EQ(Kovan_PhysicsProp_Count(), 1);
  // An unknown template is refused before the running ragdoll is touched: the EndRagdoll after it
  // still returns true.
  EXPECT_FALSE(m_xSkin.StartRagdoll(H("NoSuchRagdoll"), {0, 0, 0}, Kovan_Matrix33::Identity(), {0, 0, 0}));
  EXPECT_TRUE(m_xSkin.EndRagdoll());
  EXPECT_FALSE(m_xSkin.IsRagdoll());
  EXPECT_FALSE(m_xHuman.m_bRagdollBody);
  EXPECT_EQ(Kovan_PhysicsProp_Count(), 0);

  ASSERT_TRUE(m_xSkin.BecomeRagdoll({1, -2, 0}, Kovan_Matrix33::Identity()));
  // The skin keeps a handle and has to look the prop up again, since the prop can vanish without
  // it. EndRagdoll then returns false for want of a prop, yet must still reset the owner's flag or
  // the human would stay in its ragdoll state.
  Kovan_PhysicsProp_DestroyAll();  // as a prop whose lifetime ran out
  EXPECT_FALSE(m_xSkin.IsRagdoll());
  EXPECT_FALSE(m_xSkin.EndRagdoll()) << "nothing left to end";
  EXPECT_FALSE(m_xHuman.m_bRagdollBody) << "but the human leaves its ragdoll";
}

// Unlike BecomeRagdoll, the death start is handed the resource, finds the template through it and
// also cuts the hand IK.
TEST_F(RagdollSkinTest, ADyingHumanFallsAsItsResourcesRagdollWithoutItsHandIk) {
  const Kovan_PropertySet& resource = *Kovan_PropertySet_Find(kActorCategory, kResource);
  EXPECT_FALSE(m_xSkin.UpdateRagdollPose({0, 0, 0}, Kovan_Matrix33::Identity())) << "no ragdoll yet";
  m_xSkin.Build(resource);
  // 0.3 s is longer than the 0.2 s fade, so the weight is clamped to exactly 1 and can be compared
  // without a tolerance.
  m_xSkin.Update(0.3f);
  ASSERT_EQ(m_xSkin.GetIkFader().GetWeight(), 1.0f);
  ASSERT_TRUE(m_xSkin.StartDeathRagdoll(resource, {1, -2, 0}, Kovan_Matrix33::Identity(), {0, 0, 5}, false));
  EXPECT_TRUE(m_xSkin.IsRagdoll());
  EXPECT_TRUE(m_xHuman.m_bRagdollBody);
  // The human still counts as alive and no Update has run, so the drop to 0 comes from
  // StartDeathRagdoll itself and not from the fader.
  EXPECT_EQ(m_xSkin.GetIkFader().GetWeight(), 0.0f) << "the hands let go at once";
  EXPECT_TRUE(m_xSkin.UpdateRagdollPose({1, -2, 0}, Kovan_Matrix33::Identity()));
  EXPECT_TRUE(m_xSkin.IsRagdoll()) << "matching the pose keeps the ragdoll";
  EXPECT_TRUE(m_xSkin.EndRagdoll());
  EXPECT_FALSE(m_xSkin.UpdateRagdollPose({1, -2, 0}, Kovan_Matrix33::Identity()));

  const Kovan_PropertySet& plain = *Kovan_PropertySet_Find(kActorCategory, kNoRagdollResource);
  // The skin is still built from the first resource; only the set passed in lacks the template.
  // The earlier ragdoll has ended, so a count of 0 proves that the refused start left no prop
  // behind.
  EXPECT_FALSE(m_xSkin.StartDeathRagdoll(plain, {1, -2, 0}, Kovan_Matrix33::Identity(), {0, 0, 5}, true))
      << "a resource without a ragdoll template";
  EXPECT_FALSE(m_xSkin.IsRagdoll());
  EXPECT_EQ(Kovan_PhysicsProp_Count(), 0);
}

class CoverLookTest : public ::testing::Test {
 protected:
  // Lookup goes in two steps: the item set ties kRifle to a cover key, and the animation category
  // holds the cover set under that key. Both must be loaded for BH_WeaponAnims_GetCover to find a
  // table.
  void SetUp() override {
    constexpr uint32_t kCover = 0x6003;
    std::vector<Kovan_PropertyCategoryDesc> categories;
    Kovan_WeaponItemDesc item;
    item.m_uWeaponKey = kRifle;
    item.m_uCover = kCover;
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(item));
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                                 Kovan_AnimSet_Write(Kovan_WeaponAnims_CoverSet(kCover, "")));
    BH_Test_LoadProperties(categories);
  }
  void TearDown() override {
    // The weapon tables are freed before the properties they were read from, so the next test
    // can't be given a table from this one's data.
    BH_WeaponAnims_FreeAll();
    Kovan_PropertyDatabase_Clear();
  }
  static constexpr uint32_t kRifle = 0x5151;
};

TEST_F(CoverLookTest, TheCoverStateChoosesTheLookLayersFromTheWeaponsCoverTable) {
  const BH_CoverAnimTable* cover = BH_WeaponAnims_GetCover(kRifle);
  ASSERT_NE(cover, nullptr);
  struct Case {
    const char* what;
    BH_CoverLookState state;
    // The text goes between "Cover" and the layer name, so its trailing space matters: "Stand: Aim
    // " gives "CoverStand: Aim Tilt" and "CoverStand: Aim Turn".
    const char* look;  // "Tilt" and "Turn" follow; null: no animations
    float fade;
    bool reset;
  };
  // The fade passed in is fixed at 0.1, so the rows that expect 0.2 show states for which the
  // function picks a different fade.
  auto state = [](int32_t c, bool standing, bool left, bool top, bool blind, bool peek, bool peekTop) {
    return BH_CoverLookState{c, standing, left, top, blind, peek, peekTop, 0.1f};
  };
  // No animation doesn't always mean a reset: idle peeking and stepping out give zero hashes with
  // no reset, while moving without blind fire and state 5 ask for one. Top wins over left when
  // both are set, and blind fire has no effect in states 5 and 7.
  const Case cases[] = {
      {"idle: the head", state(0, true, false, false, false, false, false), "Idle Head ", 0.1f, false},
      {"idle peeking: no head", state(0, false, false, false, false, true, false), nullptr, 0.1f, false},
      {"idle blind fire", state(0, false, true, true, true, false, false), "Crouch: BlindFire Top ", 0.1f,
       false},
      {"moving blind fire", state(2, true, true, false, true, false, false), "Stand: BlindFire Left ", 0.1f,
       false},
      {"moving: rest", state(2, true, true, false, false, false, false), nullptr, 0.1f, true},
      {"peeking to a side", state(4, false, true, false, false, true, false), "Crouch: Peek Left ", 0.2f,
       false},
      {"peeking over the top", state(3, false, false, true, false, true, true), "Crouch: Peek Top ", 0.2f,
       false},
      {"stepping out", state(7, true, false, false, true, false, false), nullptr, 0.2f, false},
      {"aiming", state(8, true, false, false, false, false, false), "Stand: Aim ", 0.1f, false},
      {"another state: rest", state(5, true, false, false, true, false, false), nullptr, 0.1f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BH_LookLayers layers = BH_HumanSkin_CoverLookLayers(cover, c.state);
    const std::string look = c.look != nullptr ? std::string("Cover") + c.look : "";
    // A row without a look expects a plain 0; hashing the bare word "Tilt" would give a name where
    // none is wanted.
    EXPECT_EQ(layers.m_uTilt, c.look != nullptr ? H((look + "Tilt").c_str()) : 0u);
    EXPECT_EQ(layers.m_uTurn, c.look != nullptr ? H((look + "Turn").c_str()) : 0u);
    EXPECT_FLOAT_EQ(layers.m_fFade, c.fade);
    EXPECT_EQ(layers.m_bReset, c.reset);
  }
  // State 8 is one that yields animations when a table is given, so the zeros here come from the
  // null table alone. The missing table doesn't ask for a reset either.
  const BH_LookLayers none =
      BH_HumanSkin_CoverLookLayers(nullptr, state(8, true, false, false, false, false, false));
  EXPECT_EQ(none.m_uTilt + none.m_uTurn, 0u) << "without a cover table";
  EXPECT_FALSE(none.m_bReset);
}

}  // namespace
