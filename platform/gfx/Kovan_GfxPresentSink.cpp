/*
 * Holds one process-wide sink and a run length of unchanged presents; forwarding a frame leaves
 * the count alone, which moves only when a change is reported or a sink is set.
 */
#include "platform/gfx/Kovan_GfxPresentSink.h"

#include <cstdint>

namespace {

Kovan_GfxPresentSink g_sink;
uint32_t g_uUnchangedPresents = 0;

}  // namespace

void Kovan_Gfx_SetPresentSink(const Kovan_GfxPresentSink* sink) {
  g_sink = sink != nullptr ? *sink : Kovan_GfxPresentSink{};
  g_uUnchangedPresents = 0;
}

void Kovan_Gfx_PresentToSink(const Kovan_GfxPresentedFrame& frame) {
  if (g_sink.present != nullptr) g_sink.present(frame);
}

void Kovan_Gfx_NotePresentChanged(bool changed) {
  if (changed) {
    g_uUnchangedPresents = 0;
  } else if (g_uUnchangedPresents < UINT32_MAX) {
    // The count stops at UINT32_MAX, since wrapping to 0 would read as a frame that had just
    // changed.
    ++g_uUnchangedPresents;
  }
}

uint32_t Kovan_Gfx_GetUnchangedPresents() { return g_uUnchangedPresents; }
