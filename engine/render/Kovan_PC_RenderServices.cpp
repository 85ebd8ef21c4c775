/*
 * Holds the one service table and the one option set, built on first use; a reset assigns defaults
 * in place, so references stay valid.
 */
#include "engine/render/Kovan_PC_RenderServices.h"

Kovan_PC_RenderServices& Kovan_PC_GetRenderServices() {
  static Kovan_PC_RenderServices services;
  return services;
}

Kovan_PC_GraphicsOptions& Kovan_PC_GetGraphicsOptions() {
  static Kovan_PC_GraphicsOptions options;
  return options;
}

void Kovan_PC_ResetRenderServices() {
  Kovan_PC_GetRenderServices() = Kovan_PC_RenderServices();
  Kovan_PC_GetGraphicsOptions() = Kovan_PC_GraphicsOptions();
}
