/*
 * Formats wide or narrow messages into a fixed line buffer and sends them all down one path: trim,
 * then redirect or output ring, then a scroll request to the view. The redirect lives in the
 * shared state and stays in force until it is replaced or set to null.
 */
#include "engine/app/console/Kovan_ConsolePrint.h"

#include "engine/app/console/Kovan_ConsoleOutput.h"
#include "engine/app/console/Kovan_ConsoleView.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"

#include <cstdarg>

namespace {

void PrintLine(char16_t* text) {
  Kovan_Text_TrimInPlaceWide(text, kKovanTrimTrailing);
  Kovan_ConsoleState& state = Kovan_Console_State();
  if (state.outputRedirect != nullptr) {
    // Cleared while it runs, so that a redirect which prints does not call itself.
    const Kovan_Console_RedirectFn redirect = state.outputRedirect;
    state.outputRedirect = nullptr;
    redirect(text);
    state.outputRedirect = redirect;
  } else {
    Kovan_Console_AppendLine(text);
  }
  // The view is told about redirected lines as well.
  if (state.view != nullptr) state.view->Scroll(true, false);
}

}  // namespace

void Kovan_Console_Printf(const char16_t* format, ...) {
  char16_t text[kKovanConsoleLineLength];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatWideV(text, format, kKovanConsoleLineLength, true, values);
  va_end(values);
  PrintLine(text);
}

void Kovan_Console_PrintfA(const char* format, ...) {
  char narrow[kKovanConsoleLineLength];
  va_list values;
  va_start(values, format);
  Kovan_String_FormatV(narrow, format, kKovanConsoleLineLength, true, values);
  va_end(values);
  // The finished text is passed as an argument, so a percent sign in it is not read as a format
  // again.
  Kovan_Console_Printf(u"%S", narrow);
}

void Kovan_Console_SetOutputRedirect(Kovan_Console_RedirectFn redirect) {
  Kovan_Console_State().outputRedirect = redirect;
}

Kovan_Console_RedirectFn Kovan_Console_GetOutputRedirect() { return Kovan_Console_State().outputRedirect; }

// Unlike a printed line, the text is not trimmed and the redirect stays set while it runs.
int32_t Kovan_Console_CallRedirect(const char16_t* text) {
  const Kovan_Console_RedirectFn redirect = Kovan_Console_State().outputRedirect;
  if (redirect == nullptr) return 0;
  redirect(text);
  return 1;
}
