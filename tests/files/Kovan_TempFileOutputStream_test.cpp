#include "engine/files/Kovan_TempFileOutputStream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/text/Kovan_String.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_Path.h"
#include "platform/files/Kovan_PlatformTempFile.h"
#include "tests/files/Kovan_FilesTestSupport.h"

namespace {

uint64_t SizeOnDisk(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
}

size_t EntriesIn(const std::string& folder) {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class Kovan_SafeWriterTest : public Kovan_ContentRootTest {
 protected:
  std::string Target() const { return m_sRoot + "/Saves/Settings.prf"; }
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    WriteText("Saves/Settings.prf", "old settings");
  }
};

TEST_F(Kovan_SafeWriterTest, LargeWritesBypassTheBufferAndSmallOnesWaitInIt) {
  Kovan_TempFileOutputStream stream;
  ASSERT_TRUE(stream.Open(Target().c_str(), false));
  const std::string temporary = stream.GetTemporaryPath();
  const std::vector<uint8_t> bytes = Kovan_Test_RandomBytes(3000, 21);
  EXPECT_EQ(stream.Write(3000, bytes.data()), 3000u);
  EXPECT_EQ(SizeOnDisk(temporary), 3000u);
  EXPECT_EQ(stream.Write(1000, bytes.data()), 1000u);
  EXPECT_EQ(SizeOnDisk(temporary), 3000u);
  EXPECT_EQ(stream.Write(100, bytes.data()), 100u);
  EXPECT_EQ(SizeOnDisk(temporary), 4000u);
  EXPECT_EQ(stream.Tell(), 4100);
}

TEST_F(Kovan_SafeWriterTest, PatchesReachBytesInTheFileAndInTheBuffer) {
  Kovan_TempFileOutputStream stream;
  ASSERT_TRUE(stream.Open(Target().c_str(), false));
  std::vector<uint8_t> expected = Kovan_Test_RandomBytes(2000, 22);
  stream.Write(1000, expected.data());
  stream.Write(1000, expected.data() + 1000);  // flushes the first 1000
  const uint8_t patch[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_TRUE(stream.WriteAt(4, patch, 4));
  EXPECT_TRUE(stream.WriteAt(8, patch, 996));  // straddles the file and the buffer
  EXPECT_FALSE(stream.WriteAt(8, patch, 1998));
  std::copy(patch, patch + 4, expected.begin() + 4);
  std::copy(patch, patch + 8, expected.begin() + 996);
  ASSERT_TRUE(stream.Commit());
  EXPECT_EQ(ReadRealFile(Target()), expected);
}

TEST_F(Kovan_SafeWriterTest, ACommittedContainerReadsBackThroughTheFileLayer) {
  Kovan_TempFileOutputStream stream;
  ASSERT_TRUE(stream.Open((m_sRoot + "\\Saves\\state.kvr").c_str(), true));
  const uint8_t chunk[16] = {'T', 'E', 'S', 'T', 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  stream.Write(sizeof(chunk), chunk);
  ASSERT_TRUE(stream.Commit());
  const int32_t index = Kovan_File_Open("saves\\STATE.kvr");
  ASSERT_TRUE(Kovan_File_ReadHeader(index));
  uint8_t read[16];
  ASSERT_TRUE(Kovan_File_Read(index, read, sizeof(read)));
  uint32_t endType = 1;
  ASSERT_TRUE(Kovan_File_Read(index, &endType, 4));
  EXPECT_EQ(endType, 0u);
  EXPECT_EQ(Kovan_File_GetSize(index), 8u + 16u + 4u);
}

TEST_F(Kovan_SafeWriterTest, TheTemporaryFileLiesBesideTheTargetAndOnlyCommitReplacesIt) {
  {
    Kovan_TempFileOutputStream stream;
    ASSERT_TRUE(stream.Open(Target().c_str(), false));
    EXPECT_FALSE(stream.Open(Target().c_str(), false));
    EXPECT_EQ(std::filesystem::path(stream.GetTemporaryPath()).parent_path(), m_sRoot + "/Saves");
    stream.Write(3, "new");
  }  // destroyed without a commit
  EXPECT_EQ(ReadRealFile(Target()),
            (std::vector<uint8_t>{'o', 'l', 'd', ' ', 's', 'e', 't', 't', 'i', 'n', 'g', 's'}));
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 1u);
  Kovan_TempFileOutputStream stream;
  ASSERT_TRUE(stream.Open(Target().c_str(), false));
  stream.Write(3, "new");
  ASSERT_TRUE(stream.Commit());
  EXPECT_FALSE(stream.Commit());
  EXPECT_EQ(ReadRealFile(Target()), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 1u);
}

TEST_F(Kovan_SafeWriterTest, AReadOnlyTargetIsRefusedWithoutATemporaryFile) {
  chmod(Target().c_str(), 0444);
  Kovan_TempFileOutputStream stream;
  EXPECT_FALSE(stream.Open(Target().c_str(), false));
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 1u);
}

TEST_F(Kovan_SafeWriterTest, AFolderThatCannotBeWrittenFailsTheOpen) {
  Kovan_TempFileOutputStream stream;
  EXPECT_FALSE(stream.Open((m_sRoot + "/NoSuchFolder/file.prf").c_str(), false));
}

// The new version is written in many pieces; a child process is killed at every step of
// the write, flush and rename in turn, and the target must always be one whole version.
std::vector<uint8_t> NewVersion() { return Kovan_Test_RandomBytes(6000, 23); }

int32_t g_iKillAtStep = -1;
void KillAtStep(int32_t step) {
  if (step == g_iKillAtStep) {
    raise(SIGKILL);
  }
}

void WriteNewVersion(const std::string& target) {
  Kovan_PlatformTest_SetWriteStepHook(KillAtStep);
  const std::vector<uint8_t> bytes = NewVersion();
  Kovan_TempFileOutputStream stream;
  if (!stream.Open(target.c_str(), false)) {
    _exit(2);
  }
  for (size_t offset = 0; offset < bytes.size(); offset += 700) {
    stream.Write(std::min<size_t>(700, bytes.size() - offset), bytes.data() + offset);
  }
  stream.Write(2000, bytes.data());
  stream.WriteAt(4, bytes.data(), 0);
  _exit(stream.Commit() ? 0 : 3);
}

TEST_F(Kovan_SafeWriterTest, AKilledWriterLeavesTheOldFileOrTheNewOneWhole) {
  const std::vector<uint8_t> oldVersion = ReadRealFile(Target());
  std::vector<uint8_t> newVersion = NewVersion();
  newVersion.insert(newVersion.end(), newVersion.begin(), newVersion.begin() + 2000);
  bool finished = false;
  int32_t killed = 0;
  for (int32_t step = 0; step < 100 && !finished; ++step) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      g_iKillAtStep = step;
      WriteNewVersion(Target());
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    finished = WIFEXITED(status);
    if (finished) {
      EXPECT_EQ(WEXITSTATUS(status), 0);
      EXPECT_EQ(ReadRealFile(Target()), newVersion);
    } else {
      ++killed;
    }
    const std::vector<uint8_t> now = ReadRealFile(Target());
    EXPECT_TRUE(now == oldVersion || now == newVersion) << "after a kill at step " << step;
    // Once the rename has happened the new version stays.
    if (now == newVersion) {
      WriteFile("Saves/Settings.prf", oldVersion);
    }
  }
  EXPECT_TRUE(finished);
  EXPECT_GT(killed, 5);
}

struct SplitCase {
  const char* m_pszPath;
  const char* m_pszFolder;
  const char* m_pszBase;
  const char* m_pszExtension;
};

class Kovan_PathSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Kovan_PathSplitTest, SplitsFolderBaseAndExtension) {
  Kovan_String folder;
  folder.Assign("untouched");
  Kovan_String base;
  Kovan_String extension;
  ASSERT_TRUE(Kovan_Path_Split(GetParam().m_pszPath, &folder, &base, &extension));
  EXPECT_STREQ(folder.TextOrEmpty(), GetParam().m_pszFolder);
  EXPECT_STREQ(base.TextOrEmpty(), GetParam().m_pszBase);
  EXPECT_STREQ(extension.TextOrEmpty(), GetParam().m_pszExtension);
}

INSTANTIATE_TEST_SUITE_P(Paths, Kovan_PathSplitTest,
                         ::testing::Values(SplitCase{"Saves\\BH_Autosave.sav", "Saves", "BH_Autosave", "sav"},
                                           SplitCase{"a/b\\c.d.e", "a/b", "c.d", "e"},
                                           SplitCase{"noext", "untouched", "noext", ""},
                                           SplitCase{"dir.v2/file", "dir.v2", "file", ""},
                                           SplitCase{"/root.txt", "", "root", "txt"}));

TEST(Kovan_PathSplit, AnEmptyPathFails) {
  EXPECT_FALSE(Kovan_Path_Split("", nullptr, nullptr, nullptr));
  EXPECT_FALSE(Kovan_Path_Split(nullptr, nullptr, nullptr, nullptr));
}

}  // namespace
