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
#include "engine/render/lighting/Kovan_PC_MaterialShaders.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_ContentRoot();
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
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;
  Kovan_PC_CreateMaterialLookupTexture();
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_Scene_Reset();
  // The material pixel shaders go with the level's materials, not with the scene.
  Kovan_PC_MaterialShaderCache_Clear();
  return 0;
}
