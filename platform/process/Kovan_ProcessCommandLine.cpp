/*
 * Builds two process-wide strings from main's arguments, the whole line and the part after the
 * program path, and hands out pointers into them. Kovan_Process_SetCommandLine has to run before
 * the two getters have anything to give, and running it again can invalidate pointers they gave
 * earlier.
 */
#include "platform/process/Kovan_ProcessCommandLine.h"

#include <strings.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace {

struct StoredLines {
  std::string full;
  std::string arguments;
};

StoredLines& Stored() {
  static StoredLines lines;
  return lines;
}

bool NeedsQuotes(const char* argument) {
  return *argument == '\0' || std::strpbrk(argument, " \t") != nullptr;
}

void AppendArgument(std::string& line, const char* argument) {
  if (argument == nullptr) argument = "";
  // Sets a blank before every argument but the first. An empty program path still adds two quotes,
  // so the line is no longer empty when the next argument comes.
  if (!line.empty()) line += ' ';
  if (NeedsQuotes(argument)) {
    line += '"';
    line += argument;
    line += '"';
  } else {
    line += argument;
  }
}

}  // namespace

std::string Kovan_Process_JoinCommandLine(const char* programPath, int count, const char* const* arguments,
                                          int first) {
  std::string line;
  AppendArgument(line, programPath);
  for (int i = first; i < count && arguments != nullptr; ++i) AppendArgument(line, arguments[i]);
  return line;
}

void Kovan_Process_SetCommandLine(int count, const char* const* arguments) {
  std::string program = Kovan_Process_GetExecutablePath();
  if (program.empty() && count > 0 && arguments != nullptr && arguments[0] != nullptr) program = arguments[0];
  StoredLines& lines = Stored();
  lines.full = Kovan_Process_JoinCommandLine(program.c_str(), count, arguments, 1);
  // Joining the path alone gives its length with any quotes: "/opt/my game" has 12 characters but
  // takes 14 in the line, so the arguments start at 15, past the blank. Without arguments both
  // lengths are equal and the argument line is empty.
  const size_t programLength = Kovan_Process_JoinCommandLine(program.c_str(), 0, nullptr, 0).size();
  lines.arguments = lines.full.size() > programLength ? lines.full.substr(programLength + 1) : std::string();
}

const char* Kovan_Process_GetCommandLine() { return Stored().full.c_str(); }

const char* Kovan_Process_GetArgumentLine() { return Stored().arguments.c_str(); }

std::string Kovan_Process_GetExecutablePath() {
  char path[PATH_MAX];
  // readlink writes no terminator, so the returned length marks the end of the path.
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0) return std::string();
  return std::string(path, static_cast<size_t>(length));
}

bool Kovan_Process_AsksForHelp(int count, const char* const* arguments) {
  static constexpr const char* kAsks[] = {"--help", "-help", "-h", "-?"};
  for (int i = 1; i < count; ++i) {
    if (arguments[i] == nullptr) continue;
    for (const char* ask : kAsks) {
      // The whole argument must match, so "--helper" does not count.
      if (strcasecmp(arguments[i], ask) == 0) return true;
    }
  }
  return false;
}
