// Loads arbitrary bytes as a level file's chunks with the PC render data of resource
// chunks going to a software device: shape meshes, lookup rows, models and the kinds
// that are skipped. No input may read outside its chunk or write outside a buffer.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/Kovan_Texture.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/gfx/Kovan_GfxLog.h"

namespace {

std::string g_sRoot;

void StartOnce() {
  if (!g_sRoot.empty()) return;
  char pattern[] = "/tmp/kovan_fuzz_pc_XXXXXX";
  if (mkdtemp(pattern) == nullptr) abort();
  g_sRoot = pattern;
  Kovan_Platform_SetCurrentDirectory(g_sRoot.c_str());
  Kovan_File_Init();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Render_SetLoadLogQuiet(true);
  Kovan_GfxLog_SetEcho(false);
  Kovan_PC_GetGraphicsOptions().width = 32;
  Kovan_PC_GetGraphicsOptions().height = 32;
  if (!Kovan_PC_CreateDevice()) abort();
  Kovan_Texture_Init();
  Kovan_Scene_Init();
  // What start-up made goes at exit, so that the leak check sees only what an input left.
  std::atexit([] {
    Kovan_Scene_Shutdown();
    Kovan_PC_ReleaseMaterialLookupTexture();
    Kovan_Texture_Shutdown();
    Kovan_PC_DestroyDevice();
  });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  const std::string path = g_sRoot + "/level.pc";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return 0;
  std::fwrite("Kovan   ", 1, 8, file);
  if (size > 0) std::fwrite(data, 1, size, file);
  std::fclose(file);
  Kovan_PC_CreateMaterialLookupTexture();
  Kovan_Resource_LoadFilePlain("level.pc");
  Kovan_Scene_Reset();
  return 0;
}
