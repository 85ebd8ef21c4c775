/*
 * Wraps printed text into a fixed ring of lines held in one block, or passes it to a view that
 * keeps its own output. The ring has to be created first; without its block, appended text is
 * dropped. The view, when there is one, proposes the line breaks and holds the scroll position,
 * while counters in the shared state say which slots are in use.
 */
#include "engine/app/console/Kovan_ConsoleOutput.h"

#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Text.h"

#include <algorithm>

namespace {

constexpr int32_t kLineCharacters = kKovanConsoleLineLength - 1;

// The ring slot for a new line: the first line goes to 0, later ones after the newest,
// overwriting the oldest once all 64 are used.
char16_t* NextRingLine(Kovan_ConsoleState& state) {
  if (state.lineCount == 0) {
    state.oldestLine = 0;
    state.newestLine = 0;
    state.lineCount = 1;
  } else {
    // With 64 lines stored and the newest in slot 63, the next line goes to slot 0 and the oldest
    // becomes slot 1.
    state.newestLine = (state.newestLine + 1) % kKovanConsoleOutputLines;
    if (state.lineCount < kKovanConsoleOutputLines) {
      ++state.lineCount;
    } else {
      state.oldestLine = (state.oldestLine + 1) % kKovanConsoleOutputLines;
    }
  }
  return state.lines[state.newestLine];
}

}  // namespace

bool Kovan_Console_CreateOutput() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  // Dropping an earlier block first lets this be called again without a leak, and resets the
  // counters even when the view keeps the output.
  Kovan_Console_FreeOutput();
  if (state.view != nullptr && state.view->HasOwnOutput()) return true;
  const size_t characters = size_t{kKovanConsoleOutputLines} * kKovanConsoleLineLength;
  state.lineBlock = static_cast<char16_t*>(Kovan_AlignedAlloc16(characters * sizeof(char16_t)));
  if (state.lineBlock == nullptr) return false;
  std::fill_n(state.lineBlock, characters, u'\0');
  for (int32_t i = 0; i < kKovanConsoleOutputLines; ++i) {
    state.lines[i] = state.lineBlock + i * kKovanConsoleLineLength;
  }
  return true;
}

void Kovan_Console_FreeOutput() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  Kovan_AlignedFree16(state.lineBlock);
  state.lineBlock = nullptr;
  std::fill_n(state.lines, kKovanConsoleOutputLines, nullptr);
  state.lineCount = 0;
  state.oldestLine = 0;
  state.newestLine = 0;
}

void Kovan_Console_AppendLine(const char16_t* text) {
  if (text == nullptr) return;
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (state.view != nullptr && state.view->HasOwnOutput()) {
    state.view->WriteOwnOutput(text);
    return;
  }
  if (state.lineBlock == nullptr) return;
  // The test comes last, so empty text still adds one blank line.
  do {
    const int32_t length = Kovan_Text_LengthWide(text);
    const int32_t cut = state.view != nullptr ? state.view->FindLineBreak(text) : -1;
    // A cut at 0 would make no progress; beyond the line it would not fit the ring.
    const bool usable = cut > 0 && cut < length && cut <= kLineCharacters;
    // Without a usable cut, 300 characters become lines of 127, 127 and 46.
    const int32_t taken = usable ? cut : std::min(length, kLineCharacters);
    char16_t* line = NextRingLine(state);
    std::copy_n(text, taken, line);
    line[taken] = 0;
    text += taken;
  } while (*text != 0);
}

void Kovan_Console_Clear() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (state.view != nullptr && state.view->HasOwnOutput()) {
    state.view->ClearOwnOutput();
    return;
  }
  // A count of 0 is enough: the next line restarts the ring at slot 0 and overwrites the old text.
  state.lineCount = 0;
  if (state.view != nullptr) state.view->SetScroll(0);
}

void Kovan_Console_GetOutput(char16_t* const** outLines, int32_t* outOldest, int32_t* outLineCount,
                             int32_t* outScroll) {
  const Kovan_ConsoleState& state = Kovan_Console_State();
  if (outLines != nullptr) *outLines = state.lineBlock != nullptr ? state.lines : nullptr;
  if (outOldest != nullptr) *outOldest = state.oldestLine;
  if (outLineCount != nullptr) *outLineCount = state.lineCount;
  if (outScroll != nullptr) *outScroll = state.view != nullptr ? state.view->GetScroll() : 0;
}
