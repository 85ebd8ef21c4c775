/*
 * Checks the platform layer's file slots: mapped files read through a moving view, files preloaded
 * by a thread, and lookups and listings by name. The large-file tests open one 40 MB file in a
 * slot and follow which part of it is mapped as seeks and reads move the position. The preload
 * tests hold the loader back, so that the state before completion can be observed without a race.
 * Slots and the hold switch outlive a single call, so a test that opens a slot or holds preloads
 * has to undo it before the next one.
 */
#include "platform/files/Kovan_PlatformFileSlots.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/files/Kovan_PlatformListFiles.h"
#include "tests/files/Kovan_FilesTestSupport.h"

namespace {

constexpr uint32_t kMB = 1024 * 1024;
constexpr int32_t kSlot = 0;

// A sparse 40 MB file whose every 1 MB step starts with its step number, so any read
// shows where it came from.
class Kovan_LargeFileTest : public Kovan_ContentRootTest {
 protected:
  void SetUp() override {
    Kovan_ContentRootTest::SetUp();
    const std::string path = WriteText("big.bin", "");
    FILE* file = fopen(path.c_str(), "r+b");
    ASSERT_NE(file, nullptr);
    // Step 0 writes 1, step 39 writes 40. Starting at 1 keeps the marks distinct from the zeros
    // that the gaps of a sparse file read as.
    for (uint32_t step = 0; step < 40; ++step) {
      fseek(file, static_cast<long>(step * kMB), SEEK_SET);
      fputc(static_cast<int>(step + 1), file);
    }
    // The last mark sits at 39 MB, so the file must be extended to reach a full 40 MB. Closing it
    // then flushes the marks still buffered, before the file is mapped.
    ASSERT_EQ(ftruncate(fileno(file), 40 * kMB), 0);
    fclose(file);
    ASSERT_TRUE(Kovan_Platform_OpenMapped(kSlot, "BIG.bin"));
    // Opening already maps the first view, so the counts are reset here and the tests see just the
    // remaps caused by their own reads.
    Kovan_PlatformTest_ResetViewStats();
  }
  // The slot is closed first, because the base class then deletes the folder that holds the mapped
  // file.
  void TearDown() override {
    Kovan_Platform_CloseFile(kSlot);
    Kovan_ContentRootTest::TearDown();
  }
  void ExpectView(uint32_t start, uint32_t end) {
    uint32_t viewStart = 0;
    uint32_t viewEnd = 0;
    ASSERT_TRUE(Kovan_PlatformTest_GetView(kSlot, &viewStart, &viewEnd));
    EXPECT_EQ(viewStart, start);
    EXPECT_EQ(viewEnd, end);
  }
};

TEST_F(Kovan_LargeFileTest, SequentialReadMapsTheFirstViewThenTheRest) {
  ExpectView(0, 32 * kMB);
  std::vector<uint8_t> buffer(kMB);
  for (uint32_t step = 0; step < 40; ++step) {
    ASSERT_TRUE(Kovan_Platform_ReadFile(kSlot, buffer.data(), kMB));
    ASSERT_EQ(buffer[0], step + 1);
  }
  ExpectView(32 * kMB, 40 * kMB);
  // The 40 reads of 1 MB cross from one view to the next once, at 32 MB: one unmap of the first
  // view and one map of the second.
  EXPECT_EQ(Kovan_PlatformTest_GetViewStats().m_uMapCount, 1u);
  EXPECT_EQ(Kovan_PlatformTest_GetViewStats().m_uUnmapCount, 1u);
}

TEST_F(Kovan_LargeFileTest, ReadAcrossTheViewBoundaryIsSplit) {
  // Two bytes come from the end of the first view and two from the start of the second. Step 32
  // wrote 33 at the boundary, so bytes[2] shows that the copy went on at the right place.
  ASSERT_TRUE(Kovan_Platform_SeekFile(kSlot, 32 * kMB - 2));
  uint8_t bytes[4] = {};
  ASSERT_TRUE(Kovan_Platform_ReadFile(kSlot, bytes, 4));
  EXPECT_EQ(bytes[2], 33);  // the first byte of the 32nd megabyte
  ExpectView(32 * kMB, 40 * kMB);
  // Seeking back from 35 MB to 1 MB maps the first view again.
  ASSERT_TRUE(Kovan_Platform_SeekFile(kSlot, 35 * kMB));
  ASSERT_TRUE(Kovan_Platform_ReadFile(kSlot, bytes, 1));
  EXPECT_EQ(bytes[0], 36);
  ASSERT_TRUE(Kovan_Platform_SeekFile(kSlot, 1 * kMB));
  ASSERT_TRUE(Kovan_Platform_ReadFile(kSlot, bytes, 1));
  EXPECT_EQ(bytes[0], 2);
  ExpectView(0, 32 * kMB);
  // One map for the split read and one for going back to 1 MB. The seek to 35 MB stays inside the
  // view from 32 to 40 MB and adds none.
  EXPECT_EQ(Kovan_PlatformTest_GetViewStats().m_uMapCount, 2u);
}

TEST_F(Kovan_LargeFileTest, TheLastByteReadsAndAReadPastTheEndCopiesNothing) {
  const uint32_t size = Kovan_Platform_GetFileSize(kSlot);
  ASSERT_EQ(size, 40 * kMB);
  // The fill value shows whether a refused read wrote anything. One byte is left and two are asked
  // for, so the read fails as a whole and the position stays put.
  uint8_t bytes[2] = {0xAA, 0xAA};
  ASSERT_TRUE(Kovan_Platform_SeekFile(kSlot, size - 1));
  EXPECT_FALSE(Kovan_Platform_ReadFile(kSlot, bytes, 2));
  EXPECT_EQ(bytes[0], 0xAA);
  EXPECT_EQ(Kovan_Platform_GetFilePosition(kSlot), size - 1);
  EXPECT_TRUE(Kovan_Platform_ReadFile(kSlot, bytes, 1));
  // With the last byte read, the position is at the end, yet seeking to that same offset is
  // refused. Skipping 0 bytes there still succeeds.
  EXPECT_FALSE(Kovan_Platform_SeekFile(kSlot, size));
  EXPECT_TRUE(Kovan_Platform_SkipFile(kSlot, 0));
  EXPECT_FALSE(Kovan_Platform_SkipFile(kSlot, 1));
}

TEST_F(Kovan_ContentRootTest, EmptyAndMissingFilesDoNotOpen) {
  WriteText("empty.bin", "");
  EXPECT_FALSE(Kovan_Platform_OpenMapped(kSlot, "empty.bin"));
  EXPECT_FALSE(Kovan_Platform_OpenPreloaded(kSlot, "empty.bin"));
  EXPECT_FALSE(Kovan_Platform_OpenMapped(kSlot, "missing.bin"));
  EXPECT_FALSE(Kovan_Platform_OpenMemory(kSlot, "x", 1));
  EXPECT_EQ(Kovan_Platform_GetFileSize(kSlot), 0u);
  // The slot count itself, used as an index, must give size 0.
  EXPECT_EQ(Kovan_Platform_GetFileSize(kKovanPlatformFileSlots), 0u);
}

TEST_F(Kovan_ContentRootTest, PreloadedFileFailsReadsUntilTheLoadHasFinished) {
  // Three whole pieces and 7 bytes more, so the load also has to handle a short last piece.
  const std::vector<uint8_t> bytes = Kovan_Test_RandomBytes(3 * kKovanPlatformPreloadPiece + 7, 5);
  WriteFile("pre.bin", bytes);
  // The hold must be in place before the open, or the load could finish before the status is
  // checked. It must be lifted before the wait, which could otherwise never end.
  Kovan_PlatformTest_HoldPreloads(true);
  ASSERT_TRUE(Kovan_Platform_OpenPreloaded(kSlot, "PRE.BIN"));
  std::vector<uint8_t> read(bytes.size());
  EXPECT_EQ(Kovan_Platform_GetPreloadStatus(kSlot), 1);
  EXPECT_FALSE(Kovan_Platform_ReadFile(kSlot, read.data(), 1));
  Kovan_PlatformTest_HoldPreloads(false);
  Kovan_PlatformTest_WaitForPreload(kSlot);
  EXPECT_EQ(Kovan_Platform_GetPreloadStatus(kSlot), 2);
  // Reading the whole file from the start also shows that the refused read did not move the
  // position.
  ASSERT_TRUE(Kovan_Platform_ReadFile(kSlot, read.data(), static_cast<uint32_t>(read.size())));
  EXPECT_EQ(read, bytes);
  EXPECT_TRUE(Kovan_Platform_CloseFile(kSlot));
}

TEST_F(Kovan_ContentRootTest, ClosingAHeldPreloadStopsItsThread) {
  WriteFile("pre.bin", Kovan_Test_RandomBytes(100, 6));
  Kovan_PlatformTest_HoldPreloads(true);
  ASSERT_TRUE(Kovan_Platform_OpenPreloaded(kSlot, "pre.bin"));
  // The close has to end a load that is still held. If it waited for the load to complete, this
  // test would hang.
  EXPECT_TRUE(Kovan_Platform_CloseFile(kSlot));
  Kovan_PlatformTest_HoldPreloads(false);
}

void CollectPath(const char* path, void* context) {
  static_cast<std::vector<std::string>*>(context)->push_back(path);
}

TEST_F(Kovan_ContentRootTest, RecursiveListingFindsFilesNotFoldersNamedLikeFiles) {
  WriteText("data/a.txt", "a");
  WriteText("data/c.bin", "c");
  WriteText("data/sub/b.TXT", "b");
  WriteText("data/x.txt/inner.dat", "folder named like a file");
  std::vector<std::string> found;
  Kovan_Platform_ListFiles("data", ".txt", CollectPath, &found, true);
  // Directory order is unspecified, so the paths are sorted before comparing.
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"data\\a.txt", "data\\sub\\b.TXT"}));
  found.clear();
  Kovan_Platform_ListFiles("DATA", ".txt", CollectPath, &found, false);
  // The folder keeps the caller's spelling, while the names below it come from the disk.
  EXPECT_EQ(found, (std::vector<std::string>{"DATA\\a.txt"}));
  found.clear();
  Kovan_Platform_ListFiles("..", nullptr, CollectPath, &found, true);
  // The parent folder holds at least the content root, so an empty result means that ".." was
  // refused.
  EXPECT_TRUE(found.empty());
}

TEST_F(Kovan_ContentRootTest, QueriesByNameFollowTheContentRules) {
  WriteText("Sounds/Bank.snd", "12345");
  EXPECT_TRUE(Kovan_Platform_FileExists("sounds\\bank.SND"));
  EXPECT_EQ(Kovan_Platform_GetFileSizeByName("sounds\\bank.SND"), 5u);
  EXPECT_FALSE(Kovan_Platform_FileExists("sounds\\..\\..\\bank.snd"));
  // A missing file gives 0, not an error value.
  EXPECT_EQ(Kovan_Platform_GetFileSizeByName("missing"), 0u);
}

}  // namespace
