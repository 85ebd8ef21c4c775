#pragma once
// The chunks of a level's look read from written files: a temporary content root, the
// texture and material registries started, the renderer's loaders installed and its load
// log counted quietly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkTypeTable.h"
#include "engine/render/Kovan_EnvModuleRemap.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_Visibility.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/render/Kovan_RenderChunkWriter.h"

class RenderChunkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/kovan_look_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    Kovan_Platform_SetCurrentDirectory(root_.c_str());
    Kovan_File_Init();
    Kovan_Resource_ResetDispatcher();
    Kovan_ChunkTypeTable_Restore();
    Kovan_RenderChunks_Install();
    Kovan_Texture_Init();
    Kovan_Material_Init();
    Kovan_Visibility_Free();
    Kovan_EnvModuleRemap_SetLevelModuleCount(0);
    Kovan_Render_SetLoadLogQuiet(true);
    Kovan_Render_ResetLoadLogCount();
  }
  void TearDown() override {
    Kovan_Visibility_Free();
    Kovan_RenderChunks_SetResourceReaders({});
    Kovan_Material_Shutdown();
    Kovan_RenderMaterial_Shutdown();
    // The level's material pixel shaders: a later case loading the same words would find
    // them there and log each as a duplicate.
    Kovan_PC_MaterialShaderCache_Clear();
    Kovan_Texture_Shutdown();
    Kovan_ChunkTypeTable_Restore();
    Kovan_Resource_ResetDispatcher();
    // A level's streaming file is closed through its owner, or its slot number would
    // outlive the slot and close whatever the next test opens there.
    Kovan_TextureStream_CloseFile();
    for (int32_t index = 0; index < kKovanFileSlots; ++index) Kovan_File_Close(index);
    Kovan_File_Shutdown();
    Kovan_Platform_SetCurrentDirectory(nullptr);
    Kovan_Render_SetLoadLogQuiet(false);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  void WriteFile(const std::string& relative, const Kovan_Bytes& bytes) const {
    const std::filesystem::path path = std::filesystem::path(root_) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  bool Load(const Kovan_ChunkWriter& chunks, const std::string& name = "look.kvr") {
    WriteFile(name, chunks.FinishContainer());
    return Kovan_Resource_LoadFilePlain(name.c_str());
  }

  std::string root_;
};
