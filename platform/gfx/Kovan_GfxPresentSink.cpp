#include "platform/gfx/Kovan_GfxPresentSink.h"

namespace {

Kovan_GfxPresentSink g_sink;

}  // namespace

void Kovan_Gfx_SetPresentSink(const Kovan_GfxPresentSink* sink) {
  g_sink = sink != nullptr ? *sink : Kovan_GfxPresentSink{};
}

void Kovan_Gfx_PresentToSink(const Kovan_GfxPresentedFrame& frame) {
  if (g_sink.present != nullptr) g_sink.present(frame);
}
