// Player entities: the 28-byte record byte for byte (held counters, seconds left only
// on a multiplayer host), the level record at every version, a character change told as
// 0x809A and reaching the client, a dead character given up, the
// lobby name rules and friend or foe over the game modes.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/net/online/Kovan_Lobby.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "engine/net/online/Kovan_LobbyMember.h"
#include "game/characters/BH_Actor.h"
#include "game/characters/BH_ActorClient.h"
#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"
#include "game/multiplayer/BH_MatchCore.h"
#include "game/multiplayer/BH_Scoreboard.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/net/BH_PlayerRecords.h"
#include "game/objects/BH_PlayerEntity.h"
#include "tests/game/BH_ObjectsTestSupport.h"
#include "tests/game/BH_PopulationTestSupport.h"
#include "tools/characters/Kovan_ActorRecordWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"

namespace {

constexpr uint32_t kPlayer = 1000;

class BH_PlayerEntityTest : public BH_PopulationObjectsTest {
 protected:
  // The lobby, the match clock, the received match and the game setup live outside the entities,
  // so each is put back here; otherwise a clock or a networked game left by one test would change
  // the records made in the next.
  void TearDown() override {
    Kovan_Lobby_Destroy();
    BH_PlayerEntity_SetMatchClock(nullptr);
    BH_PlayerEntity_ReceivedMatch() = {};
    BH_Game_SetSinglePlayer();
    BH_PopulationObjectsTest::TearDown();
  }
  // Cuts each 16-bit unit down to one char, which is right for plain ASCII names only. The text
  // must end in a zero unit.
  static std::string Narrow(const char16_t* text) {
    std::string out;
    for (; *text != u'\0'; ++text) out.push_back(static_cast<char>(*text));
    return out;
  }
};

TEST_F(BH_PlayerEntityTest, TheRecordIsByteForByteWithHeldCounters) {
  BH_PlayerNetRecord record;
  record.m_uCharacter = 0x01020304;
  record.m_uValue = 0x0A0B0C0D;
  // Two values are too large for their 16 bits. Cut off instead of held, 40000 would read back as
  // -25536 and 70000 as 4464.
  const int32_t counters[kBHPlayerCounters] = {2, 40000, 3, 70000, 0x0404, 0x0505, 0x0606};
  std::copy(std::begin(counters), std::end(counters), record.m_aiCounters);
  record.m_uSecondsLeft = 0x0102;
  record.m_fMatchValue = 1.0f;
  uint8_t bytes[kBHPlayerRecordBytes];
  record.Store(bytes);
  // The sizes add up to 28: 8 bytes for the character and the value, 14 for seven counters of 2
  // bytes, 2 for the seconds and 4 for the float. Counter 6 comes before 4 and 5, so the counters
  // cannot be copied as one block.
  const uint8_t expected[kBHPlayerRecordBytes] = {
      0x04, 0x03, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A,  // character, value
      0x02, 0x00, 0xFF, 0x7F,                          // team, counter 1 held at 32767
      0x03, 0x00, 0xFF, 0xFF,                          // counter 2, counter 3 held at 65535
      0x06, 0x06, 0x04, 0x04, 0x05, 0x05,              // counter 6 before 4 and 5
      0x02, 0x01, 0x00, 0x00, 0x80, 0x3F};             // seconds left, the match value
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + sizeof(bytes)),
            std::vector<uint8_t>(expected, expected + 28));
  BH_PlayerNetRecord back;
  ASSERT_TRUE(back.Load(bytes, sizeof(bytes)));
  // Storing loses what was over the limit: the 40000 put in comes back as 32767.
  EXPECT_EQ(back.m_aiCounters[1], 32767);
  EXPECT_EQ(back.m_aiCounters[6], 0x0606);
  // One byte short of the full record is refused.
  EXPECT_FALSE(back.Load(bytes, 27));
  // -5 is stored as 0xFFFB, which an unsigned read would turn into 65531.
  record.m_aiCounters[0] = -5;
  record.Store(bytes);
  ASSERT_TRUE(back.Load(bytes, sizeof(bytes)));
  EXPECT_EQ(back.m_aiCounters[0], -5) << "counters 0 and 1 are signed";
}

TEST_F(BH_PlayerEntityTest, SecondsLeftComeOnlyFromAMultiplayerHost) {
  auto* player = Make<BH_PlayerEntity>(kPlayer, Kovan_PlayerEntityRecord_Write({}));
  // The same clock stays installed for both checks, so the 0 in single player comes from the kind
  // of game and not from a missing clock.
  BH_PlayerEntity_SetMatchClock([]() -> uint16_t { return 90; });
  EXPECT_EQ(player->MakeRecord().m_uSecondsLeft, 0) << "single player";
  BH_Game_GetSetup().m_bNetworked = true;
  EXPECT_EQ(player->MakeRecord().m_uSecondsLeft, 90) << "this machine hosts the match";
}

// A client keeps what the record says of the match, stamped with the frame clock so the
// time shown can run on; the host's own match value goes out in every record.
TEST_F(BH_PlayerEntityTest, TheRecordsMatchClockIsKeptWithTheTimeItCame) {
  auto* player = Make<BH_PlayerEntity>(kPlayer, Kovan_PlayerEntityRecord_Write({}));
  BH_PlayerEntity_SetMatchClock([]() -> uint16_t { return 90; });
  BH_Game_GetSetup().m_bNetworked = true;
  // The received match is one object shared by both sides on this machine: MakeRecord takes the
  // match value from it, and a client's ApplyRecord writes into it.
  BH_PlayerEntity_ReceivedMatch().m_fMatchValue = 2.5f;
  EXPECT_EQ(player->MakeRecord().m_fMatchValue, 2.5f);
  Frames(2);
  BH_PlayerEntityClient* client = BH_PlayerEntityClient_Find(kPlayer);
  ASSERT_NE(client, nullptr);
  // Held by reference, because the record applied further down has to show through it; a copy
  // would still say 90.
  const BH_ReceivedMatch& match = BH_PlayerEntity_ReceivedMatch();
  EXPECT_EQ(match.m_uSecondsLeft, 90);
  // Makes sure the frame clock has moved. Otherwise the comparison below would also hold for a
  // stamp that was never set, as 0 against 0.
  ASSERT_GT(Kovan_Time_GetClock().milliseconds, 0u);
  EXPECT_EQ(match.m_uStampMilliseconds, Kovan_Time_GetClock().milliseconds) << "the frame it came in";
  ASSERT_TRUE(Kovan_Net_HasClientSide()) << "this machine shows the game";
  BH_PlayerNetRecord record;
  record.m_uSecondsLeft = 75;
  record.m_fMatchValue = 4.0f;
  // Applied directly and not through a message, with no frame run afterwards, so no record made
  // from the clock's 90 can replace the 75 before it is checked.
  client->ApplyRecord(record);
  EXPECT_EQ(match.m_uSecondsLeft, 75);
  EXPECT_EQ(match.m_fMatchValue, 4.0f);
}

// Stands in for the game's camera and keeps each shake with its owner, in the order they were
// started.
class ShakeRecorder : public BH_CameraSeam {
 public:
  void StartShake(uint32_t shake, uint32_t owner) override { m_axShakes.push_back({shake, owner}); }
  std::vector<std::pair<uint32_t, uint32_t>> m_axShakes;
};

// 0x8060 names a shake for the player's view: a global shake, kept from a dead
// character's view in single player only.
TEST_F(BH_PlayerEntityTest, TheFollowCameraShakesUnlessASinglePlayersCharacterIsDead) {
  const struct {
    const char* m_pszWhat;
    bool m_bNetworked;
    float m_fHealth;
    bool m_bShakes;
  } cases[] = {{"single player, alive", false, 50.0f, true},
               {"single player, dead", false, 0.0f, false},
               {"multiplayer, dead", true, 0.0f, true}};
  constexpr uint32_t kShake = 0xC76DDD6C;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_pszWhat);
    ASSERT_NE(PlaceCharacter(300001), nullptr);
    Make<BH_PlayerEntity>(kPlayer, Kovan_PlayerEntityRecord_Write({}))->SetCharacter(300001);
    // The frames let both clients be made and the player's client learn its character, which the
    // handler needs in order to judge whether that character is dead.
    Frames(2);
    BH_PlayerEntityClient* client = BH_PlayerEntityClient_Find(kPlayer);
    BH_ActorClient* character = BH_ClientActor_Find(300001);
    ASSERT_NE(client, nullptr);
    ASSERT_NE(character, nullptr);
    ASSERT_EQ(client->GetCharacter(), 300001u);
    // The health is set on the client's character, since the message is handled on that side. No
    // frame follows before the message, so the server's actor, still alive, cannot send its own
    // health over it.
    character->SetHealthValue(c.m_fHealth);
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    ShakeRecorder camera;
    BH_Seams seams{};
    seams.m_pxCamera = &camera;
    BH_Seams_Install(seams);
    Kovan_Message* message = Kovan_Message_Alloc(kBHMsgFollowCamera, 4, kBHTypePlayerEntity, nullptr);
    ASSERT_NE(message, nullptr);
    std::memcpy(message->m_pPayload, &kShake, sizeof(kShake));
    // The message counts as handled even when the shake is withheld, so the result alone does not
    // tell whether the view shook.
    EXPECT_TRUE(client->HandleMessage(message));
    Kovan_Message_Free(message);
    // The installed seams point at the camera declared in this turn, so they are reset before it
    // goes out of scope.
    BH_Seams_Reset();
    const std::vector<std::pair<uint32_t, uint32_t>> expected =
        c.m_bShakes ? std::vector<std::pair<uint32_t, uint32_t>>{{kShake, 999u}}
                    : std::vector<std::pair<uint32_t, uint32_t>>{};
    EXPECT_EQ(camera.m_axShakes, expected);
    BH_Game_SetSinglePlayer();
    // The next case uses the same guids for the player and the character.
    Kovan_Entity_DestroyAll();
  }
}

TEST_F(BH_PlayerEntityTest, LevelRecordVersionsReadTheCharacter) {
  struct Case {
    int32_t version;
    uint32_t character;
  };
  // Raised before each use, so the players get 1001 to 1005 and can stay in the world together.
  uint32_t guid = kPlayer;
  // Versions 0 to 3 give the character named in the record. Version 4 is not read, and the entity
  // keeps 999, no character.
  for (const Case& c : {Case{0, 300001}, Case{1, 300001}, Case{2, 300001}, Case{3, 300001}, Case{4, 999}}) {
    Kovan_PlayerEntityRecordDesc desc;
    desc.m_iVersion = c.version;
    desc.m_uCharacter = 300001;
    desc.m_auDropped = {7, 8, 9};
    auto* player = Make<BH_PlayerEntity>(++guid, Kovan_PlayerEntityRecord_Write(desc));
    EXPECT_EQ(player->GetCharacter(), c.character) << c.version;
    // This description leaves the version and the dropped values at their defaults. Comparing with
    // it shows that an entity writes the same layout whichever of the four versions it was read
    // from, and that 7, 8 and 9 are not carried along.
    Kovan_PlayerEntityRecordDesc written;
    written.m_uCharacter = c.character;
    if (c.version <= 3) {
      EXPECT_EQ(BH_Test_Written(*player), Kovan_PlayerEntityRecord_Write(written)) << c.version;
    }
  }
}

TEST_F(BH_PlayerEntityTest, ACharacterChangeReachesTheClientAsItsCharacter) {
  BH_Actor* character = PlaceCharacter(300001);
  ASSERT_NE(character, nullptr);
  auto* player = Make<BH_PlayerEntity>(kPlayer, Kovan_PlayerEntityRecord_Write({}));
  Frames(2);
  BH_PlayerEntityClient* client = BH_PlayerEntityClient_Find(kPlayer);
  ASSERT_NE(client, nullptr) << "announced by message 123";
  // No frame runs between this call and the checks on the client, so the change has to arrive
  // within the call itself.
  player->SetCharacter(300001);
  EXPECT_TRUE(character->IsPlayerControlled());
  EXPECT_EQ(client->GetCharacter(), 300001u) << "0x809A on route 2";
  EXPECT_EQ(BH_PlayerEntity_FindByCharacter(300001), player);
  // A counter takes the slower way: setting it sends nothing at once, and the client sees it when
  // a later frame brings the next record.
  player->SetCounter(0, 2);
  Frames(2);
  EXPECT_EQ(client->GetCounter(0), 2) << "record 122";
}

// The player at this machine plays on the side of the character his entity takes here;
// another player's entity leaves the side as it is.
TEST_F(BH_PlayerEntityTest, TheLocalPlayersEntityGivesThePlayerItsCharactersSide) {
  Kovan_ActorRecordDesc record;
  record.m_xServer = BH_Test_ServerRecord(0.0f, 100.0f);
  record.m_uActorFlags |= kBHActorPlayerControlled;
  // The player's side starts at 1 below, so an allegiance of 2 makes the change visible.
  record.m_iAllegiance = 2;
  Kovan_ChunkWriter chunks;
  Kovan_EntityChunk_Add(chunks, 0, 300001, 0x802C, Kovan_CombatHumanRecord_Write(Kovan_HumanRecord_OnActor(record)));
  Load(chunks.Finish());
  Frames(2);
  const BH_ActorClient* shown = BH_ClientActor_Find(300001);
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->GetTeam(), 2);
  // Set to a side other than the character's, so that both outcomes can be told apart: still 1
  // after the other player's entity, 2 after the local one.
  BH_Game_SetPlayerFaction(1);
  BH_PlayerEntityClient other(BH_Game_GetLocalPlayerId() + 1);
  other.SetCharacter(300001);
  EXPECT_EQ(BH_Game_GetSetup().m_iPlayerFaction, 1);
  BH_PlayerEntityClient local(BH_Game_GetLocalPlayerId());
  local.SetCharacter(300001);
  EXPECT_EQ(BH_Game_GetSetup().m_iPlayerFaction, 2);
  // The side is kept in the game setup and not in an entity, so removing the entities would not
  // undo it.
  BH_Game_SetPlayerFaction(1);
}

// A dead character is taken away on every kind of game: in a match the player's machine
// only asks for a new one once it has been told its old one is gone (0x809A with 999).
TEST_F(BH_PlayerEntityTest, ADeadCharacterIsGivenUpInSinglePlayerAndInMultiplayer) {
  // Each case has its own player and character, because those of the first are still in the world
  // when the second runs.
  const struct {
    bool m_bNetworked;
    uint32_t m_uPlayer;
    uint32_t m_uCharacter;
  } cases[] = {{false, kPlayer, 300001}, {true, kPlayer + 1, 300002}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.m_bNetworked ? "multiplayer" : "single player");
    BH_Actor* character = PlaceCharacter(c.m_uCharacter);
    ASSERT_NE(character, nullptr);
    Kovan_PlayerEntityRecordDesc desc;
    desc.m_uCharacter = c.m_uCharacter;
    auto* player = Make<BH_PlayerEntity>(c.m_uPlayer, Kovan_PlayerEntityRecord_Write(desc));
    // The character comes from the level record here and not from SetCharacter, so the step after
    // loading is run by hand before the first frame.
    player->PostLoad();
    BH_Game_GetSetup().m_bNetworked = c.m_bNetworked;
    Frames(2);
    BH_PlayerEntityClient* client = BH_PlayerEntityClient_Find(c.m_uPlayer);
    ASSERT_NE(client, nullptr);
    // Two frames with a living character come first, so the loss further down can only follow from
    // the health reaching zero.
    EXPECT_EQ(player->GetCharacter(), c.m_uCharacter) << "a living character is kept";
    EXPECT_EQ(client->GetCharacter(), c.m_uCharacter);
    character->SetHealth(0.0f);
    Frames(2);
    EXPECT_EQ(player->GetCharacter(), 999u);
    // Giving the character up moves its guid here, and the search by character falls back on it.
    // The player can therefore still be found from the dead body.
    EXPECT_EQ(player->GetPreviousCharacter(), c.m_uCharacter);
    EXPECT_FALSE(character->IsPlayerControlled());
    EXPECT_EQ(client->GetCharacter(), 999u) << "told by 0x809A";
    EXPECT_EQ(BH_PlayerEntity_FindByCharacter(c.m_uCharacter), player) << "by the previous character";
    BH_Game_SetSinglePlayer();
  }
}

// Two players' characters, one of them dead by the end: the mean place is that of the
// living ones, each character names its player on both sides, and a new round clears
// every player's counters.
TEST_F(BH_PlayerEntityTest, PlayersAreFoundByCharacterAveragedAndResetForANewRound) {
  BH_Actor* first = PlaceCharacter(300001);
  BH_Actor* second = PlaceCharacter(300002);
  ASSERT_TRUE(first != nullptr && second != nullptr);
  first->SetPosition({2.0f, 0.0f, 4.0f});
  second->SetPosition({6.0f, 0.0f, 0.0f});
  Kovan_Vector3 mean{-1.0f, -1.0f, -1.0f};
  // Both characters already stand in the world, but no player entity exists. The mean is taken
  // over players' characters and not over all actors, and with none to count the call returns
  // false.
  EXPECT_FALSE(BH_PlayerEntity_AveragePosition(&mean)) << "no player has a character yet";
  auto* one = Make<BH_PlayerEntity>(kPlayer, Kovan_PlayerEntityRecord_Write({}));
  auto* two = Make<BH_PlayerEntity>(kPlayer + 1, Kovan_PlayerEntityRecord_Write({}));
  Frames(2);
  one->SetCharacter(300001);
  two->SetCharacter(300002);
  // Both are alive: x is (2 + 6) / 2 = 4 and z is (4 + 0) / 2 = 2.
  ASSERT_TRUE(BH_PlayerEntity_AveragePosition(&mean));
  EXPECT_FLOAT_EQ(mean.x, 4.0f);
  EXPECT_FLOAT_EQ(mean.z, 2.0f);
  second->SetHealth(0.0f);
  // No frame has run since the health was set, so the second player still holds his character. It
  // is left out because it is dead, not because it was given up.
  ASSERT_TRUE(BH_PlayerEntity_AveragePosition(&mean));
  EXPECT_FLOAT_EQ(mean.x, 2.0f);
  EXPECT_FLOAT_EQ(mean.z, 4.0f);

  EXPECT_EQ(BH_PlayerEntity_GetGuidByCharacter(300002), kPlayer + 1);
  // A character that belongs to no player gives kKovanGuidNone on either side, not zero.
  EXPECT_EQ(BH_PlayerEntity_GetGuidByCharacter(300003), kKovanGuidNone);
  EXPECT_EQ(BH_PlayerEntityClient_GetGuidByCharacter(300001), kPlayer);
  EXPECT_EQ(BH_PlayerEntityClient_GetGuidByCharacter(300003), kKovanGuidNone);

  // The counters get 3 to 9, none of them zero, so one the reset misses would show.
  for (BH_PlayerEntity* player : {one, two})
    for (int32_t counter = 0; counter < kBHPlayerCounters; ++counter) player->SetCounter(counter, counter + 3);
  BH_PlayerEntity_ResetRound();
  for (const BH_PlayerEntity* player : {one, two}) {
    for (int32_t counter = 0; counter < kBHPlayerCounters; ++counter) EXPECT_EQ(player->GetCounter(counter), 0);
    EXPECT_EQ(player->MakeRecord().m_uValue, kKovanGuidNone);
  }
}

// A client knows no player records: the team its scoreboard shows is the one the player's
// records carry, so team 2's players are listed on team 2 there too.
TEST_F(BH_PlayerEntityTest, TheTeamTheRecordsCarryPutsAClientsScoreboardRowOnIt) {
  BH_Game_GetSetup().m_bNetworked = true;
  BH_Multiplayer_SetGameType(5);
  BH_Scoreboard_Reset();
  struct Case {
    uint32_t m_uValue;
    int32_t m_iTeam;
  };
  // The value a record carries is the team, and a player without one, kKovanGuidNone, is listed on
  // team 1.
  const Case kCases[] = {{2, 2}, {1, 1}, {kKovanGuidNone, 1}};
  uint32_t guid = kPlayer;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.m_uValue);
    auto* player = Make<BH_PlayerEntity>(guid, Kovan_PlayerEntityRecord_Write({}));
    player->SetValue(c.m_uValue);
    Frames(2);
    const BH_PlayerEntityClient* client = BH_PlayerEntityClient_Find(guid);
    ASSERT_NE(client, nullptr);
    EXPECT_EQ(client->GetValue(), c.m_uValue);
    // Built after the frames, since the row takes its team from what the client has received by
    // then.
    BH_Scoreboard_Build(false);
    bool listed = false;
    for (const BH_ScoreboardRow& row : BH_Scoreboard_Rows()) {
      // Players from earlier turns stay in the world, so the board also holds their rows.
      if (row.m_uGuid != guid) continue;
      listed = true;
      EXPECT_EQ(row.m_iTeam, c.m_iTeam);
    }
    // Without this a missing row would pass unnoticed, because the team is compared only inside
    // the loop.
    EXPECT_TRUE(listed);
    ++guid;
  }
  // TearDown resets neither the scoreboard nor the game type, so the test does it itself.
  BH_Scoreboard_Reset();
  BH_Multiplayer_SetGameType(0);
}

TEST_F(BH_PlayerEntityTest, TheNameComesFromTheLobbyOnceTheMemberAppears) {
  BH_PlayerEntityClient client(kPlayer);
  // Each failure has its own text ending in the player's guid, so the name shown tells which step
  // is lacking: here there is no lobby at all.
  EXPECT_EQ(Narrow(client.GetName()), "FAILEDTOGETLOBBY 1000");
  auto lobby = std::make_unique<Kovan_Lobby>(8, 0, nullptr, nullptr);
  lobby->hosting = true;
  // The lobby belongs to the game from here on and is reached through Kovan_Lobby_Get; TearDown
  // destroys it.
  Kovan_Lobby_Set(std::move(lobby));
  EXPECT_EQ(Narrow(client.GetName()), "FAILEDTOGETNAMEFROMLOBBY 1000");
  Kovan_LobbyMember member;
  member.platformId.words[0] = 0xA001;
  member.memberId = 1;
  member.wantsPrivateSlot = 1;
  uint8_t record[kKovanLobbyMemberRecordBytes];
  Kovan_LobbyMember_WriteRecord(member, record);
  Kovan_LobbyMember* added = Kovan_Lobby_Get()->AddMember(record);
  ASSERT_NE(added, nullptr);
  // The member is matched to the player by this guid, which is set by hand after the member has
  // been added.
  added->playerGuid = kPlayer;
  EXPECT_EQ(Narrow(client.GetName()), "FAILEDTOGETNAMEFROMLOBBY 1000") << "the member's name has not come yet";
  // A fallback text must not count as the name. If it did, the client could stop looking and never
  // show the real one.
  EXPECT_FALSE(client.IsNameResolved());
  // Seven units: the six letters and the closing zero.
  std::copy_n(u"Ferris", 7, added->name);
  EXPECT_EQ(Narrow(client.GetName()), "Ferris");
  EXPECT_TRUE(client.IsNameResolved());
}

TEST_F(BH_PlayerEntityTest, TheHostsPlayerRecordsArePlayerEntitiesThatTakeTheCharacterGiven) {
  BH_PlayerRecords_Install();
  // Taken after the install, so this is the host that keeps its records as player entities.
  BH_HostSeam& host = *BH_Seams_Get().m_pxHost;
  ASSERT_TRUE(host.CreatePlayerRecord(1001));
  BH_PlayerEntity* player = BH_PlayerEntity_Find(1001);
  ASSERT_NE(player, nullptr);
  BH_ServerPlayerRecord* record = host.FindPlayerRecord(1001);
  ASSERT_NE(record, nullptr);
  BH_JoinedPlayer joined{1001, kBHJoinedAccepted, 1, 0, 0};
  BH_Host_SpawnPlayerCharacter(joined, record);
  EXPECT_NE(record->m_uCharacterId, 999u);
  // The spawn is handed only the record, yet the entity has the character too: the record given
  // out by the host and the entity stay in step.
  EXPECT_EQ(player->GetCharacter(), record->m_uCharacterId) << "the character given is the entity's";
  host.DeletePlayerRecord(1001);
  // Deleting only marks the entity, and no frame has run to remove it, so the pointer can still be
  // read. The host, by contrast, no longer finds the record at once.
  EXPECT_TRUE(player->IsDeleted());
  EXPECT_EQ(host.FindPlayerRecord(1001), nullptr);
  BH_PlayerRecords_Remove();
  // Only the address of the earlier host is compared here; nothing is called on it after the
  // removal.
  EXPECT_NE(BH_Seams_Get().m_pxHost, &host) << "the stand-in host is back";
}

// The judgement depends on its four arguments alone, so it needs no world and no fixture.
TEST(BH_PlayerEntityJudge, FriendOrFoeOverTheGameModes) {
  struct Case {
    bool single;
    int32_t mode;
    int32_t candidate;
    int32_t own;
    bool friendly;
    bool enemy;
  };
  // Friend and enemy are two separate answers, and both can be false, as for team 3 in single
  // player and in mode 10. In modes 0 and 4 of a multiplayer game even a player of the same team
  // is an enemy, while mode 5 makes him a friend. In single player team 0 is friendly to team 1.
  const Case cases[] = {
      {true, 0, 2, 1, false, true},  {true, 0, 1, 1, true, false},  {true, 0, 0, 1, true, false},
      {true, 0, 3, 1, false, false}, {false, 0, 1, 1, false, true}, {false, 4, 1, 1, false, true},
      {false, 5, 1, 1, true, false}, {false, 9, 2, 1, false, true}, {false, 10, 1, 1, false, false},
  };
  for (const Case& c : cases) {
    const BH_FriendOrFoe judged = BH_PlayerEntity_Judge(c.single, c.mode, c.candidate, c.own);
    EXPECT_EQ(judged.m_bFriendly, c.friendly) << c.single << " mode " << c.mode << " team " << c.candidate;
    EXPECT_EQ(judged.m_bEnemy, c.enemy) << c.single << " mode " << c.mode << " team " << c.candidate;
  }
}

}  // namespace
