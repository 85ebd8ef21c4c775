#include "platform/gfx/Kovan_GfxDrawBackend.h"

namespace {

Kovan_GfxDrawBackend* g_backend = nullptr;

}  // namespace

void Kovan_Gfx_AttachBackend(Kovan_GfxDrawBackend* backend) { g_backend = backend; }

Kovan_GfxDrawBackend* Kovan_Gfx_AttachedBackend() { return g_backend; }
