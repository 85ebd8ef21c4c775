/*
 * Holds the one attached backend in a pointer that does not own it; attaching replaces the last
 * without calling it.
 */
#include "platform/gfx/Kovan_GfxDrawBackend.h"

namespace {

Kovan_GfxDrawBackend* g_backend = nullptr;

}  // namespace

void Kovan_Gfx_AttachBackend(Kovan_GfxDrawBackend* backend) { g_backend = backend; }

Kovan_GfxDrawBackend* Kovan_Gfx_AttachedBackend() { return g_backend; }

std::string Kovan_Gfx_DrawingDeviceName() { return g_backend != nullptr ? g_backend->Name() : "software"; }
