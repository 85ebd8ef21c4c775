/*
 * Passes start-up, level change and exit on to the modules that own the data, and holds no state
 * itself. Level change and exit clear the same five stores in the same order; they differ in the
 * visibility call and in how they leave the sorted list.
 */
#include "engine/render/Kovan_SceneLifecycle.h"

#include "engine/render/Kovan_PC_ModelStore.h"
#include "engine/render/Kovan_RenderChunks.h"
#include "engine/render/Kovan_Render_SortedList.h"
#include "engine/render/Kovan_Visibility.h"
#include "engine/render/lighting/Kovan_PC_EnvironmentGeometry.h"
#include "engine/render/lighting/Kovan_PC_MaterialShaderStore.h"
#include "engine/render/lighting/Kovan_PC_NamedMeshStore.h"
#include "engine/render/lighting/Kovan_PC_ShapeMeshStore.h"

void Kovan_Scene_Init() {
  Kovan_Visibility_Init();
  Kovan_RenderChunks_Install();
}

void Kovan_Scene_Reset() {
  Kovan_Visibility_Free();
  Kovan_PC_ShapeMeshClear();
  Kovan_PC_ModelClear();
  Kovan_PC_EnvironmentGeometry_Clear();
  Kovan_PC_NamedMeshClear();
  Kovan_PC_MaterialShaderClear();
  // The list is begun and flushed here, while the exit path calls its Reset instead.
  Kovan_Render_SortedList_Begin();
  Kovan_Render_SortedList_Flush();
}

void Kovan_Scene_Shutdown() {
  Kovan_Visibility_Shutdown();
  Kovan_PC_ShapeMeshClear();
  Kovan_PC_ModelClear();
  Kovan_PC_EnvironmentGeometry_Clear();
  Kovan_PC_NamedMeshClear();
  Kovan_PC_MaterialShaderClear();
  Kovan_Render_SortedList_Reset();
}
