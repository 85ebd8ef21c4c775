// The engine message dispatcher: each id reaches its service with the payload read as
// the service expects, ids without a service are taken (not handed to the game), ids
// outside the table go to the game's client callback, and the game's filter and the
// capsule messages' sender are checked first.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/anim/Kovan_Animation_UvAnimations.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetMessaging.h"
#include "engine/physics/queries/Kovan_CapsuleSet.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_NetSession.h"
#include "tests/net/Kovan_NetTestSupport.h"

namespace {

using namespace net_test;

// Hands hand-made messages to the engine dispatcher and checks who received them. Recording
// services and the game's callback both write a line of text to this shared list, so one
// comparison shows the receiver and the values it was given. The dispatcher's return value is
// checked apart from the list, because a message can be taken without any call. The fixture
// installs the filter, the services and a single-player session, in which machine 0 is the host.
// The last test instead builds a networked client session of its own.
std::vector<std::string> g_calls;

// Values a caller leaves out print as 0.00, so every line has the same shape: a name, an unsigned
// decimal and two floats. A hash of 0xAB reads as 171.
void Note(const char* what, uint32_t a, float b = 0.0f, float c = 0.0f) {
  char line[96];
  std::snprintf(line, sizeof(line), "%s %u %.2f %.2f", what, static_cast<unsigned>(a), b, c);
  g_calls.emplace_back(line);
}

// The entries are matched to the services by position alone, so their order must follow the
// members of the struct. The last service is left null.
const Kovan_NetEngineServices kRecording = {
    [](uint32_t hash, float strength, float fade) { Note("effect", hash, strength, fade); },
    [](uint32_t hash, float fade) { Note("apply", hash, fade); },
    [](uint32_t hash, float fade) { Note("queue", hash, fade); },
    [](uint32_t hash, float fade) { Note("unqueue", hash, fade); },
    [](const Kovan_Message* message) { Note("music", message->m_uId); },
    [](uint32_t key) { Note("track", key); },
    [](const uint8_t*, uint32_t bytes) { Note("beam", bytes); },
    [](const uint8_t*, uint32_t bytes) { Note("teleport", bytes); },
    [](const Kovan_Message* message) { Note("collision", message->m_uLength); },
    [](const uint8_t*, uint32_t bytes) { Note("decal", bytes); },
    [] { Note("skip", 0); },
    [](uint32_t mask, uint32_t bits, uint32_t region) { Note("ambience", mask, float(bits), float(region)); },
    nullptr,
};

// Returning true makes the dispatcher report the message as taken, which the rows for game ids
// rely on.
bool GameCallback(Kovan_Message* message) {
  Note("game", message->m_uId);
  return true;
}

bool g_refuseAll = false;
bool Filter(const Kovan_Message*) { return !g_refuseAll; }
Kovan_EntityGameHooks FilterHooks() {
  Kovan_EntityGameHooks hooks{};
  hooks.AcceptEntityMessage = Filter;
  return hooks;
}
// Installed by address, so it lives at namespace scope and outlasts each test that uses it.
const Kovan_EntityGameHooks kHooks = FilterHooks();

// Lays the words out as a payload, four bytes each with the lowest first: 0xAB becomes AB 00 00
// 00.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
  std::vector<uint8_t> bytes(words.size() * 4);
  size_t at = 0;
  for (uint32_t word : words) {
    Kovan_StoreLittleEndian32(word, bytes.data() + at);
    at += 4;
  }
  return bytes;
}

// Copies the bit pattern instead of converting the value, so 1.0f becomes 0x3F800000 and can
// travel as a payload word.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

// Runs one message through the dispatcher and returns whether it was taken. The default sender, 0,
// is the host; tests pass another number to play a remote machine.
bool Dispatch(uint16_t id, std::vector<uint8_t> payload, int32_t sender = 0) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(payload.size()), 0, nullptr);
  // An empty vector may give a null data pointer, which memcpy must not receive even for zero
  // bytes.
  if (!payload.empty()) std::memcpy(message->m_pPayload, payload.data(), payload.size());
  message->m_uDestination = 1;
  message->m_iSenderMachine = sender;
  const bool taken = Kovan_Net_RunEngineDispatcher(message);
  // The message is freed after every dispatch, so the recorders copy values into text and keep no
  // pointer to the payload.
  Kovan_Message_Free(message);
  return taken;
}

class EngineDispatcher : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    g_refuseAll = false;
    Kovan_EntityGameHooks_Install(&kHooks);
    Kovan_Net_SetEngineServices(&kRecording);
    Kovan_NetSessionSettings settings;  // single player: host, the game's callback given
    settings.m_pfnClientCallback = GameCallback;
    ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  }
  // Session, services and hooks are global; clearing them keeps later tests from calling into this
  // one's recorders.
  void TearDown() override {
    Kovan_Net_SessionEnd();
    Kovan_Net_SetEngineServices(nullptr);
    Kovan_EntityGameHooks_Install(nullptr);
  }
};

// Each row gives a message, the expected return value and the expected line. Id 33 carries only a
// hash and gets strength 1 and fade 0, while id 39 brings both with it. Taken and called are
// separate: id 144 is taken with no call, and a payload of the wrong size is neither taken nor
// passed on to the game.
TEST_F(EngineDispatcher, EachIdReachesItsServiceWithItsPayloadRead) {
  struct Case {
    uint16_t id;
    std::vector<uint8_t> payload;
    bool taken;
    const char* call;  // nullptr: no call
  } const cases[] = {
      {33, Words({0xAB}), true, "effect 171 1.00 0.00"},
      {33, Words({0}), true, nullptr},  // a zero hash starts nothing
      {39, Words({0xAB, FloatBits(0.5f), FloatBits(2.0f)}), true, "effect 171 0.50 2.00"},
      {40, Words({7, FloatBits(-2.0f)}), true, "apply 7 0.00 0.00"},  // negative fades are 0
      {40, Words({7, FloatBits(1.5f)}), true, "apply 7 1.50 0.00"},
      {90, Words({8, FloatBits(0.25f)}), true, "queue 8 0.25 0.00"},
      {91, Words({9, FloatBits(0.0f)}), true, "unqueue 9 0.00 0.00"},
      {74, {}, true, "music 74 0.00 0.00"},
      {174, {}, true, "music 174 0.00 0.00"},
      {107, Words({0x55}), true, "track 85 0.00 0.00"},
      {139, std::vector<uint8_t>(20, 1), true, "beam 20 0.00 0.00"},
      {152, {}, true, "skip 0 0.00 0.00"},
      {160, std::vector<uint8_t>(12, 1), true, "teleport 12 0.00 0.00"},
      {167, Words({3, 1, 42}), true, "ambience 3 1.00 42.00"},
      {175, std::vector<uint8_t>(9, 1), true, "collision 9 0.00 0.00"},
      {175, {}, true, "collision 0 0.00 0.00"},  // an empty state is a state too
      {176, std::vector<uint8_t>(30, 1), true, "decal 30 0.00 0.00"},
      {144, {}, true, nullptr},               // swallowed: neither a service nor the game
      {34, {}, true, "game 34 0.00 0.00"},    // inside the range without a row
      {32, {}, true, "game 32 0.00 0.00"},    // below the range
      {178, {}, true, "game 178 0.00 0.00"},  // above it
      {0x8001, {}, true, "game 32769 0.00 0.00"},
      {39, Words({0xAB, FloatBits(0.5f)}), false, nullptr},  // short payloads reach no service
      {40, Words({7}), false, nullptr},
      {167, Words({3, 1}), false, nullptr},
      // the mix, the music track and the ambience take their exact sizes only
      {40, Words({7, FloatBits(1.0f), 0}), false, nullptr},
      {90, Words({8, FloatBits(0.25f), 0}), false, nullptr},
      {107, Words({0x55, 0}), false, nullptr},
      {167, Words({3, 1, 42, 0}), false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id << " with " << c.payload.size() << " bytes");
    g_calls.clear();
    EXPECT_EQ(Dispatch(c.id, c.payload), c.taken);
    if (c.call == nullptr) {
      EXPECT_TRUE(g_calls.empty());
    } else {
      // Exactly one line is wanted, so a message that reached both its service and the game would
      // fail here.
      ASSERT_EQ(g_calls.size(), 1u);
      EXPECT_EQ(g_calls[0], c.call);
    }
  }
}

// One id has a service and the other would go to the game. Both are refused, so the filter stands
// ahead of both paths.
TEST_F(EngineDispatcher, TheGamesFilterComesFirst) {
  g_refuseAll = true;
  EXPECT_FALSE(Dispatch(33, Words({0xAB})));
  EXPECT_FALSE(Dispatch(34, {}));
  EXPECT_TRUE(g_calls.empty());
}

// Taken means the id belongs to the engine, not that something ran. Were it false or passed on,
// the game would start seeing engine messages whenever a service is absent.
TEST_F(EngineDispatcher, AMissingServiceTakesItsMessageAndTheGameNeverSeesIt) {
  Kovan_Net_SetEngineServices(nullptr);
  EXPECT_TRUE(Dispatch(33, Words({0xAB})));
  EXPECT_TRUE(Dispatch(152, {}));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EngineDispatcher, WithoutACallbackAnUnknownIdIsDropped) {
  // The fixture's session has a callback, so it is replaced by one with default settings. TearDown
  // ends this second session.
  Kovan_Net_SessionEnd();
  ASSERT_TRUE(Kovan_Net_SessionStart(Kovan_NetSessionSettings{}));
  EXPECT_FALSE(Dispatch(34, {}));
  EXPECT_TRUE(g_calls.empty());
}

TEST_F(EngineDispatcher, WorldWideSettingsCountOnlyFromTheHostOrThisMachine) {
  ASSERT_TRUE(Kovan_CapsuleSet::Create());
  struct Case {
    uint16_t id;
    std::vector<uint8_t> payload;
  } const cases[] = {
      {165, Words({1, 0, 0})},  // capsule flags: mask, value, no capsules
      {177, Words({5, 0})},
      {40, Words({7, FloatBits(1.0f)})},
      {90, Words({8, FloatBits(0.25f)})},
      {91, Words({9, FloatBits(0.0f)})},
      {107, Words({0x55})},
      {167, Words({3, 1, 42})},
      {175, std::vector<uint8_t>(9, 1)},  // collision effects: only the host detects contacts
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "id " << c.id);
    g_calls.clear();
    // Machine 2 is neither the host nor this machine, so the message is refused before any service
    // runs.
    EXPECT_FALSE(Dispatch(c.id, c.payload, 2));
    EXPECT_TRUE(g_calls.empty());
    // The same bytes from machine 0 are taken, which shows that the sender, not the payload,
    // caused the refusal above.
    EXPECT_TRUE(Dispatch(c.id, c.payload, 0));
  }
  Kovan_CapsuleSet::Destroy();
}

TEST_F(EngineDispatcher, TextureAnimationsTakeTheIndexAndTheSpeed) {
  Kovan_Animation_UvAnimations& animations = Kovan_Animation_GetUvAnimations();
  animations.Clear();
  Kovan_Animation_UvAnimation* water = animations.Load("water");
  ASSERT_NE(water, nullptr);
  // A time other than zero makes it visible whether a message restarts the animation or lets it
  // run on.
  water->m_xGlobal.m_fTime = 3.0f;
  const uint32_t hash = Kovan_Hash_NameNoCase("water");
  // The layout is the name hash in four bytes, a signed 16-bit speed in percent with the low byte
  // first, the index, and one unused zero. A speed of -250 is stored as 06 FF and comes out as
  // -2.5.
  auto payload = [hash](int16_t percent, uint8_t index) {
    std::vector<uint8_t> bytes = Words({hash, 0});
    bytes[4] = static_cast<uint8_t>(percent & 0xFF);
    bytes[5] = static_cast<uint8_t>((percent >> 8) & 0xFF);
    bytes[6] = index;
    return bytes;
  };
  EXPECT_TRUE(Dispatch(151, payload(13, 0)));  // the same index keeps the time running
  EXPECT_FLOAT_EQ(water->m_xGlobal.m_fSpeed, 0.13f);
  EXPECT_FLOAT_EQ(water->m_xGlobal.m_fTime, 3.0f);
  EXPECT_TRUE(Dispatch(151, payload(-250, 2)));  // another index restarts it
  EXPECT_EQ(water->m_xGlobal.m_iState, 2);
  EXPECT_FLOAT_EQ(water->m_xGlobal.m_fTime, 0.0f);
  EXPECT_FLOAT_EQ(water->m_xGlobal.m_fSpeed, -2.5f);
  // Ignored still counts as taken: the message is well formed and only its name has no animation.
  EXPECT_TRUE(Dispatch(151, Words({0x1234, 0})));  // an unknown name is ignored
  EXPECT_FALSE(Dispatch(151, Words({hash})));      // a payload without speed and index
  animations.Clear();
}

TEST_F(EngineDispatcher, PlayerRemovedTakesTheReasonOnlyWhenCarried) {
  EXPECT_TRUE(Dispatch(129, {}));
  EXPECT_FALSE(Kovan_NetMessaging_IsConnected());
  EXPECT_EQ(Kovan_NetMessaging_DisconnectReason(), 0u);
  // The first word is the player's guid and the second the reason, so 7 is what must be reported.
  // Without a payload the reason reads 0.
  EXPECT_TRUE(Dispatch(129, Words({1001, 7})));
  EXPECT_EQ(Kovan_NetMessaging_DisconnectReason(), 7u);
}

// A client of a host that is not there: no datagram needs to arrive for this.
TEST(EngineDispatcherOnAClient, OwnGuidEndsTheWaitAndStartsTheLocalGuids) {
  Kovan_Sock_TestReset();
  ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
  FakeClock::Install();
  Kovan_Net_ResetModule();
  Kovan_Net_SetLocalPort(FreePort());
  Kovan_NetMessaging_Install();
  Kovan_NetSessionSettings settings;
  settings.m_bNetworked = true;
  settings.m_bHost = false;
  ASSERT_TRUE(Kovan_Net_SessionStart(settings));
  EXPECT_TRUE(Kovan_Net_IsWaitingForGuid());
  // A message too short to hold a guid is refused and must leave the client waiting, or it would
  // go on without a guid of its own.
  EXPECT_FALSE(Dispatch(127, {}));  // a guid message without its guid
  EXPECT_TRUE(Kovan_Net_IsWaitingForGuid());
  EXPECT_TRUE(Dispatch(127, Words({1001})));
  EXPECT_FALSE(Kovan_Net_IsWaitingForGuid());
  // The received guid is itself the first one handed out, and counting goes on from there: 1001,
  // then 1002.
  EXPECT_EQ(Kovan_Net_NextGuid(false), 1001u);
  EXPECT_EQ(Kovan_Net_NextGuid(false), 1002u);
  Kovan_Net_SessionEnd();
  Kovan_NetMessaging_Uninstall();
  Kovan_Net_ResetModule();
  Kovan_Sock_TestReset();
  FakeClock::Remove();
}

}  // namespace
