#pragma once
// The platform side of the renderer's lifecycle and frame: the render init, shutdown
// and reset lists, and the thin wrappers through which the render frame and the scene
// code reach the device layer.

#include <cstdint>

#include "engine/render/Kovan_Render_ScreenQuad.h"

void Kovan_PC_RenderInit();
void Kovan_PC_RenderShutdown();
void Kovan_PC_RenderReset();
void Kovan_PC_BeginFrame();
void Kovan_PC_EndFrame();
void Kovan_PC_FlushBatches();
void Kovan_PC_ApplyCurrentView();
void Kovan_PC_SetDepthRangeFar();
void Kovan_PC_ResetDepthRangeMin();
void Kovan_PC_SetDepthRangeNear();
void Kovan_PC_ResetDepthRange();
void Kovan_PC_ClearDepthStencil();
bool Kovan_PC_SetDisplayMode(uint32_t width, uint32_t height, bool fallBack);
void Kovan_PC_DrawScreenQuad(const Kovan_Render_ScreenQuad& quad);
// The scene's targets bound and cleared. Only the full-screen effect chain or the frame's
// tone mapping (Kovan_PC_HDR) brings the deferred targets back to the screen, so without
// either the scene is drawn straight into the back buffer, cleared here, and the deferred
// targets stay unbound.
void Kovan_PC_BeginDeferredPass();
// The deferred pass's end: the deferred set's main target alone stays bound (nothing
// while the scene draws into the back buffer).
void Kovan_PC_EndDeferredPass();
void Kovan_PC_RenderFullScreenEffects();
void Kovan_PC_BeginSortedList();
void Kovan_PC_BeginSecondPass();
// The first 32-bit word of a sort item (its kind in sort keys).
uint32_t Kovan_PC_GetRenderKind(const void* item);
float Kovan_PC_GetTextAspect();
