#pragma once
// Full-screen effect definitions loaded from written level files: a temporary content root,
// the chunk loaders installed, one resource group current; torn down with every list,
// definition and substitution gone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/fsfx/Kovan_Fsfx_ActiveList.h"
#include "engine/render/fsfx/Kovan_Fsfx_Definition.h"
#include "engine/render/fsfx/Kovan_Fsfx_Registry.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/render/Kovan_FsfxChunkWriter.h"

// A temporary content root with the file system, chunk loaders and one resource group
// current, for level files written by the test; a mix-in beside a test fixture.
class FsfxLevelFiles {
 protected:
  static constexpr const char* kGroup = "FsfxLevel";

  void OpenFiles() {
    char pattern[] = "/tmp/kovan_fsfx_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    Kovan_Platform_SetCurrentDirectory(root_.c_str());
    Kovan_File_Init();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Render_SetLoadLogQuiet(true);
    Kovan_Render_ResetLoadLogCount();
  }
  // After the full-screen effects' start-up, which installs their loaders.
  static void BeginGroup() {
    ASSERT_TRUE(Kovan_ResourceGroup_Begin(Kovan_Hash_NameNoCase(kGroup), kGroup, 3));
  }
  void CloseFiles() {
    Kovan_ResourceGroup_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    for (int32_t index = 0; index < kKovanFileSlots; ++index) Kovan_File_Close(index);
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    Kovan_Render_SetLoadLogQuiet(false);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  bool Load(const Kovan_ChunkWriter& chunks, const std::string& name = "level.kvr") const {
    const Kovan_Bytes bytes = chunks.FinishContainer();
    std::ofstream out(std::filesystem::path(root_) / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return Kovan_Resource_LoadFilePlain(name.c_str());
  }
  // Loads one definition chunk and answers what the store holds under its hash.
  const Kovan_Fsfx_Definition* LoadDefinition(const Kovan_FsfxDefinitionDesc& definition) const {
    Kovan_ChunkWriter chunks;
    Kovan_FsfxChunk_AddDefinition(chunks, definition);
    EXPECT_TRUE(Load(chunks));
    return Kovan_Fsfx_FindDefinition(definition.m_uNameHash);
  }

  std::string root_;
};

class FsfxFixture : public ::testing::Test, protected FsfxLevelFiles {
 protected:
  void SetUp() override {
    OpenFiles();
    Kovan_Fsfx_Init();
    BeginGroup();
  }
  void TearDown() override {
    Kovan_Fsfx_DestroyAllActiveLists();
    Kovan_Fsfx_Shutdown();
    CloseFiles();
  }
};

// A definition of the hash with the given priority and exclusivity and no elements.
inline Kovan_FsfxDefinitionDesc FsfxPlainDefinition(uint32_t hash, int32_t priority = 5,
                                                    bool exclusive = false) {
  Kovan_FsfxDefinitionDesc definition;
  definition.m_uNameHash = hash;
  definition.m_sName = "Effect";
  definition.m_iPriority = priority;
  definition.m_bExclusive = exclusive;
  return definition;
}
