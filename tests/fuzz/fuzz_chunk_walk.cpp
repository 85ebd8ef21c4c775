// Walks arbitrary bytes as a resource container through the file layer and the chunk
// dispatcher, with the property, text, font, entity and event loaders installed. Any
// input must end the walk without reading outside the file or the chunk's records.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

namespace {

std::string g_sRoot;

// Reads what a typical creator reads: a few words and a padded text.
void ReadRecord(uint32_t, Kovan_Stream& record) {
  uint32_t word = 0;
  record.ReadUInt32(word).ReadUInt32(word).SkipString();
}

struct FuzzEvent {
  uint32_t m_uMessages;
};
FuzzEvent g_xEvent;

bool ReadMessages(void* event, Kovan_Stream& stream, uint32_t count, int32_t version) {
  for (uint32_t i = 0; i < count && i < 64; ++i) {
    Kovan_EventMessageRecord record;
    if (!Kovan_Event_ReadMessage(version, stream, &record, (i & 1) != 0)) return false;
    Kovan_EventMessage_Free(&record);
  }
  (void)event;
  return true;
}

// The content root lives as long as the process; the file in it is rewritten per input.
void RemoveRoot() {
  std::remove((g_sRoot + "/walk.kvr").c_str());
  rmdir(g_sRoot.c_str());
}

// The root's name reaches the fuzzer through the path comparisons it watches, so the
// gate names it (KOVAN_FUZZ_WORK, a folder of its own) rather than leave it to chance.
std::string MakeRoot() {
  if (const char* work = std::getenv("KOVAN_FUZZ_WORK")) {
    if (mkdir(work, 0700) == 0 || errno == EEXIST) return work;
  }
  char pattern[] = "/tmp/kovan_fuzz_walk_XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  return pattern;
}

void InstallLoadersOnce() {
  g_sRoot = MakeRoot();
  std::atexit(RemoveRoot);
  Kovan_Platform_SetCurrentDirectory(g_sRoot.c_str());
  Kovan_File_Init();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Localisation_Init(0);
  Kovan_EntityWorldFunctions world = {};
  world.HasServerWorld = [] { return true; };
  world.HasClientWorld = [] { return true; };
  Kovan_Entity_SetWorldFunctions(world);
  Kovan_EntityCreators_SetServer(33, ReadRecord);
  Kovan_EntityCreators_SetClient(33, ReadRecord);
  Kovan_EntityTypeRegistry_Set(0x8001, ReadRecord, ReadRecord);
  Kovan_EventBankFunctions banks = {};
  banks.ResizeBank = [](int32_t, uint16_t) { return true; };
  banks.CreateEvent = [](int32_t, uint16_t, uint32_t messages) -> void* {
    g_xEvent.m_uMessages = messages;
    return &g_xEvent;
  };
  banks.ReadLegacy = [](void* event, Kovan_Stream& stream, int32_t version, bool) {
    return ReadMessages(event, stream, static_cast<FuzzEvent*>(event)->m_uMessages, version);
  };
  banks.Read = [](void* event, Kovan_Stream& stream) {
    uint32_t count = 0;
    stream.ReadUInt32(count);
    return ReadMessages(event, stream, count, 6);
  };
  Kovan_EventChunks_SetBankFunctions(banks);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool installed = false;
  if (!installed) {
    InstallLoadersOnce();
    installed = true;
  }
  const std::string path = g_sRoot + "/walk.kvr";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite("Kovan   ", 1, 8, file);
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);

  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain("walk.kvr");
  Kovan_ResourceGroup_Shutdown();
  Kovan_Localisation_ReleaseStore();
  Kovan_Localisation_Init(0);
  Kovan_PropertyDatabase_Clear();
  Kovan_Subtitles_Clear();
  Kovan_Font_UnloadAll();
  return 0;
}
