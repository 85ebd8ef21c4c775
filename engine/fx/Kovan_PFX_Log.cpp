/*
 * Sends each message through one shared counted log under the "PFX: " prefix, so the count and the
 * quiet switch apply to all callers.
 */
#include "engine/fx/Kovan_PFX_Log.h"

#include "engine/app/log/Kovan_CountedLog.h"

namespace {

Kovan_CountedLog g_xLog;

}  // namespace

void Kovan_PFX_Log(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  g_xLog.Report("PFX: ", format, arguments);
  va_end(arguments);
}

int32_t Kovan_PFX_GetLogCount() { return g_xLog.GetCount(); }

void Kovan_PFX_ResetLogCount() { g_xLog.ResetCount(); }

void Kovan_PFX_SetLogQuiet(bool quiet) { g_xLog.SetQuiet(quiet); }
