/*
 * Settles the game's language before the localisation starts. The command line is parsed first
 * because it may supply the setting; the language file is read only if no language was given, and
 * the validated result is both stored and used for the texts.
 */
#include "game/frontend/BH_EarlyStartup.h"

#include <cstdio>
#include <string>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/text/Kovan_Localisation.h"
#include "game/flow/BH_Language.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "platform/process/Kovan_ProcessCommandLine.h"

namespace {
constexpr const char* kLanguageFile = "Misc//language.txt";

// Only capital letters match, so 'f' gives English. An empty file does too, as fgetc then returns
// EOF, which no case matches.
int32_t LanguageOfByte(int byte) {
  switch (byte) {
    case 'F':
      return kKovanLanguageFrench;
    case 'G':
      return kKovanLanguageGerman;
    case 'I':
      return kKovanLanguageItalian;
    case 'S':
      return kKovanLanguageSpanish;
    default:
      return kKovanLanguageEnglish;
  }
}
}  // namespace

int32_t BH_Language_ReadFile(int32_t language) {
  if (language == kKovanLanguageAmerican) return kKovanLanguageEnglish;
  if (language != kBHLanguageNotGiven) return language;
  std::string path;
  if (Kovan_Platform_ResolveContentPath(kLanguageFile, Kovan_PathKind::kExistingFile, &path) !=
      Kovan_PathStatus::kOk)
    return kKovanLanguageEnglish;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return kKovanLanguageEnglish;
  const int byte = std::fgetc(file);
  std::fclose(file);
  return LanguageOfByte(byte);
}

void BH_Game_EarlyInit() {
  BH_Language_ParseCommandLine(Kovan_Process_GetCommandLine(), true);
  int32_t language = BH_Language_ReadFile(BH_Language_GetSetting());
  // Validation may change the index through the pointer, so it has to run before the setting is
  // stored.
  BH_Language_Validate(&language);
  BH_Language_SetSetting(language);
  Kovan_Localisation_Init(language);
}
