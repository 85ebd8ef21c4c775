#include "engine/app/console/Kovan_ConsoleLine.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/app/console/Kovan_ConsoleVar.h"
#include "engine/core/text/Kovan_Text.h"

#include <algorithm>

namespace {

constexpr int32_t kMaxLineCharacters = kKovanConsoleLineLength - 1;

bool IsBlankOrTab(char16_t character) { return character == u' ' || character == u'\t'; }

bool IsIgnored(const char16_t* line, int32_t length) {
  const bool isComment = length > 2 && line[0] == u'\\' && line[1] == u'\\';
  return length == 0 || isComment || length >= kKovanConsoleLineLength;
}

// The name and the argument of a line. The line is shorter than 128 characters, so
// both always fit.
struct SplitLine {
  char16_t word[kKovanConsoleLineLength] = {};
  char16_t argument[kKovanConsoleLineLength] = {};
};

const char16_t* SkipSpace(const char16_t* text) {
  while (*text != 0 && Kovan_Text_IsSpace(*text)) ++text;
  return text;
}

void Split(const char16_t* line, SplitLine& split) {
  const char16_t* cursor = SkipSpace(line);
  int32_t wordLength = 0;
  while (*cursor != 0 && !Kovan_Text_IsSpace(*cursor) && wordLength < kMaxLineCharacters) {
    split.word[wordLength++] = *cursor++;
  }
  cursor = SkipSpace(cursor);
  int32_t argumentLength = 0;
  while (*cursor != 0 && argumentLength < kMaxLineCharacters) split.argument[argumentLength++] = *cursor++;
  Kovan_Text_TrimInPlaceWide(split.argument, kKovanTrimBoth);
}

// A name that is not a command: assign the variable, or print it when there is no
// argument. Returns whether a variable of that name exists.
bool AssignOrPrintVariable(const SplitLine& split, bool* result) {
  if (split.argument[0] == 0) {
    *result = Kovan_Console_PrintVar(split.word);
    if (!*result) Kovan_Console_Printf(u"Invalid command or variable '%s'.", split.word);
    return *result;
  }
  if (Kovan_Console_IsVarReadOnly(split.word)) {
    Kovan_Console_Printf(u"Variable '%s' is read-only.", split.word);
    *result = true;
    return true;
  }
  if (Kovan_Console_SetVarFromText(split.word, split.argument, result)) return true;
  Kovan_Console_Printf(u"Invalid command or variable '%s'.", split.word);
  *result = false;
  return false;
}

// The executed line becomes the newest history entry; the input line is emptied.
void RecordInHistory(const char16_t* line) {
  const char16_t* input = nullptr;
  Kovan_Console_GetInput(&input, nullptr);
  if (line != input) Kovan_Console_SetInput(line);
  Kovan_Console_PushHistory();
  Kovan_Console_ClearInput();
  Kovan_Console_ClearCompletion();
}

}  // namespace

bool Kovan_Console_ExecuteLine(const char16_t* line, bool echo, bool addToHistory, bool* outResult,
                               Kovan_Console_RedirectFn redirect) {
  bool result = false;
  if (outResult == nullptr) outResult = &result;
  *outResult = false;
  if (line == nullptr) return false;
  const char16_t* start = line;
  while (IsBlankOrTab(*start)) ++start;
  if (IsIgnored(start, Kovan_Text_LengthWide(start))) return false;

  // A line run from within another (a batch file's) keeps the caller's redirect.
  const Kovan_Console_RedirectFn previousRedirect = Kovan_Console_GetOutputRedirect();
  Kovan_Console_SetOutputRedirect(redirect != nullptr ? redirect : previousRedirect);
  if (echo) Kovan_Console_Printf(u"> %s", start);
  SplitLine split;
  Split(start, split);
  bool found = false;
  if (split.word[0] == 0) {
    Kovan_Console_Printf(u"Syntax error: command \"%ls\" found.", start);
  } else {
    found = Kovan_Console_RunCommand(split.word, split.argument, false, outResult) ||
            AssignOrPrintVariable(split, outResult);
    if (addToHistory) RecordInHistory(line);
  }
  Kovan_Console_SetOutputRedirect(previousRedirect);
  return found;
}

bool Kovan_Console_Execute(const char16_t* line, bool* outResult, Kovan_Console_RedirectFn redirect) {
  return Kovan_Console_ExecuteLine(line, false, false, outResult, redirect);
}
