#pragma once
// The start-up settings and the two passes over the command line: the tokeniser, the
// first pass (working-directory option only) and the second pass (every option), and
// the working-directory rule.

#include <cstdint>

inline constexpr int kKovanCommandLineFileSize = 260;

struct Kovan_App_Settings {
  bool useCurrentDirectory = false;                      // "-usecwd": keep the working directory
  bool windowed = false;                                 // "-subwindow"; "-fullscreen" clears it
  char commandLineFile[kKovanCommandLineFileSize] = {};  // first positional argument
  int skipNextToken = 0;                                 // 1 after "-logdir"
  bool mutedByOption = false;                            // "-mute"
};

// The one global instance, and putting it back to its values at load.
Kovan_App_Settings& Kovan_App_GetSettings();
void Kovan_App_ResetSettings();

// Called with each token (terminated, valid only during the call) and a skip count of
// 0; setting *skip to n passes over the n characters after the token's end. Returning
// false stops the scan.
using Kovan_App_OptionCallback = bool (*)(const char* token, int* skip);

// Splits a copy of the line at blanks and tabs outside double quotes and offers every
// non-empty token. False on unbalanced double quotes or when the callback refused a
// token (or the copy could not be made).
bool Kovan_App_ParseCommandLine(const char* commandLine, Kovan_App_OptionCallback callback);
// First pass: a token starting with "-usecwd" (any case) sets useCurrentDirectory.
bool Kovan_App_PreParseOption(const char* token, int* skip);
// Second pass: every option. Refuses a second positional argument.
bool Kovan_App_ParseOption(const char* token, int* skip);

// The folder of the program path at the start of a command line, cut at its last '\'
// (or, when there is none, its last '/'). False when there is no usable folder: an
// empty or unterminated quoted path, no separator, a separator in first place, or a
// path that does not fit the 260-character buffer.
bool Kovan_App_FindProgramFolder(const char* commandLine, char* folder, int folderSize);
// Makes the program's folder the working directory when the process command line names
// one; always true.
bool Kovan_App_SetDirectoryToExe();
// Unless a debugger is attached, unmasks the invalid-operation, divide-by-zero and
// overflow floating-point exceptions. For debugging; not part of start-up.
void Kovan_App_EnableFloatExceptions();

// The positional argument kept for the file layer, which reads it back.
void Kovan_App_SetCommandLineFile(const char* file);
const char* Kovan_App_GetCommandLineFile();

// The effect system's root setters, installed by the renderer. The roots handed out by
// "-loadshaders" are also kept here, "" until then.
using Kovan_App_EffectRootSetter = void (*)(const char* root);
void Kovan_App_SetEffectRootSetters(Kovan_App_EffectRootSetter engineRoot,
                                    Kovan_App_EffectRootSetter gameRoot);
const char* Kovan_App_GetEngineEffectRoot();
const char* Kovan_App_GetGameEffectRoot();
