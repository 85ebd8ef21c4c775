// Reads arbitrary bytes as what a level says to the player and the console (the first
// byte picks): a console variable entity's record, made on both sides as a host makes
// it; a debug message trigger's record; after a fixed console variable record, the
// payload of a message 88 to it; a playlist's record, triggered; or, after a fixed
// playlist record, a message 108, 109, 115 or 150 (the next byte picks) with the rest as
// its payload; an info label's record, started, its clients' record sent to this machine;
// the payload of a message 123 or 122 to a client label; a video's or a screen's record,
// made on both sides and played; after a fixed video record, a message 123, 111 or 112 to
// its client; a phonon's record on both sides, triggered; a dialogue's record, triggered,
// then a 150; a music or movie trigger's record, triggered. Labels see a camera at the
// origin and the player there, and show their models through a renderer that keeps
// nothing. The dialogue events the playlists see list every line, in
// the mode the event hash's low bits give. Each entity then runs a few frames and is
// written again, into its memory record too when it keeps one. Any input must read within its record, refuse names and counts the record
// cannot hold, and leave the console without a variable once the level ends.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/entity/Kovan_EntityDelivery.h"
#include "engine/world/entity/Kovan_EntityPasses.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_DialogueEntity.h"
#include "engine/world/types/Kovan_InfoLabelEntity.h"
#include "engine/world/types/Kovan_LevelMediaLink.h"
#include "engine/world/types/Kovan_LevelTextTypes.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_MovieTrigger.h"
#include "engine/world/types/Kovan_MusicTrigger.h"
#include "engine/world/types/Kovan_PhononEntity.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
#include "engine/world/types/Kovan_VideoEntity.h"
#include "tests/fuzz/Kovan_FuzzWorld.h"
#include "tools/chunks/Kovan_LevelTextRecordWriter.h"

namespace {

constexpr uint32_t kGuid = 150000;
constexpr int kFrames = 3;

void MakeConsoleVar(const uint8_t* data, size_t size) {
  const uint8_t* cursor = data;
  Kovan_MemoryReadStream client(&cursor, size);
  Kovan_ConsoleVarClientEntity_Create(kGuid, client);
  cursor = data;
  Kovan_MemoryReadStream server(&cursor, size);
  Kovan_ConsoleVarEntity_Create(kGuid, server);
}

void MakeDebugMessage(const uint8_t* data, size_t size) {
  Kovan_MemoryReadStream stream(&data, size);
  Kovan_DebugMessageTrigger_Create(kGuid, stream);
}

// A float variable of the level's own, then the bytes as the operation sent to it.
void SendOperation(const uint8_t* data, size_t size) {
  Kovan_ConsoleVarRecordDesc record;
  record.m_iVariableType = 2;
  record.m_sName = "Fuzz.Level.Value";
  const Kovan_Bytes bytes = Kovan_ConsoleVarRecord_Write(record);
  MakeConsoleVar(bytes.data(), bytes.size());
  Kovan_Message* message = Kovan_Message_Alloc(kKovanMsgConsoleVarOp, static_cast<uint32_t>(size), 0, nullptr);
  if (message == nullptr) return;
  for (size_t i = 0; i < size; ++i) message->m_pPayload[i] = data[i];
  message->m_uDestination = kGuid;
  message->m_uSource = kKovanGuidNone;
  Kovan_Message_Send(message, true, true);
}

const Kovan_PlaylistDialogueLink kEveryLine{[](uint32_t hash, Kovan_PlaylistEvent* event) {
                                              event->m_iMode = static_cast<int32_t>(hash & 3);
                                              event->m_uChance = static_cast<uint8_t>(hash >> 8);
                                              return true;
                                            },
                                            [](uint32_t, uint32_t) { return true; },
                                            [](uint32_t line, uint32_t* speaker) {
                                              *speaker = line & 7;
                                              return true;
                                            }};

void Deliver(uint16_t id, const uint8_t* data, size_t size) {
  Kovan_Message* message = Kovan_Message_Alloc(id, static_cast<uint32_t>(size), 0, nullptr);
  if (message == nullptr) return;
  for (size_t i = 0; i < size; ++i) message->m_pPayload[i] = data[i];
  message->m_uDestination = kGuid;
  message->m_uSource = kKovanGuidNone;
  Kovan_Message_Send(message, true, true);
}

void MakePlaylist(const uint8_t* data, size_t size) {
  Kovan_MemoryReadStream stream(&data, size);
  Kovan_PlaylistEntity_Create(kGuid, stream);
  Deliver(kKovanMsgTrigger, nullptr, 0);
}

void SendToPlaylist(const uint8_t* data, size_t size) {
  if (size == 0) return;
  Kovan_PlaylistRecordDesc record;
  record.m_uEventHash = 0x100;  // sequence, chance 1
  record.m_bChanceCheck = false;
  for (uint32_t track : {11u, 12u, 13u}) record.m_axEntries.push_back({2, track, 0xFFFF, 0xFFFF, 1, true, true, 0.1f});
  const Kovan_Bytes bytes = Kovan_PlaylistRecord_Write(record);
  MakePlaylist(bytes.data(), bytes.size());
  constexpr uint16_t kIds[] = {108, 109, 115, kKovanMsgPlaylistLineEnded};
  Deliver(kIds[data[0] % std::size(kIds)], data + 1, size - 1);
}

// Both sides of one record, the client first, as a level load makes them.
void MakeBothSides(void (*client)(uint32_t, Kovan_Stream&), void (*server)(uint32_t, Kovan_Stream&),
                   const uint8_t* data, size_t size) {
  const uint8_t* cursor = data;
  Kovan_MemoryReadStream clientStream(&cursor, size);
  client(kGuid, clientStream);
  cursor = data;
  Kovan_MemoryReadStream serverStream(&cursor, size);
  server(kGuid, serverStream);
}

void MakeServer(void (*server)(uint32_t, Kovan_Stream&), const uint8_t* data, size_t size) {
  Kovan_MemoryReadStream stream(&data, size);
  server(kGuid, stream);
}

void MakeInfoLabel(const uint8_t* data, size_t size) {
  MakeServer(&Kovan_InfoLabelEntity_Create, data, size);
  if (auto* label = dynamic_cast<Kovan_InfoLabelEntity*>(Kovan_Entity_FindServer(kGuid))) {
    label->SendToMachine(kKovanGuidNone, true);
  }
}

// The first byte picks 123 or 122, the rest is its payload to a client label of a fixed record.
void SendToLabel(const uint8_t* data, size_t size) {
  if (size == 0) return;
  const Kovan_Bytes bytes = Kovan_InfoLabelRecord_Write({});
  MakeInfoLabel(bytes.data(), bytes.size());
  Kovan_Message* message = Kovan_Message_Alloc((data[0] & 1) != 0 ? 122 : 123, static_cast<uint32_t>(size - 1),
                                               kKovanTypeInfoLabel, nullptr);
  if (message == nullptr) return;
  for (size_t i = 1; i < size; ++i) message->m_pPayload[i - 1] = data[i];
  if (Kovan_Entity* client = Kovan_Entity_FindClient(kGuid, true)) client->HandleMessage(message);
  Kovan_Message_Free(message);
}

void MakeVideo(const uint8_t* data, size_t size) {
  MakeBothSides(&Kovan_VideoClientEntity_Create, &Kovan_VideoEntity_Create, data, size);
  Deliver(kKovanMsgVideoPlayNamed, nullptr, 0);
}

void MakeScreen(const uint8_t* data, size_t size) {
  MakeBothSides(&Kovan_VideoScreenClientEntity_Create, &Kovan_VideoScreenEntity_Create, data, size);
}

// The first byte picks 123, 111 or 112 to a named video's client, the rest is the payload.
void SendToVideo(const uint8_t* data, size_t size) {
  if (size == 0) return;
  Kovan_VideoRecordDesc record;
  record.m_sName = "Fuzz.kmv";
  const Kovan_Bytes bytes = Kovan_VideoRecord_Write(record);
  MakeBothSides(&Kovan_VideoClientEntity_Create, &Kovan_VideoEntity_Create, bytes.data(), bytes.size());
  constexpr uint16_t kIds[] = {kKovanMsgVideoRecord, kKovanMsgVideoPlay, kKovanMsgVideoPlayNamed};
  Kovan_Message* message = Kovan_Message_Alloc(kIds[data[0] % std::size(kIds)], static_cast<uint32_t>(size - 1), 0,
                                               nullptr);
  if (message == nullptr) return;
  for (size_t i = 1; i < size; ++i) message->m_pPayload[i - 1] = data[i];
  if (Kovan_VideoClientEntity* client = Kovan_VideoClient_Find(kGuid)) client->HandleMessage(message);
  Kovan_Message_Free(message);
}

void MakePhonon(const uint8_t* data, size_t size) {
  MakeBothSides(&Kovan_PhononClientEntity_Create, &Kovan_PhononEntity_Create, data, size);
  Deliver(kKovanMsgTrigger, nullptr, 0);
}

void MakeDialogue(const uint8_t* data, size_t size) {
  MakeServer(&Kovan_DialogueEntity_Create, data, size);
  Deliver(kKovanMsgTrigger, nullptr, 0);
  const uint8_t ended[4] = {};
  Deliver(kKovanMsgPlaylistLineEnded, ended, sizeof(ended));
}

void MakeMusic(const uint8_t* data, size_t size) {
  MakeServer(&Kovan_MusicTrigger_Create, data, size);
  Deliver(kKovanMsgTrigger, nullptr, 0);
}

void MakeMovie(const uint8_t* data, size_t size) {
  MakeServer(&Kovan_MovieTrigger_Create, data, size);
  Deliver(kKovanMsgTrigger, nullptr, 0);
}

// Phonons, movies and the video's movie answer as a player with nothing to play would.
const Kovan_LevelMediaLink kQuietMedia{[](uint32_t, bool) { return false; },
                                       [](uint32_t) { return false; },
                                       [](uint32_t, const Kovan_Vector3&) { return false; },
                                       [](uint32_t, Kovan_Vector3*) { return false; },
                                       [](const char*) { return false; }};
int g_iMovie = 0;
const Kovan_VideoMovieLink kQuietMovies{[](uint32_t) -> void* { return &g_iMovie; },
                                        [](void*) { return kKovanVideoMovieReady; },
                                        [](const char*) { return 1; },
                                        [](void*, const char*, int32_t) { return true; },
                                        [](void*, float) { return true; },
                                        [](void*) { return true; },
                                        [](void*) { return 0.0f; },
                                        [](void*, const Kovan_VideoDisplay&) { return true; },
                                        [](void*) {}};
const Kovan_InfoLabelViewLink kOriginView{[](Kovan_Vector3* position, Kovan_Vector3* forward) {
                                            *position = {};
                                            *forward = {0.0f, 0.0f, 1.0f};
                                            return true;
                                          },
                                          [](const Kovan_Vector3& point, float* x, float* y) {
                                            *x = point.x;
                                            *y = point.y;
                                            return point.z > 0.0f;
                                          },
                                          [](const Kovan_Vector3&) { return true; },
                                          [](Kovan_Vector3* position) {
                                            *position = {};
                                            return true;
                                          }};
int g_iModel = 0;
const Kovan_InfoLabelModelLink kQuietModels{[]() -> void* { return &g_iModel; },
                                            [](void*, uint32_t) {},
                                            [](void*, uint32_t, uint32_t, float) {},
                                            [](void*, const Kovan_Vector3&, const Kovan_Matrix33&) {},
                                            [](void*) {},
                                            [](void*) {}};
const Kovan_EntityClientFactories kLabelFactory{nullptr, &Kovan_LevelText_CreateClientFromRecord, nullptr};

using Maker = void (*)(const uint8_t*, size_t);
constexpr Maker kMakers[] = {&MakeConsoleVar, &MakeDebugMessage, &SendOperation, &MakePlaylist, &SendToPlaylist,
                             &MakeInfoLabel,  &SendToLabel,      &MakeVideo,     &MakeScreen,   &SendToVideo,
                             &MakePhonon,     &MakeDialogue,     &MakeMusic,     &MakeMovie};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldOnce();
  Kovan_DebugMessage_RegisterConsoleCommand();
  Kovan_Playlist_SetDialogueLink(&kEveryLine);
  Kovan_LevelMedia_SetLink(&kQuietMedia);
  Kovan_Video_SetMovieLink(&kQuietMovies);
  Kovan_Entity_SetClientFactories(&kLabelFactory);
  Kovan_InfoLabel_SetViewLink(&kOriginView);
  Kovan_InfoLabel_SetModelLink(&kQuietModels);
  kMakers[data[0] % std::size(kMakers)](data + 1, size - 1);
  if (Kovan_Entity* entity = Kovan_Entity_FindServer(kGuid)) {
    for (int i = 0; i < kFrames; ++i) {
      Kovan_Entity_FrameStep(0.2f, 0.2f);
      Kovan_Net_EndFrame();
    }
    Kovan_Entity_RenderPass();
    Kovan_CountingStream counter;
    entity->Write(counter);
    const auto* server = dynamic_cast<const Kovan_ServerEntity*>(entity);
    if (server != nullptr && server->SavesMemoryRecord()) {
      // Exactly the bytes it asks for: a write past them is the sanitizer's to see.
      std::vector<uint8_t> memory(server->GetWriteSize());
      server->WriteToMemory(memory.data(), static_cast<uint32_t>(memory.size()));
    }
  }
  Kovan_Fuzz_EndLevel();
  Kovan_DebugMessage_ResetQueue();
  Kovan_InfoLabel_ResetQueue();
  // Every variable a level object registered goes with it.
  if (Kovan_Console_FirstVar() != nullptr) __builtin_trap();
  return 0;
}
