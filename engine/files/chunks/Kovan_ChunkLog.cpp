/*
 * Keeps the count and the last event of broken chunk walks, and turns an event into a line of
 * text. Each report updates that state first, then goes either to the installed sink or to both
 * standard error and the console.
 */
#include "engine/files/chunks/Kovan_ChunkLog.h"

#include <cstdio>

#include "engine/app/console/Kovan_ConsolePrint.h"

namespace {

Kovan_ChunkLogSink g_pfnSink = nullptr;
int32_t g_iEventCount = 0;
Kovan_ChunkLogEvent g_xLastEvent;
// Needed because a default event reads like a real stream error at offset 0.
bool g_bHasLastEvent = false;

}  // namespace

const char* Kovan_ChunkLog_DescribeProblem(Kovan_ChunkProblem problem) {
  switch (problem) {
    case Kovan_ChunkProblem::kStreamError:
      return "a loader read past the chunk's end or the file ends inside it";
    case Kovan_ChunkProblem::kMissingEnd:
      return "the file ends without the end-of-chunks marker";
    case Kovan_ChunkProblem::kRefusedContainer:
      return "not a resource container";
    case Kovan_ChunkProblem::kChunkPastData:
      return "the chunk runs past the end of the data";
    case Kovan_ChunkProblem::kChunkPastParent:
      return "the chunk runs past the end of the chunk that holds it";
    case Kovan_ChunkProblem::kChunkSizeBelowHeader:
      return "the chunk's size is smaller than its header";
    case Kovan_ChunkProblem::kRefusedBody:
      return "the loader refused the chunk's body";
  }
  // Reached only by a value outside the enumeration, since each named problem returns above.
  return "unknown problem";
}

namespace {

// The type's four characters, with '?' for bytes that are not printable.
std::string TypeText(uint32_t type) {
  std::string text;
  for (int32_t shift = 0; shift < 32; shift += 8) {
    const char c = static_cast<char>((type >> shift) & 0xFF);
    text += c >= 0x20 && c < 0x7F ? c : '?';
  }
  return text;
}

}  // namespace

std::string Kovan_ChunkLog_FormatProblem(const Kovan_ChunkLogEvent& event) {
  // Holds only short parts of bounded length; the file name, which may be long, is joined on in
  // Kovan_ChunkLog_Format instead.
  char line[256];
  std::snprintf(line, sizeof(line), "chunk \"%s\" at offset %lld: %s", TypeText(event.m_uChunkType).c_str(),
                static_cast<long long>(event.m_iOffset), Kovan_ChunkLog_DescribeProblem(event.m_eProblem));
  return line;
}

std::string Kovan_ChunkLog_Format(const Kovan_ChunkLogEvent& event) {
  return "chunk walk stopped in \"" + event.m_sFileName + "\": " + Kovan_ChunkLog_FormatProblem(event);
}

void Kovan_ChunkLog_Report(const Kovan_ChunkLogEvent& event) {
  ++g_iEventCount;
  g_xLastEvent = event;
  g_bHasLastEvent = true;
  // The count and last event are already stored, so a sink can query them.
  if (g_pfnSink != nullptr) {
    g_pfnSink(event);
    return;
  }
  const std::string line = Kovan_ChunkLog_Format(event);
  std::fprintf(stderr, "%s\n", line.c_str());
  // Passed as an argument, not as the format, so a '%' in a file name is printed as it is.
  Kovan_Console_PrintfA("%s", line.c_str());
}

void Kovan_ChunkLog_SetSink(Kovan_ChunkLogSink sink) { g_pfnSink = sink; }

bool Kovan_ChunkLog_GetLastEvent(Kovan_ChunkLogEvent* event) {
  // The caller's event is left untouched when there is none to give.
  if (g_bHasLastEvent) *event = g_xLastEvent;
  return g_bHasLastEvent;
}

int32_t Kovan_ChunkLog_GetEventCount() { return g_iEventCount; }

// Clears the count alone; the last event can still be fetched afterwards.
void Kovan_ChunkLog_ResetCount() { g_iEventCount = 0; }
