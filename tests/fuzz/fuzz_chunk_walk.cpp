// Walks arbitrary bytes as a resource container through the file layer and the chunk
// dispatcher, with the property, text, font, entity and event loaders installed. Any
// input must end the walk without reading outside the file or the chunk's records.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/files/entity/Kovan_EntityChunks.h"
#include "engine/files/entity/Kovan_EventChunks.h"
#include "engine/files/text/Kovan_FontTable.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "engine/files/text/Kovan_Subtitles.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

// Reads what a typical creator reads: a few words and a padded text.
void ReadRecord(uint32_t, Kovan_Stream& record) {
  uint32_t word = 0;
  record.ReadUInt32(word).ReadUInt32(word).SkipString();
}

// Carries the message count from CreateEvent to ReadLegacy, which is handed the event but no count
// of its own.
struct FuzzEvent {
  uint32_t m_uMessages;
};
// One event stands in for all: CreateEvent returns this address each time and overwrites the
// count, so the count belongs to the latest event created and there is nothing to free.
FuzzEvent g_xEvent;

// Shared by both bank readers. At most 64 messages are read whatever count is claimed, so a count
// of 1000 reads 64 and still returns true. The last argument of the read alternates, false for
// even messages and true for odd ones, so both settings are exercised.
bool ReadMessages(void* event, Kovan_Stream& stream, uint32_t count, int32_t version) {
  for (uint32_t i = 0; i < count && i < 64; ++i) {
    Kovan_EventMessageRecord record;
    if (!Kovan_Event_ReadMessage(version, stream, &record, (i & 1) != 0)) return false;
    Kovan_EventMessage_Free(&record);
  }
  (void)event;
  return true;
}

void InstallLoadersOnce() {
  Kovan_Fuzz_ContentRoot();
  // An empty sink swallows the log events, which arbitrary input could raise in great numbers.
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Localisation_Init(0);
  Kovan_EntityWorldFunctions world = {};
  // Both worlds are reported present, to go with the creators set below for the server and the
  // client side.
  world.HasServerWorld = [] { return true; };
  world.HasClientWorld = [] { return true; };
  Kovan_Entity_SetWorldFunctions(world);
  Kovan_EntityCreators_SetServer(33, ReadRecord);
  Kovan_EntityCreators_SetClient(33, ReadRecord);
  Kovan_EntityTypeRegistry_Set(0x8001, ReadRecord, ReadRecord);
  Kovan_EventBankFunctions banks = {};
  // Accepts any bank size without allocating, since no event is stored in a bank.
  banks.ResizeBank = [](int32_t, uint16_t) { return true; };
  banks.CreateEvent = [](int32_t, uint16_t, uint32_t messages) -> void* {
    g_xEvent.m_uMessages = messages;
    return &g_xEvent;
  };
  // The count was stored when the event was created; only the version comes from the caller.
  banks.ReadLegacy = [](void* event, Kovan_Stream& stream, int32_t version, bool) {
    return ReadMessages(event, stream, static_cast<FuzzEvent*>(event)->m_uMessages, version);
  };
  // Here the count leads the data and the version is fixed at 6. Starting from 0, a count that is
  // never filled in reads no messages.
  banks.Read = [](void* event, Kovan_Stream& stream) {
    uint32_t count = 0;
    stream.ReadUInt32(count);
    return ReadMessages(event, stream, count, 6);
  };
  Kovan_EventChunks_SetBankFunctions(banks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The fuzzer calls this function many times in one process, so the loaders are installed on the
  // first call only.
  static bool installed = false;
  if (!installed) {
    InstallLoadersOnce();
    installed = true;
  }
  Kovan_Fuzz_LoadAsLevelContainer(data, size);
  // What an input loaded is dropped before the next one, so that a result does not depend on
  // earlier inputs. The text store is released first and then set up again, as the one-time
  // install did.
  Kovan_Localisation_ReleaseStore();
  Kovan_Localisation_Init(0);
  Kovan_PropertyDatabase_Clear();
  Kovan_Subtitles_Clear();
  Kovan_Font_UnloadAll();
  return 0;
}
