// Feeds arbitrary text to the game's command-line reading: tokens split at blanks and
// tabs, quoted tokens, long tokens cut, "-language=" options checked against the menus.

#include <cstddef>
#include <cstdint>
#include <string>

#include "game/flow/BH_Language.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_Fuzz_ContentRoot();
  const std::string text(reinterpret_cast<const char*>(data), size);
  BH_Language_ParseCommandLine(text.c_str(), size > 0 && (data[0] & 1) != 0);
  BH_Language_SetSetting(kBHLanguageNotGiven);
  return 0;
}
