/*
 * Sends the renderer's load reports to one counted log, which its callers share along with the
 * count and the quiet switch.
 */
#include "engine/render/Kovan_Render_LoadLog.h"

#include "engine/app/log/Kovan_CountedLog.h"

namespace {

Kovan_CountedLog g_xLog;

}  // namespace

void Kovan_Render_LoadLog(const char* chunkType, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  g_xLog.ReportForChunk(chunkType, format, arguments);
  va_end(arguments);
}

int32_t Kovan_Render_GetLoadLogCount() { return g_xLog.GetCount(); }

void Kovan_Render_ResetLoadLogCount() { g_xLog.ResetCount(); }

void Kovan_Render_SetLoadLogQuiet(bool quiet) { g_xLog.SetQuiet(quiet); }
