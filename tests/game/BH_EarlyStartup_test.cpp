// The language of early start-up: the command line's choice first, else the first byte
// of the language file of the content root.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/locale/Kovan_Language.h"
#include "game/flow/BH_Language.h"
#include "game/frontend/BH_EarlyStartup.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

// Checks how the start-up language is chosen, using a temporary content root made for each test.
// SetUp points the platform's current directory at that root, so the file written to
// Misc/language.txt is the one read. TearDown resets the directory and the language setting, which
// are shared by the whole program, before deleting the root.
class BH_EarlyStartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so this must be a writable array.
    char pattern[] = "/tmp/bh_language_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_sRoot = pattern;
    std::filesystem::create_directories(m_sRoot + "/Misc");
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
  }
  void TearDown() override {
    Kovan_Platform_SetCurrentDirectory(nullptr);
    BH_Language_SetSetting(kBHLanguageNotGiven);
    std::filesystem::remove_all(m_sRoot);
  }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next read, and each write replaces the previous content.
  void WriteLanguageFile(const std::string& text) { std::ofstream(m_sRoot + "/Misc/language.txt") << text; }

  std::string m_sRoot;
};

// Only a capital first letter counts: G alone gives German, but a small f falls back to English,
// as do an empty file and an unlisted letter.
TEST_F(BH_EarlyStartupTest, TheFilesFirstByteChoosesTheLanguage) {
  EXPECT_EQ(BH_Language_ReadFile(kBHLanguageNotGiven), kKovanLanguageEnglish) << "no file";
  const struct {
    const char* m_pcText;
    int32_t m_iLanguage;
  } cases[] = {{"FRENCH", kKovanLanguageFrench},    {"G", kKovanLanguageGerman},
               {"Italiano", kKovanLanguageItalian}, {"S", kKovanLanguageSpanish},
               {"f", kKovanLanguageEnglish},        {"", kKovanLanguageEnglish},
               {"Russian", kKovanLanguageEnglish}};
  for (const auto& c : cases) {
    WriteLanguageFile(c.m_pcText);
    EXPECT_EQ(BH_Language_ReadFile(kBHLanguageNotGiven), c.m_iLanguage) << '"' << c.m_pcText << '"';
  }
}

TEST_F(BH_EarlyStartupTest, AChosenLanguageSkipsTheFile) {
  WriteLanguageFile("F");
  EXPECT_EQ(BH_Language_ReadFile(kKovanLanguageGerman), kKovanLanguageGerman);
  // The American choice yields English, not the French of the file.
  EXPECT_EQ(BH_Language_ReadFile(kKovanLanguageAmerican), kKovanLanguageEnglish);
  std::filesystem::create_directories(m_sRoot + "/Misc/Menu");
  std::ofstream(m_sRoot + "/Misc/Menu/Menu_ge.kvr") << "x";
  ASSERT_TRUE(BH_Language_ParseOption("-language=GERMAN"));
  EXPECT_EQ(BH_Language_ReadFile(BH_Language_GetSetting()), kKovanLanguageGerman);
}

}  // namespace
