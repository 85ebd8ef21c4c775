#pragma once
// Messages of the graphics stand-in (refused compiled forms, source that cannot be
// compiled here). They go to standard error and are kept for tests to read.

#include <string>
#include <vector>

void Kovan_GfxLog_Error(const std::string& text);
const std::vector<std::string>& Kovan_GfxLog_Messages();
// True when some kept message contains `part`.
bool Kovan_GfxLog_Contains(const std::string& part);
void Kovan_GfxLog_Clear();
// Stops (false) or resumes the copy to standard error (tests that expect errors).
void Kovan_GfxLog_SetEcho(bool echo);
