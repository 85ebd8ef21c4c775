#include "engine/app/Kovan_AppCommandLine.h"

#include <fenv.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/app/Kovan_PlatformWindow.h"
#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/core/text/Kovan_Text.h"
#include "platform/process/Kovan_ProcessCommandLine.h"
#include "platform/process/Kovan_ProcessEnvironment.h"

namespace {

Kovan_App_Settings g_settings;
std::string g_commandLineFile;

struct EffectRoots {
  Kovan_App_EffectRootSetter engineSetter = nullptr;
  Kovan_App_EffectRootSetter gameSetter = nullptr;
  std::string engineRoot;
  std::string gameRoot;
};
EffectRoots g_effectRoots;

bool IsSeparator(char c) { return c == ' ' || c == '\t'; }

// Strips white space, one enclosing pair of double quotes with none inside, and white
// space again, all in place.
char* CleanToken(char* token) {
  token = Kovan_Text_TrimInPlace(token, kKovanTrimBoth);
  token = Kovan_Text_StripQuotesInPlace(token);
  return Kovan_Text_TrimInPlace(token, kKovanTrimBoth);
}

bool IsOption(const char* token, const char* option) { return Kovan_Text_CompareNoCase(token, option) == 0; }

bool HasPrefix(const char* token, const char* option) {
  return Kovan_Text_CompareNoCaseN(token, option, static_cast<int32_t>(std::strlen(option))) == 0;
}

// The argument of an option is the word after it on the line: the text right behind the
// token's terminator (the tokeniser keeps a second terminator at the end of its copy, so
// this is in bounds for the last token too). Returns the characters up to the end of
// that word, which the tokeniser then passes over.
int ArgumentSpan(const char* token, const char** argument) {
  const char* after = token + std::strlen(token) + 1;
  const char* start = after;
  while (IsSeparator(*start)) ++start;
  const char* end = start;
  while (*end != '\0' && !IsSeparator(*end)) ++end;
  *argument = start;
  return static_cast<int>(end - after);
}

// "x,y" of an option's argument; false (outputs untouched) unless both numbers are there.
bool ReadPair(const char* argument, int* first, int* second) {
  int a = 0;
  int b = 0;
  if (std::sscanf(argument, "%d,%d", &a, &b) != 2) return false;
  *first = a;
  *second = b;
  return true;
}

void ApplyWindowPosition(const char* token, int* skip) {
  const char* argument = nullptr;
  *skip = ArgumentSpan(token, &argument);
  int x = 0;
  int y = 0;
  if (!ReadPair(argument, &x, &y)) return;  // a malformed position keeps the previous one
  Kovan_Platform_GetWindowSettings().x = x;
  Kovan_Platform_GetWindowSettings().y = y;
  Kovan_Platform_SetGivenPosition(x, y);
}

void ApplyWindowSize(const char* token, int* skip) {
  const char* argument = nullptr;
  *skip = ArgumentSpan(token, &argument);
  int width = 0;
  int height = 0;
  if (ReadPair(argument, &width, &height)) Kovan_Platform_SetGivenSize(width, height);
}

void HandOutEffectRoots() {
  const char* root = std::getenv("KOVAN_ROOT");
  if (root != nullptr) {
    g_effectRoots.engineRoot = std::string(root) + "\\Kovan\\PC\\";
    if (g_effectRoots.engineSetter != nullptr) g_effectRoots.engineSetter(g_effectRoots.engineRoot.c_str());
  }
  g_effectRoots.gameRoot = std::string(root != nullptr ? root : "") + "/Project/Brakenhollow/Game/PC/";
  if (g_effectRoots.gameSetter != nullptr) g_effectRoots.gameSetter(g_effectRoots.gameRoot.c_str());
}

bool KeepPositionalArgument(const char* token) {
  if (g_settings.commandLineFile[0] != '\0') return false;  // a second one ends the pass
  Kovan_String_Format(g_settings.commandLineFile, "%s", kKovanCommandLineFileSize, true, token);
  return true;
}

}  // namespace

Kovan_App_Settings& Kovan_App_GetSettings() { return g_settings; }

void Kovan_App_ResetSettings() {
  g_settings = Kovan_App_Settings{};
  g_commandLineFile.clear();
  g_effectRoots = EffectRoots{};
}

bool Kovan_App_ParseCommandLine(const char* commandLine, Kovan_App_OptionCallback callback) {
  if (commandLine == nullptr) commandLine = "";
  const size_t length = std::strlen(commandLine);
  // Two terminators: options read the text after their token, even after the last one.
  char* copy = static_cast<char*>(Kovan_AlignedAlloc16(length + 2));
  if (copy == nullptr) return false;
  std::memcpy(copy, commandLine, length);
  copy[length] = '\0';
  copy[length + 1] = '\0';

  bool inQuotes = false;
  bool result = true;
  size_t tokenStart = 0;
  for (size_t i = 0; result && i <= length; ++i) {
    const char c = copy[i];
    if (c == '"') {
      inQuotes = !inQuotes;
      continue;
    }
    if (c == '\0' && inQuotes) {
      result = false;  // unbalanced double quotes
      break;
    }
    if (c != '\0' && (inQuotes || !IsSeparator(c))) continue;
    copy[i] = '\0';
    if (tokenStart > i) continue;  // inside characters an option passed over
    char* token = CleanToken(copy + tokenStart);
    int skip = 0;
    if (*token != '\0') result = callback(token, &skip);
    tokenStart = std::min(i + 1 + static_cast<size_t>(std::max(skip, 0)), length + 1);
  }
  Kovan_AlignedFree16(copy);
  return result;
}

bool Kovan_App_PreParseOption(const char* token, int*) {
  if (HasPrefix(token, "-usecwd")) g_settings.useCurrentDirectory = true;
  return true;
}

bool Kovan_App_ParseOption(const char* token, int* skip) {
  if (g_settings.skipNextToken == 1) {
    g_settings.skipNextToken = 0;
    return true;
  }
  if (token[0] != '-') return KeepPositionalArgument(token);
  if (IsOption(token, "-logdir")) {
    g_settings.skipNextToken = 1;  // no log folder is set from it
  } else if (IsOption(token, "-subwindow")) {
    g_settings.windowed = true;
  } else if (IsOption(token, "-fullscreen")) {
    g_settings.windowed = false;
  } else if (IsOption(token, "-winpos")) {
    ApplyWindowPosition(token, skip);
  } else if (IsOption(token, "-winsize")) {
    ApplyWindowSize(token, skip);
  } else if (HasPrefix(token, "-loadshaders")) {
    HandOutEffectRoots();
  } else if (IsOption(token, "-gfx")) {
    g_settings.skipNextToken = 1;  // the device that draws, chosen before the engine starts
  } else if (IsOption(token, "-mute")) {
    // The sound manager starts later and mutes itself when it finds this set.
    g_settings.mutedByOption = true;
  }
  // "-batch", "-noassert", "-usecwd", "-quietupdate" and unknown options: no effect.
  return true;
}

bool Kovan_App_FindProgramFolder(const char* commandLine, char* folder, int folderSize) {
  if (commandLine == nullptr || folder == nullptr || folderSize < 1) return false;
  const char* start = Kovan_Text_Trim(commandLine, kKovanTrimLeading, nullptr);
  const char* end = nullptr;
  if (*start == '"') {
    ++start;
    end = std::strchr(start, '"');
  } else {
    end = start;
    while (*end != '\0' && !Kovan_Text_IsSpace(static_cast<unsigned char>(*end))) ++end;
  }
  if (end == nullptr || end == start) return false;
  const size_t pathLength = static_cast<size_t>(end - start);
  if (pathLength >= static_cast<size_t>(kKovanCommandLineFileSize)) return false;  // does not fit the buffer
  char path[kKovanCommandLineFileSize];
  std::memcpy(path, start, pathLength);
  path[pathLength] = '\0';
  char* separator = std::strrchr(path, '\\');
  if (separator == nullptr) separator = std::strrchr(path, '/');
  if (separator == nullptr || separator == path) return false;
  *separator = '\0';
  if (separator - path >= folderSize) return false;
  std::memcpy(folder, path, static_cast<size_t>(separator - path) + 1);
  return true;
}

bool Kovan_App_SetDirectoryToExe() {
  char folder[kKovanCommandLineFileSize];
  if (Kovan_App_FindProgramFolder(Kovan_Process_GetCommandLine(), folder, sizeof(folder))) {
    Kovan_Process_SetCurrentDirectory(folder);
  }
  return true;
}

void Kovan_App_EnableFloatExceptions() {
  if (Kovan_Process_IsDebuggerPresent()) return;
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
}

void Kovan_App_SetCommandLineFile(const char* file) { g_commandLineFile = file != nullptr ? file : ""; }

const char* Kovan_App_GetCommandLineFile() { return g_commandLineFile.c_str(); }

void Kovan_App_SetEffectRootSetters(Kovan_App_EffectRootSetter engineRoot,
                                    Kovan_App_EffectRootSetter gameRoot) {
  g_effectRoots.engineSetter = engineRoot;
  g_effectRoots.gameSetter = gameRoot;
}

const char* Kovan_App_GetEngineEffectRoot() { return g_effectRoots.engineRoot.c_str(); }

const char* Kovan_App_GetGameEffectRoot() { return g_effectRoots.gameRoot.c_str(); }
