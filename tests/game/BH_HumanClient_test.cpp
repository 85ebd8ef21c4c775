// The client human as every machine keeps it: its 284-byte record (never from the other
// character type), the ladder the server's 0x80BB and 0x80BC give it, the kill bits of a
// match, the cover stick's moves, aim assist, iron sights, the torch through a cutscene,
// the first-person draw on a recording renderer, its move table and the player's
// services over the client humans.
#include "game/characters/BH_HumanClient.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/anim/moves/Kovan_Move.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/input/Kovan_InputActionStacks.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/physics/world/Kovan_Physics_Object.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/world/message/Kovan_Message.h"
#include "game/characters/BH_ActorInventory.h"
#include "game/characters/BH_ActorMoves.h"
#include "game/characters/BH_ActorRules.h"
#include "game/characters/BH_Human.h"
#include "game/characters/BH_HumanClientServices.h"
#include "game/characters/BH_HumanCoverOps.h"
#include "game/characters/BH_HumanItemHolder.h"
#include "game/characters/BH_HumanLadders.h"
#include "game/characters/BH_HumanMoveTable.h"
#include "game/characters/BH_HumanPlayerServices.h"
#include "game/characters/BH_HumanState.h"
#include "game/characters/BH_HumanTwinServices.h"
#include "game/characters/BH_MantleControl.h"
#include "game/characters/BH_WeaponAnims.h"
#include "game/characters/moves/BH_MotionController.h"
#include "game/flow/BH_SessionPlayer.h"
#include "game/items/BH_Weapon.h"
#include "game/objects/BH_Grenade.h"
#include "game/objects/BH_Pickup.h"
#include "game/options/BH_SurfaceEffects.h"
#include "game/player/BH_PlayerController.h"
#include "game/player/BH_CharacterCamera.h"
#include "game/player/BH_PlayerControllerHuman.h"
#include "tools/items/Kovan_ItemSetWriter.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"
#include "tools/physics/Kovan_PhysicsLevelLoader.h"

namespace {

// The three ids run in a row on purpose of use: tests that make one human per case count up from
// kVictim, so their second and third humans take kEnemy's and kMate's numbers. Some expected logs
// spell the first id out ("draw 100760", "say 100760 31"), so a new value here must be put there
// too.
constexpr uint32_t kVictim = 100760;
constexpr uint32_t kEnemy = 100761;
constexpr uint32_t kMate = 100762;

// The rules table holds plain functions, which can carry no state of their own, so the answers
// live in globals. A test flips them between its cases after SetUp has set the table, and TearDown
// puts both back to false for the next test.
bool g_bMultiplayer = false;
bool g_bTeamGame = false;
bool Multiplayer() { return g_bMultiplayer; }
bool TeamGame() { return g_bTeamGame; }
// Fills the two rule slots of the table in SetUp that these tests do not vary.
bool No() { return false; }
// Odd players play for one team, even ones for the other.
int32_t TeamOf(uint32_t player) { return static_cast<int32_t>(player % 2); }

// Records what the human asks of the view, the torch and the sight rays.
class RecordingServices : public BH_HumanClientServices {
 public:
  bool IsCutsceneInControl() override { return m_bCutscene; }
  void SetNearDepthRange() override { m_asCalls.push_back("near depth"); }
  void SetNormalDepthRange() override { m_asCalls.push_back("normal depth"); }
  float GetNearPlane() override { return m_fNearPlane; }
  // Keeps the distance as well as logging it, so that a human who reads the plane before a pass
  // and restores it afterwards gets back what he read. std::to_string writes six decimals, which
  // is why the expected logs say 0.020000 and 0.100000.
  void SetNearPlane(float distance) override {
    m_fNearPlane = distance;
    m_asCalls.push_back("near plane " + std::to_string(distance));
  }
  Kovan_Vector3 GetCameraPosition() override { return m_xCamera; }
  // Logs x and y and leaves z out; a change that moves the camera in depth alone would not show in
  // the expected logs.
  void SetCameraPosition(const Kovan_Vector3& position) override {
    m_xCamera = position;
    m_asCalls.push_back("camera " + std::to_string(position.x) + " " + std::to_string(position.y));
  }
  void CameraAngles(float* pitch, float* yaw) override {
    *pitch = 0.0f;
    *yaw = 0.0f;
  }
  // The visibility is read at the moment of the draw. A human hidden for one pass and shown again
  // after it can be told only here, as IsVisible is true again by the time the test looks.
  void DrawModel(BH_HumanClient& human) override {
    m_asCalls.push_back("draw " + std::to_string(human.GetGuid()) + (human.IsVisible() ? "" : " hidden"));
  }
  bool HasCharacterCamera() override { return m_bCamera; }
  int32_t CameraMode() override { return m_iCameraMode; }
  // Any handle but 0 would do, because the tests take a torch projector of 0 for no light. The 7
  // comes back in the "place 7" and "destroy 7" entries, which shows that the human passes on the
  // handle it was given.
  uint32_t CreateTorchProjector(const BH_TorchProjectorDesc& desc) override {
    m_asCalls.push_back(std::string("torch ") + desc.m_pszTexture);
    return 7;
  }
  // Gives an unturned view, and reports one only while the character camera exists: the same
  // m_bCamera answers HasCharacterCamera.
  bool TorchView(Kovan_Matrix33* orientation) override {
    *orientation = Kovan_Matrix33::Identity();
    return m_bCamera;
  }
  // The orientation is taken without a name and not logged, so the expected entries hold the
  // handle, the height and the angle only.
  void PlaceTorchProjector(uint32_t handle, const Kovan_Vector3& position, const Kovan_Matrix33&, float angle) override {
    m_asCalls.push_back("place " + std::to_string(handle) + " y " + std::to_string(position.y) + " angle " +
                        std::to_string(angle));
  }
  void DestroyTorchProjector(uint32_t handle) override {
    m_asCalls.push_back("destroy " + std::to_string(handle));
  }
  // Copies no more than the caller has room for and returns the number copied. The order of
  // m_axVisible is kept, so a case decides in which order the human meets its candidates.
  int32_t VisibleCharacters(BH_AimCandidate* out, int32_t capacity) override {
    const int32_t count = std::min<int32_t>(capacity, static_cast<int32_t>(m_axVisible.size()));
    std::copy(m_axVisible.begin(), m_axVisible.begin() + count, out);
    return count;
  }
  // Makes height the switch for the sight ray: a point at y 0 is reached, any other is blocked.
  // The aim assist cases hide a candidate by giving it a world y of -1.
  bool CameraRayReaches(const Kovan_Vector3& point) override { return point.y == 0.0f; }
  void PlaySpeechLine(uint32_t guid, uint32_t line) override {
    m_asCalls.push_back("say " + std::to_string(guid) + " " + std::to_string(line));
  }

  bool m_bCutscene = false;
  bool m_bCamera = true;
  int32_t m_iCameraMode = 0;
  float m_fNearPlane = 0.1f;
  Kovan_Vector3 m_xCamera{1.0f, 2.0f, 3.0f};
  std::vector<BH_AimCandidate> m_axVisible;
  // One log for every service, so the order between depth range, near plane, camera and draw can
  // be compared as a whole. Tests with several cases clear it at the start of each.
  std::vector<std::string> m_asCalls;
};

// Hands the message straight to the human, with no queue between, and returns whether it was
// handled. The payload is only pointed to, which is enough because the call ends before the bytes
// go; the const_cast is there for the message's non-const pointer. The source type defaults to the
// human's own, and the record test passes another to see it refused.
bool Deliver(BH_HumanClient& human, uint16_t id, const Kovan_Bytes& payload,
             uint16_t sourceType = kBHTypeHuman) {
  Kovan_Message message{};
  message.m_uId = id;
  message.m_uSourceType = sourceType;
  message.m_pPayload = const_cast<uint8_t*>(payload.data());
  message.m_uLength = static_cast<uint32_t>(payload.size());
  return human.HandleMessage(&message);
}

// Gives each test recording services, rules it can switch and humans it owns. The services and the
// rules are in place before a human is made, and the humans go before either is taken away.
class HumanClientTest : public BH_ObjectsTest {
 protected:
  void SetUp() override {
    BH_ObjectsTest::SetUp();
    BH_HumanClientServices_Install(&m_xServices);
    // Set by pointer, so the table is static and outlives each test that uses it. The flags behind
    // its functions can change without setting the table again.
    static const BH_ActorRules rules{Multiplayer, No, No, TeamGame, TeamOf};
    BH_ActorRules_Set(&rules);
    // Fixed values let the aim assist cases work with plain numbers: with them a candidate at
    // screen x 1.2, at distance 0.5 or at distance 50 is passed over, while one at distance 10
    // inside the screen is taken.
    BH_HumanClient::SetAimAssistTuning({0.0f, 1.0f, 0.0f, 1.0f, 1.0f, 40.0f});
  }
  void TearDown() override {
    // Destroyed first, while the services, the rules and the base fixture's world still stand,
    // since a human's end may call on them. The steps after it put shared state back to its
    // defaults, so that no test inherits another's.
    m_apxHumans.clear();
    BH_HumanClient::SetAimAssistTuning(BH_AimAssistTuning{});
    BH_ActorRules_Set(nullptr);
    g_bMultiplayer = false;
    g_bTeamGame = false;
    BH_HumanClientServices_Install(nullptr);
    BH_SurfaceEffects_SetSink(nullptr);
    BH_ObjectsTest::TearDown();
  }
  // A human announced with the actor state and controlling player given.
  BH_HumanClient& Human(uint32_t guid, uint32_t player = 999, uint8_t state = 2) {
    // The constructor takes only a type, so the guid is left pending just before and the next
    // entity made picks it up. Nothing else may be made between the two calls.
    Kovan_Entity_SetPendingGuid(guid);
    m_apxHumans.push_back(std::make_unique<BH_HumanClient>(kBHTypeHuman));
    BH_HumanClient& human = *m_apxHumans.back();
    // The announcement carries the controlling player, 999 standing for none. The actor state is
    // set by hand afterwards in the low four bits of the flags: 2, the default, is one that aim
    // assist may target, and 1 is one it may not.
    Kovan_ActorNetDesc net;
    net.m_uPlayer = player;
    Deliver(human, kBHMsgAnnounce, Kovan_ActorNetState_Write(net));
    // A client takes the 4-bit actor state from the stream only for a controlled actor.
    human.SetStateFlags((human.GetStateFlags() & ~0xFu) | state);
    return human;
  }

  RecordingServices m_xServices;
  // Each human has its own allocation, so the references Human returns stay good when the vector
  // grows; tests hold several at once.
  std::vector<std::unique_ptr<BH_HumanClient>> m_apxHumans;
};

// Encodes into a buffer of exactly the record's size, the only size at which a human applies its
// own part. Tests cut a byte off the result to get a record that is too short.
Kovan_Bytes HumanRecord(const BH_HumanState& state) {
  uint8_t record[kBHHumanStateBytes];
  state.Encode(record);
  return Kovan_Bytes(record, record + kBHHumanStateBytes);
}

// Sets the height of the ladder's top and leaves the rest of the grab at the writer's defaults.
// The climb follows from the state: 0 for a mount at the bottom and 1 for any other, so a grab
// with state 1 is read back as a climb parameter of 1.
Kovan_Bytes LadderGrab(uint32_t state, float topY, bool rope) {
  Kovan_LadderGrabDesc grab;
  grab.m_uState = state;
  grab.m_afTop[1] = topY;
  grab.m_fClimb = state == kBHLadderMountBottom ? 0.0f : 1.0f;
  grab.m_bRope = rope;
  return Kovan_LadderGrab_Write(grab);
}

// The middle value is a fixed 0.5; the tests read back the state and the input only.
Kovan_Bytes LadderUpdate(uint32_t state, float input) { return Kovan_ClimbRecord_Write(state, 0.5f, input); }

TEST(HumanCoverStickTest, TheSidewaysPushChoosesStepWalkOrRun) {
  struct Case {
    float strafe;
    uint32_t move;
  };
  // Rows sit where one move gives way to the next: 0.04 still chooses nothing and 0.05 already
  // does, 0.33 has the second move and 0.66 the third. The negative rows show that the direction
  // of the push does not matter: -0.5 gives the same move as 0.33.
  const Case cases[] = {{0.04f, 0},          {0.05f, 0xcf5eeb7d}, {-0.2f, 0xcf5eeb7d}, {0.33f, 0x07f779e0},
                        {-0.5f, 0x07f779e0}, {0.66f, 0xad43062c}, {-1.0f, 0xad43062c}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strafe);
    EXPECT_EQ(BH_HumanCover_MoveForStick(c.strafe), c.move);
  }
}

TEST(HumanMoveTableTest, IdsAreDistinctAndEveryLinkNamesAMoveMadeBeforeTheLinksAreAdded) {
  const BH_HumanMoveRow* rows = BH_HumanMoves_Rows();
  for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
    // Starting at i + 1 compares each pair once and keeps a row from being compared with itself.
    for (int32_t j = i + 1; j < kBHHumanMoveCount; ++j)
      EXPECT_NE(rows[i].m_uId, rows[j].m_uId) << rows[i].m_pszName;
  }
  // Finds a move's row by its id and gives -1 when the table has none, so a link naming an unknown
  // move fails the checks against 0 below.
  const auto rowOf = [rows](uint32_t id) {
    for (int32_t i = 0; i < kBHHumanMoveCount; ++i) {
      if (rows[i].m_uId == id) return i;
    }
    return -1;
  };
  for (int32_t l = 0; l < kBHHumanMoveLinkCount; ++l) {
    const BH_HumanMoveLink& link = BH_HumanMoves_Links()[l];
    const int32_t move = rowOf(link.m_uMove), linked = rowOf(link.m_uLinked);
    EXPECT_GE(move, 0);
    EXPECT_GE(linked, 0);
    // A link is added to its move when the table has been built up to this row, so the move must
    // stand in an earlier one. The linked move is only required to be in the table.
    EXPECT_LT(move, kBHHumanMoveLinksAfterRow);
  }
  // Pins two moves to their places in the table. A row added or taken out ahead of them shifts
  // both numbers, and these lines then fail even though every id is still right.
  EXPECT_EQ(rowOf(kBHMoveLadderTopOn), 35);
  EXPECT_EQ(rowOf(kBHMoveMountRopeTop), 44);
}

TEST_F(HumanClientTest, TheRecordAppliesOnlyAtItsSizeAndNeverFromTheOtherCharacterType) {
  BH_HumanState state;
  // The human's record begins with the plain character's snapshot. A default one is written and
  // copied in, so that part is well formed and what the cases see change comes from the human's
  // own fields.
  const Kovan_Bytes character = Kovan_CharacterSnapshot_Write(Kovan_ActorNetDesc{}, 0);
  std::memcpy(state.m_auCharacter, character.data(), sizeof(state.m_auCharacter));
  state.m_uUseTarget = 100765;
  state.m_uEquipmentSet = 0x1234;
  state.m_iEquipmentMode = 2;
  // Slot i gets i + 10, so slot 7 must read 17 and slot 0 must read 10. No slot holds -1, the
  // value before any record, or 0, the value the last part of the test sends.
  for (int32_t i = 0; i < kBHEquipmentSlots; ++i) state.m_aiEquipmentSlots[i] = i + 10;
  // Six bits are set, and the checks below read six flags that must all follow them. Player flag 1
  // has no bit here and must stay false in every case, which catches a decode that sets too much.
  state.m_uStateBits = kBHHumanBitCrouched | kBHHumanBitAlert | kBHHumanBitPlayerControlled |
                       kBHHumanBitLadderNear | kBHHumanBitPosture5 | kBHHumanBitPosture11;
  state.m_uPostureMode = 3;
  state.m_uAllegiance = 2;
  const Kovan_Bytes record = HumanRecord(state);
  const Kovan_Bytes shortRecord(record.begin(), record.end() - 1);
  // Handled and applied are kept apart because the short snapshot splits them: the message is
  // accepted for its character part, while every field of the human's own part keeps its starting
  // value.
  struct Case {
    const char* what;
    uint16_t id;
    const Kovan_Bytes* payload;
    uint16_t sourceType;
    bool handled;
    bool applied;
  };
  const Case cases[] = {
      {"a snapshot from the other character type", kKovanMsgNetRecord, &record, 0x8032, false, false},
      {"its announcement from the other type", kBHMsgAnnounce, &record, 0x8032, false, false},
      {"a snapshot one byte short: the character part only", kKovanMsgNetRecord, &shortRecord, kBHTypeHuman,
       true, false},
      {"a human's snapshot", kKovanMsgNetRecord, &record, kBHTypeHuman, true, true},
      {"a human's announcement", kBHMsgAnnounce, &record, kBHTypeHuman, true, true}};
  // A new human for each case, so a field that was not applied shows its starting value and not
  // what an earlier case left.
  uint32_t guid = kVictim;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_HumanClient& human = Human(guid++);
    EXPECT_EQ(Deliver(human, c.id, *c.payload, c.sourceType), c.handled);
    // The starting values are 999 for no target, 0 for no equipment set and -1 for an empty slot;
    // a refused record must leave exactly these.
    EXPECT_EQ(human.GetUseTarget(), c.applied ? 100765u : 999u);
    EXPECT_EQ(human.GetEquipmentSet(), c.applied ? 0x1234u : 0u);
    EXPECT_EQ(human.GetEquipmentSlot(7), c.applied ? 17 : -1);
    EXPECT_EQ(human.IsCrouching(), c.applied);
    EXPECT_EQ(human.IsAiming(), c.applied);
    EXPECT_EQ(human.IsCoverRequested(), c.applied);
    EXPECT_EQ(human.IsPeekingOverTop(), c.applied);
    EXPECT_EQ((human.GetRequests() & kBHRequestServerPlayer) != 0, c.applied);
    EXPECT_EQ(human.GetPlayerFlag(0), c.applied);
    EXPECT_FALSE(human.GetPlayerFlag(1));
    EXPECT_EQ(human.GetCoverVariant(), c.applied ? 3u : 0u);
    EXPECT_EQ(human.GetAllegiance(), c.applied ? 2u : 0u);
  }
  // Slots travel only with mode 2: a later record in mode 3 keeps them.
  BH_HumanClient& human = Human(guid);
  Deliver(human, kKovanMsgNetRecord, record);
  state.m_iEquipmentMode = 3;
  // Zeroes all the slots of the second record, so that if mode 3 did carry them slot 0 would read
  // 0 and not the 10 kept from the first.
  for (int32_t& slot : state.m_aiEquipmentSlots) slot = 0;
  Deliver(human, kKovanMsgNetRecord, HumanRecord(state));
  EXPECT_EQ(human.GetEquipmentMode(), 3);
  EXPECT_EQ(human.GetEquipmentSlot(0), 10);
}

// A human who is not the player's camera's holds its muzzle ahead of its chest along its
// aim, its chest over its place along the world's up (-y); it has no other marker.
TEST_F(HumanClientTest, AHumansMuzzleIsAheadOfItsChestAlongItsAim) {
  BH_HumanClient& human = Human(kVictim);
  human.SetAimDirection({0.0f, 0.0f, 1.0f});
  const BH_HumanItemHolder holder(human);
  Kovan_Vector3 muzzle;
  // An unknown marker is refused with false, so the caller can tell it from a muzzle at some real
  // place.
  EXPECT_FALSE(holder.GetMarker(0x1234, &muzzle));
  ASSERT_TRUE(holder.GetMarker(kBHWeaponMuzzleMarker, &muzzle));
  const Kovan_Vector3 place = holder.GetPosition();
  EXPECT_FLOAT_EQ(muzzle.x, place.x);
  // With y pointing down, higher means a smaller y: the muzzle has to be more than one unit above
  // the human's place. Its x must equal the place's because the aim runs along z alone.
  EXPECT_LT(muzzle.y, place.y - 1.0f) << "the muzzle is not above the human's place";
  EXPECT_GT(muzzle.z, place.z);
}

// The server object of the human: the use notices it is sent.
class NoticeSink : public Kovan_ServerEntity {
 public:
  explicit NoticeSink(uint32_t guid) : Kovan_ServerEntity(guid) {}
  // Keeps the use notices that decode and claims every message as handled, so the other traffic a
  // human sends its server passes without a trace.
  bool HandleMessage(Kovan_Message* message) override {
    BH_ItemNotice notice;
    if (message->m_uId == kBHMsgItemUseNotice && BH_ItemNotice::Decode(message->m_pPayload, message->m_uLength, &notice))
      m_axNotices.push_back(notice);
    return true;
  }
  std::vector<BH_ItemNotice> m_axNotices;
};

// The fire and reload requests work the selected rifle (3 rounds, 4 in reserve, 8 shots a
// second): fire starts its use, which shoots at once and then at the rate while the
// request holds; a reload fills the clip from the store and ends both requests; a
// player's empty clip asks for the reload itself; a human without a weapon drops both
// requests; the player who takes the human gives it its first weapon.
TEST_F(HumanClientTest, TheWeaponRequestsFireTheWeaponAtItsRateAndReloadFromTheStore) {
  // Has the guid of the human made below, which is how the notices the human sends to its server
  // end up here. It stands before the human is announced, so it would also catch a notice sent too
  // early.
  auto* server = new NoticeSink(kVictim);
  constexpr uint32_t kSet = 0x4402;
  const uint32_t kRifle = Kovan_Hash_NameNoCase("Rifle"), kRounds = Kovan_Hash_NameNoCase("Rounds");
  Kovan_PropertySetDesc actor;
  // The actor's set names the rifle as Weapon01. The same hash is the item's id in the inventory,
  // so kRifle serves both to fill the set and to find the weapon later.
  actor.m_uSetHash = kSet;
  actor.m_axEntries = {Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Weapon01"), Kovan_PropertyVariant::FromHash(kRifle))};
  Kovan_WeaponDesc rifle;
  rifle.m_sName = "Rifle";
  rifle.m_fRate = 8.0f;
  rifle.m_bAutomatic = true;
  rifle.m_fClipSize = 3.0f;
  rifle.m_sAmmoType = "Rounds";
  rifle.m_sBullet = "Round";
  // Two categories are needed: the actor's set that names the weapon, and the items with the
  // weapon, its bullet and its ammunition. Both are loaded before the human is announced, since
  // its inventory is built from the set the announcement names.
  Kovan_PropertyCategoryDesc actors, items;
  actors.m_uHash = kBHActorCategory;
  actors.m_axSets = {actor};
  items.m_uHash = kBHItemsCategory;
  items.m_axSets = {Kovan_ItemSet_AmmoRoot(), Kovan_ItemSet_AmmoKind({"Rounds", kKovanAmmoTypeSet, 4.0f, 100.0f}),
                    Kovan_ItemSet_Weapon(rifle), Kovan_ItemSet_Bullet({"Round", 4})};
  BH_Test_LoadProperties({actors, items});
  // Made by hand and not through Human, because the announcement has to carry the property set
  // before the human reads it.
  Kovan_Entity_SetPendingGuid(kVictim);
  m_apxHumans.push_back(std::make_unique<BH_HumanClient>(kBHTypeHuman));
  BH_HumanClient& human = *m_apxHumans.back();
  Kovan_Bytes announce = Kovan_ActorNetState_Write(Kovan_ActorNetDesc{});
  // Byte 68 of the written announcement is overwritten in place. If the layout ahead of the object
  // record's set grows, this offset has to move with it, or the human gets no inventory and the
  // check below stops the test.
  Kovan_StoreLittleEndian32(kSet, announce.data() + 4 + 64);  // the object record's set
  Deliver(human, kBHMsgAnnounce, announce);
  BH_ActorInventory* inventory = human.GetInventory();
  ASSERT_NE(inventory, nullptr);
  human.SetRequests(kBHRequestFire | kBHRequestReload, true);
  human.UpdateWeaponRequests(0.02f);
  EXPECT_EQ(human.GetRequests() & (kBHRequestFire | kBHRequestReload), 0u) << "no weapon selected yet";
  // The player who takes the human chooses its weapons: it holds its first one.
  BH_PlayerControl_Take(kVictim);
  // Control is given up again at once. The chosen weapon stays in hand, and the steps that follow
  // run on a human no player steers, whose empty clip does not reload by itself.
  BH_PlayerControl_Release(kVictim);
  ASSERT_EQ(inventory->Weapons().GetCurrentId(), kRifle);
  const BH_ActorItem& weapon = *inventory->Weapons().FindItem(kRifle);
  ASSERT_NE(weapon.GetWeapon(), nullptr);

  constexpr uint32_t kNone = 0;
  // The steps build on each other. At 8 shots a second the gap is 0.125 s: after the first shot,
  // 0.05 s is too short, and a further 0.1 s makes 0.15 s and fires the second. The reload then
  // needs 2 rounds to bring the clip from 1 to 3, which takes the store from 4 to 2.
  struct Step {
    const char* what;
    uint32_t requests;
    float dt;
    int32_t clip;
    float store;
  } steps[] = {
      {"the weapon comes out", kNone, 0.02f, 3, 4.0f},
      {"the first shot at once", kBHRequestFire, 0.02f, 2, 4.0f},
      {"an eighth of a second has not passed", kBHRequestFire, 0.05f, 2, 4.0f},
      {"it has", kBHRequestFire, 0.1f, 1, 4.0f},
      {"letting go ends the use", kNone, 0.02f, 1, 4.0f},
      {"the reload is asked for while the weapon comes back", kBHRequestReload, 0.02f, 1, 4.0f},
      {"the reload starts", kNone, 0.02f, 1, 4.0f},
      {"two rounds from the store", kNone, 0.02f, 3, 2.0f},
  };
  for (const Step& step : steps) {
    // Fire holds while it is given; a reload asked for stays asked until it starts.
    human.SetRequests(kBHRequestFire, false);
    // A step with no requests passes no bits, so it changes nothing: fire has just been cleared,
    // and a reload asked for in an earlier step stays asked.
    human.SetRequests(step.requests, step.requests != kNone);
    human.UpdateWeaponRequests(step.dt);
    EXPECT_EQ(weapon.GetClip(), step.clip) << step.what;
    EXPECT_FLOAT_EQ(inventory->GetAmmo(kRounds), step.store) << step.what;
  }
  EXPECT_EQ(human.GetRequests() & kBHRequestReload, 0u) << "the reload ended";
  // Empties the clip: each frame of 0.2 s is longer than the 0.125 s between shots, so four frames
  // are enough for its three rounds.
  human.SetRequests(kBHRequestFire, true);
  for (int i = 0; i < 4; ++i) human.UpdateWeaponRequests(0.2f);
  ASSERT_EQ(weapon.GetClip(), 0);
  // The use ends and the weapon comes back to ready over the next frames.
  for (int i = 0; i < 3; ++i) human.UpdateWeaponRequests(0.2f);
  // The clip is read again after more frames, when the weapon has had time to come back to ready.
  // A reload started by the empty clip alone would show here as 2, the rounds left in the store.
  EXPECT_EQ(weapon.GetClip(), 0) << "an AI human's empty clip waits for its reload";
  EXPECT_EQ(human.GetRequests() & kBHRequestFire, 0u) << "an empty clip ends the fire request";
  // The same human now counts as a player's, and the same empty clip reloads without a request.
  // The clip holds 3 but the store has only 2, so it ends at 2 and the store at 0.
  human.SetStateFlags(human.GetStateFlags() | kBHClientPlayerControlled);
  for (int i = 0; i < 3; ++i) human.UpdateWeaponRequests(0.02f);
  EXPECT_EQ(weapon.GetClip(), 2) << "a player's empty clip reloads what the store has left";
  EXPECT_FLOAT_EQ(inventory->GetAmmo(kRounds), 0.0f);
  // Two shots in the steps and three while the clip was emptied. Reloads do not count.
  EXPECT_EQ(human.GetShotsFired(), 5);
  EXPECT_TRUE(server->m_axNotices.empty()) << "the shots of a human another machine controls";
  // The machine that controls the human tells its server the rounds as a use starts.
  inventory->SetControlled(true);
  human.SetRequests(kBHRequestFire, true);
  human.UpdateWeaponRequests(0.02f);
  // Exactly one notice for one start of use. It carries 2, the rounds in the clip when the use
  // began, and not the number left after the shot.
  ASSERT_EQ(server->m_axNotices.size(), 1u);
  EXPECT_EQ(server->m_axNotices[0].m_uGroup, kBHGroupWeapon);
  EXPECT_EQ(server->m_axNotices[0].m_uItem, kRifle);
  EXPECT_EQ(server->m_axNotices[0].m_uQuantity, 2u);
  EXPECT_EQ(server->m_axNotices[0].m_uAction, kBHActionFire);
}

TEST_F(HumanClientTest, TheLadderFollowsTheServersGrabAndUpdatesOnlyOnceGrabbed) {
  BH_HumanClient& human = Human(kVictim);
  // Raised before the grab so that the check after it has something to see: the grab must bring
  // the human out of the sights.
  human.SetIronSights(true, true);
  const Kovan_Bytes grab = LadderGrab(2, -4.0f, false);
  const Kovan_Bytes shortGrab(grab.begin(), grab.end() - 1);
  const Kovan_Bytes shortUpdate(11, 0);
  // All steps work on one human, so a refused message must show the state the step before it left.
  // The short update, for example, comes while the ladder is held and must leave state 2 as it is.
  struct Step {
    const char* what;
    uint16_t id;
    Kovan_Bytes payload;
    bool handled;
    uint32_t state;
    float climbValue;
  };
  const Step steps[] = {
      {"an update before any grab is not handled", kBHMsgClimb, LadderUpdate(3, 0.25f), false, 0, 0.0f},
      {"a grab one byte short", kBHMsgLadderGrabbed, shortGrab, false, 0, 0.0f},
      {"a grab at the bottom", kBHMsgLadderGrabbed, grab, true, 2, 0.0f},
      {"an update short of its 12 bytes", kBHMsgClimb, shortUpdate, false, 2, 0.0f},
      {"climbing: the input is kept", kBHMsgClimb, LadderUpdate(3, 0.25f), true, 3, 0.25f},
      {"state 0 leaves the ladder", kBHMsgClimb, LadderUpdate(0, 0.0f), true, 0, 0.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Deliver(human, s.id, s.payload), s.handled);
    EXPECT_EQ(human.GetLadderState(), s.state);
    EXPECT_FLOAT_EQ(human.GetClimbValue(), s.climbValue);
    // Only the grab that was accepted fills the ladder's data. The height is the one LadderGrab
    // was given, and the facing is the writer's default.
    if (s.id == kBHMsgLadderGrabbed && s.handled) {
      EXPECT_FLOAT_EQ(human.GetLadderTop().y, -4.0f);
      EXPECT_FLOAT_EQ(human.GetLadderFacing().z, 1.0f);
      EXPECT_FALSE(human.IsOnRope());
      EXPECT_FALSE(human.IsAiming()) << "grabbing leaves the iron sights";
      EXPECT_EQ(human.GetRequests() & kBHRequestFresh, 0u);
    }
  }
  // State 0 has let go of the first ladder, so a new grab is taken by the same human. It is a rope
  // held from the top, which replaces the rope flag of the earlier grab.
  EXPECT_TRUE(Deliver(human, kBHMsgLadderGrabbed, LadderGrab(1, -4.0f, true)));
  EXPECT_TRUE(human.IsOnRope());
  EXPECT_FLOAT_EQ(human.GetClimbParameter(), 1.0f);
}

// The move starts the human's machine sends while a grab is taken.
int32_t g_iStartsSent = 0;
// Stands in for the link's send: it counts the starts and answers true without passing anything
// on, so no message leaves during the test.
bool CountStarts(uint32_t id, uint32_t, uint32_t, const uint8_t*, uint32_t) {
  if (id == kKovanMsgStartMove) ++g_iStartsSent;
  return true;
}

TEST_F(HumanClientTest, AGrabStartsItsMountMoveHereWithoutSendingIt) {
  struct Case {
    const char* what;
    uint32_t state;
    bool rope;
    uint32_t move;
  };
  const Case cases[] = {{"at the bottom", kBHLadderMountBottom, false, kBHMoveMountLadderBottom},
                        {"at the top", kBHLadderMountTop, false, kBHMoveLadderTopOn},
                        {"a rope at the top", kBHLadderMountTop, true, kBHMoveMountRopeTop}};
  // The current link is copied so that only its Send changes and the rest goes on working. The
  // copy is a local set by pointer, so the old link is put back before the test ends.
  const Kovan_Anim_MessageLink* before = &Kovan_Anim_GetMessageLink();
  Kovan_Anim_MessageLink counting = *before;
  counting.Send = CountStarts;
  Kovan_Anim_SetMessageLink(&counting);
  uint32_t guid = kVictim;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BH_HumanClient& human = Human(guid++);
    BH_MotionController& controller = human.GetMoves()->GetController();
    // Reset after the human is made and just before the grab, so a start sent while it was being
    // set up is not counted against the grab.
    g_iStartsSent = 0;
    ASSERT_TRUE(Deliver(human, kBHMsgLadderGrabbed, LadderGrab(c.state, -4.0f, c.rope)));
    ASSERT_NE(controller.GetCurrentMove(), nullptr);
    EXPECT_EQ(controller.GetCurrentMove()->GetNameHash(), c.move);
    EXPECT_EQ(g_iStartsSent, 0);
  }
  Kovan_Anim_SetMessageLink(before);
}

// Records where blood is placed.
class BloodSink final : public BH_SurfaceEffectSink {
 public:
  // Writes the decal, then y, then x, the order the expected strings follow. The surface direction
  // is left out, so the cases prove where a splat lands and not how it is turned.
  void PlaceDecal(int32_t decal, const Kovan_Vector3& position, const Kovan_Vector3&) override {
    m_asDecals.push_back(std::to_string(decal) + " at y " + std::to_string(position.y) + " x " +
                         std::to_string(position.x));
  }
  std::vector<std::string> m_asDecals;
};

TEST_F(HumanClientTest, BloodSplatsTheFloorWithinFiveAndTheWallWithinThree) {
  // A floor at y 4 (the y axis points down) and a wall across x 2.
  Kovan_ToolPhenMesh floor;
  // The floor reaches 10 units to each side and the wall, across x 2, runs from y -10 to 10, so no
  // ray of the cases passes beside them. A ray that misses can therefore only have been too short.
  floor.m_axVertices = {{-10, 4, -10}, {10, 4, -10}, {10, 4, 10}, {-10, 4, 10}};
  floor.m_axFaces = {{0, 1, 2, 3}};
  floor.m_auFaceFlags = {0};
  floor.m_auSurfaceHashes = {0x5A11};
  Kovan_ToolPhenMesh wall;
  wall.m_axVertices = {{2, -10, -10}, {2, -10, 10}, {2, 10, 10}, {2, 10, -10}};
  wall.m_axFaces = {{0, 1, 2, 3}};
  wall.m_auFaceFlags = {0};
  wall.m_auSurfaceHashes = {0x5A11};
  Kovan_ToolPhen level;
  level.m_axMeshes = {floor, wall};
  ASSERT_TRUE(Kovan_PhysicsLevelLoader_Load(level));
  // The splat's decal is 6, the number each expected string begins with. The effect is reached in
  // two steps: the impact table gives the set's hash 0x5B10 for a bullet on the blood surface, and
  // the set names the decal.
  Kovan_PropertySetDesc splat;
  splat.m_uSetHash = 0x5B10;
  splat.m_axEntries = {
      Kovan_PropertyEntry_Make(Kovan_Hash_NameNoCase("Decal"), Kovan_PropertyVariant::FromHash(6))};
  BH_Test_LoadProperties({{kBHSurfaceEffectCategory, "SurfaceEffects", {splat}, {}}});
  BH_GameChunks_State().m_xImpactEffects[{Kovan_Hash_NameNoCase("Special_Bloodsplat"), kBHDamageBullet}] =
      0x5B10;
  BloodSink sink;
  BH_SurfaceEffects_SetSink(&sink);
  BH_HumanClient& human = Human(kVictim);
  struct Case {
    // From the hit at height 2 and x 1 the floor at 4 is 2 below and the wall at 2 is 1 ahead:
    // both are splatted, the floor first. From height -2 and x -2 they are 6 and 4 away, past the
    // limits of 5 and 3. Part -1 means no body part was hit; part 3 gives blood in a match only.
    const char* what;
    bool multiplayer;
    float height;  // of the hit point
    float x;
    int32_t part;
    std::vector<std::string> decals;
  };
  const Case cases[] = {
      {"the floor 2 below and the wall 1 ahead",
       false,
       2.0f,
       1.0f,
       -1,
       {"6 at y 4.000000 x 1.000000", "6 at y 2.000000 x 2.000000"}},
      {"the floor 6 below and the wall 4 ahead are out of reach", false, -2.0f, -2.0f, -1, {}},
      {"a body part's hit is left to the hit reactions", false, 2.0f, 1.0f, 3, {}},
      {"in a match a human no player steers bleeds",
       true,
       2.0f,
       1.0f,
       3,
       {"6 at y 4.000000 x 1.000000", "6 at y 2.000000 x 2.000000"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bMultiplayer = c.multiplayer;
    // The sink lives through all the cases, so its list is emptied before each hit.
    sink.m_asDecals.clear();
    BH_DamageEvent hit;
    hit.m_uType = kBHDamageBullet;
    hit.m_xPosition = {c.x, c.height, 0.0f};
    hit.m_xDirection = {1.0f, 0.0f, 0.0f};
    hit.m_iPassThrough = c.part;
    human.OnHit(hit);
    EXPECT_EQ(sink.m_asDecals, c.decals);
  }
}

// Covers the small messages. The speech line carries one 32-bit word: three bytes are refused, and
// the log with a single "say" entry shows that the refused one asked for nothing.
TEST_F(HumanClientTest, MantlingSpeechAndNoticesAreHandled) {
  BH_HumanClient& human = Human(kVictim);
  EXPECT_TRUE(Deliver(human, kBHMsgHumanMantleOn, {}));
  EXPECT_TRUE(human.IsMantleEnabled());
  EXPECT_TRUE(Deliver(human, kBHMsgHumanMantleOff, {}));
  EXPECT_FALSE(human.IsMantleEnabled());
  EXPECT_FALSE(Deliver(human, kBHMsgHumanSpeechLine, Kovan_Bytes(3, 0))) << "a line needs its word";
  Kovan_ByteWriter line;
  line.U32(31);
  EXPECT_TRUE(Deliver(human, kBHMsgHumanSpeechLine, line.Bytes()));
  EXPECT_EQ(m_xServices.m_asCalls, std::vector<std::string>{"say 100760 31"});
  EXPECT_TRUE(Deliver(human, kBHMsgAwaitFinish, line.Bytes()));
}

// Players 1 and 3 are odd and 2 is even, so by TeamOf the mate shares the victim's team and the
// enemy does not. The victim's death sets a bit on one human at most, and each case reads all
// three to show that the others stay clean of it.
TEST_F(HumanClientTest, AMatchsKillsMarkTheSuicideOnItselfAndTheEnemyOnItsKiller) {
  BH_HumanClient& victim = Human(kVictim, 1);
  BH_HumanClient& enemy = Human(kEnemy, 2);
  BH_HumanClient& mate = Human(kMate, 3);
  struct Case {
    const char* what;
    bool multiplayer;
    bool teams;
    uint32_t attacker;
    uint32_t source;
    uint32_t victimBits;
    uint32_t enemyBits;
    uint32_t mateBits;
  };
  // The attacker decides, and the source is used only when the attacker is 999. The mate's row
  // appears twice: with teams the kill marks nobody, and without teams the same kill marks the
  // mate as the killer of an enemy.
  const Case cases[] = {
      {"single player: no bits", false, false, kVictim, 999, 0, 0, 0},
      {"a suicide", true, false, kVictim, 999, kBHRequestKilledSelf, 0, 0},
      {"an enemy's kill", true, true, kEnemy, 999, 0, kBHRequestKilledEnemy, 0},
      {"the source when no attacker is named", true, true, 999, kEnemy, 0, kBHRequestKilledEnemy, 0},
      {"a team-mate's kill counts for nobody", true, true, kMate, 999, 0, 0, 0},
      {"without teams everyone is an enemy", true, false, kMate, 999, 0, 0, kBHRequestKilledEnemy}};
  const uint32_t bits = kBHRequestKilledSelf | kBHRequestKilledEnemy;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_bMultiplayer = c.multiplayer;
    g_bTeamGame = c.teams;
    // The bits stay on a human until they are cleared, so without this a case would read those of
    // the case before it.
    for (BH_HumanClient* human : {&victim, &enemy, &mate}) human->SetRequests(bits, false);
    BH_DamageEvent event;
    event.m_auIds[0] = c.attacker;
    event.m_auIds[1] = c.source;
    victim.OnKilled(event);
    EXPECT_EQ(victim.GetRequests() & bits, c.victimBits);
    EXPECT_EQ(enemy.GetRequests() & bits, c.enemyBits);
    EXPECT_EQ(mate.GetRequests() & bits, c.mateBits);
  }
}

TEST_F(HumanClientTest, AimAssistTakesTheBestReachableTargetAndSlowsDownBetweenAFifthAndOne) {
  BH_HumanClient& player = Human(kVictim, 1);
  Human(kEnemy);
  Human(kMate);
  Human(100763, 999, 1);  // not in the targetable state
  // The screen height is always the middle, so the distance from the centre is that of screenX
  // from 0.5. worldY only decides whether the ray reaches the candidate: 0 does, -1 does not.
  const auto candidate = [](uint32_t guid, float screenX, float worldY, float distance) {
    BH_AimCandidate c;
    c.m_uGuid = guid;
    c.m_afScreen[0] = screenX;
    c.m_afScreen[1] = 0.5f;
    c.m_xWorld = {0.0f, worldY, distance};
    return c;
  };
  struct Case {
    const char* what;
    std::vector<BH_AimCandidate> visible;
    uint32_t target;
    float slowDown;
  };
  // An offset of 0.1 gives a slow-down of 0.5; 0.01 is held at 0.2 and 0.3 at 1.0. In the case
  // with a blocked candidate the 0.5 belongs to the mate taken, not to the enemy at the centre.
  // The last case fails each of its four candidates for one reason of its own and falls back to
  // 999 and 1.0.
  const Case cases[] = {
      {"none visible", {}, 999, 1.0f},
      {"at the centre the slow-down stops at 0.2", {candidate(kEnemy, 0.51f, 0.0f, 10.0f)}, kEnemy, 0.2f},
      {"0.1 from the centre", {candidate(kEnemy, 0.6f, 0.0f, 10.0f)}, kEnemy, 0.5f},
      {"0.3 from the centre stops at 1.0", {candidate(kEnemy, 0.8f, 0.0f, 10.0f)}, kEnemy, 1.0f},
      {"the best one out of the ray's reach gives way to the next",
       {candidate(kEnemy, 0.5f, -1.0f, 10.0f), candidate(kMate, 0.6f, 0.0f, 10.0f)},
       kMate,
       0.5f},
      {"too near, too far, off the box or not targetable",
       {candidate(kEnemy, 0.5f, 0.0f, 0.5f), candidate(kMate, 0.5f, 0.0f, 50.0f),
        candidate(kEnemy, 1.2f, 0.0f, 10.0f), candidate(100763, 0.5f, 0.0f, 10.0f)},
       999,
       1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_xServices.m_axVisible = c.visible;
    Kovan_Vector3 point;
    EXPECT_EQ(player.FindAimTarget(&point, 50.0f), c.target);
    EXPECT_NEAR(player.GetAimSlowDown(), c.slowDown, 1e-5f);
  }
  // One candidate that can be taken stays in view for all the checks below, so a refusal comes
  // from the mode, the weapon or the sights and not from a lack of targets.
  m_xServices.m_axVisible = {candidate(kEnemy, 0.6f, 0.0f, 10.0f)};
  float pitch = 0.0f, yaw = 0.0f;
  player.SetIronSights(true, true);
  g_bMultiplayer = true;
  EXPECT_FALSE(player.GetAimAssistCorrection(true, &pitch, &yaw)) << "never in multiplayer";
  g_bMultiplayer = false;
  EXPECT_FALSE(player.GetAimAssistCorrection(false, &pitch, &yaw)) << "only for a weapon that allows it";
  EXPECT_TRUE(player.GetAimAssistCorrection(true, &pitch, &yaw));
  EXPECT_EQ(player.GetAimTarget(), kEnemy);
  // The correction stops with the sights, and the call that refuses also lets go of the target the
  // call before it had taken.
  player.SetIronSights(false, true);
  EXPECT_FALSE(player.GetAimAssistCorrection(true, &pitch, &yaw));
  EXPECT_EQ(player.GetAimTarget(), 999u) << "leaving the sights drops the target";
}

// The head turns to the target aim assist holds; without one it looks along the aim.
TEST_F(HumanClientTest, TheLookFollowsTheAimAssistTargetWhileOneIsHeldElseTheAim) {
  BH_HumanClient& player = Human(kVictim, 1);
  BH_HumanClient& enemy = Human(kEnemy);
  // The target lies (3, 0, 4) away, 5 units, so the look must be (0.6, 0, 0.8). The candidate's
  // own world point, (0, 0, 10), would give another direction: the look goes by the place of the
  // human held as target.
  player.SetTransform({1.0f, 0.0f, 1.0f}, Kovan_Matrix33::Identity());
  enemy.SetTransform({4.0f, 0.0f, 5.0f}, Kovan_Matrix33::Identity());
  player.SetAimDirection({0.0f, 0.0f, 1.0f});
  BH_AimCandidate seen;
  seen.m_uGuid = kEnemy;
  seen.m_afScreen[0] = seen.m_afScreen[1] = 0.5f;
  seen.m_xWorld = {0.0f, 0.0f, 10.0f};
  struct Case {
    const char* what;
    std::vector<BH_AimCandidate> visible;
    Kovan_Vector3 look;
  } cases[] = {
      {"no target: along the aim", {}, {0.0f, 0.0f, 1.0f}},
      {"toward the target", {seen}, {0.6f, 0.0f, 0.8f}},
  };
  for (const Case& c : cases) {
    m_xServices.m_axVisible = c.visible;
    Kovan_Vector3 point;
    // Called for its effect: it takes the target the look then follows, or drops it when nothing
    // is visible. The point it fills is not used here.
    player.FindAimTarget(&point, 50.0f);
    const Kovan_Vector3 look = player.GetLookDirection();
    EXPECT_NEAR(look.x, c.look.x, 1e-5f) << c.what;
    EXPECT_NEAR(look.y, c.look.y, 1e-5f) << c.what;
    EXPECT_NEAR(look.z, c.look.z, 1e-5f) << c.what;
  }
}

// Setting the sights returns whether anything changed, so a repeated request gives false. The
// second argument skips the fade.
TEST_F(HumanClientTest, IronSightsFadeInOverAFifthOfASecondAndASecondRequestChangesNothing) {
  BH_HumanClient& human = Human(kVictim);
  EXPECT_TRUE(human.SetIronSights(true, false));
  EXPECT_FALSE(human.SetIronSights(true, false));
  struct Step {
    float dt;
    float value;
    float clock;
  };
  // The clock runs up to 0.2 s and the value is its share of that: 0.1 s gives 0.5 and 0.2 s gives
  // 1. The third step shows that the clock stops there; if it ran on, a later fade out would start
  // late.
  const Step steps[] = {{0.1f, 0.5f, 0.1f}, {0.1f, 1.0f, 0.2f}, {0.1f, 1.0f, 0.2f}};
  for (const Step& s : steps) {
    human.UpdateZoomFade(s.dt);
    EXPECT_NEAR(human.GetZoomValue(), s.value, 1e-5f);
    EXPECT_NEAR(human.GetZoomClock(), s.clock, 1e-5f);
  }
  // Fading out runs the same clock down: 0.2 less 0.15 leaves 0.05, a quarter of the fade. The
  // next request is immediate and puts value and clock at their ends without an update.
  EXPECT_TRUE(human.SetIronSights(false, false));
  human.UpdateZoomFade(0.15f);
  EXPECT_NEAR(human.GetZoomValue(), 0.25f, 1e-5f);
  EXPECT_TRUE(human.SetIronSights(true, true));
  EXPECT_FLOAT_EQ(human.GetZoomValue(), 1.0f);
  EXPECT_FLOAT_EQ(human.GetZoomClock(), 0.2f);
}

TEST_F(HumanClientTest, SuspendingTheSightsOverLowCoverLeavesThemAndCrouchesAgainAfter) {
  BH_HumanClient& human = Human(kVictim);
  // The state to suspend: over low cover, in the sights and not crouched, so a crouch seen later
  // can only come from the resume.
  human.SetPeekingOverTop(true);
  human.SetIronSights(true, true);
  human.SetCrouchRequest(false);
  struct Step {
    const char* what;
    bool suspend;
    bool aiming;
    bool crouching;
    bool exposed;
  };
  const Step steps[] = {{"suspended: out of the sights, exposed", true, false, false, true},
                        {"resumed: crouched again", false, false, true, false},
                        {"resumed without the exposure: nothing crouches", false, false, false, false}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    human.SuspendIronSights(s.suspend);
    EXPECT_EQ(human.IsAiming(), s.aiming);
    EXPECT_EQ(human.IsCrouching(), s.crouching);
    EXPECT_EQ(human.IsThirdExposure(), s.exposed);
    // Takes away the crouch between the steps. The third step could otherwise pass off the crouch
    // of the second as its own, and it is there to show that a resume without exposure crouches
    // nobody.
    human.SetCrouchRequest(false);
  }
}

TEST_F(HumanClientTest, TheControllerStateCarriesSixBitsOfTheHumanAndLeavesTheOthers) {
  BH_HumanClient& human = Human(kVictim);
  struct Case {
    const char* what;
    // A plain function pointer is enough, as the lambdas capture nothing and are handed the human
    // to change.
    void (*set)(BH_HumanClient&);
    uint32_t bits;
  };
  const Case cases[] = {{"nothing", [](BH_HumanClient&) {}, 0},
                        {"crouch", [](BH_HumanClient& h) { h.SetCrouchRequest(true); }, 0x1},
                        {"aim", [](BH_HumanClient& h) { h.SetIronSights(true, true); }, 0x2},
                        {"cover requested", [](BH_HumanClient& h) { h.SetCoverRequested(true); }, 0x4},
                        {"in cover", [](BH_HumanClient& h) { h.SetInCover(true); }, 0x8},
                        {"peeking: exposed", [](BH_HumanClient& h) { h.SetPeeking(true); }, 0x10},
                        {"over the top: exposed and peeking over it",
                         [](BH_HumanClient& h) { h.SetPeekingOverTop(true); }, 0x30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears all that the cases can set, because they share one human. Each expected value is then
    // the work of its own case alone.
    human.SetCrouchRequest(false);
    human.SetIronSights(false, true);
    human.SetCoverRequested(false);
    human.SetInCover(false);
    human.SetPeeking(false);
    human.SetPeekingOverTop(false);
    c.set(human);
    // The word comes in with all six low bits set, so the ones the human does not have must be
    // cleared and not just left alone; the top byte must survive. The second call uses 0x40, the
    // first bit above the six, to show that the change ends exactly there.
    EXPECT_EQ(human.CaptureControls(0xFF00003F), 0xFF000000u | c.bits);
    EXPECT_EQ(human.CaptureControls(0x40), 0x40u | c.bits);
  }
}

TEST_F(HumanClientTest, ATorchLitInACutsceneWaitsForItsEnd) {
  BH_HumanClient& human = Human(kVictim, 1);
  m_xServices.m_bCutscene = true;
  // Asked for during the cutscene: the update turns the torch off and remembers the wish, and the
  // first update after the cutscene lights it with no new request.
  human.SetTorchOn(true);
  human.UpdateTorch();
  EXPECT_FALSE(human.IsTorchOn());
  EXPECT_EQ(human.GetTorchProjector(), 0u);
  human.UpdateTorch();
  EXPECT_TRUE(m_xServices.m_asCalls.empty()) << "nothing lights while the cutscene lasts";
  m_xServices.m_bCutscene = false;
  human.UpdateTorch();
  EXPECT_TRUE(human.IsTorchOn());
  EXPECT_EQ(human.GetTorchProjector(), 7u);
  human.SetTorchOn(false);
  human.UpdateTorch();
  EXPECT_EQ(human.GetTorchProjector(), 0u);
  // The whole life of one light: made once, placed in the same update that made it, and destroyed
  // under the handle it was given. A second creation or an update that forgot the handle would
  // change the list.
  const std::vector<std::string> expected = {"torch \\specialfx\\projectors\\torch.tga",
                                             "place 7 y -1.000000 angle 0.800000", "destroy 7"};
  EXPECT_EQ(m_xServices.m_asCalls, expected);
}

TEST_F(HumanClientTest, TheFirstPersonDrawIsBracketedByTheNearRangeAndPlaneAndPutsTheCameraBack) {
  BH_HumanClient& human = Human(kVictim, 1);
  human.SetViewModelOffset({0.5f, 0.25f, 0.0f});
  struct Case {
    const char* what;
    bool camera;
    int32_t mode;
    bool inCover;
    float coverTimer;
    std::vector<std::string> calls;
  };
  // The camera moves back by the view model's offset: from (1, 2) less (0.5, 0.25) to (0.5, 1.75).
  // After the draw everything is undone in the reverse order, with the near plane set to the 0.1
  // read before the pass. The camera kept by the services must therefore be back at (1, 2) for the
  // next case.
  const std::vector<std::string> bracket = {
      "near depth",  "near plane 0.020000",      "camera 0.500000 1.750000",
      "draw 100760", "camera 1.000000 2.000000", "near plane 0.100000",
      "normal depth"};
  const Case cases[] = {{"the first-person view", true, 0, false, 0.0f, bracket},
                        {"no character camera", false, 0, false, 0.0f, bracket},
                        {"a third-person view draws as it is", true, 1, false, 0.0f, {"draw 100760"}},
                        {"in cover and not exposed the model is hidden for the pass",
                         true,
                         1,
                         true,
                         0.0f,
                         {"draw 100760 hidden"}},
                        {"nothing while the cover timer runs", true, 0, false, 0.05f, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_xServices.m_asCalls.clear();
    m_xServices.m_bCamera = c.camera;
    m_xServices.m_iCameraMode = c.mode;
    human.SetInCover(c.inCover);
    human.SetCoverTimer(c.coverTimer);
    human.RenderFirstPersonModel();
    EXPECT_EQ(m_xServices.m_asCalls, c.calls);
    // Checked in every case, the hidden one included: the model is hidden for the length of the
    // pass and is visible again when it returns.
    EXPECT_TRUE(human.IsVisible());
  }
}

// Stepping out of cover, a cover view still within reach of the controlled human's eyes
// keeps him undrawn for a tenth of a second; one farther off leaves him drawn.
TEST_F(HumanClientTest, SteppingOutUnderTheCoverViewHidesTheHumanWhileTheViewIsInHisHead) {
  struct Case {
    const char* what;
    float stepAway;
    float timer;
  };
  const Case cases[] = {{"the view at his eyes", 0.0f, kBHCoverViewHideSeconds},
                        {"the view a metre off", 1.0f, 0.0f}};
  BH_HumanClient& human = Human(kVictim, 1);
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  services.TakeControl(kVictim, 1);
  ASSERT_NE(BH_PlayerControl_GetCamera(), nullptr);
  const Kovan_Vector3 start = human.GetPositionRef();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before has moved the human, so his place, cover phase and timer are put back before
    // the view is set up again.
    human.SetTransform(start, human.GetOrientationRef());
    human.SetCoverPhase(0);
    human.SetCoverTimer(0.0f);
    BH_SetViewMode(4);  // the view point: the view stands at his eyes
    // Steps the camera once in the view point mode, which puts it at his eyes. The change of mode
    // after it leaves the view standing there until the next update.
    services.UpdateCharacterCamera(kVictim);
    BH_SetViewMode(1);
    human.SetCoverPhase(2);
    const BH_CoverMoveMessage exit{kBHMoveExitCoverPlayer, 0, kBHCoverWordPose, start, human.GetOrientationRef(), 0, 0};
    uint8_t payload[kBHCoverMoveBytes];
    exit.Encode(payload);
    // Built by hand as if the human had sent the move start to himself. The payload is a local
    // array, which lasts beyond the StartMove call that reads it.
    Kovan_ReceivedMessage request;
    request.m_uId = kKovanMsgStartMove;
    request.m_uSource = request.m_uDestination = kVictim;
    request.m_pPayload = payload;
    request.m_uSize = sizeof(payload);
    BH_MotionController& moves = human.GetMoves()->GetController();
    ASSERT_TRUE(moves.StartMove(moves.FindMove(kBHMoveExitCoverPlayer), &request));
    // Moves the human and not the view, so stepAway is how far his eyes get from the camera. The
    // update that follows measures it: 0 starts the hiding timer and 1 does not.
    human.SetTransform(start + Kovan_Vector3{c.stepAway, 0.0f, 0.0f}, human.GetOrientationRef());
    services.UpdateCharacterCamera(kVictim);
    ASSERT_EQ(BH_PlayerControl_GetCamera()->GetMode(), kBHCharacterCameraCover);
    EXPECT_FLOAT_EQ(human.GetCoverTimer(), c.timer);
    m_xServices.m_asCalls.clear();
    human.RenderFirstPersonModel();
    EXPECT_EQ(m_xServices.m_asCalls.empty(), c.timer > 0.0f);
    // Ends the move so that the next case can start it afresh.
    moves.StopCurrentMove(true, true);
  }
  // The view mode and the input stacks are global and outlast the fixture's humans, so the test
  // puts them back itself.
  BH_SetViewMode(0);
  services.ReleaseControl(kVictim);
  Kovan_Input_ClearActionStacks();
}

TEST_F(HumanClientTest, ThePlayersServicesSeeTheClientHumansAndDrawInTheirViewsPass) {
  BH_HumanClient& first = Human(kVictim, 1);
  Human(kEnemy);
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  EXPECT_EQ(services.CharacterCount(), 2);
  first.SetRequests(kBHRequestKilledSelf | kBHRequestKilledEnemy | kBHRequestFire, true);
  BH_CharacterView view;
  ASSERT_TRUE(services.FindCharacter(kVictim, &view));
  EXPECT_EQ(view.m_uId, kVictim);
  EXPECT_EQ(view.m_uHumanFlags, first.GetRequests());
  EXPECT_EQ(view.m_uTouchedPickup, 999u);
  // An id with no human gives false; the view filled by the earlier call is not read after it.
  EXPECT_FALSE(services.FindCharacter(100769, &view));
  // Two calls for two kinds of bits: the kill marks and the fire request. The check after them
  // reads all three bits, so each call must have cleared its own.
  services.ClearHumanFlags(kVictim, kBHRequestKilledSelf | kBHRequestKilledEnemy);
  services.ClearActionRequests(kVictim, kBHRequestFire);
  EXPECT_EQ(first.GetRequests() & (kBHRequestKilledSelf | kBHRequestKilledEnemy | kBHRequestFire), 0u);
  std::vector<uint32_t> walked;
  // CharacterAt returns false past the last human, which ends the walk. Only the count and the
  // enemy's presence are checked, so the order of the humans stays free.
  for (int32_t i = 0; services.CharacterAt(i, &view); ++i) walked.push_back(view.m_uId);
  EXPECT_EQ(walked.size(), 2u);
  EXPECT_NE(std::find(walked.begin(), walked.end(), kEnemy), walked.end());

  struct Case {
    int32_t mode;
    bool overlay;
    bool drawn;
  };
  // A character is drawn in one of the two passes, never in both: with camera mode 0 in the
  // overlay pass, with mode 1 in the other.
  const Case cases[] = {{0, true, true}, {0, false, false}, {1, false, true}, {1, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " overlay " << c.overlay);
    m_xServices.m_asCalls.clear();
    m_xServices.m_iCameraMode = c.mode;
    services.DrawCharacter(kVictim, c.overlay);
    // Counts the one entry and does not compare the whole log, because in mode 0 the draw comes
    // with the depth, near plane and camera calls around it.
    EXPECT_EQ(std::count(m_xServices.m_asCalls.begin(), m_xServices.m_asCalls.end(), "draw 100760"),
              c.drawn ? 1 : 0);
  }
}

// Taking control makes the local player's controller with the keyboard scheme on the
// human's own input stack; its frame runs only for that human; releasing drops both.
TEST_F(HumanClientTest, TakingControlMakesThePlayersControllerAndReleasingDropsIt) {
  BH_HumanClient& human = Human(kVictim, 1);
  Human(kEnemy);
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  services.TakeControl(kVictim, 1);
  BH_PlayerController* controller = BH_PlayerControl_GetController();
  ASSERT_NE(controller, nullptr);
  EXPECT_TRUE(human.IsControlled());
  EXPECT_EQ(controller->GetEntity(), kVictim);
  // Compares addresses: the map on top of the human's stack has to be the controller's own normal
  // context, not a copy with the same bindings.
  EXPECT_EQ(Kovan_Input_GetTopActionMap(kVictim), &controller->GetContext(kBHContextNormal));
  EXPECT_GT(controller->GetContext(kBHContextNormal).CountBindings(kBHChannelForward), 0);
  EXPECT_GT(controller->GetContext(kBHContextCutscene).CountBindings(kBHChannelSkipCutscene), 0);
  EXPECT_TRUE(controller->IsAimHoldMode());
  services.RunLocalInput(kEnemy);  // not the controlled one: nothing runs
  // Letting go of a human who is not the controlled one must leave the controller as it is; the
  // same pointer is expected after it.
  services.ReleaseControl(kEnemy);
  EXPECT_EQ(BH_PlayerControl_GetController(), controller);
  services.RunLocalInput(kVictim);
  services.ReleaseControl(kVictim);
  EXPECT_EQ(BH_PlayerControl_GetController(), nullptr);
  EXPECT_FALSE(human.IsControlled());
  EXPECT_EQ(Kovan_Input_GetTopActionMap(kVictim), nullptr);
  Kovan_Input_ClearActionStacks();
}

// The jump companion is the mantle control: the local player's taking the character makes
// it and letting go drops it; a human nobody controls makes its own once the level lets it
// mantle, and not before.
TEST_F(HumanClientTest, TheMantleControlComesWithControlOrWithTheLevelsLeaveToMantle) {
  BH_HumanClient& player = Human(kVictim, 1);
  BH_HumanClient& soldier = Human(kEnemy);
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  services.TakeControl(kVictim, 1);
  EXPECT_NE(dynamic_cast<BH_MantleControl*>(player.GetJumpControl()), nullptr);
  services.ReleaseControl(kVictim);
  EXPECT_EQ(player.GetJumpControl(), nullptr);
  // A frame before the level's leave, to show that the frame alone makes no control. After the
  // message the next frame makes it, and one more frame must keep the same object.
  soldier.FrameUpdate();
  EXPECT_EQ(soldier.GetJumpControl(), nullptr);
  EXPECT_TRUE(Deliver(soldier, kBHMsgHumanMantleOn, {}));
  soldier.FrameUpdate();
  const BH_JumpControl* made = soldier.GetJumpControl();
  EXPECT_NE(dynamic_cast<const BH_MantleControl*>(made), nullptr);
  soldier.FrameUpdate();
  EXPECT_EQ(soldier.GetJumpControl(), made) << "made once";
  Kovan_Input_ClearActionStacks();
}

// The throw command works the controlled human only: it asks its server twin, which throws
// a grenade in the human's name from the human's eyes, straight along its facing at the
// launch speed of a template without a set (20).
TEST_F(HumanClientTest, TheThrowCommandAsksTheControlledHumansTwinToThrowFromItsEyes) {
  BH_PlayerControl_RegisterThrowCommand();
  BH_HumanClient& human = Human(kVictim, 1);
  auto* twin = new BH_Actor(kVictim, kBHTypeHuman);  // the level owns it
  bool result = false;
  // Run once with nobody controlled: the twin's last grenade must stay at 999. The result flag is
  // not checked, so only the twin tells what the command did.
  Kovan_Console_Execute(u"BH.Player.ThrowGrenade Sample.Grenade", &result, nullptr);
  EXPECT_EQ(twin->GetLastGrenade(), 999u) << "no human is controlled yet";
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  services.TakeControl(kVictim, 1);
  Kovan_Console_Execute(u"BH.Player.ThrowGrenade Sample.Grenade", &result, nullptr);
  // The command only asks the twin, so a server pass is run before the grenade is looked for.
  Kovan_Entity_ServerPass(true);
  const BH_ThrownObject* grenade = BH_ThrownObject_Find(twin->GetLastGrenade());
  ASSERT_NE(grenade, nullptr);
  EXPECT_EQ(grenade->GetOwner(), kVictim);
  Kovan_Vector3 eyes;
  human.GetPosition(&eyes);
  // The grenade is read right after the pass that threw it and must still be exactly at the eyes,
  // so the checks also rule out an offset ahead of the human.
  const Kovan_Vector3 at = grenade->GetPosition();
  EXPECT_FLOAT_EQ(at.x, eyes.x);
  EXPECT_FLOAT_EQ(at.y, eyes.y);
  EXPECT_FLOAT_EQ(at.z, eyes.z);
  ASSERT_NE(grenade->GetBody(), nullptr);
  EXPECT_FLOAT_EQ(grenade->GetVelocity().z, 20.0f);
  services.ReleaseControl(kVictim);
  Kovan_Input_ClearActionStacks();
}

TEST_F(HumanClientTest, TheServerHumanFindsItsTwinAndTheTwinsCurrentMove) {
  BH_HumanClient& twin = Human(kVictim);
  BH_HumanTwinServices& services = BH_HumanTwinServices_Get();
  EXPECT_TRUE(services.HasClientTwin(kVictim));
  EXPECT_FALSE(services.HasClientTwin(kEnemy));
  EXPECT_FALSE(services.IsKillMoveVictim(kVictim));
  // A twin without a move gives 0, the same answer as a guid with no twin; HasClientTwin is what
  // tells the two apart.
  EXPECT_EQ(services.CurrentClientMove(kVictim), 0u);
  BH_MotionController& controller = twin.GetMoves()->GetController();
  // Its name hash is the number the service must give back for the human while the move runs.
  Kovan_Move* still = new Kovan_Move(&controller, 0x5151);  // the controller owns it
  ASSERT_TRUE(controller.StartMove(still, nullptr));
  EXPECT_EQ(services.CurrentClientMove(kVictim), 0x5151u);
  EXPECT_EQ(services.CurrentClientMove(kEnemy), 0u);
}

// Linking the world puts in both sets of human services, the player's and the server's, and
// unlinking must take out both. The addresses are compared, as each getter returns the one in use.
TEST_F(HumanClientTest, TheWorldLinkInstallsTheHumansServicesOfBothHalves) {
  BH_GameFlow_LinkWorld();
  EXPECT_EQ(&BH_PlayerServices_Get(), &BH_HumanPlayerServices_Get());
  EXPECT_EQ(&BH_HumanServices_Get(), &BH_HumanTwinServices_Get());
  BH_GameFlow_UnlinkWorld();
  EXPECT_NE(&BH_PlayerServices_Get(), &BH_HumanPlayerServices_Get());
  EXPECT_NE(&BH_HumanServices_Get(), &BH_HumanTwinServices_Get());
}

}  // namespace

namespace {

// The game's own torch: a light projector of the deferred pass, made as the human asks,
// shining where the render camera looks from where it is placed, gone when put out.
TEST(HumanTorchLightTest, TheTorchIsALightProjectorAlongTheViewUntilItIsPutOut) {
  // With no services installed the getter returns the game's own, which work on real projectors;
  // these need Init here and Shutdown at the end.
  BH_HumanClientServices_Install(nullptr);
  Kovan_Projector_Init();
  BH_HumanClientServices& services = BH_HumanClientServices_Get();
  // The third column is the direction of view: here (1, 0, 0), so the camera looks along x. An
  // unturned camera would look along z and could not show that the torch follows it.
  const float turned[3][3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 0.0f, 0.0f}};
  Kovan_RenderCamera_SetOrientation(turned);
  Kovan_Matrix33 view;
  ASSERT_TRUE(services.TorchView(&view));
  EXPECT_FLOAT_EQ(view.GetColumn(2).x, 1.0f);
  const uint32_t handle = services.CreateTorchProjector(BH_TorchProjectorDesc{});
  ASSERT_NE(handle, 0u);
  services.PlaceTorchProjector(handle, {1.0f, -2.0f, 3.0f}, view, 0.8f);
  // The handle is the projector's index plus one, which leaves 0 free to mean no torch.
  Kovan_Projector* light = Kovan_Projector_Find(static_cast<int32_t>(handle) - 1);
  ASSERT_NE(light, nullptr);
  EXPECT_TRUE(light->m_bLight);
  EXPECT_FLOAT_EQ(light->m_fNear, 0.2f);
  EXPECT_FLOAT_EQ(light->m_fFar, 25.0f);
  EXPECT_FLOAT_EQ(light->m_fFieldOfView, 0.8f);
  EXPECT_FLOAT_EQ(light->m_xPosition.y, -2.0f);
  EXPECT_FLOAT_EQ(light->Direction().x, 1.0f);
  // From the light at (1, -2, 3) the first point is 5 straight ahead, between the near 0.2 and the
  // far 25. The second is 5 ahead and 5 to the side, 45 degrees off the axis and outside the cone,
  // where the weight turns negative.
  EXPECT_GT(light->WeightAt({6.0f, -2.0f, 3.0f}), 0.0f) << "lit ahead of the view";
  EXPECT_LT(light->WeightAt({6.0f, -2.0f, 8.0f}), 0.0f) << "dark beside the cone";
  services.DestroyTorchProjector(handle);
  EXPECT_EQ(Kovan_Projector_Find(static_cast<int32_t>(handle) - 1), nullptr);
  // The render camera is shared by the whole program, so it is turned back for the tests that
  // follow.
  const float straight[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
  Kovan_RenderCamera_SetOrientation(straight);
  Kovan_Projector_Shutdown();
}

// The torch definition's values take the defaults' place in the projector made; what it
// leaves out keeps the default.
TEST(HumanTorchLightTest, TheTorchDefinitionsValuesShapeItsProjector) {
  BH_HumanClientServices_Install(nullptr);
  Kovan_Projector_Init();
  BH_TorchProjectorValues values;
  // The three bytes after the first become the colour as shares of 255: 0x33 is 51 and gives 0.2,
  // 0x66 is 102 and gives 0.4, and 0xFF gives 1.
  values.m_uColour = 0xFF3366FF;
  values.m_fNear = 0.5f;
  values.m_fFadeRange = 4.0f;
  values.m_fIntensity = 2.0f;
  values.m_bShadowed = true;
  BH_HumanClientServices& services = BH_HumanClientServices_Get();
  const uint32_t handle = services.CreateTorchProjector(BH_TorchProjectorDesc_Of(values));
  const Kovan_Projector* light = Kovan_Projector_Find(static_cast<int32_t>(handle) - 1);
  ASSERT_NE(light, nullptr);
  EXPECT_FLOAT_EQ(light->m_xColour.x, 0.2f);
  EXPECT_FLOAT_EQ(light->m_xColour.y, 0.4f);
  EXPECT_FLOAT_EQ(light->m_xColour.z, 1.0f);
  EXPECT_FLOAT_EQ(light->m_fNear, 0.5f);
  // The far distance and the fade's start are not among the values set above. They are compared
  // with a default description and not with numbers, so a new default does not break the check.
  EXPECT_FLOAT_EQ(light->m_fFar, BH_TorchProjectorDesc{}.m_fFar);
  EXPECT_FLOAT_EQ(light->m_fFadeStart, BH_TorchProjectorDesc{}.m_afFurther[0]);
  EXPECT_FLOAT_EQ(light->m_fFadeRange, 4.0f);
  EXPECT_FLOAT_EQ(light->m_fIntensity, 2.0f);
  EXPECT_EQ(light->m_xShadow.m_uFlags, 0x12u);
  EXPECT_FLOAT_EQ(light->m_xShadow.m_fStrength, 1.0f);
  services.DestroyTorchProjector(handle);
  // An empty definition must leave the shadow flags at their defaults, which shows that the 0x12
  // above came from asking for a shadow.
  const uint32_t plain = services.CreateTorchProjector(BH_TorchProjectorDesc_Of({}));
  EXPECT_EQ(Kovan_Projector_Find(static_cast<int32_t>(plain) - 1)->m_xShadow.m_uFlags, Kovan_ShadowSettings{}.m_uFlags);
  services.DestroyTorchProjector(plain);
  Kovan_Projector_Shutdown();
}

}  // namespace

namespace {

// The camera's step switch, registered for one case (the game's entry registers it in the
// program) and on until the case turns it off; the view mode the case chooses is put back.
struct CameraStepSwitch {
  bool on = true;
  // Read as the object is made, before the test can choose a mode, so the destructor puts back the
  // one from before the test.
  int32_t viewMode = BH_ViewMode_Get();
  // The console keeps the address of the flag, so the object must stay where it is until its
  // destructor unregisters the name.
  CameraStepSwitch() { EXPECT_TRUE(Kovan_Console_RegisterBoolVar(u"BH.Player.Update", &on, 0, 0)); }
  ~CameraStepSwitch() {
    BH_SetViewMode(viewMode);
    Kovan_Console_UnregisterVar(u"BH.Player.Update", false);
  }
};

}  // namespace

// With "BH.Player.Update" off the controlled human's camera holds its own place while he
// moves on; on again, it goes after him.
TEST_F(HumanClientTest, TheCameraHoldsItsPlaceWhileThePlayerUpdateSwitchIsOff) {
  // Declared ahead of the other locals so that it is the last of them to go: the switch stays
  // registered as long as the test can step the camera.
  CameraStepSwitch stepSwitch;
  BH_HumanClient& human = Human(kVictim, 1);
  BH_HumanPlayerServices& services = BH_HumanPlayerServices_Get();
  services.TakeControl(kVictim, 1);
  ASSERT_NE(BH_PlayerControl_GetCamera(), nullptr);
  BH_SetViewMode(4);  // the view point: the camera's own step puts it at the eyes
  // One step with the switch on brings the camera to the human's eyes, which makes the place held
  // below a settled one.
  services.UpdateCharacterCamera(kVictim);
  ASSERT_EQ(BH_PlayerControl_GetCamera()->GetMode(), kBHCharacterCameraViewPoint);
  const Kovan_Vector3 held = BH_PlayerControl_GetCamera()->GetPosition();
  human.SetTransform(human.GetPositionRef() + Kovan_Vector3{3.0f, 0.0f, 0.0f}, human.GetOrientationRef());
  stepSwitch.on = false;
  services.UpdateCharacterCamera(kVictim);
  // Exactly zero, with no tolerance: with the switch off the camera must not be stepped at all,
  // not even by a little.
  EXPECT_EQ((BH_PlayerControl_GetCamera()->GetPosition() - held).Length(), 0.0f);
  stepSwitch.on = true;
  services.UpdateCharacterCamera(kVictim);
  // The human is 3 units away by now, so a single step that follows him takes the camera well past
  // 1.
  EXPECT_GT((BH_PlayerControl_GetCamera()->GetPosition() - held).Length(), 1.0f);
  services.ReleaseControl(kVictim);
  Kovan_Input_ClearActionStacks();
}
