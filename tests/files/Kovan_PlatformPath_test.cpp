/*
 * Checks how content paths with either kind of slash and any letter case are turned into real
 * paths below the content root, and which ones are refused. A table of cases runs through one
 * parameterised test against two files written in SetUp, and each outcome is compared both as the
 * return value and as the stored last status. Separate tests cover absolute paths, removal of the
 * current directory prefix, and the documents folder, which depends on environment variables and
 * not on the content root.
 */
#include "platform/files/Kovan_PlatformPath.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "tests/files/Kovan_FilesTestSupport.h"

namespace {

// The resolved text is compared just for kOk, so the refused cases leave it empty.
struct ResolveCase {
  const char* m_pszPath;
  Kovan_PathKind m_eKind;
  Kovan_PathStatus m_eStatus;
  const char* m_pszResolved;  // below the root, when the status is kOk
};

class Kovan_PlatformPathTest : public Kovan_ContentRootTest,
                               public ::testing::WithParamInterface<ResolveCase> {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    // The mixed case of the second file matters: "misc//language.txt" has to come back as
    // "Misc/Language.TXT", the spelling on disk.
    WriteText("data/sub/b.txt", "b");
    WriteText("Misc/Language.TXT", "l");
  }
};

TEST_P(Kovan_PlatformPathTest, ResolvesUnderTheContentRoot) {
  const ResolveCase& test = GetParam();
  std::string resolved;
  EXPECT_EQ(Kovan_Platform_ResolveContentPath(test.m_pszPath, test.m_eKind, &resolved), test.m_eStatus);
  // The stored status must agree with the returned one after a success too, so an earlier failure
  // cannot linger.
  EXPECT_EQ(Kovan_Platform_GetLastPathStatus(), test.m_eStatus);
  if (test.m_eStatus == Kovan_PathStatus::kOk) {
    EXPECT_EQ(resolved, m_sRoot + "/" + test.m_pszResolved);
  }
}

constexpr Kovan_PathKind kFile = Kovan_PathKind::kExistingFile;
constexpr Kovan_PathKind kFolder = Kovan_PathKind::kExistingFolder;
constexpr Kovan_PathKind kNew = Kovan_PathKind::kNewFileInExistingFolder;

// The kind decides what must exist: data\sub resolves as a folder but not as a file, and a new
// file needs its folder but not itself. A leading backslash counts from the content root, while a
// leading slash is a real absolute path. Any ".." is refused, even in data/sub/../sub/b.txt, which
// would end up inside the root again.
INSTANTIATE_TEST_SUITE_P(
    Paths, Kovan_PlatformPathTest,
    ::testing::Values(ResolveCase{"Data\\SUB\\B.TXT", kFile, Kovan_PathStatus::kOk, "data/sub/b.txt"},
                      ResolveCase{"data/sub/b.txt", kFile, Kovan_PathStatus::kOk, "data/sub/b.txt"},
                      ResolveCase{"misc//language.txt", kFile, Kovan_PathStatus::kOk, "Misc/Language.TXT"},
                      ResolveCase{"\\data\\.\\sub\\b.txt", kFile, Kovan_PathStatus::kOk, "data/sub/b.txt"},
                      ResolveCase{"DATA\\sub", kFolder, Kovan_PathStatus::kOk, "data/sub"},
                      ResolveCase{"data\\sub\\b.txt", kFolder, Kovan_PathStatus::kNotFound, ""},
                      ResolveCase{"data\\sub", kFile, Kovan_PathStatus::kNotFound, ""},
                      ResolveCase{"data\\SUB\\new.sav", kNew, Kovan_PathStatus::kOk, "data/sub/new.sav"},
                      ResolveCase{"data\\none\\new.sav", kNew, Kovan_PathStatus::kNotFound, ""},
                      ResolveCase{"data\\missing.txt", kFile, Kovan_PathStatus::kNotFound, ""},
                      ResolveCase{"data\\..\\..\\etc\\passwd", kFile, Kovan_PathStatus::kParentEscape, ""},
                      ResolveCase{"..", kFolder, Kovan_PathStatus::kParentEscape, ""},
                      ResolveCase{"data/sub/../sub/b.txt", kFile, Kovan_PathStatus::kParentEscape, ""},
                      ResolveCase{"/etc/passwd", kFile, Kovan_PathStatus::kAbsoluteOutside, ""},
                      ResolveCase{"C:\\Windows\\win.ini", kFile, Kovan_PathStatus::kDriveOrNetwork, ""},
                      ResolveCase{"\\\\server\\share\\x", kFile, Kovan_PathStatus::kDriveOrNetwork, ""},
                      ResolveCase{"", kFile, Kovan_PathStatus::kEmpty, ""},
                      ResolveCase{nullptr, kFile, Kovan_PathStatus::kEmpty, ""}));

TEST_F(Kovan_ContentRootTest, AbsolutePathsUnderTheRootAreAccepted) {
  WriteText("data/a.txt", "a");
  std::string resolved;
  const std::string absolute = m_sRoot + "/DATA/A.txt";
  ASSERT_EQ(Kovan_Platform_ResolveContentPath(absolute.c_str(), kFile, &resolved), Kovan_PathStatus::kOk);
  // The part after the root is still matched without regard to case, so DATA/A.txt becomes
  // data/a.txt.
  EXPECT_EQ(resolved, m_sRoot + "/data/a.txt");
  // A folder that merely starts with the root's name is outside it.
  const std::string sibling = m_sRoot + "x/data/a.txt";
  // The sibling folder was never created, yet the status is kAbsoluteOutside and not kNotFound:
  // the prefix is judged before the disk.
  EXPECT_EQ(Kovan_Platform_ResolveContentPath(sibling.c_str(), kFile, &resolved),
            Kovan_PathStatus::kAbsoluteOutside);
}

TEST_F(Kovan_ContentRootTest, StripCurrentDirectoryRemovesThePrefixAndOneSeparator) {
  const std::string inside = m_sRoot + "\\Levels\\a.kvr";
  // Neither path exists on disk, so this works on the text alone. A path without the prefix comes
  // back unchanged.
  EXPECT_STREQ(Kovan_Platform_StripCurrentDirectory(inside.c_str()), "Levels\\a.kvr");
  EXPECT_STREQ(Kovan_Platform_StripCurrentDirectory("Levels\\a.kvr"), "Levels\\a.kvr");
  EXPECT_STREQ(Kovan_Platform_GetCurrentDirectory(), m_sRoot.c_str());
}

TEST(Kovan_PlatformDocuments, FollowsXdgDataHomeThenHome) {
  // The values are copied into strings because setenv may invalidate the pointer that getenv
  // returned.
  const std::string savedData = getenv("XDG_DATA_HOME") != nullptr ? getenv("XDG_DATA_HOME") : "";
  const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  // The checks are EXPECT and not ASSERT, so a failure does not skip the restoring of the
  // environment, which the whole test process shares.
  EXPECT_EQ(Kovan_Platform_GetDocumentsFolder(), "/data/home");
  setenv("XDG_DATA_HOME", "relative", 1);  // ignored: only an absolute base directory counts
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Kovan_Platform_GetDocumentsFolder(), "/home/player/.local/share");
  // An unset variable was saved as an empty string, so an empty string unsets it again.
  savedData.empty() ? unsetenv("XDG_DATA_HOME") : setenv("XDG_DATA_HOME", savedData.c_str(), 1);
  savedHome.empty() ? unsetenv("HOME") : setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
