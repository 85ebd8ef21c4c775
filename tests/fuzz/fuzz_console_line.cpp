// Feeds arbitrary wide lines to the console line parser, then uses the same text for
// completion and line editing, over a console with entries of every type registered.

#include "engine/app/console/Kovan_Console.h"
#include "engine/app/console/Kovan_ConsoleBatchFile.h"
#include "engine/app/console/Kovan_ConsoleBuiltins.h"
#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsoleInput.h"
#include "engine/app/console/Kovan_ConsoleLine.h"
#include "engine/app/console/Kovan_ConsoleVar.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Batch files are not read while fuzzing: every name is missing.
class NoFiles : public Kovan_ConsoleBatchReader {
 public:
  bool Open(const char*) override { return false; }
  bool ReadLine(char*, int32_t, int32_t*) override { return false; }
  void Close() override {}
};

// The console is given the addresses of these variables, so they need static storage. They are not
// reset between inputs.
bool g_flag = false;
int32_t g_count = 0;
float g_speed = 1.0f;
char16_t g_label[16] = u"label";

bool IgnoreText(const char16_t*, bool, bool) { return true; }
bool IgnoreNarrow(const char*, bool, bool) { return true; }

void StartConsole() {
  // Static because the console is handed a pointer to it that must outlive this call.
  static NoFiles noFiles;
  Kovan_Console_SetBatchReader(&noFiles);
  Kovan_Console_Init();
  Kovan_Console_RegisterLateCommands();
  Kovan_Console_RegisterBoolVar(u"Fuzz.Flag", &g_flag, 0, 0);
  Kovan_Console_RegisterIntVar(u"Fuzz.Count", &g_count, -10, 10, 0, 0);
  Kovan_Console_RegisterFloatVar(u"Fuzz.Speed", &g_speed, 0.0f, 2.0f, 1, 0);
  // The 16 is the length of g_label in char16_t units, not bytes; the two must change together.
  Kovan_Console_RegisterStringVar(u"Fuzz.Label", g_label, 16, 0, 0);
  Kovan_Console_RegisterCommandText({u"Fuzz.Text", IgnoreText, 0, 0});
  Kovan_Console_RegisterCommandTextA({u"Fuzz.Narrow", IgnoreNarrow, 1, 0});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The comma expression runs StartConsole when the static is initialised, so on the first input
  // only.
  static const bool started = (StartConsole(), true);
  (void)started;
  // The extra zeroed unit ends the text: 5 bytes give 3 units, two filled and the last left 0.
  std::vector<char16_t> line(size / 2 + 1, 0);
  // Pairs bytes low byte first, so 0x41 0x00 becomes the letter A. The i + 1 test drops an odd
  // last byte instead of reading past the data.
  for (size_t i = 0; i + 1 < size; i += 2) line[i / 2] = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  Kovan_Console_ExecuteLine(line.data(), true, true, nullptr, nullptr);
  Kovan_Console_SetInput(line.data());
  Kovan_Console_Complete(false);
  Kovan_Console_Complete(true);
  // Types at most 64 units, to bound the work on long inputs. Zero units are typed too, including
  // the closing one when the line is short enough.
  for (size_t i = 0; i < line.size() && i < 64; ++i) Kovan_Console_TypeKey(line[i]);
  Kovan_Console_BrowseHistory(1);
  return 0;
}
