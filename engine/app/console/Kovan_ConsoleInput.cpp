/*
 * Edits, completes and remembers the console's input line, all in the shared console state. A key
 * enters through Kovan_Console_TypeKey, which offers it to the special keys first and passes the
 * rest to the line editor. Completion stores the text first typed as a prefix, so that repeated
 * Tabs step through the names beginning with it until an editing key or Escape clears it. History
 * is a ring buffer whose newest slot moves backwards, with a browse position of -1 while no entry
 * is shown.
 */
#include "engine/app/console/Kovan_ConsoleInput.h"

#include "engine/app/console/Kovan_ConsoleHooks.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleState.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/app/input/Kovan_InputText.h"
#include "engine/core/text/Kovan_Text.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int32_t kMaxLineCharacters = kKovanConsoleLineLength - 1;

// Copies at most 127 characters of `text` (or `count` of them) into a line buffer.
void CopyLine(char16_t* line, const char16_t* text, int32_t count) {
  // The limit is one below the buffer size, which leaves room for the terminating zero.
  const int32_t kept = std::min(count, kMaxLineCharacters);
  std::copy_n(text, kept, line);
  line[kept] = 0;
}

void CopyLine(char16_t* line, const char16_t* text) { CopyLine(line, text, Kovan_Text_LengthWide(text)); }

void ScrollView(bool towardsNewest, bool allTheWay) {
  Kovan_ConsoleView* view = Kovan_Console_State().view;
  if (view != nullptr) view->Scroll(towardsNewest, allTheWay);
}

// The first name in the sorted list that begins with the key and, unless any match will
// do, sorts after the current input. `found` is set when any name began with the key.
template <typename Record>
const char16_t* FirstCandidate(const Record* head, const char16_t* key, int32_t keyLength, bool anyMatch,
                               bool* found) {
  const char16_t* input = Kovan_Console_State().inputLine;
  const int32_t inputLength = Kovan_Text_LengthWide(input);
  for (const Record* record = head; record != nullptr; record = record->next) {
    if (Kovan_Text_CompareNoCaseNWide(record->name, key, keyLength) != 0) continue;
    *found = true;
    // Only as many characters as the input has are compared. After "ma" completes to "map ", the
    // blank makes "maplist" sort later ('l' against ' '), so it comes next. After "n" completes to
    // "net", "net.sim" and "net.rate" both compare equal and the whole group is passed over.
    if (anyMatch || Kovan_Text_CompareNoCaseNWide(record->name, input, inputLength) > 0) return record->name;
  }
  return nullptr;
}

// Of a command and a variable candidate, the smaller by a case-sensitive comparison
// (the command on a tie), or the one that exists.
const char16_t* SmallerName(const char16_t* command, const char16_t* variable) {
  if (command == nullptr || variable == nullptr) return command != nullptr ? command : variable;
  const std::u16string_view commandName(command,
                                        std::min(Kovan_Text_LengthWide(command), kKovanConsoleLineLength));
  const std::u16string_view variableName(variable,
                                         std::min(Kovan_Text_LengthWide(variable), kKovanConsoleLineLength));
  return variableName < commandName ? variable : command;
}

// The input after completing to `candidate`: up to its next dot after the key, or the
// whole name and a blank.
void WriteCompletion(Kovan_ConsoleState& state, const char16_t* candidate, int32_t keyLength) {
  // Measured before the line is overwritten, because the caret rule at the end needs the old
  // length.
  const int32_t oldLength = Kovan_Text_LengthWide(state.inputLine);
  const int32_t candidateLength = Kovan_Text_LengthWide(candidate);
  if (keyLength >= candidateLength) {
    CopyLine(state.inputLine, candidate);
  } else {
    // The search starts behind the key, so completion advances one dotted part at a time: for
    // "net.sim.latency" the key "ne" gives "net" and the key "net." gives "net.sim".
    const char16_t* dot = std::find(candidate + keyLength, candidate + candidateLength, u'.');
    if (dot != candidate + candidateLength) {
      CopyLine(state.inputLine, candidate, static_cast<int32_t>(dot - candidate));
    } else {
      CopyLine(state.inputLine, candidate);
      const int32_t length = Kovan_Text_LengthWide(state.inputLine);
      // A name that fills all 127 characters leaves no room for the blank.
      if (length < kMaxLineCharacters) {
        state.inputLine[length] = u' ';
        state.inputLine[length + 1] = 0;
      }
    }
  }
  const int32_t newLength = Kovan_Text_LengthWide(state.inputLine);
  // A caret at the end of the line stays at the end: "ma" with caret 2 becomes "map " with caret
  // 4. A caret further left keeps its place unless the new line is shorter.
  state.cursor = state.cursor == oldLength ? newLength : std::min(state.cursor, newLength);
}

}  // namespace

bool Kovan_Console_HandleKey(int32_t code) {
  Kovan_ConsoleState& state = Kovan_Console_State();
  switch (code) {
    case kKovanKeyTab:
      Kovan_Console_Complete(false);
      return true;
    case kKovanKeyEnter:
    case kKovanKeyPadEnter:
      // This passes the state's own buffer, which the history code recognises by its address so as
      // not to copy the line onto itself. A line that the executor ignores is not recorded and
      // stays in the input.
      Kovan_Console_ExecuteLine(state.inputLine, true, true, nullptr, nullptr);
      return true;
    case kKovanKeyEscape:
      Kovan_Console_ClearInput();
      Kovan_Console_ClearCompletion();
      return true;
    case kKovanKeyPageUp:
      ScrollView(false, false);
      return true;
    case kKovanKeyPageDown:
      ScrollView(true, false);
      return true;
    case kKovanKeyEnd:
    case kKovanKeyHome:
      // Without Control these keys leave the switch, drop the completion prefix and go to the line
      // editor, which moves the caret.
      if (Kovan_Console_Hooks().isKeyDown(kKovanKeyEitherControl)) {
        ScrollView(code == kKovanKeyEnd, true);
        return true;
      }
      break;
    case kKovanKeyUp:
      Kovan_Console_BrowseHistory(1);
      return true;
    case kKovanKeyDown:
      Kovan_Console_BrowseHistory(-1);
      return true;
    default:
      break;
  }
  Kovan_Console_ClearCompletion();
  return false;
}

bool Kovan_Console_EditInput(int32_t code) {
  Kovan_ConsoleState& state = Kovan_Console_State();
  const int32_t length = Kovan_Text_LengthWide(state.inputLine);
  // A caret past the text would count as "all selected" in the line editor.
  state.cursor = std::clamp(state.cursor, 0, length);
  const int32_t cursorBefore = state.cursor;
  Kovan_Input_EditText(code, state.inputLine, kKovanConsoleLineLength, &state.cursor);
  // Every edit either moves the caret or changes the length.
  return state.cursor != cursorBefore || Kovan_Text_LengthWide(state.inputLine) != length;
}

bool Kovan_Console_TypeKey(int32_t code) {
  return Kovan_Console_HandleKey(code) || Kovan_Console_EditInput(code);
}

int32_t Kovan_Console_Complete(bool cycle) {
  Kovan_ConsoleState& state = Kovan_Console_State();
  // The first Tab searches for what was typed. Later ones search for the stored prefix, because
  // the line by then holds a completed name.
  const bool usingPrefix = state.completionPrefix[0] != 0;
  char16_t key[kKovanConsoleLineLength];
  CopyLine(key, usingPrefix ? state.completionPrefix : state.inputLine);
  Kovan_Text_TrimInPlaceWide(key, kKovanTrimTrailing);
  const int32_t keyLength = Kovan_Text_LengthWide(key);
  if (keyLength == 0) return 0;

  // The first Tab accepts the first name that matches; later ones want a name after the current
  // line, unless the search is wrapping.
  const bool anyMatch = cycle || !usingPrefix;
  bool found = false;
  const char16_t* command = FirstCandidate(state.commands, key, keyLength, anyMatch, &found);
  const char16_t* variable = FirstCandidate(state.vars, key, keyLength, anyMatch, &found);
  const char16_t* candidate = SmallerName(command, variable);
  // Past the last match the search starts again from the first. The inner call has `cycle` set and
  // so cannot recurse again.
  if (candidate == nullptr) return found && usingPrefix && !cycle ? Kovan_Console_Complete(true) : 0;

  // The prefix must be saved before the completion overwrites the input line. Its length is that
  // of the trimmed key, so trailing blanks are left out.
  if (!usingPrefix) CopyLine(state.completionPrefix, state.inputLine, keyLength);
  WriteCompletion(state, candidate, keyLength);
  return 1;
}

void Kovan_Console_PushHistory() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (state.historyCount == 0) {
    state.historyNewest = 0;
    state.historyCount = 1;
  } else {
    // Adding the size less one steps back one slot without going negative. With eight slots the
    // newest entry goes 0, 7, 6; once the ring is full, the slot taken is the oldest entry's.
    state.historyNewest = (state.historyNewest + kKovanConsoleHistoryLines - 1) % kKovanConsoleHistoryLines;
    state.historyCount = std::min(state.historyCount + 1, kKovanConsoleHistoryLines);
  }
  CopyLine(state.history[state.historyNewest], state.inputLine);
  state.historyBrowse = -1;
}

int32_t Kovan_Console_BrowseHistory(int32_t direction) {
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (state.historyCount == 0) return -1;
  const bool older = direction == 1;
  // Older entries lie at rising indices. With eight slots, newest 6 and three entries, they occupy
  // 6, 7 and 0, and (6 + 3 - 1) % 8 gives 0.
  const int32_t oldest = (state.historyNewest + state.historyCount - 1) % kKovanConsoleHistoryLines;
  if (state.historyBrowse == -1) {
    // Browsing starts at the near end for its direction: Up shows the newest entry, Down the
    // oldest.
    state.historyBrowse = older ? state.historyNewest : oldest;
  } else if (state.historyBrowse == (older ? oldest : state.historyNewest)) {
    // Stepping past either end shows an empty line once, and the next press starts browsing
    // afresh.
    state.historyBrowse = -1;
    Kovan_Console_ClearInput();
    return -1;
  } else {
    const int32_t step = older ? 1 : kKovanConsoleHistoryLines - 1;
    state.historyBrowse = (state.historyBrowse + step) % kKovanConsoleHistoryLines;
  }
  Kovan_Console_SetInput(state.history[state.historyBrowse]);
  Kovan_Console_ClearCompletion();
  return state.historyBrowse;
}

void Kovan_Console_GetInput(const char16_t** outLine, int32_t* outCursor) {
  const Kovan_ConsoleState& state = Kovan_Console_State();
  // This hands out the live buffer, not a copy, so the text changes with later edits.
  if (outLine != nullptr) *outLine = state.inputLine;
  if (outCursor != nullptr) *outCursor = state.cursor;
}

void Kovan_Console_SetInput(const char16_t* text) {
  Kovan_ConsoleState& state = Kovan_Console_State();
  CopyLine(state.inputLine, text != nullptr ? text : u"");
  state.cursor = Kovan_Text_LengthWide(state.inputLine);
}

void Kovan_Console_ClearInput() {
  Kovan_ConsoleState& state = Kovan_Console_State();
  state.inputLine[0] = 0;
  state.cursor = 0;
}

void Kovan_Console_ClearCompletion() { Kovan_Console_State().completionPrefix[0] = 0; }
