/*
 * Keeps graphics messages in one process-wide list, in order of arrival, and echoes each to
 * standard error unless echo is off.
 */
#include "platform/gfx/Kovan_GfxLog.h"

#include <cstdio>

namespace {
struct LogState {
  std::vector<std::string> messages;
  bool echo = true;
};

// Built on first use, so logging works even while other statics are being initialised.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Kovan_GfxLog_Error(const std::string& text) {
  State().messages.push_back(text);
  if (State().echo) std::fprintf(stderr, "gfx: %s\n", text.c_str());
}

const std::vector<std::string>& Kovan_GfxLog_Messages() { return State().messages; }

bool Kovan_GfxLog_Contains(const std::string& part) {
  for (const std::string& message : State().messages) {
    if (message.find(part) != std::string::npos) return true;
  }
  return false;
}

void Kovan_GfxLog_Clear() { State().messages.clear(); }

void Kovan_GfxLog_SetEcho(bool echo) { State().echo = echo; }
