// Thrown explosives with a scripted holder: what a throw may start from, the count it
// takes, the in-hand request, the spawn request's bytes and velocity, the player's lifted
// aim, and a release that never comes; and a match's explosives, thrown over the network.

#include <cmath>

#include "game/items/BH_ThrownExplosive.h"
#include "game/items/BH_ThrownExplosiveMP.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_RecordImage.h"
#include "game/objects/BH_ThrowMessages.h"
#include "game/objects/BH_ThrownObjectTemplate.h"
#include "tests/game/items/BH_ItemsTestSupport.h"

namespace {

using namespace bh_items_test;

// Twenty frames make a second. The frame counts below stop a little short of a time limit or run a
// little past it, since a sum of rounded steps may land on either side of the limit itself.
constexpr float kThrowFrame = 0.05f;
// The thrown object has no set of its own: its record's defaults throw at 20 m/s.
constexpr float kDefaultThrowSpeed = 20.0f;

// Keeps what is handed to the server object apart from what goes through the message door, so a
// test can tell which of the two ways a throw took.
class Thrower : public TestHolder {
 public:
  uint32_t GetUseEventFlags() const override { return m_uFlags; }
  Kovan_Vector3 GetVelocity() const override { return m_xVelocity; }
  Kovan_Vector3 GetFacing() const override { return m_xFacing; }
  // The identity: right, down and forward lie along x, y and z. As with the camera ray, a holder
  // that is not the player answers false.
  bool GetCameraOrientation(Kovan_Matrix33* orientation) const override {
    *orientation = Kovan_Matrix33{};
    return m_bPlayer;
  }
  void SetThrowing(bool throwing) override { m_bThrowing = throwing; }
  void HandToServer(const Kovan_Message& message) override {
    // The bytes are copied because the message belongs to the caller, and unlike RecordMessage
    // this does not free it. The flags are not kept and read 0.
    m_axHanded.push_back({message.m_uId, message.m_uDestination, message.m_uSource, message.m_fTime,
                          std::vector<uint8_t>(message.m_pPayload, message.m_pPayload + message.m_uLength)});
  }
  void Say(int32_t line) override { m_aiLines.push_back(line); }

  uint32_t m_uFlags = 0;
  Kovan_Vector3 m_xVelocity{1.0f, 0.0f, 0.0f};
  Kovan_Vector3 m_xFacing{0.0f, 0.0f, 1.0f};
  bool m_bThrowing = false;
  std::vector<SentMessage> m_axHanded;
  std::vector<int32_t> m_aiLines;
};

class BH_ThrownExplosiveTest : public ItemsTest {
 protected:
  void SetUp() override {
    ItemsTest::SetUp();
    // The setup is global, and it decides which kind of explosive a definition makes, so it is set
    // before any item is created.
    BH_Game_SetSinglePlayer();
    Kovan_WeaponDesc rifle;
    rifle.m_sName = "Rifle";
    Kovan_WeaponDesc pistol = rifle;
    pistol.m_sName = "Pistol";
    // The store starts with 3 grenades. Both explosives draw on them and throw the same object;
    // they differ in the last value, the seconds an item must have been ready before it may be
    // thrown. The two weapons are there to give the weapon group something to switch between.
    Load({Kovan_ItemSet_AmmoRoot(), Kovan_ItemSet_AmmoKind({"Grenades", kKovanAmmoTypeSet, 3.0f, 5.0f}),
          Kovan_ItemSet_Explosive({"Frag", "FragObject", "Grenades", 0.0f}),
          Kovan_ItemSet_Explosive({"SlowFrag", "FragObject", "Grenades", 1.0f}), Kovan_ItemSet_Weapon(rifle),
          Kovan_ItemSet_Weapon(pistol)});
    m_pxInventory = std::make_unique<BH_Inventory>(&m_xThrower, BH_InventorySide::Client);
    m_pxInventory->SetLocal(true);
    m_pxInventory->AddGroup(kBHWeaponGroupKey, BH_ItemGroup_MakeForKey(m_pxInventory.get(), kBHWeaponGroupKey, nullptr));
    m_pxInventory->AddGroup(kBHExplosiveGroupKey,
                            BH_ItemGroup_MakeForKey(m_pxInventory.get(), kBHExplosiveGroupKey, nullptr));
  }
  void TearDown() override {
    // The inventory goes first, while the sets and the templates its items refer to still exist.
    m_pxInventory.reset();
    BH_ThrownObjectTemplate_Clear();
    ItemsTest::TearDown();
  }
  // The definition must be one of an explosive, or the cast is wrong. The item is made with a
  // quantity of 0, so what it can throw comes from the store. The update of no length brings it to
  // ready with no time spent there, which lets the caller count frames from zero. The reference is
  // good until the group's items are cleared.
  BH_ThrownExplosive& Ready(const char* definition) {
    BH_ItemGroup* group = m_pxInventory->GetExplosiveGroup();
    BH_Item* item = group->CreateItem(H(definition), 0.0f, 0);
    group->Select(item->GetKey(), true, false);
    m_pxInventory->Update(0.0f);
    return static_cast<BH_ThrownExplosive&>(*item);
  }
  void Run(int32_t frames) {
    for (int32_t i = 0; i < frames; ++i) m_pxInventory->Update(kThrowFrame);
  }
  float StoredGrenades() const { return m_pxInventory->GetAmmo().GetQuantity(H("Grenades")); }

  Thrower m_xThrower;
  std::unique_ptr<BH_Inventory> m_pxInventory;
};

TEST_F(BH_ThrownExplosiveTest, TheDefinitionNamesTheThrownObjectAndTheCountLivesInTheStore) {
  BH_ThrownExplosive& frag = Ready("Frag");
  EXPECT_EQ(frag.GetKind(), kBHItemExplosiveSingle);
  EXPECT_EQ(frag.GetProjectile(), H("FragObject"));
  EXPECT_EQ(frag.GetAmmoKind(), H("Grenades"));
  // The item's own quantity stays 0 while its count reads the 3 in the store.
  EXPECT_FLOAT_EQ(frag.GetQuantity(), 0.0f);
  EXPECT_FLOAT_EQ(frag.GetCount(), 3.0f);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
}

TEST_F(BH_ThrownExplosiveTest, AThrowNeedsSomethingToThrowFromTheItemOrTheStore) {
  struct Case {
    float m_fOwn;
    float m_fStored;
    bool m_bThrowable;
  };
  for (const Case& c : {Case{0.0f, 0.0f, false}, Case{0.0f, 2.0f, true}, Case{1.0f, 0.0f, true}}) {
    BH_ThrownExplosive& frag = Ready("Frag");
    frag.SetQuantities(c.m_fOwn, 5.0f);
    // The store carries over from one case to the next, so it is emptied before the case's amount
    // goes in: 3 are removed in the first turn, none in the second and 2 in the third.
    m_pxInventory->GetAmmo().RemoveQuantity(StoredGrenades(), H("Grenades"));
    m_pxInventory->GetAmmo().AddQuantity(c.m_fStored, H("Grenades"));
    EXPECT_EQ(frag.IsThrowable(), c.m_bThrowable) << c.m_fOwn << " own, " << c.m_fStored << " stored";
    // Clears the item away so that the next turn starts from a new one.
    m_pxInventory->GetExplosiveGroup()->ClearItems();
  }
}

TEST_F(BH_ThrownExplosiveTest, NoThrowStartsWhileTheWeaponGroupWaitsOnASwitch) {
  BH_WeaponGroup* weapons = m_pxInventory->GetWeaponGroup();
  BH_Item* rifle = weapons->CreateItem(H("Rifle"), 0.0f, 0);
  BH_Item* pistol = weapons->CreateItem(H("Pistol"), 0.0f, 1);
  weapons->Select(rifle->GetKey(), true, false);
  BH_ThrownExplosive& frag = Ready("Frag");
  Run(1);
  // Shows that the explosive could be thrown before the switch, which leaves the waiting group as
  // the only reason for the refusal below.
  ASSERT_TRUE(frag.IsThrowable());
  weapons->SetSwitchDelay(5.0f);
  weapons->Select(pistol->GetKey(), false, false);
  // One second, well inside the delay of five, so the group is still waiting when it is checked.
  Run(20);
  ASSERT_EQ(weapons->GetState(), kBHGroupWaiting);
  EXPECT_FALSE(frag.IsThrowable());
  frag.DoLocalAction(kBHActionFire, 0);
  Run(1);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
}

TEST_F(BH_ThrownExplosiveTest, AThrowWaitsUntilTheItemHasBeenReadyItsMinimumTime) {
  BH_ThrownExplosive& slow = Ready("SlowFrag");
  // 0.95 s of the one second needed; the two frames after it make 1.05 s. Frame 20 itself is not
  // checked.
  Run(19);
  EXPECT_FALSE(slow.IsThrowable());
  Run(2);
  EXPECT_TRUE(slow.IsThrowable());
}

TEST_F(BH_ThrownExplosiveTest, AThrowTakesOneFromTheStoreAndHandsTheSpawnRequestToTheServerObject) {
  // Without the player the camera answers false too, so the throw is worked out from the muzzle
  // and the facing.
  m_xThrower.m_bPlayer = false;
  BH_ThrownExplosive& frag = Ready("Frag");
  ASSERT_TRUE(frag.IsThrowable());
  frag.DoLocalAction(kBHActionFire, 0);
  m_pxInventory->Update(0.0f);
  // The object in hand is asked for at once; the release waits for the animation's flag.
  EXPECT_EQ(frag.GetUseState(), kBHUseInUse);
  // The grenade is taken when the use begins, not at the release: 3 becomes 2 before anything has
  // been thrown.
  EXPECT_FLOAT_EQ(StoredGrenades(), 2.0f);
  EXPECT_TRUE(m_xThrower.m_bThrowing);
  ASSERT_EQ(CountSent(kBHMsgThrowGrenade), 1u);
  // A reference into the shared list, so all its checks come before the next Run, which may send
  // more.
  const SentMessage& inHand = Sent().back();
  EXPECT_EQ(inHand.m_uDestination, m_xThrower.m_uGuid);
  BH_LaunchPayload launch;
  ASSERT_TRUE(BH_LaunchPayload::FromPayload(inHand.m_auPayload.data(), kBHLaunchPayloadBytes, &launch));
  EXPECT_EQ(launch.m_uTemplate, H("FragObject"));
  // This request only attaches the object to the hand. The throw itself is the spawn request that
  // follows at the release.
  EXPECT_FALSE(launch.m_bThrow);
  EXPECT_TRUE(launch.m_bAttach);
  EXPECT_FLOAT_EQ(launch.m_fStrength, 1.0f);
  EXPECT_FLOAT_EQ(launch.m_xRotation.w, 1.0f);
  EXPECT_TRUE(m_xThrower.m_axHanded.empty());

  m_xThrower.m_uFlags = kBHThrowReleaseFlag;
  Run(1);
  ASSERT_EQ(m_xThrower.m_axHanded.size(), 1u);
  const SentMessage& spawn = m_xThrower.m_axHanded[0];
  EXPECT_EQ(spawn.m_uId, kBHMsgSpawnRequest);
  EXPECT_EQ(spawn.m_uDestination, m_xThrower.m_uGuid);
  ASSERT_EQ(spawn.m_auPayload.size(), kBHSpawnRequestBytes);
  // The payload is checked by byte offset: the thrower's id at 4, the position from 8, the
  // orientation from 20 with its w at 32, and the velocity from 36.
  const BH_ImageReader r{spawn.m_auPayload.data()};
  EXPECT_EQ(r.Word(0), 0x8043u);
  EXPECT_EQ(r.Word(4), m_xThrower.m_uGuid);
  EXPECT_FLOAT_EQ(r.Float(8), m_xThrower.m_xMuzzle.x);
  EXPECT_FLOAT_EQ(r.Float(12), m_xThrower.m_xMuzzle.y);
  EXPECT_FLOAT_EQ(r.Float(16), m_xThrower.m_xMuzzle.z);
  EXPECT_FLOAT_EQ(r.Float(20), 0.0f);
  EXPECT_FLOAT_EQ(r.Float(32), 1.0f);
  // No target and no camera: along the facing at the throw speed, plus the holder's own
  // velocity.
  EXPECT_FLOAT_EQ(r.Float(36), 1.0f);
  EXPECT_FLOAT_EQ(r.Float(40), 0.0f);
  // In numbers: facing (0, 0, 1) times 20 plus the holder's (1, 0, 0) gives (1, 0, 20).
  EXPECT_FLOAT_EQ(r.Float(44), kDefaultThrowSpeed);
  EXPECT_EQ(r.Word(48), 0u);
  EXPECT_EQ(r.Word(52), 2u);
  EXPECT_EQ(m_xThrower.m_aiLines, std::vector<int32_t>{kBHThrowSpeechLine});
  EXPECT_FALSE(m_xThrower.m_bThrowing);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
}

TEST_F(BH_ThrownExplosiveTest, TheInfiniteAmmunitionCheatKeepsTheCount) {
  BH_GameVariables_Get().m_bInfiniteAmmo = true;
  BH_ThrownExplosive& frag = Ready("Frag");
  // The flag is up from the start, so the first frame can begin the use and the second release it.
  m_xThrower.m_uFlags = kBHThrowReleaseFlag;
  frag.DoLocalAction(kBHActionFire, 0);
  Run(2);
  EXPECT_EQ(m_xThrower.m_axHanded.size(), 1u);
  EXPECT_FLOAT_EQ(StoredGrenades(), 3.0f);
}

TEST_F(BH_ThrownExplosiveTest, AReleaseThatNeverComesGivesTheUseBackAfterTenSecondsWithoutAThrow) {
  BH_ThrownExplosive& frag = Ready("Frag");
  frag.DoLocalAction(kBHActionFire, 0);
  // 9.95 s, just short of the limit; three more frames make 10.1 s.
  Run(199);
  EXPECT_EQ(frag.GetUseState(), kBHUseInUse);
  Run(3);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
  EXPECT_TRUE(m_xThrower.m_axHanded.empty());
  EXPECT_FALSE(m_xThrower.m_bThrowing);
}

TEST(BH_ThrownExplosiveAim, ThePlayersAimIsLiftedAboutTheCamerasUpAndRightAxes) {
  // Columns right, down, forward: the world's up is -y.
  const Kovan_Vector3 aim = BH_ThrownExplosive::PlayerAim(Kovan_Matrix33{});
  const float turn = 2.0f * 0.0218f, lift = 2.0f * 0.0349f;
  // The turn is 0.0436 and the lift 0.0698 radians, so forward (0, 0, 1) becomes about (-0.0436,
  // -0.0697, 0.9966): a little left, a little up and still of length one.
  EXPECT_NEAR(aim.x, -std::sin(turn), 1e-5f);
  EXPECT_NEAR(aim.y, -std::cos(turn) * std::sin(lift), 1e-5f);
  EXPECT_NEAR(aim.z, std::cos(turn) * std::cos(lift), 1e-5f);
}

TEST(BH_ThrownExplosiveAim, AThrowSpeedOfZeroOrLessGoesAlongTheFacing) {
  struct Case {
    float m_fSpeed;
    Kovan_Vector3 m_xExpected;
  };
  // The aim has length 2 on purpose: a speed of 10 must give 10 along z and not 20, so the aim is
  // normalised first. At 0 and -3 the aim is dropped and the facing is used as it is: (1, 0, 0)
  // plus (0, -1, 0) gives (1, -1, 0).
  const Kovan_Vector3 aim{0.0f, 0.0f, 2.0f}, facing{1.0f, 0.0f, 0.0f}, own{0.0f, -1.0f, 0.0f};
  for (const Case& c : {Case{10.0f, {0.0f, -1.0f, 10.0f}}, Case{0.0f, {1.0f, -1.0f, 0.0f}},
                        Case{-3.0f, {1.0f, -1.0f, 0.0f}}}) {
    const Kovan_Vector3 v = BH_ThrownExplosive::ThrowVelocity(aim, facing, c.m_fSpeed, own);
    EXPECT_FLOAT_EQ(v.x, c.m_xExpected.x) << c.m_fSpeed;
    EXPECT_FLOAT_EQ(v.y, c.m_xExpected.y) << c.m_fSpeed;
    EXPECT_FLOAT_EQ(v.z, c.m_xExpected.z) << c.m_fSpeed;
  }
}

class BH_ThrownExplosiveMatchTest : public BH_ThrownExplosiveTest {
 protected:
  void SetUp() override {
    BH_ThrownExplosiveTest::SetUp();
    // Set after the base SetUp, which chooses single player, and before Ready makes an item, so
    // the same definitions now give the match's kind.
    BH_Game_GetSetup().m_bNetworked = true;
  }
  void TearDown() override {
    // The setup outlives the test, and a networked one left behind would change the tests that run
    // after it.
    BH_Game_SetSinglePlayer();
    BH_ThrownExplosiveTest::TearDown();
  }
  // Gives the first message with the id, or null. The pointer leads into the shared list, so it
  // must be looked up again after an update that sends.
  const SentMessage* Find(uint16_t id) const {
    for (const SentMessage& m : Sent())
      if (m.m_uId == id) return &m;
    return nullptr;
  }
};

// The local player's throw in a match: one taken even with the cheat on, the object in hand
// asked for from the camera, and at the release the spawn request sent (not handed to the
// server object) along the forward axis lifted about its horizontal perpendicular, then
// the throw line sent reliably.
TEST_F(BH_ThrownExplosiveMatchTest, TheLocalPlayersThrowGoesOverTheNetworkWithItsLine) {
  // In single player this cheat keeps the store at 3; here the count must still drop to 2.
  BH_GameVariables_Get().m_bInfiniteAmmo = true;
  BH_ThrownExplosive& frag = Ready("Frag");
  EXPECT_EQ(frag.GetKind(), kBHItemExplosiveMulti);
  ASSERT_TRUE(frag.IsThrowable()) << "a match's explosive throws outside single player";
  frag.DoLocalAction(kBHActionFire, 0);
  m_pxInventory->Update(0.0f);
  EXPECT_EQ(frag.GetUseState(), kBHUseInUse);
  EXPECT_FLOAT_EQ(StoredGrenades(), 2.0f);
  const SentMessage* inHand = Find(kBHMsgThrowGrenade);
  ASSERT_NE(inHand, nullptr);
  BH_LaunchPayload launch;
  ASSERT_TRUE(BH_LaunchPayload::FromPayload(inHand->m_auPayload.data(), kBHLaunchPayloadBytes, &launch));
  // The eye is at 1.6 and the muzzle at 1.4, so the height tells which of them the request was
  // made from.
  EXPECT_FLOAT_EQ(launch.m_xPosition.y, m_xThrower.m_xEye.y);
  m_xThrower.m_uFlags = kBHThrowReleaseFlag;
  Run(1);
  EXPECT_TRUE(m_xThrower.m_axHanded.empty());
  EXPECT_TRUE(m_xThrower.m_aiLines.empty());
  const SentMessage* spawn = Find(kBHMsgSpawnRequest);
  ASSERT_NE(spawn, nullptr);
  ASSERT_EQ(spawn->m_auPayload.size(), kBHSpawnRequestBytes);
  EXPECT_EQ(spawn->m_uDestination, m_xThrower.m_uGuid);
  EXPECT_EQ(spawn->m_uSource, m_xThrower.m_uGuid);
  EXPECT_EQ(spawn->m_uFlags & kKovanMessageReliable, 0u);
  const BH_ImageReader r{spawn->m_auPayload.data()};
  EXPECT_FLOAT_EQ(r.Float(32), 1.0f) << "the identity orientation";
  const float lift = 2.0f * 0.0349f;
  EXPECT_FLOAT_EQ(r.Float(36), 1.0f);
  // With a lift of 0.0698 radians at 20 m/s, y is about -1.395 and z about 19.95. The x of 1 is
  // the holder's own velocity alone: unlike PlayerAim, this aim has no turn to the side.
  EXPECT_NEAR(r.Float(40), -std::sin(lift) * kDefaultThrowSpeed, 1e-4f) << "lifted (y down)";
  EXPECT_NEAR(r.Float(44), std::cos(lift) * kDefaultThrowSpeed, 1e-4f);
  const SentMessage* line = Find(kBHMsgSpeechRequest);
  ASSERT_NE(line, nullptr);
  // Both pointers lead into the same list, so their difference gives the order of sending.
  EXPECT_GT(line - spawn, 0) << "the line follows the spawn request";
  // A four-byte number, low byte first: 15.
  EXPECT_EQ(line->m_auPayload, (std::vector<uint8_t>{15, 0, 0, 0}));
  EXPECT_EQ(line->m_uDestination, m_xThrower.m_uGuid);
  EXPECT_NE(line->m_uFlags & kKovanMessageReliable, 0u);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
  EXPECT_FALSE(m_xThrower.m_bThrowing);
}

// A copy whose holder is another machine's asks for nothing in hand and sends no throw:
// its use waits 10 s for the object and then goes on, and its release flag does nothing.
TEST_F(BH_ThrownExplosiveMatchTest, AnotherMachinesHolderWaitsForTheObjectAndSendsNoThrow) {
  BH_ThrownExplosive& frag = Ready("Frag");
  frag.DoLocalAction(kBHActionFire, 0);
  // The use begun, its holder is now seen as another machine's (as a started notice leaves it).
  m_pxInventory->SetLocal(false);
  m_pxInventory->Update(0.0f);
  EXPECT_EQ(frag.GetUseState(), kBHUseStarting);
  EXPECT_FLOAT_EQ(StoredGrenades(), 2.0f) << "taken once";
  // About 190 frames, and the 20 that follow bring the total to 10.5 s, past the limit of 10.
  Run(static_cast<int32_t>(9.5f / kThrowFrame));
  EXPECT_EQ(frag.GetUseState(), kBHUseStarting) << "at 9.5 s, still waiting";
  // Raised while the use still waits, so it is up when the wait ends and would set off a throw if
  // this copy were allowed one.
  m_xThrower.m_uFlags = kBHThrowReleaseFlag;
  Run(static_cast<int32_t>(1.0f / kThrowFrame));
  EXPECT_FLOAT_EQ(StoredGrenades(), 2.0f);
  EXPECT_EQ(CountSent(kBHMsgThrowGrenade), 0u);
  EXPECT_EQ(CountSent(kBHMsgSpawnRequest), 0u);
  EXPECT_EQ(CountSent(kBHMsgSpeechRequest), 0u);
  EXPECT_EQ(frag.GetUseState(), kBHUseReady);
}

}  // namespace
