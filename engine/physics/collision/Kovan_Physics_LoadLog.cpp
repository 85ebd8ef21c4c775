/*
 * Forwards printf-style reports, with their chunk type, to one shared log object; the count and
 * quiet setting of the other functions belong to that same object.
 */
#include "engine/physics/collision/Kovan_Physics_LoadLog.h"

#include "engine/app/log/Kovan_CountedLog.h"

namespace {

Kovan_CountedLog g_xLog;

}  // namespace

void Kovan_Physics_LoadLog(const char* chunkType, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  g_xLog.ReportForChunk(chunkType, format, arguments);
  va_end(arguments);
}

int32_t Kovan_Physics_GetLoadLogCount() { return g_xLog.GetCount(); }

void Kovan_Physics_ResetLoadLogCount() { g_xLog.ResetCount(); }

void Kovan_Physics_SetLoadLogQuiet(bool quiet) { g_xLog.SetQuiet(quiet); }
