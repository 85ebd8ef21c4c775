// The level's phonon, dialogue and music triggers and an info label in a networked game,
// over the wire: a host with the game's handlers and the program's engine services, and a
// client machine in a process of its own on 127.0.0.1 that loaded the same phonon. Each
// trigger fires on the host once and reaches each machine once: the phonon of the key is
// fired on both, the dialogue's 153 and the music's 107 reach both dispatchers. Both
// machines' dialogue players answer 150; only the host's answer ends the dialogue. Each
// machine asks for the label it lacks (126 on its 122) and then holds its display flags. Every process runs on the
// real clock with time-outs off; real time only bounds a failure.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/core/stream/Kovan_LittleEndian.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/net/Kovan_NetEngineDispatcher.h"
#include "engine/net/Kovan_NetLink.h"
#include "engine/program/Kovan_EngineServices.h"
#include "engine/world/entity/Kovan_EntityListPools.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_EntityTables.h"
#include "engine/world/events/Kovan_EventSystem.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/types/Kovan_DialogueEntity.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"
#include "engine/world/types/Kovan_MusicTrigger.h"
#include "engine/world/types/Kovan_PhononEntity.h"
#include "game/flow/BH_Seams.h"
#include "game/net/BH_GameMessages.h"
#include "game/net/BH_JoinedPlayers.h"
#include "game/objects/BH_GameHooks.h"
#include "platform/net/Kovan_Sockets.h"
#include "tests/game/BH_WireTestSupport.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

using namespace bh_wire;

constexpr uint16_t kReady = 0x8126;   // the client to the server: it has its guid and its phonon
constexpr uint16_t kReport = 0x8128;  // the client to the server: what reached it
constexpr uint16_t kDone = 0x8129;    // the host to the client: you may leave
constexpr uint16_t kEnded = 0x812A;   // the dialogue's condition-12 event
constexpr uint32_t kPhonon = 100870;
constexpr uint32_t kDialogue = 100871;
constexpr uint32_t kMusic = 100872;
constexpr uint32_t kLabel = 100877;
constexpr uint32_t kPhononKey = 5;
constexpr uint32_t kMusicKey = 0xBEEF;
constexpr uint32_t kSpeakers = 2;
constexpr uint32_t kSettleFrames = 20;

// What reached one machine's phonons and dispatcher.
struct Reached {
  uint32_t activations = 0;
  uint32_t otherPhononCalls = 0;
  uint32_t dialogues = 0;
  uint32_t dialogueBytes = 0;
  uint32_t dialogueEvent = 0;
  uint32_t dialogueSource = 0;
  uint32_t tracks = 0;
  uint32_t trackKey = 0;
  uint32_t labels = 0;
  uint32_t labelFlags = 0;
};

Reached g_reached;

bool Counted(uint32_t key, uint32_t* counter) {
  ++*counter;
  return key == kPhononKey;
}

const Kovan_LevelMediaLink kMedia{
    [](uint32_t key, bool) { return Counted(key, &g_reached.otherPhononCalls); },
    [](uint32_t key) { return Counted(key, &g_reached.activations); },
    [](uint32_t key, const Kovan_Vector3&) { return Counted(key, &g_reached.otherPhononCalls); },
    [](uint32_t key, Kovan_Vector3*) { return key == kPhononKey; }, [](const char*) { return false; }};

// This machine's dialogue player: it notes the 153 and answers 150 to the dialogue, as the
// audio's player does when the dialogue ends.
void StartDialogue(const Kovan_Message* message) {
  ++g_reached.dialogues;
  g_reached.dialogueBytes = message->m_uLength;
  g_reached.dialogueEvent = message->m_uLength >= 12 ? Kovan_LoadLittleEndian32(message->m_pPayload + 8) : 0;
  g_reached.dialogueSource = message->m_uSource;
  Kovan_Message* ended = Kovan_Message_Alloc(kKovanMsgPlaylistLineEnded, 4, 0, nullptr);
  if (ended == nullptr) return;
  Kovan_StoreLittleEndian32(0, ended->m_pPayload);
  ended->m_uDestination = message->m_uSource;
  ended->m_uSource = kKovanGuidNone;
  ended->m_uFlags |= kKovanMessageReliable;
  Kovan_Message_Send(ended, true, true);
}

const Kovan_NetEngineServices kServices = [] {
  Kovan_NetEngineServices services{};
  services.HandleMusicMessage = StartDialogue;
  services.QueueMusicTrack = [](uint32_t key) {
    ++g_reached.tracks;
    g_reached.trackKey = key;
  };
  return services;
}();

// The machine's client label: how many there are and the display flags it holds.
void NoteLabel() {
  g_reached.labels = Kovan_InfoLabel_ClientCount();
  const auto* label = dynamic_cast<Kovan_InfoLabelClientEntity*>(Kovan_Entity_FindClient(kLabel, true));
  g_reached.labelFlags = label != nullptr ? label->GetRecord().m_uDisplayFlags : 0;
}

void Frame() {
  Kovan_Time_UpdateFrame();
  Kovan_Net_Update(Kovan_Time_GetClock().frameTime);
  Kovan_Entity_FrameStep();
  Kovan_Entity_ServerPass(true);
  Kovan_Net_FlushAllQueues();
  NoteLabel();
}

const Kovan_Bytes& PhononRecord() {
  static const Kovan_Bytes record = [] {
    Kovan_PhononRecordDesc phonon;
    phonon.m_uPhononKey = kPhononKey;
    phonon.m_xStartable.m_bStarted = false;
    return Kovan_PhononRecord_Write(phonon);
  }();
  return record;
}

void LoadPhononClient() {
  const uint8_t* cursor = PhononRecord().data();
  Kovan_MemoryReadStream stream(&cursor, PhononRecord().size());
  Kovan_PhononClientEntity_Create(kPhonon, stream);
}

bool Seen(const Reached& reached) {
  return reached.activations > 0 && reached.dialogues > 0 && reached.tracks > 0;
}

// --- the client ---

bool g_done = false;

bool ClientCallback(Kovan_Message* message) {
  g_done |= message->m_uId == kDone;
  return true;
}

// Loads its phonon, says it is ready, and once the three triggers have reached it (and a
// few frames more, in which a second copy would arrive) reports what reached it.
[[noreturn]] void RunClient(uint16_t hostPort) {
  StartClient(hostPort, ClientCallback);
  LoadPhononClient();
  g_reached = Reached{};
  Send(kReady, kKovanRouteServer, Kovan_Net_GetLocalPlayerGuid(), {});
  ClientFramesUntil([] { return Seen(g_reached); }, 1, Frame);
  for (uint32_t frame = 0; frame < kSettleFrames; ++frame) Frame();
  std::vector<uint8_t> report(sizeof(Reached));
  std::memcpy(report.data(), &g_reached, sizeof(Reached));
  Send(kReport, kKovanRouteServer, Kovan_Net_GetLocalPlayerGuid(), report);
  ClientFramesUntil([] { return g_done; }, 2, Frame);
  Kovan_Entity_DestroyAll();
  Kovan_Net_SessionEnd();
  _exit(0);
}

// --- the host ---

bool g_ready = false;
std::vector<uint8_t> g_report;
uint32_t g_ended = 0;

bool HostHandler(Kovan_Message* message) {
  g_ready |= message->m_uId == kReady;
  g_ended += message->m_uId == kEnded ? 1 : 0;
  if (message->m_uId == kReport)
    g_report.assign(message->m_pPayload, message->m_pPayload + message->m_uLength);
  return BH_Game_HostMessageHandler(message);
}

class BH_LevelTriggersWire : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Sock_TestReset();
    ASSERT_EQ(Kovan_Wsa_Startup(kKovanWinsockVersion11), 0);
    Kovan_Time_Init();
    Kovan_EntityListPools_Init();
    Kovan_EntityMessages_Init();
    Kovan_EventSystem_Init();
    Kovan_Net_ResetModule();
    Kovan_Net_SetLocalPort(net_test::FreePort());  // read back from the link below
    Kovan_Net_SetTimeouts(false, kKovanNetDefaultTimeoutMs);
    BH_Seams_Reset();
    BH_JoinedPlayers_Clear();
    BH_Game_InstallNetLink();
    BH_Hooks_Install();  // the game's sender checks, as the program has them
    Kovan_NetMessaging_Install();
    Kovan_EngineServices_Install();  // the server link, as the program's start-up installs it
    Kovan_Net_SetEngineServices(&kServices);
    Kovan_LevelMedia_SetLink(&kMedia);
    g_reached = Reached{};
    g_ready = false;
    g_report.clear();
    g_ended = 0;
  }
  void TearDown() override {
    Kovan_Entity_DestroyAll();
    Kovan_Net_SessionEnd();
    Kovan_LevelMedia_SetLink(nullptr);
    BH_JoinedPlayers_Clear();
    BH_Session_ClearPendingPlayers();
    Kovan_EngineServices_Remove();
    Kovan_NetMessaging_Uninstall();
    BH_Hooks_Remove();
    BH_Game_RemoveNetLink();
    Kovan_Net_ResetModule();
    Kovan_EventSystem_Shutdown();
    Kovan_EntityMessages_Shutdown();
    Kovan_EntityListPools_Shutdown();
    Kovan_Sock_TestReset();
  }

  // The server entities and the host's phonon client object, as the level load makes them;
  // the dialogue's condition-12 link sends kEnded to the server.
  static void LoadLevel() {
    MakeServer(&Kovan_PhononEntity_Create, kPhonon, PhononRecord());
    LoadPhononClient();
    Kovan_DialogueRecordDesc dialogue;
    dialogue.m_uDialogueId = 0xD1A1;
    for (uint32_t i = 0; i < kSpeakers; ++i) dialogue.m_axSpeakers.push_back({7 + i, 1700 + i});
    MakeServer(&Kovan_DialogueEntity_Create, kDialogue, Kovan_DialogueRecord_Write(dialogue));
    Kovan_MusicTriggerRecordDesc music;
    music.m_uMusicKey = kMusicKey;
    MakeServer(&Kovan_MusicTrigger_Create, kMusic, Kovan_MusicTriggerRecord_Write(music));
    MakeServer(&Kovan_InfoLabelEntity_Create, kLabel, Kovan_InfoLabelRecord_Write({}));
    Kovan_EventAction action;
    action.m_uMessageId = kEnded;
    action.m_uDestination = kKovanRouteServer;
    uint16_t event = kKovanEventIdNone;
    ASSERT_TRUE(Kovan_EventSystem_Global().AddAction(action, &event));
    auto* entity = dynamic_cast<Kovan_DialogueEntity*>(Kovan_Entity_FindServer(kDialogue));
    ASSERT_NE(entity, nullptr);
    ASSERT_TRUE(entity->AddEventLink(kKovanLinkOnDialogueEnded, event));
  }

  static void MakeServer(void (*creator)(uint32_t, Kovan_Stream&), uint32_t guid, const Kovan_Bytes& record) {
    const uint8_t* cursor = record.data();
    Kovan_MemoryReadStream stream(&cursor, record.size());
    creator(guid, stream);
    ASSERT_NE(Kovan_Entity_FindServer(guid), nullptr);
  }
};

struct Row {
  const char* what;
  uint32_t host;
  uint32_t client;
  uint32_t expected;
};

TEST_F(BH_LevelTriggersWire, EachTriggerReachesEachMachineOnceAndOnlyThisMachinesAnswerEndsTheDialogue) {
  ASSERT_TRUE(Kovan_Net_SessionStart(Settings(true, HostHandler, BH_Game_ClientMessageHandler, 2)));
  ASSERT_NE(Kovan_Net_GetLink(), nullptr);
  const uint16_t port = Kovan_Net_GetLink()->LocalPort();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) RunClient(port);
  ASSERT_TRUE(FramesUntil([] { return g_ready; }, Frame)) << "the client never got its guid";

  LoadLevel();
  g_reached = Reached{};
  for (uint32_t guid : {kPhonon, kDialogue, kMusic}) Send(kKovanMsgTrigger, guid, kKovanGuidNone, {});
  ASSERT_TRUE(FramesUntil([] { return g_report.size() == sizeof(Reached); }, Frame))
      << "the client never reported";
  for (uint32_t frame = 0; frame < kSettleFrames; ++frame) Frame();
  Send(kDone, kKovanRoutePlayerMachine, Kovan_Net_GetMachineFirstPlayer(1), {});
  const int exit = WaitChild(child, Frame);

  Reached client;
  std::memcpy(&client, g_report.data(), sizeof(Reached));
  const Row rows[] = {
      {"phonon 5 fired", g_reached.activations, client.activations, 1},
      {"phonon 5 switched or placed", g_reached.otherPhononCalls, client.otherPhononCalls, 0},
      {"dialogue 153 started", g_reached.dialogues, client.dialogues, 1},
      {"bytes of the 153 (12 + 8 n)", g_reached.dialogueBytes, client.dialogueBytes, 12 + 8 * kSpeakers},
      {"event id of the 153", g_reached.dialogueEvent, client.dialogueEvent, 0xFFFF},
      {"source of the 153", g_reached.dialogueSource, client.dialogueSource, kDialogue},
      {"music 107 queued", g_reached.tracks, client.tracks, 1},
      {"key of the 107", g_reached.trackKey, client.trackKey, kMusicKey},
      {"client labels, asked for", g_reached.labels, client.labels, 1},
      {"their display flags (122)", g_reached.labelFlags, client.labelFlags,
       kKovanLabelShowRadiusTest | kKovanLabelShowLookAtTest | kKovanLabelShowStarted},
  };
  std::printf("%-28s %-6s %-6s expected\n", "", "host", "client");
  for (const Row& row : rows) {
    std::printf("%-28s %-6u %-6u %u\n", row.what, row.host, row.client, row.expected);
    EXPECT_EQ(row.host, row.expected) << row.what << " on the host";
    EXPECT_EQ(row.client, row.expected) << row.what << " on the client";
  }
  EXPECT_EQ(g_ended, 1u) << "both machines answered; the client's answer must end nothing";
  EXPECT_EQ(exit, 0) << "1 the triggers never reached it, 2 not let go, 1x no session or guid";
}

}  // namespace
