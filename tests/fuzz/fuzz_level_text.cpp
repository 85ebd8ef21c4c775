// Reads arbitrary bytes as what a level says to the player and the console (the first
// byte picks): a console variable entity's record, made on both sides as a host makes
// it; a debug message trigger's record; after a fixed console variable record, the
// payload of a message 88 to it; a playlist's record, triggered; or, after a fixed
// playlist record, a message 108, 109, 115 or 150 (the next byte picks) with the rest as
// its payload. The dialogue events the playlists see list every line, in the mode the
// event hash's low bits give. Each entity then runs a few frames and is written again. Any input must read within its record, refuse names and counts the record
// cannot hold, and leave the console without a variable once the level ends.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/stream/Kovan_CountingStream.h"
#include "engine/core/stream/Kovan_MemoryReadStream.h"
#include "engine/world/message/Kovan_Message.h"
#include "engine/world/message/Kovan_MessageRouting.h"
#include "engine/world/types/Kovan_ConsoleVarEntity.h"
#include "engine/world/types/Kovan_DebugMessageTrigger.h"
#include "engine/world/types/Kovan_LevelTextQueue.h"
#include "engine/world/types/Kovan_PlaylistEntity.h"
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

using Maker = void (*)(const uint8_t*, size_t);
constexpr Maker kMakers[] = {&MakeConsoleVar, &MakeDebugMessage, &SendOperation, &MakePlaylist, &SendToPlaylist};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Kovan_Fuzz_StartWorldOnce();
  Kovan_DebugMessage_RegisterConsoleCommand();
  Kovan_Playlist_SetDialogueLink(&kEveryLine);
  kMakers[data[0] % std::size(kMakers)](data + 1, size - 1);
  if (Kovan_Entity* entity = Kovan_Entity_FindServer(kGuid)) {
    for (int i = 0; i < kFrames; ++i) Kovan_Entity_FrameStep(0.2f, 0.2f);
    Kovan_CountingStream counter;
    entity->Write(counter);
  }
  Kovan_Fuzz_EndLevel();
  Kovan_DebugMessage_ResetQueue();
  // Every variable a level object registered goes with it.
  if (Kovan_Console_FirstVar() != nullptr) __builtin_trap();
  return 0;
}
