// The human skin's aim layer on the real animation runtime: a side playing a region set
// plays its segment's two animations, the later blended over the earlier by where the
// aim angle falls and all region players sharing one length; the selected weapon's aim
// animation lies under the aim sets; and the look the aim set gives (or, on a turret, in a
// kill move, on a ladder or in cover, what holds instead) reaches the rig's look layers,
// whose frozen players the look direction poses.
#include "game/characters/BH_HumanSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/anim/Kovan_Animation_Node.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_CharacterRegionAnimSet.h"
#include "game/characters/BH_WeaponAnims.h"
#include "tests/anim/Kovan_AnimTestSupport.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_WeaponAnimWriter.h"

namespace {

// Loads a few still animations and hand-written property sets, builds a human skin from them and
// reads the result back from the skin's model instance by player handle or blend node. Aimer plays
// the human: the skin asks it what holds the human, so a test changes its fields and then calls
// Aim to have them count. The look that the skin chooses goes on to Aimer's rig, whose
// UpdateLookLayers poses the look players. Tests move time by calling Advance on the instance.
constexpr uint32_t kActorCategory = 0x766161D2, kResource = 0x4242;
constexpr uint32_t kAimCategory = 0x99, kAimSet = 0x51, kRegionSet = 0x52;
constexpr uint32_t kRifle = 0x6001, kRifleCover = 0x6003, kRifleTurret = 0x6004;
// Requests take their angle in radians while the region set's keys are in degrees: Aim(45) sends
// about 0.785 into a region whose second key says 90.
constexpr float kDegree = std::numbers::pi_v<float> / 180.0f;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// The empty overrides drop what the skin asks of its human, as the tests look at players and rig
// instead. The fields start out as a human that nothing holds.
class Aimer : public BH_HumanSkinOwner {
 public:
  uint32_t GetHumanType() const override { return 0; }
  bool IsAlive() const override { return true; }
  void ClearAimSetFlag() override {}
  void RequestMoveRebuild() override {}
  void SetRagdollBody(bool) override {}
  bool IsInKillMove() const override { return m_bKillMove; }
  bool IsOnLadder() const override { return m_bLadder; }
  bool IsPlayerControlledInCover() const override { return m_bCover; }
  bool IsLocalPlayer() const override { return m_bLocal; }
  BH_SecondaryMotionRig* GetLookRig() override { return &m_xRig; }
  uint32_t GetSelectedWeaponKey() const override { return kRifle; }
  uint32_t GetMountedWeaponKey() const override { return m_uMounted; }
  BH_CoverLookState GetCoverLookState() const override { return m_xCoverLook; }

  bool m_bKillMove = false, m_bLadder = false, m_bCover = false, m_bLocal = false;
  // Zero means no mounted weapon; the turret case puts the rifle's key here and the other cases
  // put zero back.
  uint32_t m_uMounted = 0;
  BH_CoverLookState m_xCoverLook;
  BH_SecondaryMotionRig m_xRig{false};
};

Kovan_PropertyEntryDesc Hash(const std::string& key, uint32_t value) {
  return Kovan_PropertyEntry_Make(H(key.c_str()), Kovan_PropertyVariant::FromHash(value));
}
Kovan_PropertyEntryDesc Float(const std::string& key, float value) {
  return Kovan_PropertyEntry_Make(H(key.c_str()), Kovan_PropertyVariant::FromFloat(value));
}

// The tests tell animations apart by name, time and duration, never by pose, so a still is enough.
// The length does matter, because the shared durations and start fractions are worked out from it.
Kovan_Animation_Template Still(const char* name, float angle, float length, bool additive = false) {
  Kovan_Animation_Template still =
      Kovan_Test_Still(name, 2, Kovan_Test_AxisAngle(angle, {0, 1, 0}), {}, additive);
  still.m_fLength = length;
  return still;
}

// The rules take a plain function without context, so the answer has to live in a global. TearDown
// resets it, or a later test would run as a multiplayer match.
bool g_bMultiplayer = false;
bool Multiplayer() { return g_bMultiplayer; }
const BH_ActorRules kRules{Multiplayer, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// A rig model; an aim set "Aim" whose one region runs from "Left" at 0 degrees (1 s long)
// to "Right" at 90 (3 s), with its own tilt and turn; a rifle whose cover set names
// every entry after itself ("Rifle_Cover" + the entry's name).
class HumanSkinAimTest : public Kovan_AnimRegistryTest {
 protected:
  // The order matters: animations first, then the property sets, then the region set and the skin,
  // which are both built from sets found in the database. The rig is bound last, since it needs
  // the instance that Build makes.
  void SetUp() override {
    Kovan_AnimRegistryTest::SetUp();
    Kovan_Test_LoadRigAnd({Still("Left", 0.0f, 1.0f), Still("Right", 1.0f, 3.0f),
                           Still("Aim.Pose", 0.2f, 1.0f), Still("Look.Tilt", 0.0f, 2.0f, true),
                           Still("Look.Turn", 0.0f, 2.0f, true), Still("Rifle_CoverStand: Aim", 0.3f, 1.0f),
                           Still("Rifle_CoverCrouch: Aim", 0.4f, 1.0f), Still("Turn.Right", 1.5f, 1.0f)});
    Kovan_PropertySetDesc actor;
    actor.m_uSetHash = kResource;
    // The one entry of the actor's set, so Build has only this to find its model by; without a
    // model the assertion at the end of SetUp stops the test.
    actor.m_axEntries = {Kovan_PropertyEntry_Make(0xbe7967bf, Kovan_PropertyVariant::FromHash(H("Rig")))};
    Kovan_PropertyCategoryDesc actors;
    actors.m_uHash = kActorCategory;
    actors.m_axSets = {actor};
    Kovan_PropertySetDesc aim;
    aim.m_uSetHash = kAimSet;
    // The "Aim" entry names a second set by its hash. That set must lie in the same category, the
    // one category handed to the region set's constructor below.
    aim.m_axEntries = {Hash("Aim", kRegionSet), Hash("Aim:Posture", H("Aim.Pose")),
                       Hash("Aim:AimDownToUp", H("Look.Tilt")), Hash("Aim:AimRightToLeft", H("Look.Turn"))};
    Kovan_PropertySetDesc region;
    region.m_uSetHash = kRegionSet;
    region.m_axEntries = {Hash("Region.01.Anim.01", H("Left")), Float("Region.01.Angle.01", 0.0f),
                          Hash("Region.01.Anim.02", H("Right")), Float("Region.01.Angle.02", 90.0f)};
    Kovan_PropertyCategoryDesc aims;
    aims.m_uHash = kAimCategory;
    aims.m_axSets = {aim, region};
    std::vector<Kovan_PropertyCategoryDesc> categories = {actors, aims};
    Kovan_WeaponItemDesc item;
    item.m_uWeaponKey = kRifle;
    item.m_uCover = kRifleCover;
    item.m_uTurret = kRifleTurret;
    Kovan_PropertyCategories_Add(categories, kKovanItemsCategory, Kovan_WeaponAnims_ItemSet(item));
    // Writes a name for every entry, but only the two cover aims loaded above exist as animations.
    // The turret's names have no animation at all, so the turret case can compare names but not
    // players.
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                                 Kovan_AnimSet_Write(Kovan_WeaponAnims_CoverSet(kRifleCover, "Rifle_")));
    Kovan_PropertyCategories_Add(categories, kKovanAnimationCategory,
                                 Kovan_AnimSet_Write(Kovan_WeaponAnims_TurretSet(kRifleTurret, "Rifle_")));
    BH_Test_LoadProperties(categories);
    m_pxSet = std::make_unique<BH_CharacterRegionAnimSet>(
        kAimCategory, *Kovan_PropertySet_Find(kAimCategory, kAimSet), "Aim", false);
    m_xSkin.Build(*Kovan_PropertySet_Find(kActorCategory, kResource));
    ASSERT_NE(Instance(), nullptr);
    m_xAimer.m_xRig.BindLookLayers(Instance());
  }
  void TearDown() override {
    // Fixture members are destroyed only after TearDown, so the skin lets go of its instance here,
    // while the registry and the property sets still exist.
    m_xSkin.Release();
    BH_ActorRules_Set(nullptr);
    g_bMultiplayer = false;
    BH_WeaponAnims_FreeAll();
    Kovan_PropertyDatabase_Clear();
    Kovan_AnimRegistryTest::TearDown();
  }
  Kovan_Animation_HierarchyInstance* Instance() const { return m_xSkin.GetInstance(); }
  Kovan_Animation_Player* Player(uint32_t handle) const { return Instance()->FindPlayer(handle); }
  // Fills side 0 only. With keep false the pair is started again; with keep true a pair already
  // playing carries on and only its weight and length change.
  void Aim(float degrees, bool keep) {
    BH_AimSetRequest request;
    request.m_apxSets[0] = m_pxSet.get();
    request.m_fAngle = degrees * kDegree;
    request.m_bKeep = keep;
    m_xSkin.SetAimSet(request);
  }

  // Declared before the skin, which holds its address: members are destroyed in reverse order, so
  // the skin goes first.
  Aimer m_xAimer;
  BH_HumanSkin m_xSkin{100, &m_xAimer};
  std::unique_ptr<BH_CharacterRegionAnimSet> m_pxSet;
};

TEST_F(HumanSkinAimTest, ASideSPlaysItsSegmentsPairBlendedByTheAngleAtOneSharedLength) {
  struct Step {
    float degrees;
    bool keep;
    float weight, length;
  };
  // 1 s and 3 s by the fraction: 2 s half way, 2.5 s three quarters along.
  const Step steps[] = {{45.0f, false, 0.5f, 2.0f}, {67.5f, true, 0.75f, 2.5f}, {9.0f, true, 0.1f, 1.2f}};
  const Kovan_Animation_Player* first = nullptr;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.degrees);
    Aim(step.degrees, step.keep);
    const Kovan_Animation_Player* earlier = Player(kBHSkinRegionPlayers[0][0]);
    const Kovan_Animation_Player* later = Player(kBHSkinRegionPlayers[0][1]);
    ASSERT_NE(earlier, nullptr);
    ASSERT_NE(later, nullptr);
    // Remembers the player of the first step, so that the pointer comparison would show a restart
    // in a later one.
    if (first == nullptr) first = earlier;
    EXPECT_EQ(earlier, first) << "the same segment carries on without a restart";
    EXPECT_EQ(earlier->GetTemplateHash(), H("Left"));
    EXPECT_EQ(later->GetTemplateHash(), H("Right"));
    ASSERT_NE(later->GetPreviousTransition(), nullptr);
    // The later animation lies over the earlier one, so the blend is the weight of the later
    // player's own transition.
    EXPECT_NEAR(later->GetPreviousTransition()->m_fWeight, step.weight, 1e-5f);
    EXPECT_NEAR(earlier->GetDuration(), step.length, 1e-5f);
    EXPECT_NEAR(later->GetDuration(), step.length, 1e-5f);
  }
  EXPECT_EQ(Player(kBHSkinRegionPlayers[1][0]), nullptr) << "side 1 has no set";

  Aim(45.0f, false);
  EXPECT_NE(Player(kBHSkinRegionPlayers[0][0]), nullptr) << "a rebuild plays the pair again";
  // The field alone changes nothing that is already playing; the request after it makes the skin
  // look at the ladder again.
  m_xAimer.m_bLadder = true;
  Aim(45.0f, false);
  EXPECT_EQ(Player(kBHSkinRegionPlayers[0][0]), nullptr) << "nothing plays on a ladder";
}

TEST_F(HumanSkinAimTest, TheWeaponsAimAnimationForTheStanceLiesUnderTheAimSets) {
  EXPECT_TRUE(m_xSkin.SetWeaponAim(kRifle, true, true));
  const Kovan_Animation_Player* standing = Player(kBHSkinWeaponAimPlayer);
  ASSERT_NE(standing, nullptr);
  EXPECT_EQ(standing->GetTemplateHash(), H("Rifle_CoverStand: Aim"));
  // Only the last argument differs from the first call, not the stance, so the same pointer must
  // come back.
  EXPECT_TRUE(m_xSkin.SetWeaponAim(kRifle, true, false));
  EXPECT_EQ(Player(kBHSkinWeaponAimPlayer), standing) << "the same animation is not started again";

  Aim(45.0f, false);
  const Kovan_Animation_Node* node = Instance()->FindBlendNode(kBHSkinAimNode);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->GetNodeBefore(), standing) << "the aim sets blend over the weapon's aim";

  // A new stance may replace the player, so from here on it is looked up again instead of being
  // read through the earlier pointer.
  EXPECT_TRUE(m_xSkin.SetWeaponAim(kRifle, false, false));
  ASSERT_NE(Player(kBHSkinWeaponAimPlayer), nullptr);
  EXPECT_EQ(Player(kBHSkinWeaponAimPlayer)->GetTemplateHash(), H("Rifle_CoverCrouch: Aim"));
  EXPECT_EQ(Instance()->FindBlendNode(kBHSkinAimNode)->GetNodeBefore(), Player(kBHSkinWeaponAimPlayer))
      << "a later weapon aim still goes under the aim sets";
  // A failed lookup does not leave the last aim running: the call returns false, the player is
  // gone and the remembered weapon aim is zero.
  EXPECT_FALSE(m_xSkin.SetWeaponAim(0x7777, true, false)) << "a weapon without a cover set";
  EXPECT_EQ(Player(kBHSkinWeaponAimPlayer), nullptr);
  EXPECT_EQ(m_xSkin.GetWeaponAim(), 0u);
}

TEST_F(HumanSkinAimTest, TheLookComesFromTheAimSetUnlessAKillMoveALadderOrCoverHoldsTheHuman) {
  const BH_CoverAnimTable* cover = BH_WeaponAnims_GetCover(kRifle);
  // The table below calls through this pointer while it is being built, so it has to be checked
  // first.
  ASSERT_NE(cover, nullptr);
  struct Case {
    const char* what;
    bool multiplayer, killMove, ladder, local, inCover, mounted;
    uint32_t tilt, turn;
    bool sharedTurns;
  };
  const Case cases[] = {
      {"its own aim set", false, false, false, false, false, false, H("Look.Tilt"), H("Look.Turn"), false},
      {"a multiplayer match shares one turn", true, false, false, false, false, false, H("Look.Tilt"),
       H("Look.Turn"), true},
      {"a kill move", false, true, false, false, false, false, 0, 0, false},
      {"another's human on a ladder", false, false, true, false, false, false, 0, 0, true},
      {"the player's own on a ladder", false, false, true, true, false, false, 0, 0, false},
      {"aiming in cover", false, false, false, true, true, false, cover->GetAimTilt(true, false),
       cover->GetAimTurn(true, false), false},
      {"on a turret", false, false, false, false, false, true, H("Rifle_TurretTurret: Aim Tilt"),
       H("Rifle_TurretTurret: Aim Turn"), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row sets every condition, the false ones too, so nothing carries over from the row
    // before.
    g_bMultiplayer = c.multiplayer;
    BH_ActorRules_Set(&kRules);
    m_xAimer.m_bKillMove = c.killMove;
    m_xAimer.m_bLadder = c.ladder;
    m_xAimer.m_bLocal = c.local;
    m_xAimer.m_bCover = c.inCover;
    m_xAimer.m_uMounted = c.mounted ? kRifle : 0u;
    // Filled in for all rows although only one is in cover; the others must then ignore it, as
    // their expected looks show.
    m_xAimer.m_xCoverLook.m_iCoverState = 8;
    m_xAimer.m_xCoverLook.m_bStanding = true;
    Aim(45.0f, false);
    const BH_AimLook look = m_xSkin.ChooseAimLook(0.3f);
    EXPECT_EQ(look.m_xLayers.m_uTilt, c.tilt);
    EXPECT_EQ(look.m_xLayers.m_uTurn, c.turn);
    // The two shared turns alternate over the slots: even slots hold the first and odd slots the
    // second. Without sharing, each slot must be zero.
    for (int32_t slot = 0; slot < kBHRigTurnSlots; ++slot)
      EXPECT_EQ(look.m_auTurns[slot], c.sharedTurns ? kBHSharedTurns[slot % 2] : 0u) << slot;
    EXPECT_EQ(m_xAimer.m_xRig.GetPitchAnimation(), c.tilt) << "handed to the rig";
    EXPECT_EQ(m_xAimer.m_xRig.GetYawAnimation(), c.turn);
  }
  // Never built and never given a request, so it has no model either; choosing a look must still
  // work and yield nothing.
  BH_HumanSkin bare{101, &m_xAimer};
  EXPECT_EQ(bare.ChooseAimLook(0.3f).m_xLayers.m_uTurn, 0u) << "no aim set, no look";
}

TEST_F(HumanSkinAimTest, TheLookLayersAreFrozenWhereTheLookDirectionPutsThem) {
  Aim(45.0f, false);
  BH_SecondaryMotionRig& rig = m_xAimer.m_xRig;
  ASSERT_EQ(rig.GetPitchAnimation(), H("Look.Tilt"));
  ASSERT_EQ(rig.GetYawAnimation(), H("Look.Turn"));
  // Passed as the limit for both axes. Ahead is the middle of a layer, 0.5, and a full quarter
  // turn reaches its end, which is held at 0.999.
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  struct Look {
    Kovan_Vector3 direction;
    float pitch, yaw;  // the layers' times, as fractions of their lengths
  };
  // Straight ahead; a quarter turn to the left (clamped short of the end); straight up
  // (the world's y axis points down).
  const Look looks[] = {{{0, 0, 1}, 0.5f, 0.5f}, {{-1, 0, 0}, 0.5f, 0.999f}, {{0, -1, 0}, 0.999f, 0.5f}};
  for (const Look& look : looks) {
    SCOPED_TRACE(testing::Message() << look.pitch << " " << look.yaw);
    rig.UpdateLookLayers(look.direction, quarter, quarter);
    // A running player would move on in this quarter second, so an unchanged time shows that the
    // layer is frozen. Times are fractions: the layers last 2 s, yet ahead reads 0.5.
    Instance()->Advance(0.25f, true);
    const float expected[2] = {look.pitch, look.yaw};
    for (int32_t layer = 0; layer < 2; ++layer) {
      const Kovan_Animation_Player* player = Player(kBHRigLookPlayers[layer]);
      ASSERT_NE(player, nullptr);
      EXPECT_NEAR(player->GetTime(), expected[layer], 1e-4f) << "frozen where the look put it";
    }
  }

  // A new look takes over where the last direction (straight up) put the layers.
  rig.SetLookLayers(H("Look.Turn"), H("Look.Tilt"), 0.0f, true);
  ASSERT_NE(Player(kBHRigLookPlayers[0]), nullptr);
  // The two animations were swapped between the layers, so the name shows the change, while the
  // time shows that each layer kept its own place: pitch at 0.999, yaw at 0.5.
  EXPECT_EQ(Player(kBHRigLookPlayers[0])->GetTemplateHash(), H("Look.Turn"));
  EXPECT_NEAR(Player(kBHRigLookPlayers[0])->GetTime(), 0.999f, 1e-4f);
  EXPECT_NEAR(Player(kBHRigLookPlayers[1])->GetTime(), 0.5f, 1e-4f);

  m_xAimer.m_bKillMove = true;
  Aim(45.0f, false);
  EXPECT_EQ(rig.GetYawAnimation(), 0u);
  // The rig reports no yaw animation, yet the layer is not empty: it plays the rest look, held in
  // the middle.
  const Kovan_Animation_Player* rest = Player(kBHRigLookPlayers[1]);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(rest->GetTemplateHash(), kBHRigRestLook) << "a kill move rests the look";
  EXPECT_FLOAT_EQ(rest->GetTime(), 0.5f);
  const float before = rest->GetTime();
  // A look to the right would move the yaw layer away from 0.5 if it still followed the direction.
  rig.UpdateLookLayers({1, 0, 0}, quarter, quarter);
  EXPECT_EQ(rest->GetTime(), before) << "and the look no longer poses it";
}

// A turn plays over the model and, while it blends in, eases the look back toward ahead by
// its weight: the body's turn carries the look. A turn the registry lacks plays nothing.
TEST_F(HumanSkinAimTest, ATurnPlaysOnTheModelAndTheLookEasesAheadWhileItBlendsIn) {
  Aim(45.0f, false);
  BH_SecondaryMotionRig& rig = m_xAimer.m_xRig;
  const float quarter = std::numbers::pi_v<float> / 2.0f;
  // Only slots 2 and 3 are filled. In this test TurnBy(-1) reaches slot 2, whose animation was
  // never loaded, and TurnBy(1) reaches slot 3.
  const uint32_t turns[kBHRigTurnSlots] = {0, 0, H("Turn.Missing"), H("Turn.Right"), 0, 0};
  rig.SetTurnAnimations(turns);
  rig.TurnBy(-1.0f);
  EXPECT_EQ(Player(kBHRigTurnPlayer), nullptr) << "the left turn's animation is missing";
  EXPECT_FALSE(rig.IsTurning());

  rig.TurnBy(1.0f);
  Instance()->Advance(0.1f, true);
  const Kovan_Animation_Player* turn = Player(kBHRigTurnPlayer);
  ASSERT_NE(turn, nullptr);
  EXPECT_EQ(turn->GetTemplateHash(), H("Turn.Right"));
  EXPECT_TRUE(rig.IsTurning());
  // Read from the player instead of assumed, so the expected value below holds for whatever fade
  // length the rig uses. The two assertions make sure that the turn is really part way in.
  const float w = turn->GetPreviousTransition()->m_fWeight;
  ASSERT_GT(w, 0.0f);
  ASSERT_LT(w, 1.0f) << "half way into its fade";
  rig.UpdateLookLayers({-1, 0, 0}, quarter, quarter);
  // The look's share grows with the turn's weight: at w = 0.5 this is 0.25 + 0.4995 = 0.7495,
  // between ahead at 0.5 and the left end at 0.999.
  EXPECT_NEAR(rig.GetYawParameter(), (1.0f - w) * 0.5f + w * 0.999f, 1e-5f);
  EXPECT_NEAR(Player(kBHRigLookPlayers[1])->GetTime(), rig.GetYawParameter(), 1e-4f);
  EXPECT_NEAR(rig.GetPitchParameter(), 0.5f, 1e-5f) << "the pitch keeps to the look";

  rig.CancelTurn();
  EXPECT_FALSE(rig.IsTurning());
  // The parameter is worked out anew only by an update, so the same look is given once more after
  // the turn has been cancelled.
  rig.UpdateLookLayers({-1, 0, 0}, quarter, quarter);
  EXPECT_NEAR(rig.GetYawParameter(), 0.999f, 1e-5f) << "no turn: the whole look";
}

// Asked to play, the sides' players run; a pair carried on through a rebuild starts where
// side 0's posture stood, as a fraction of its length.
TEST_F(HumanSkinAimTest, TheAimPlayersRunWhenAskedAndACarriedPairStartsWhereItStood) {
  Aim(45.0f, false);
  m_xSkin.PlayAimPlayers(true);
  // A step of no time goes before the real one after each change between running and held, so the
  // half second is measured with the new state in force.
  Instance()->Advance(0.0f, true);
  Instance()->Advance(0.5f, true);
  const Kovan_Animation_Player* posture = Player(0x5ef4b37c);
  ASSERT_NE(posture, nullptr);
  ASSERT_EQ(posture->GetTemplateHash(), H("Aim.Pose"));
  // Copied out, because the rebuild further down may replace the player behind this pointer.
  const float stood = posture->GetTime();
  EXPECT_NEAR(stood, 0.5f, 1e-3f) << "half of its 1 s";
  ASSERT_NE(Player(kBHSkinRegionPlayers[0][1]), nullptr);
  // At 45 degrees the pair shares a length of 2 s, so its fraction is not the posture's; the test
  // only asks that it has moved.
  EXPECT_GT(Player(kBHSkinRegionPlayers[0][1])->GetTime(), 0.0f);

  m_xSkin.PlayAimPlayers(false);
  Instance()->Advance(0.0f, true);
  Instance()->Advance(0.2f, true);
  EXPECT_NEAR(Player(0x5ef4b37c)->GetTime(), stood, 1e-5f) << "held";

  BH_AimSetRequest again;
  again.m_apxSets[0] = m_pxSet.get();
  again.m_fAngle = 45.0f * kDegree;
  again.m_bKeep = true;
  again.m_uFlags = 1;  // rebuilds the same pair
  m_xSkin.SetAimSet(again);
  ASSERT_NE(Player(0x5ef4b37c), nullptr);
  // Nothing has advanced since the rebuild, so the start fraction is compared and not the time:
  // the posture stood at about 0.5 and its new player must begin there, not at 0.
  EXPECT_NEAR(Player(0x5ef4b37c)->GetStartFraction(), stood, 1e-5f);
}

}  // namespace
