/*
 * Checks a writer that fills a temporary file beside its target and swaps it in on commit, so that
 * a failed or killed write leaves the old content whole. Tests write or patch a settings file
 * through the stream, then compare the real file and count the folder's entries, which gives away
 * a leftover temporary. Two tests fork a child that dies by SIGKILL in mid-write, since a process
 * cannot clean up after that signal. The cases at the end check how a path is split into folder,
 * base and extension.
 */
#include "engine/files/Kovan_TempFileOutputStream.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/text/Kovan_String.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_Path.h"
#include "platform/files/Kovan_PlatformTempFile.h"
#include "tests/files/Kovan_FilesTestSupport.h"

namespace {

// A missing file also gives 0. Bytes still held in a stream's buffer are not counted.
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
  // 3000 bytes do not fit the buffer and go straight to disk, 1000 fit and wait, and 100 more no
  // longer fit behind them. The last write therefore sends out the waiting 1000, giving 4000 on
  // disk, while its own 100 stay buffered.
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
  // The arguments are size, data and offset. A patch cannot extend the stream: 1998 + 8 = 2006
  // lies past the 2000 bytes written, so the third one is refused.
  EXPECT_TRUE(stream.WriteAt(4, patch, 4));
  EXPECT_TRUE(stream.WriteAt(8, patch, 996));  // straddles the file and the buffer
  EXPECT_FALSE(stream.WriteAt(8, patch, 1998));
  // The refused patch is left out here, so the comparison also fails if a part of it reached the
  // file.
  std::copy(patch, patch + 4, expected.begin() + 4);
  std::copy(patch, patch + 8, expected.begin() + 996);
  ASSERT_TRUE(stream.Commit());
  EXPECT_EQ(ReadRealFile(Target()), expected);
}

TEST_F(Kovan_SafeWriterTest, ACommittedContainerReadsBackThroughTheFileLayer) {
  Kovan_TempFileOutputStream stream;
  // Passing true adds 8 bytes ahead of the data and a 4-byte zero word behind it, as the size
  // check below adds up: 8 + 16 + 4 = 28.
  ASSERT_TRUE(stream.Open((m_sRoot + "\\Saves\\state.kvr").c_str(), true));
  const uint8_t chunk[16] = {'T', 'E', 'S', 'T', 16, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
  stream.Write(sizeof(chunk), chunk);
  ASSERT_TRUE(stream.Commit());
  const int32_t index = Kovan_File_Open("saves\\STATE.kvr");
  ASSERT_TRUE(Kovan_File_ReadHeader(index));
  uint8_t read[16];
  ASSERT_TRUE(Kovan_File_Read(index, read, sizeof(read)));
  // Starts as 1 so that the zero checked below must have come from the file.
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
  // The first Commit ended the write, so a second one has nothing to put in place and reports
  // failure.
  EXPECT_FALSE(stream.Commit());
  EXPECT_EQ(ReadRealFile(Target()), (std::vector<uint8_t>{'n', 'e', 'w'}));
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 1u);
}

TEST_F(Kovan_SafeWriterTest, AReadOnlyTargetIsRefusedWithoutATemporaryFile) {
  // Replacing a file by rename needs write permission on the folder, not on the file, so Open has
  // to check the target's own permissions.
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

// -1 matches none of the steps the test tries, which start at 0. The child sets it after the fork,
// so the parent's copy keeps -1.
int32_t g_iKillAtStep = -1;
void KillAtStep(int32_t step) {
  if (step == g_iKillAtStep) {
    // SIGKILL cannot be caught, so no destructor runs and the files stay as they are at this step.
    raise(SIGKILL);
  }
}

// Runs in the child and does not return: each path ends in _exit, which skips destructors and the
// test framework's exit work. Status 2 means that the open failed, 3 that the commit failed.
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
  // Brings the total to 8000 bytes. The patch after it gives the first four bytes the values they
  // already have, so it takes the patch path without changing the content.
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
  // Each round kills a fresh child one step later, until a child runs out of steps and exits by
  // itself. If none does within 100 rounds, the check on finished fails.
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
      // The next child must start from the old content again, or a kill before the rename could
      // not show that the old file was kept.
      WriteFile("Saves/Settings.prf", oldVersion);
    }
  }
  EXPECT_TRUE(finished);
  // Guards against a hook that is not called: the first child would then finish and nothing would
  // have been tested.
  EXPECT_GT(killed, 5);
}

mode_t ModeOf(const std::string& path) {
  struct stat info;
  // lstat does not follow a symbolic link, so a link shows as S_IFLNK and not as the file it
  // points to. A failure gives 0.
  return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// What lies at the target before the write, and what the write must do with it.
struct TargetCase {
  const char* m_pcName;
  std::function<void(const std::string& target, const std::string& folder)> m_fnMake;
  bool m_bWritten;
  bool m_bNew;     // no target existed
  mode_t m_uMode;  // the written file's permission bits, or the type bits of a refused target
};

// The first mode has a bit that the umask of 027 would take away: 0604 & ~027 = 0600. Finding 0604
// after the commit thus proves that the mode came from the old file.
const TargetCase kTargets[] = {
    {"RegularTargetKeepsItsMode",
     [](const std::string& target, const std::string&) { chmod(target.c_str(), 0604); }, true, false, 0604},
    // 0666 less the umask of 027 that the test sets.
    {"NewTargetFollowsTheUmask",
     [](const std::string& target, const std::string&) { unlink(target.c_str()); }, true, true, 0640},
    {"SymbolicLink",
     [](const std::string& target, const std::string& folder) {
       unlink(target.c_str());
       // A writer that followed the link would overwrite Other.prf, which the test reads back at
       // the end. The ASSERT leaves just this lambda, not the test.
       ASSERT_EQ(symlink((folder + "/Other.prf").c_str(), target.c_str()), 0);
     },
     false, false, S_IFLNK},
    {"Fifo",
     [](const std::string& target, const std::string&) {
       unlink(target.c_str());
       // Opening a FIFO for writing can block until a reader appears, so its type has to be known
       // before any such open.
       ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
     },
     false, false, S_IFIFO},
    {"Folder",
     [](const std::string& target, const std::string&) {
       unlink(target.c_str());
       ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
     },
     false, false, S_IFDIR},
};

class Kovan_SafeWriterTargetTest : public Kovan_SafeWriterTest,
                                   public ::testing::WithParamInterface<TargetCase> {
 protected:
  void SetUp() override {
    Kovan_SafeWriterTest::SetUp();
    WriteText("Saves/Other.prf", "other file");
    // The umask belongs to the whole process, so TearDown must restore it for later tests.
    m_uOldUmask = umask(027);
  }
  void TearDown() override {
    umask(m_uOldUmask);
    Kovan_SafeWriterTest::TearDown();
  }
  mode_t m_uOldUmask = 0;
};

TEST_P(Kovan_SafeWriterTargetTest, WritesOnlyRegularFilesAndGivesThemTheRightMode) {
  const TargetCase& target = GetParam();
  target.m_fnMake(Target(), m_sRoot + "/Saves");
  const size_t entries = EntriesIn(m_sRoot + "/Saves");
  Kovan_TempFileOutputStream stream;
  ASSERT_EQ(stream.Open(Target().c_str(), false), target.m_bWritten) << stream.GetError();
  if (target.m_bWritten) {
    stream.Write(3, "new");
    ASSERT_TRUE(stream.Commit());
    EXPECT_EQ(ModeOf(Target()) & 07777, target.m_uMode);
    EXPECT_TRUE(S_ISREG(ModeOf(Target())));
    EXPECT_EQ(ReadRealFile(Target()), (std::vector<uint8_t>{'n', 'e', 'w'}));
  } else {
    EXPECT_STREQ(stream.GetError(), "not a regular file");
    EXPECT_EQ(ModeOf(Target()) & S_IFMT, target.m_uMode);
  }
  EXPECT_EQ(ReadRealFile(m_sRoot + "/Saves/Other.prf"),
            (std::vector<uint8_t>{'o', 't', 'h', 'e', 'r', ' ', 'f', 'i', 'l', 'e'}));
  // No temporary is left beside the target; only a new target adds an entry.
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), entries + (target.m_bNew ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Targets, Kovan_SafeWriterTargetTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

TEST_F(Kovan_SafeWriterTest, AKilledWritersTemporaryIsSweptByTheNextWriteButALiveOneIsKept) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Kovan_TempFileOutputStream stream;
    if (!stream.Open(Target().c_str(), false)) _exit(2);
    const std::vector<uint8_t> bytes = Kovan_Test_RandomBytes(5000, 24);
    stream.Write(bytes.size(), bytes.data());
    raise(SIGKILL);
  }
  int status = 0;
  // Reaps the child, so its process is gone before the next Open decides which temporaries may go.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(EntriesIn(m_sRoot + "/Saves"), 2u);  // the target and the killed write's temporary

  Kovan_TempFileOutputStream live;
  ASSERT_TRUE(live.Open(Target().c_str(), false));
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 2u);  // the old temporary went, the live one came
  // live and next are two streams of one process on one target, so the sweep must also spare a
  // running writer in its own process.
  Kovan_TempFileOutputStream next;
  ASSERT_TRUE(next.Open(Target().c_str(), false));
  EXPECT_TRUE(std::filesystem::exists(live.GetTemporaryPath()));
  next.Write(3, "new");
  ASSERT_TRUE(next.Commit());
  live.Discard();
  EXPECT_EQ(EntriesIn(m_sRoot + "/Saves"), 1u);
  EXPECT_EQ(ReadRealFile(Target()), (std::vector<uint8_t>{'n', 'e', 'w'}));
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
  // A path without a separator leaves the folder string as it was, so noext expects this text
  // back. A leading separator does assign it: /root.txt gives an empty folder.
  folder.Assign("untouched");
  Kovan_String base;
  Kovan_String extension;
  ASSERT_TRUE(Kovan_Path_Split(GetParam().m_pszPath, &folder, &base, &extension));
  EXPECT_STREQ(folder.TextOrEmpty(), GetParam().m_pszFolder);
  EXPECT_STREQ(base.TextOrEmpty(), GetParam().m_pszBase);
  EXPECT_STREQ(extension.TextOrEmpty(), GetParam().m_pszExtension);
}

// The last separator of either kind ends the folder, and the last dot after it starts the
// extension. The dot in dir.v2/file belongs to the folder, so that path has no extension.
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
