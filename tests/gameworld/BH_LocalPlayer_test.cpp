/*
 * Drives a BH_LocalPlayer inside a session whose services and sends are recorded, and compares
 * what it asked for with exact expectations. A case prepares the doubles (characters, pressed
 * channels, Flow's answers), creates the player, then calls it directly or through Frame. Results
 * come back by two routes: service calls as strings in calls, whose order counts where a whole
 * list is compared, and sent messages, picked out by id. The id 999 stands for no character, so
 * SetControlledCharacter(999) is the release. Kill records and the property database live outside
 * the player and the doubles, so the cases that fill them also clear them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "game/multiplayer/BH_Scoring.h"
#include "game/net/BH_GameMessageChecks.h"
#include "game/objects/BH_PlayerEntity.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_ProximityDevices.h"
#include "game/player/BH_UseTargets.h"
#include "tests/gameworld/BH_WorldTestSupport.h"

namespace {

using world_test::FakeClock;
using world_test::Flow;
using world_test::SentMessages;

// 5000 is 0x1388, which is why payloads that name this character hold the bytes 0x88, 0x13, 0, 0.
constexpr uint32_t kHero = 5000;

// Fields without a parameter keep the view's own defaults. Cases that need m_uHumanFlags or
// m_uTouchedPickup set them on the stored entry afterwards.
BH_CharacterView Character(uint32_t id, Kovan_Vector3 position, uint32_t stateFlags = 0, float health = 100.0f,
                           int32_t kind = kBHCharacterKindPlayer) {
  BH_CharacterView view;
  view.m_uId = id;
  view.m_xPosition = position;
  view.m_fHealth = health;
  view.m_uStateFlags = stateFlags;
  view.m_iKind = kind;
  return view;
}

class LocalPlayerTest : public world_test::WorldFixture {
 protected:
  // The character is listed before control is taken, so the player can look it up through
  // FindCharacter. The calls are cleared last, so a case sees only what follows the taking. Each
  // use appends another hero, so a case that calls this in a loop empties the list first.
  BH_LocalPlayer& ControllingHero() {
    players.characters.push_back(Character(kHero, {}));
    BH_LocalPlayer& player = MakePlayer();
    player.SetControlledCharacter(kHero);
    players.calls.clear();
    return player;
  }
  // The clock moves before Update, so the update sees a frame that has taken time; without that
  // step nothing that counts down would progress.
  void Frame(BH_LocalPlayer& player) {
    FakeClock::Advance(100);
    player.Update();
  }
};

// Creates the player directly because MakePlayer clears the sent messages and would drop the very
// announcement checked here. Flow::player is set before the first ASSERT, so TearDown frees the
// player even when the case stops early.
TEST_F(LocalPlayerTest, AnnouncesItselfAndRegistersUnderItsGuid) {
  BH_LocalPlayer* player = BH_LocalPlayer_Create();
  Flow::player = player;
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->GetType(), kBHTypeLocalPlayer);
  EXPECT_EQ(BH_LocalPlayer_Find(player->GetGuid()), player);
  const std::vector<world_test::Sent> announced = SentWithId(128);
  ASSERT_EQ(announced.size(), 1u);
  EXPECT_EQ(announced[0].Word(0), player->GetGuid());
  EXPECT_TRUE(player->IsOwnOrControlledId(player->GetGuid()));
  EXPECT_FALSE(player->IsOwnOrControlledId(kHero));
}

// Covers both a real character and 999: repeating either must produce no second take, release or
// listener call. The calls are cleared after the first 999, because that one is a real release.
TEST_F(LocalPlayerTest, SettingTheCurrentIdChangesNothing) {
  BH_LocalPlayer& player = ControllingHero();
  player.SetControlledCharacter(kHero);
  EXPECT_TRUE(players.calls.empty());
  player.SetControlledCharacter(999);
  players.calls.clear();
  player.SetControlledCharacter(999);
  EXPECT_TRUE(players.calls.empty());
}

// The compared lists fix the order: control first, then the follow camera's input, then the
// listener. followInput starts true so that the taking has an input to release; the double then
// sets it to false, which lets the release create a new one. With no character the listener goes
// to 0, not to 999.
TEST_F(LocalPlayerTest, TakingAndReleasingMovesTheListenerAndTheFollowCameraInput) {
  players.characters.push_back(Character(kHero, {}));
  BH_LocalPlayer& player = MakePlayer();
  players.followInput = true;
  player.SetControlledCharacter(kHero);
  const std::string take = "take 5000 by " + std::to_string(player.GetGuid());
  EXPECT_EQ(players.calls, (std::vector<std::string>{take, "follow release", "listener 5000"}));
  players.calls.clear();
  player.SetControlledCharacter(999);
  EXPECT_EQ(players.calls, (std::vector<std::string>{"release 5000", "follow input", "listener 0"}));
}

// 0x6000 is 0x2000 and 0x4000 together, the two flags that a multiplayer release clears. Here both
// must survive, and no countdown appears.
TEST_F(LocalPlayerTest, SinglePlayerReleaseSetsNoDelayAndKeepsTheRespawnFlags) {
  BH_LocalPlayer& player = ControllingHero();
  players.Character(kHero)->m_uHumanFlags = 0x6000;
  player.SetControlledCharacter(999);
  EXPECT_EQ(player.GetRespawnDelay(), 0.0f);
  EXPECT_EQ(players.Character(kHero)->m_uHumanFlags, 0x6000u);
  EXPECT_FALSE(players.countdownShown);
}

// The double answers 10 for flag 0 and 3 for a non-zero flag, so a row without either flag waits
// 10 and the others 3. For 0x6000 both bits must go although one delay is chosen.
TEST_F(LocalPlayerTest, MultiplayerReleaseTakesTheDelayOfTheCharactersFlagAndClearsBoth) {
  struct Row {
    uint32_t flags;
    float delay;
  };
  for (const Row row : {Row{0, 10.0f}, Row{0x2000, 3.0f}, Row{0x4000 | 0x2000, 3.0f}}) {
    SCOPED_TRACE(row.flags);
    Flow::singlePlayer = false;
    players.characters.clear();
    BH_LocalPlayer& player = ControllingHero();
    // Bit 0x1 belongs to neither respawn flag; finding it alone afterwards shows that the clearing
    // used a mask and did not zero the whole word.
    players.Character(kHero)->m_uHumanFlags = row.flags | 0x1;
    player.SetControlledCharacter(999);
    EXPECT_EQ(player.GetRespawnDelay(), row.delay);
    EXPECT_EQ(players.Character(kHero)->m_uHumanFlags, 0x1u);
    EXPECT_TRUE(players.countdownShown);
    // In a match the player gives the character up without calling ReleaseControl, unlike in
    // single player.
    EXPECT_FALSE(players.Called("release 5000"));
    // Each row needs a player of its own. The pointer is set to null because TearDown deletes
    // Flow::player, and after the last row it would otherwise delete the same object twice.
    delete Flow::player;
    Flow::player = nullptr;
  }
}

// Follows the delay through three stages: it falls from 10 to 1 with the countdown shown, is held
// just below 1 while permission is missing, and then yields a request in each frame once
// permission is given.
TEST_F(LocalPlayerTest, MultiplayerRespawnCountsDownThenHoldsUntilTheHostPermits) {
  Flow::singlePlayer = false;
  BH_LocalPlayer& player = ControllingHero();
  player.SetControlledCharacter(999);
  ASSERT_EQ(player.GetRespawnDelay(), 10.0f);
  BH_LocalPlayer_SetSpawnPermitted(true);  // the countdown outweighs an early permission
  int frames = 0;
  // The limit of 200 frames ends the loop if the delay stops falling, so a broken countdown fails
  // the checks below instead of hanging the run.
  while (player.GetRespawnDelay() > 1.0f && frames < 200) {
    EXPECT_TRUE(players.countdownShown);
    Frame(player);
    ++frames;
  }
  EXPECT_TRUE(SentWithId(kBHMsgPlayerSpawnRequest).empty());
  // Permission is withdrawn before another frame runs, because with the delay at 1 or less the
  // next Update would send a request.
  BH_LocalPlayer_SetSpawnPermitted(false);
  for (int i = 0; i < 5; ++i) {
    Frame(player);
    EXPECT_FALSE(players.countdownShown);
    // The lower bound shows that waiting does not use up the rest of the delay: after five more
    // frames it is still above 0.85 and has not run on towards 0.
    EXPECT_GT(player.GetRespawnDelay(), 0.85f);
    EXPECT_LE(player.GetRespawnDelay(), 1.0f);
  }
  EXPECT_TRUE(SentWithId(kBHMsgPlayerSpawnRequest).empty());
  BH_LocalPlayer_SetSpawnPermitted(true);
  // Two frames give two requests. They are sent unreliably, so a lost one is made up for by the
  // next frame's.
  Frame(player);
  Frame(player);
  const std::vector<world_test::Sent> requests = SentWithId(kBHMsgPlayerSpawnRequest);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].destination, 0u);
  EXPECT_FALSE(requests[0].reliable);
  ASSERT_EQ(requests[0].payload.size(), kBHPlayerSpawnRequestBytes);
  // Words 0 and 4 are the 2 and the 7 that the last two functions of Flow's link return. Byte 8 is
  // 1 here and 0 after RequestSpawn(false).
  EXPECT_EQ(requests[0].Word(0), 2u);
  EXPECT_EQ(requests[0].Word(4), 7u);
  EXPECT_EQ(requests[0].payload[8], 1);
  // In a match the game flow is given faction 0, although the request itself still carries 2; in
  // single player it is given the 2.
  EXPECT_EQ(Flow::factions.back(), 0);
}

// Calls RequestSpawn directly, with neither a button nor permission, so what is checked belongs to
// the request itself. The single player form differs from the match's in being reliable and in
// passing 2 to the game flow.
TEST_F(LocalPlayerTest, SinglePlayerSpawnRequestOfTheGameFlowIsReliableAndSetsTheFaction) {
  BH_LocalPlayer& player = MakePlayer();
  player.RequestSpawn(false);
  const std::vector<world_test::Sent> requests = SentWithId(kBHMsgPlayerSpawnRequest);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(requests[0].reliable);
  EXPECT_EQ(requests[0].source, player.GetGuid());
  EXPECT_EQ(requests[0].payload[8], 0);
  EXPECT_EQ(Flow::factions, std::vector<int32_t>{2});
}

// Channel 9 stays pressed through both frames, so the permission is the only thing that changes
// between them. Without it the press has no effect and is not kept for later, as the second frame
// sends one request, not two.
TEST_F(LocalPlayerTest, SpawnButtonRequestsInSinglePlayerOnlyOncePermitted) {
  BH_LocalPlayer& player = MakePlayer();
  players.pressed = {9};
  Frame(player);
  EXPECT_TRUE(SentWithId(kBHMsgPlayerSpawnRequest).empty());
  BH_LocalPlayer_SetSpawnPermitted(true);
  Frame(player);
  EXPECT_EQ(SentWithId(kBHMsgPlayerSpawnRequest).size(), 1u);
}

// The follow camera's pause key opens the pause menu for a player who controls no
// character (his soldier dead); with a character its own controls take the key.
TEST_F(LocalPlayerTest, ThePauseKeyOpensThePauseMenuWithoutACharacter) {
  // The pass without a character needs an empty character list, since in single player Update
  // takes a living player character by itself and the key would then belong to that character.
  for (const bool controlling : {false, true}) {
    SCOPED_TRACE(controlling ? "controlling" : "no character");
    world.calls.clear();
    // On the first pass the pointer is null, and deleting null does nothing. On the second it
    // frees the first player before MakePlayer overwrites the pointer.
    delete Flow::player;
    players.characters.clear();
    BH_LocalPlayer& player = controlling ? ControllingHero() : MakePlayer();
    players.pressed = {10};
    Frame(player);
    // Counting the entries, instead of asking whether one exists, also catches a menu opened twice
    // by one press.
    const size_t opened = static_cast<size_t>(std::count(world.calls.begin(), world.calls.end(), "pause menu"));
    EXPECT_EQ(opened, controlling ? 0u : 1u);
  }
}

// The kill goes to the character the player controls, which it names as its own killer
// (a match scores a suicide); without one it addresses nobody.
TEST_F(LocalPlayerTest, KillMeNamesTheControlledCharacterAsItsOwnKillerOrAddressesNobody) {
  BH_LocalPlayer& player = MakePlayer();
  for (const bool controlling : {false, true}) {
    SCOPED_TRACE(controlling ? "controlling the hero" : "without a character");
    // One player serves both passes, so the same registered command must look up the character
    // when it runs, not when it was registered.
    if (controlling) {
      players.characters.push_back(Character(kHero, {}));
      player.SetControlledCharacter(kHero);
    }
    world_test::SentMessages().clear();
    bool result = false;
    ASSERT_TRUE(Kovan_Console_RunCommand(u"BH.Player.KillMe", u"", false, &result));
    EXPECT_TRUE(result);
    const std::vector<world_test::Sent> kills = SentWithId(kBHMsgKillRequest);
    ASSERT_EQ(kills.size(), 1u);
    // The message goes out even when there is nobody to kill; 999 then fills the destination, the
    // source and the payload alike.
    const uint32_t expected = controlling ? kHero : 999u;
    EXPECT_EQ(kills[0].destination, expected);
    EXPECT_EQ(kills[0].source, expected);
    EXPECT_EQ(kills[0].Word(0), expected);
    EXPECT_TRUE(kills[0].reliable);
  }
}

// The second player is created while the first still exists, so registration has to cope with a
// command that is already there. It is deleted by hand because Flow::player holds only the first.
// That one is still alive when the scoped commands are removed, so the command disappears through
// the console and not through a destructor.
TEST_F(LocalPlayerTest, KillMeIsRegisteredOnceAndDroppedByTheConsoleReset) {
  MakePlayer();
  BH_LocalPlayer* second = BH_LocalPlayer_Create();
  EXPECT_TRUE(Kovan_Console_CommandExists(u"BH.Player.KillMe"));
  delete second;
  Kovan_Console_RemoveScopedCommands();
  EXPECT_FALSE(Kovan_Console_CommandExists(u"BH.Player.KillMe"));
}

// The local player holds his guid in the client table, so his player entity's messages
// come to him: its announcement makes the entity's own client, its records reach that
// client, and the character it names is both's. Another sender's record makes none.
TEST_F(LocalPlayerTest, HisPlayerEntitysMessagesReachTheEntitysOwnClient) {
  players.characters.push_back(Character(kHero, {}));
  BH_LocalPlayer& player = MakePlayer();
  // Builds a message as if it came from the given source and type. HandleMessage does not take the
  // message over, so the lambda frees it after each delivery.
  const auto deliver = [&player](uint16_t id, uint16_t sourceType, uint32_t source, uint8_t* payload,
                                 uint32_t bytes) {
    Kovan_Message* message = Kovan_Message_Alloc(id, bytes, sourceType, payload);
    message->m_uSource = source;
    player.HandleMessage(message);
    Kovan_Message_Free(message);
  };
  BH_PlayerNetRecord record;
  record.m_aiCounters[kBHStatKills] = 3;
  uint8_t bytes[kBHPlayerRecordBytes];
  record.Store(bytes);
  // The id, source and bytes equal those of the next delivery and only the source type differs, so
  // the type alone decides whether a client is made.
  deliver(kBHMsgPlayerAnnouncement, 0, player.GetGuid(), bytes, sizeof(bytes));
  EXPECT_EQ(BH_PlayerEntityClient_Find(player.GetGuid()), nullptr) << "not from a player entity";

  deliver(kBHMsgPlayerAnnouncement, kBHTypePlayerEntity, player.GetGuid(), bytes, sizeof(bytes));
  BH_PlayerEntityClient* entity = BH_PlayerEntityClient_Find(player.GetGuid());
  ASSERT_NE(entity, nullptr);
  EXPECT_EQ(entity->GetCounter(kBHStatKills), 3);
  // Changing the count from 3 to 4 proves that the record updated the client found above and was
  // not simply ignored.
  record.m_aiCounters[kBHStatKills] = 4;
  record.Store(bytes);
  deliver(kBHMsgPlayerRecord, kBHTypePlayerEntity, player.GetGuid(), bytes, sizeof(bytes));
  EXPECT_EQ(entity->GetCounter(kBHStatKills), 4);
  uint8_t hero[4] = {0x88, 0x13, 0, 0};  // 5000
  deliver(kBHMsgControlledCharacter, kBHTypePlayerEntity, player.GetGuid(), hero, sizeof(hero));
  EXPECT_EQ(entity->GetCharacter(), kHero);
  EXPECT_EQ(player.GetControlledCharacter(), kHero);
  delete entity;
}

// An assignment takes effect only when it carries an id: the one with an empty payload returns to
// the caller with the hero still controlled. A null message is refused with false.
TEST_F(LocalPlayerTest, MessagesAssignTheCharacterAndReachIt) {
  players.characters.push_back(Character(kHero, {}));
  BH_LocalPlayer& player = MakePlayer();
  uint8_t payload[4] = {0x88, 0x13, 0, 0};  // 5000
  Kovan_Message* assign = Kovan_Message_Alloc(kBHMsgControlledCharacter, 4, 0, payload);
  EXPECT_TRUE(player.HandleMessage(assign));
  Kovan_Message_Free(assign);
  EXPECT_EQ(player.GetControlledCharacter(), kHero);
  Kovan_Message* bare = Kovan_Message_Alloc(kBHMsgControlledCharacter, 0, 0, nullptr);
  player.HandleMessage(bare);
  Kovan_Message_Free(bare);
  EXPECT_EQ(player.GetControlledCharacter(), kHero);
  EXPECT_FALSE(player.HandleMessage(nullptr));

  // A message meant for the character is passed on as a copy addressed to the controlled id. The
  // copy keeps the original source, 1234, so the character sees who gave the order and not the
  // player who relayed it. It goes out reliably.
  Kovan_Message* order = Kovan_Message_Alloc(kBHMsgForCharacter, 0, 0, nullptr);
  order->m_uSource = 1234;
  EXPECT_TRUE(player.HandleMessage(order));
  Kovan_Message_Free(order);
  const std::vector<world_test::Sent> copies = SentWithId(kBHMsgForCharacter);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(copies[0].destination, kHero);
  EXPECT_EQ(copies[0].source, 1234u);
  EXPECT_TRUE(copies[0].reliable);
}

// The choice is made anew in each UpdateCamera from the current character. The calls are cleared
// after the release, because that adds entries of its own.
TEST_F(LocalPlayerTest, CameraFollowsTheCharacterOrTheFollowCamera) {
  BH_LocalPlayer& player = ControllingHero();
  player.UpdateCamera();
  EXPECT_EQ(players.calls, (std::vector<std::string>{"camera 5000"}));
  player.SetControlledCharacter(999);
  players.calls.clear();
  player.UpdateCamera();
  EXPECT_EQ(players.calls, (std::vector<std::string>{"follow apply"}));
}

// A device at the origin with range 5 and half angle 0.5. The test hands it to nobody: being
// constructed is enough for the player's update to find it. Trigger leaves armed as it is, so one
// frame can count several characters.
class Mine : public BH_ProximityDevice {
 public:
  bool armed = true;
  int triggered = 0;
  bool IsArmed() const override { return armed; }
  void GetPlacement(Kovan_Vector3* position, Kovan_Matrix33* orientation) const override {
    *position = {0.0f, 0.0f, 0.0f};
    *orientation = Kovan_Matrix33::Identity();  // the cone looks along +z
  }
  float GetRange() const override { return 5.0f; }
  float GetConeHalfAngle() const override { return 0.5f; }
  void Trigger() override { ++triggered; }
};

// Two characters qualify: 6001 is 3 away on the axis, and 6002 is about 4.03 away at an angle of
// about 0.12. The others each break one rule. 6007, for example, is about 3.04 away and so in
// range, but at an angle of about 1.41 it lies far outside 0.5. The hero stands at the origin
// without flag 0x20 and does not count.
TEST_F(LocalPlayerTest, ArmedDeviceGoesOffOnceForEachRemotePlayerInItsCone) {
  BH_LocalPlayer& player = ControllingHero();
  players.characters.push_back(Character(6001, {0.0f, 0.0f, 3.0f}, 0x20));
  players.characters.push_back(Character(6002, {0.5f, 0.0f, 4.0f}, 0x20));
  players.characters.push_back(Character(6003, {0.0f, 0.0f, 2.0f}));                      // controlled here
  players.characters.push_back(Character(6004, {0.0f, 0.0f, 2.0f}, 0x20, 0.0f));          // dead
  players.characters.push_back(Character(6005, {0.0f, 0.0f, 2.0f}, 0x20, 100.0f, 1));     // not a player
  players.characters.push_back(Character(6006, {0.0f, 0.0f, 6.0f}, 0x20));                // out of range
  players.characters.push_back(Character(6007, {3.0f, 0.0f, 0.5f}, 0x20));                // outside the cone
  // Both devices must exist before the frame runs. As locals they are gone before TearDown deletes
  // the player.
  Mine mine;
  Mine disarmed;
  disarmed.armed = false;
  Frame(player);
  EXPECT_EQ(mine.triggered, 2);
  EXPECT_EQ(disarmed.triggered, 0);
}

// The text field takes the first 100 bytes and nine floats follow from byte 100, so seconds, at
// index 4, lands at byte 116. A shorter text is ended by the zero fill, while one of 100
// characters has no terminator and runs straight into the floats. A length above 100 would be
// overwritten by them.
std::vector<uint8_t> ScreenTextPayload(const char* text, size_t length, float seconds) {
  std::vector<uint8_t> payload(kBHScreenTextBytes, 0);
  std::memcpy(payload.data(), text, length);
  const float values[9] = {0.1f, 0.2f, 0.9f, 0.8f, seconds, 1.0f, 0.5f, 0.0f, 1.0f};
  std::memcpy(payload.data() + 100, values, sizeof(values));
  return payload;
}

// Because the payload carries no terminator here, the receiver must add its own before drawing.
// The double copies up to the first zero, so an extra or missing character would change the
// recorded string.
TEST_F(LocalPlayerTest, ScreenTextOfAllHundredCharactersIsDrawnToItsLastOne) {
  BH_LocalPlayer& player = MakePlayer();
  const std::string full(100, 'x');
  std::vector<uint8_t> payload = ScreenTextPayload(full.c_str(), 100, 2.0f);
  // A payload one byte short is refused as a whole.
  ASSERT_FALSE(BH_ScreenText_Receive(payload.data(), kBHScreenTextBytes - 1));
  ASSERT_TRUE(BH_ScreenText_Receive(payload.data(), kBHScreenTextBytes));
  // The frame needs a length for the display time to fall below 2 when the HUD is drawn.
  FakeClock::Advance(100);
  player.DrawHud();
  ASSERT_EQ(players.texts.size(), 1u);
  EXPECT_EQ(players.texts[0], full);
  EXPECT_LT(BH_ScreenText_Get().m_fDisplayTime, 2.0f);
}

// Zero seconds is still a valid message: it is accepted, and the drawing step is what leaves it
// out.
TEST_F(LocalPlayerTest, ScreenTextWithoutDisplayTimeIsNotDrawn) {
  BH_LocalPlayer& player = MakePlayer();
  std::vector<uint8_t> payload = ScreenTextPayload("hello", 5, 0.0f);
  ASSERT_TRUE(BH_ScreenText_Receive(payload.data(), kBHScreenTextBytes));
  player.DrawHud();
  EXPECT_TRUE(players.texts.empty());
}

// A prompt offering a door (kind 4), a rifle on the floor (kind 6) and nothing; the
// rules fire the candidates listed.
class PromptServices : public world_test::RecordingPlayerServices {
 public:
  // The two fires lists hold the candidate indices each rule accepts; the two offered lists record
  // the indices it was asked about, in order.
  std::vector<int32_t> generalFires;
  std::vector<int32_t> pickupFires;
  std::vector<int32_t> offeredGeneral;
  std::vector<int32_t> offeredPickup;
  // Starts at -1, which the prompt does not write in these cases, so an expected 0 proves that a
  // value was really set.
  int32_t hud[3] = {-1, -1, -1};
  int32_t published[3] = {-1, -1, -1};
  bool CreatePrompt(uint32_t) override { return true; }
  void PromptCandidate(int32_t index, int32_t* kind, uint32_t* id) override {
    const int32_t kinds[3] = {4, 6, 0};
    const uint32_t ids[3] = {7001, 7002, 999};
    *kind = kinds[index];
    *id = ids[index];
  }
  // Only the rifle's id, 7002, has a definition. The set hash it returns is the key under which
  // the property database holds the rifle's value.
  bool WorldItemDefinition(uint32_t id, int32_t* kind, uint32_t* setHash) override {
    if (id != 7002) return false;
    *kind = 0;
    *setHash = world_test::H("Rifle");
    return true;
  }
  void PublishPromptKinds(int32_t a, int32_t b, int32_t c) override {
    published[0] = a;
    published[1] = b;
    published[2] = c;
  }
  void SetHudCandidateValue(int32_t index, int32_t value) override { hud[index] = value; }
  bool FirePromptGeneral(int32_t index) override {
    offeredGeneral.push_back(index);
    return std::find(generalFires.begin(), generalFires.end(), index) != generalFires.end();
  }
  bool FirePromptWeaponPickup(int32_t index) override {
    offeredPickup.push_back(index);
    return std::find(pickupFires.begin(), pickupFires.end(), index) != pickupFires.end();
  }
};

class PromptTest : public LocalPlayerTest {
 protected:
  // The base fixture installs its own services first, so the prompt's must be installed afterwards
  // to replace them. The hero therefore goes into prompt.characters and the player is created
  // here, as ControllingHero would fill the other list. The pickup 8000 is already being touched
  // when a case starts.
  void SetUp() override {
    LocalPlayerTest::SetUp();
    BH_PlayerServices_Install(&prompt);
    // Gives the set "Rifle" the integer 31, which is the number expected in the HUD for candidate
    // 1.
    world_test::LoadProperties({world_test::Category(
        0xFE9347E4, {world_test::Set(world_test::H("Rifle"),
                                     {Kovan_PropertyEntry_Make(0xD3D4AD1E, Kovan_PropertyVariant::FromInt(31))})})});
    prompt.characters.push_back(Character(kHero, {}));
    prompt.characters[0].m_uTouchedPickup = 8000;
    prompt.characters[0].m_uHumanFlags = 0x1000;
    Flow::player = BH_LocalPlayer_Create();
    Flow::player->SetControlledCharacter(kHero);
    SentMessages().clear();
  }
  // The base TearDown deletes the player while prompt is still installed and alive, then
  // uninstalls it; the member itself is destroyed only with the fixture.
  void TearDown() override {
    Kovan_PropertyDatabase_Clear();
    LocalPlayerTest::TearDown();
  }
  PromptServices prompt;
};

// The general rule fires on candidate 0 and is not asked about 1 and 2. The pickup rule still runs
// and, as nothing fires, is asked about all three. Although the hero touches pickup 8000, no
// request to collect it goes out, because the firing ended the update. The HUD shows 31 only for
// the rifle; the door and the empty candidate get 0.
TEST_F(PromptTest, EachRuleStopsAtItsFirstFiringCandidateAndAFiringEndsTheUpdate) {
  prompt.generalFires = {0};
  Frame(*Flow::player);
  EXPECT_EQ(prompt.offeredGeneral, std::vector<int32_t>{0});
  EXPECT_EQ(prompt.offeredPickup, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(prompt.published[1], 6);
  EXPECT_EQ(prompt.hud[0], 0);
  EXPECT_EQ(prompt.hud[1], 31);
  EXPECT_EQ(prompt.hud[2], 0);
  EXPECT_TRUE(SentWithId(kBHMsgCollectPickup).empty());
}

// With both fires lists empty the update goes on to the touched pickup. The request is sent in the
// character's name to the character itself, with the pickup's id as payload.
TEST_F(PromptTest, WithoutAFiringTheTouchedPickupIsRequested) {
  Frame(*Flow::player);
  const std::vector<world_test::Sent> requests = SentWithId(kBHMsgCollectPickup);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].destination, kHero);
  EXPECT_EQ(requests[0].source, kHero);
  EXPECT_EQ(requests[0].Word(0), 8000u);
  EXPECT_TRUE(requests[0].reliable);
}

// Writes the follow camera's targets into calls beside the base class's entries. std::to_string
// prints a float with six decimals, so a distance of 5 reads "5.000000". Column 2 of the matrix is
// the forward axis, so a y of 1 there means looking straight up.
class FollowServices : public world_test::RecordingPlayerServices {
 public:
  void FollowCameraFollow(uint32_t first, float distance) override {
    calls.push_back("follow " + std::to_string(first) + " " + std::to_string(distance));
  }
  void FollowCameraSetSecondTarget(uint32_t second) override { calls.push_back("second " + std::to_string(second)); }
  void FollowCameraSetOrientation(const Kovan_Matrix33& m) override {
    calls.push_back(m.GetColumn(2).y == 1.0f ? "looks up" : "looks elsewhere");
  }
};

TEST_F(LocalPlayerTest, FollowTargetAimsTheFollowCamera) {
  FollowServices follow;
  BH_PlayerServices_Install(&follow);
  MakePlayer().FollowTarget(6001, 6002, kBHFollowDistance);
  EXPECT_EQ(follow.calls, (std::vector<std::string>{"follow 6001 5.000000", "second 6002", "looks up"}));
  // The local double is about to be destroyed while the player lives on until TearDown, so the
  // fixture's services must be back in place first.
  BH_PlayerServices_Install(&players);
}

// A player whose character the host takes away in a match watches it fall, then turns
// to the character of whoever the last kill record named as his killer (none after a
// suicide or without a record).
TEST_F(LocalPlayerTest, AMatchsDeathViewTurnsToTheKillersCharacter) {
  // The killer's guid and his character's id differ, so expecting 7000 shows that the guid was
  // resolved through the killer's client and not used as a target itself.
  constexpr uint32_t kKiller = 1007;
  constexpr uint32_t kKillersCharacter = 7000;
  FollowServices follow;
  follow.characters.push_back(Character(kHero, {}));
  BH_PlayerServices_Install(&follow);
  BH_PlayerEntityClient killer(kKiller);
  killer.SetCharacter(kKillersCharacter);
  Flow::singlePlayer = false;
  BH_LocalPlayer& player = MakePlayer();
  struct Row {
    const char* name;
    uint32_t killer;  // 0: no kill record
    uint32_t second;
  };
  for (const Row row : {Row{"no record", 0, 999}, Row{"killed", kKiller, kKillersCharacter},
                        Row{"suicide", player.GetGuid(), 999}}) {
    SCOPED_TRACE(row.name);
    // Drops the kill record of the previous row; otherwise its killer would still be the last one
    // named.
    BH_Multiplayer_ClearTeamScores();
    if (row.killer != 0) {
      BH_KillRecord record;
      record.m_uKind = kBHKillKind;
      record.m_uVictim = player.GetGuid();
      record.m_uKiller = row.killer;
      uint8_t payload[kBHKillRecordPayloadBytes];
      record.Store(payload);
      ASSERT_TRUE(BH_Multiplayer_OnKillRecord(payload, sizeof(payload)));
    }
    // The hero is taken again in each row, since setting 999 when nothing is controlled does
    // nothing. The calls are cleared in between to leave just the release.
    player.SetControlledCharacter(kHero);
    follow.calls.clear();
    player.SetControlledCharacter(999);
    EXPECT_TRUE(follow.Called("follow 5000 5.000000"));
    EXPECT_TRUE(follow.Called("second " + std::to_string(row.second)));
  }
  BH_Multiplayer_ClearTeamScores();
  BH_PlayerServices_Install(&players);
}

}  // namespace

namespace {

// In single player the level's own player character is taken on the first frame it is
// there; a dead one, a character of no player and any character in multiplayer are not.
TEST_F(LocalPlayerTest, SinglePlayerTakesTheLevelsLivingPlayerCharacter) {
  struct Row {
    bool singlePlayer;
    float health;
    int32_t kind;
    uint32_t taken;
  };
  const Row rows[] = {{true, 100.0f, kBHCharacterKindPlayer, kHero},
                      {true, 0.0f, kBHCharacterKindPlayer, 999},
                      {true, 100.0f, 0, 999},
                      {false, 100.0f, kBHCharacterKindPlayer, 999}};
  for (const Row& row : rows) {
    Flow::singlePlayer = row.singlePlayer;
    // A living character of kind 0 comes first in the list, so the search must pass over it and
    // not stop at the first entry.
    players.characters = {Character(kHero + 1, {}, 0, 100.0f, 0), Character(kHero, {}, 0, row.health, row.kind)};
    players.calls.clear();
    BH_LocalPlayer& player = MakePlayer();
    Frame(player);
    EXPECT_EQ(player.GetControlledCharacter(), row.taken) << row.singlePlayer << " " << row.kind;
    EXPECT_EQ(players.Called("take " + std::to_string(kHero) + " by " + std::to_string(player.GetGuid())),
              row.taken == kHero);
    // A fresh player for the next row starts without a character, so an earlier taking cannot pass
    // for a new one.
    delete Flow::player;
    Flow::player = nullptr;
  }
}

}  // namespace
