// Loads arbitrary bytes as a level file's chunks through the chunk dispatcher into the
// renderer's look: textures, level and render materials, remap sets, visibility, module
// links. Any input must load without reading outside its chunk; the visibility data it
// leaves is then queried from a camera inside the level.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/physics/shapes/Kovan_EnvModuleCollection.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_RenderMaterial.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_SceneLifecycle.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureTile.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render_physics/Kovan_Env_ModuleSet.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void StartOnce() {
  static bool started = false;
  if (started) return;
  started = true;
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
  Kovan_Render_SetLoadLogQuiet(true);
  Kovan_Texture_Init();
  Kovan_Material_Init();
  Kovan_TextureTile_Init();
  Kovan_Scene_Init();
  Kovan_Env_ModuleSet_Init();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StartOnce();
  if (!Kovan_Fuzz_WriteContainer(data, size)) return 0;
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  Kovan_Visibility_Update();
  const float box[6] = {-1, 1, -1, 1, 1, 3};
  uint32_t cache = 0;
  Kovan_Visibility_IsBoxVisibleInCurrentViews(box, &cache);
  Kovan_Visibility_IsBoxPotentiallyVisible(box, &cache, 1, true);
  for (int32_t module = 0; module < 4; ++module) Kovan_Env_GetModuleSet().IsLinked(module, module + 1);
  Kovan_Scene_Reset();
  Kovan_Env_ModuleSet_Reset();
  Kovan_PolygonMeshes_Reset();
  Kovan_Material_Reset();
  Kovan_RenderMaterial_Clear(true);
  Kovan_Texture_ReleaseAll();
  Kovan_TextureTile_Reset();
  return 0;
}
