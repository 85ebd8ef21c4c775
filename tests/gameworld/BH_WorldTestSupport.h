/*
 * Gives each case a fresh client session and lets it read back what the code under test did.
 * WorldFixture starts the clock, console, entity pools and session, then installs the link and the
 * two doubles; TearDown undoes this with the player deleted first. Outgoing messages pass through
 * RecordSend into SentMessages, and service calls become strings in calls. Tests steer the code by
 * writing to Flow's static fields and the doubles' members, which are read at the moment of each
 * call. The functions at the end build property sets and load them into the database.
 */
#pragma once
// A client session on a fake clock whose sends to the server are recorded, with
// recording doubles of the world's and the local player's services and of the game
// flow's link, all installed for one case and removed after it.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/app/console/Kovan_Console.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "game/player/BH_LocalPlayer.h"
#include "game/player/BH_PlayerServices.h"
#include "game/world/BH_AreaChange.h"
#include "game/world/BH_GameFlowLink.h"
#include "game/world/BH_World.h"
#include "game/world/BH_WorldServices.h"
#include "platform/kernel/Kovan_Timer.h"
#include "tests/support/Kovan_FakeClock.h"

namespace world_test {

// Each Advance is one frame; Install leaves the clock a frame past its start.
struct FakeClock : Kovan_FakeClock {
  static void Install() {
    Kovan_FakeClock::Install();
    Advance(100);
  }
};

// A full copy of a message, payload included, so it stays valid after the message itself is freed.
struct Sent {
  uint16_t id;
  uint32_t destination;
  uint32_t source;
  bool reliable;
  std::vector<uint8_t> payload;
  // Reads four bytes with the lowest first, starting from the highest: 0x88, 0x13, 0, 0 gives
  // 0x1388, or 5000. A payload that is too short makes at() throw, which fails the test instead of
  // reading past the end.
  uint32_t Word(size_t offset) const {
    uint32_t value = 0;
    for (int b = 3; b >= 0; --b) value = value << 8 | payload.at(offset + static_cast<size_t>(b));
    return value;
  }
};

// One list for the whole process, so it carries over between cases unless cleared; SetUp and
// MakePlayer do so.
inline std::vector<Sent>& SentMessages() {
  static std::vector<Sent> sent;
  return sent;
}

inline void RecordSend(int32_t, Kovan_Message* message) {
  Sent sent{message->m_uId, message->m_uDestination, message->m_uSource,
            (message->m_uFlags & kKovanMessageReliable) != 0, {}};
  // A message without a payload is recorded with an empty vector.
  if (message->m_pPayload != nullptr) sent.payload.assign(message->m_pPayload, message->m_pPayload + message->m_uLength);
  SentMessages().push_back(sent);
}

// What the game flow answers; every case starts from single player, not paused.
struct Flow {
  static inline bool paused = false;
  static inline bool singlePlayer = true;
  static inline bool playing = true;
  static inline BH_LocalPlayer* player = nullptr;
  static inline const char* levelPath = nullptr;
  static inline std::vector<int32_t> factions;
  // Sets player to null without deleting it, so the owner must have deleted it before.
  static void Reset() {
    paused = false;
    singlePlayer = true;
    playing = true;
    player = nullptr;
    levelPath = nullptr;
    factions.clear();
  }
  // The functions are matched to the link's members by position, so their order matters. They
  // capture nothing and read the static fields when called, so a test can change an answer after
  // the link is installed. Being static, the link outlasts the installing case.
  static const BH_GameFlowLink& Link() {
    static const BH_GameFlowLink link = {
        [] { return paused; },
        [] { return singlePlayer; },
        [] { return playing; },
        []() -> BH_LocalPlayer* { return player; },
        [] { return levelPath; },
        [](int32_t faction) { factions.push_back(faction); },
        [] { return 2; },
        [] { return 7; },
    };
    return link;
  }
};

class RecordingPlayerServices : public BH_PlayerServices {
 public:
  std::vector<BH_CharacterView> characters;
  std::vector<std::string> calls;
  std::vector<int32_t> pressed;
  std::vector<std::string> texts;
  bool followInput = false;
  bool countdownShown = false;
  float countdownSeconds = 0.0f;

  // Returns a pointer into the vector, which a later push_back can invalidate. With duplicate ids
  // the first entry wins.
  BH_CharacterView* Character(uint32_t id) {
    for (BH_CharacterView& character : characters) {
      if (character.m_uId == id) return &character;
    }
    return nullptr;
  }
  bool Called(const std::string& call) const {
    for (const std::string& c : calls) {
      if (c == call) return true;
    }
    return false;
  }

  // Hands out a copy, so changes to it do not reach the list; ClearHumanFlags, in contrast, edits
  // the stored entry. For an unknown id the output is left untouched.
  bool FindCharacter(uint32_t id, BH_CharacterView* out) override {
    const BH_CharacterView* character = Character(id);
    if (character == nullptr) return false;
    *out = *character;
    return true;
  }
  int32_t CharacterCount() override { return static_cast<int32_t>(characters.size()); }
  bool CharacterAt(int32_t index, BH_CharacterView* out) override {
    *out = characters.at(static_cast<size_t>(index));
    return true;
  }
  void ReleaseControl(uint32_t id) override { calls.push_back("release " + std::to_string(id)); }
  void TakeControl(uint32_t id, uint32_t guid) override {
    calls.push_back("take " + std::to_string(id) + " by " + std::to_string(guid));
  }
  void ClearHumanFlags(uint32_t id, uint32_t mask) override {
    if (BH_CharacterView* character = Character(id)) character->m_uHumanFlags &= ~mask;
  }
  void UpdateCharacterCamera(uint32_t id) override { calls.push_back("camera " + std::to_string(id)); }
  void FollowCameraApply() override { calls.push_back("follow apply"); }
  bool FollowCameraHasInput() override { return followInput; }
  // Keeps followInput in step with the calls, so that FollowCameraHasInput gives a consistent
  // answer afterwards.
  void FollowCameraCreateInput(uint32_t) override {
    followInput = true;
    calls.push_back("follow input");
  }
  void FollowCameraReleaseInput() override {
    followInput = false;
    calls.push_back("follow release");
  }
  // A channel counts as pressed in each frame until the test changes the list; there is no
  // separate press and release.
  bool FollowCameraActionPressed(int32_t channel) override {
    for (int32_t p : pressed) {
      if (p == channel) return true;
    }
    return false;
  }
  void DrawScreenText(uint32_t, const float*, uint32_t, uint32_t, const char* text) override { texts.push_back(text); }
  // Two easily told apart delays: 10 without a flag, 3 with one.
  float RespawnDelay(uint32_t flag) override { return flag == 0 ? 10.0f : 3.0f; }
  // Keeps only the latest state and adds nothing to calls, so lists compared exactly are not
  // disturbed by the countdown.
  void ShowRespawnCountdown(bool shown, float seconds) override {
    countdownShown = shown;
    countdownSeconds = seconds;
  }
  void SetListenerEntity(uint32_t id) override { calls.push_back("listener " + std::to_string(id)); }
};

class RecordingWorldServices : public BH_WorldServices {
 public:
  std::vector<std::string> calls;
  BH_LightingBlock viewports[2];
  int32_t current = 0;
  int32_t viewportCount = 2;
  BH_LightingBlock defaults;

  void StartFullScreenEffect(uint32_t effect, float strength, float fade) override {
    calls.push_back("fsfx " + std::to_string(effect) + " " + std::to_string(strength) + " " + std::to_string(fade));
  }
  int32_t ViewportCount() override { return viewportCount; }
  // Chooses which entry the two lighting functions below read and write, so a caller must select a
  // viewport before it uses them.
  void SelectViewport(int32_t index) override { current = index; }
  void GetCurrentLighting(BH_LightingBlock* out) override { *out = viewports[current]; }
  void SetCurrentLighting(const BH_LightingBlock& block) override {
    viewports[current] = block;
    calls.push_back("lighting " + std::to_string(current));
  }
  void GetLightingDefaults(BH_LightingBlock* out) override { *out = defaults; }
  void OpenPauseMenu() override { calls.push_back("pause menu"); }
};

class WorldFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    FakeClock::Install();
    // The shutdown comes first so that commands left by an earlier test in the same process do not
    // remain.
    Kovan_Console_Shutdown();
    Kovan_Console_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    // Static because the session is given a pointer to the table, which has to outlive this
    // function. Only the send function is filled in; the other entries stay null.
    static const Kovan_NetMessagingFunctions functions = [] {
      Kovan_NetMessagingFunctions recorded = {};
      recorded.AddToSendQueue = RecordSend;
      return recorded;
    }();
    Kovan_Net_SetMessagingFunctions(&functions);
    Kovan_NetSessionSettings settings;
    settings.m_bNetworked = true;
    // As a networked client that is not the host, the session puts its messages in the send queue,
    // where RecordSend picks them up.
    settings.m_bHost = false;
    settings.m_pfnClientCallback = [](Kovan_Message*) { return true; };
    Kovan_Net_SessionStart(settings);
    Kovan_Net_ReceiveOwnGuid(1000);
    // Drops anything sent while the session started, so a case begins with an empty list.
    SentMessages().clear();
    Flow::Reset();
    BH_GameFlow_InstallLink(&Flow::Link());
    BH_PlayerServices_Install(&players);
    BH_WorldServices_Install(&world);
    // The spawn permission and the lighting override are global and would otherwise carry over
    // from the case before.
    BH_LocalPlayer_SetSpawnPermitted(false);
    BH_Lighting_OverrideActive() = false;
  }
  void TearDown() override {
    // The player goes first, while the session and the services it may still call are in place.
    // The services are uninstalled before the fixture destroys its members, and the remaining
    // entities are destroyed before the session and the pools they depend on are shut down.
    delete Flow::player;
    Flow::Reset();
    BH_World_SetStepObserver(nullptr);
    BH_GameFlow_InstallLink(nullptr);
    BH_PlayerServices_Install(nullptr);
    BH_WorldServices_Install(nullptr);
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    Kovan_Net_SetMessagingFunctions(nullptr);
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Console_Shutdown();
    FakeClock::Remove();
  }
  // Clears the announcement sent on creation. It overwrites Flow::player without deleting the old
  // one, so a case that needs a second player must delete the first itself.
  BH_LocalPlayer& MakePlayer() {
    Flow::player = BH_LocalPlayer_Create();
    SentMessages().clear();
    return *Flow::player;
  }
  // Returns copies in the order of sending, which stay valid after the list is cleared.
  static std::vector<Sent> SentWithId(uint16_t id) {
    std::vector<Sent> found;
    for (const Sent& sent : SentMessages()) {
      if (sent.id == id) found.push_back(sent);
    }
    return found;
  }

  RecordingPlayerServices players;
  RecordingWorldServices world;
};

}  // namespace world_test

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_BufferStream.h"
#include "tools/chunks/Kovan_PropertyChunkWriter.h"

namespace world_test {

inline uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

inline Kovan_PropertySetDesc Set(uint32_t hash, std::vector<Kovan_PropertyEntryDesc> entries) {
  Kovan_PropertySetDesc set;
  set.m_uSetHash = hash;
  set.m_axEntries = std::move(entries);
  return set;
}

inline Kovan_PropertyCategoryDesc Category(uint32_t hash, std::vector<Kovan_PropertySetDesc> sets) {
  Kovan_PropertyCategoryDesc category;
  category.m_uHash = hash;
  category.m_axSets = std::move(sets);
  return category;
}

// Replaces the property database with the categories, written as a "BLUE" body.
inline void LoadProperties(const std::vector<Kovan_PropertyCategoryDesc>& categories) {
  // Cleared first so that sets from an earlier load cannot mix with the new ones.
  Kovan_PropertyDatabase_Clear();
  const Kovan_Bytes body = Kovan_PropertyChunk_WriteBody(2, categories);
  // The stream reads from body, so body must stay alive until the read is done.
  Kovan_BufferStream stream(body.data(), body.size());
  // A failed ASSERT leaves only this function and not the calling test, which goes on with the
  // failure recorded.
  ASSERT_EQ(Kovan_PropertyDatabase_Read(stream, static_cast<int64_t>(body.size())),
            static_cast<int32_t>(categories.size()));
}

}  // namespace world_test
