#pragma once
// Printing to the console: text formatted into one line of at most 127 characters,
// trailing white space removed, then handed to the output redirect when one is set, or
// added to the output ring.

#include "engine/app/console/Kovan_ConsoleState.h"

#include <cstdint>

// Wide format ("%s" is wide text, "%S" narrow text).
void Kovan_Console_Printf(const char16_t* format, ...);
// Narrow format, formatted into 128 narrow characters first.
void Kovan_Console_PrintfA(const char* format, ...);

// Sets the function that receives printed lines (null: the output ring again).
void Kovan_Console_SetOutputRedirect(Kovan_Console_RedirectFn redirect);
Kovan_Console_RedirectFn Kovan_Console_GetOutputRedirect();
// Hands the text to the current redirect: 1 when one received it, 0 when none is set.
int32_t Kovan_Console_CallRedirect(const char16_t* text);
