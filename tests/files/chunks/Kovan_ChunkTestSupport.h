#pragma once
// Fixtures of the chunk tests: a content root (from the file tests) with the dispatcher,
// the chunk type table and the chunk log put back to their start for every test, the
// log's events captured, a current resource group and the localisation started.

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizer runtimes' allocation hook (declared here: not every compiler ships the
// header that declares it).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#define KOVAN_TEST_SEES_ALLOCATIONS 1
#endif

#include "engine/core/Kovan_Hash.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/chunks/Kovan_ChunkWriter.h"

inline std::vector<Kovan_ChunkLogEvent>& Kovan_Test_ChunkLogEvents() {
  static std::vector<Kovan_ChunkLogEvent> events;
  return events;
}

class Kovan_ChunkTest : public Kovan_ContentRootTest {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Test_ChunkLogEvents().clear();
    Kovan_ChunkLog_ResetCount();
    Kovan_ChunkLog_SetSink(
        [](const Kovan_ChunkLogEvent& event) { Kovan_Test_ChunkLogEvents().push_back(event); });
    Kovan_PropertyDatabase_Clear();
    Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase("Level"), "Level", 3);
    Kovan_Localisation_Init(0);
  }
  void TearDown() override {
    Kovan_Localisation_Shutdown();
    Kovan_Localisation_ReleaseStore();
    Kovan_ResourceGroup_Shutdown();
    Kovan_PropertyDatabase_Clear();
    Kovan_ChunkLog_SetSink(nullptr);
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    Kovan_ContentRootTest::TearDown();
  }

  // Writes the chunks as a plain container and loads it by name.
  bool Load(const Kovan_ChunkWriter& chunks, const std::string& name = "test.kvr") {
    WriteFile(name, chunks.FinishContainer());
    return Kovan_Resource_LoadFilePlain(name.c_str());
  }
  static const std::vector<Kovan_ChunkLogEvent>& LogEvents() { return Kovan_Test_ChunkLogEvents(); }
};

inline Kovan_Bytes Kovan_Test_Words(std::initializer_list<uint32_t> words) {
  Kovan_ByteWriter out;
  for (uint32_t word : words) out.U32(word);
  return out.Bytes();
}

// The largest single allocation since it was last set to 0, seen through the sanitizers'
// allocation hook (installed on first use; builds without a sanitizer see nothing). The
// loaders size their work from bytes that exist, so a file's load allocates nothing
// near the sizes its headers claim.
inline std::atomic<size_t>& Kovan_Test_LargestAllocation() {
  static std::atomic<size_t> largest{0};
#ifdef KOVAN_TEST_SEES_ALLOCATIONS
  static const bool installed = [] {
    return __sanitizer_install_malloc_and_free_hooks(
               [](const volatile void*, size_t size) {
                 size_t seen = largest.load(std::memory_order_relaxed);
                 while (size > seen && !largest.compare_exchange_weak(seen, size)) {
                 }
               },
               [](const volatile void*) {}) != 0;
  }();
  (void)installed;
#endif
  return largest;
}
