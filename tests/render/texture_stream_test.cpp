// Texture streaming with its real thread, and the tile table. The frame number is the
// test's own; every update that hands a load over is followed by a wait for the thread,
// so each case is deterministic.

#include <random>
#include <string>
#include <vector>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_TextureTile.h"
#include "tests/render/texture_fixture.h"

namespace {

// Frame number that the streaming code reads through TestFrame. It moves only when a test raises
// it, so a request's age in frames is exact.
uint32_t g_uFrame = 1;
uint32_t TestFrame() { return g_uFrame; }

class TextureStreamTest : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    g_uFrame = 1;
    // Installed before any record is made, so the first request is already stamped with the test's
    // frame.
    Kovan_TextureStream_SetFrameSource(TestFrame);
    CreateDevice(4, 4);
  }
  void TearDown() override {
    Kovan_TextureStream_SetFrameSource(nullptr);
    // The fixture closes every file slot: the streaming file's index must not outlive it.
    Kovan_TextureStream_CloseFile();
    TextureFixture::TearDown();
  }

  // `count` registered textures with their streamed copies in one streaming file; the
  // records past `readable` point beyond the file's end.
  void MakeLevel(int32_t count, int32_t readable = -1) {
    Kovan_StreamFileWriter writer;
    std::vector<Kovan_StreamRecordDesc> records;
    for (int32_t i = 0; i < count; ++i) {
      const std::string name = "\\level\\s" + std::to_string(i) + ".tga";
      m_aiSlots.push_back(Register(name.c_str()));
      records.push_back(writer.Add(name, Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1,
                                                               {{Kovan_TextureImage_Pattern(4, 4, static_cast<uint32_t>(i))}})));
    }
    WriteFile("level/stream.bin", writer.Bytes());
    // The count comes before the records are filled in: GetRecord gives nullptr for an index at or
    // past it.
    ASSERT_TRUE(Kovan_TextureStream_SetRecordCount(count));
    for (int32_t i = 0; i < count; ++i) {
      // Unreadable records alternate between an offset and a size past the file's end.
      const bool broken = readable >= 0 && i >= readable;
      // With count 3 and readable 1, record 0 keeps its real values, record 1 (odd) gets the
      // offset 1 << 30 and record 2 (even) gets the size 0xA8000000. Both kinds of bad record are
      // then covered by one level.
      const uint32_t offset = broken && i % 2 == 1 ? 1u << 30 : records[i].m_uOffset;
      const uint32_t size = broken && i % 2 == 0 ? 0xA8000000u : records[i].m_uSize;
      ASSERT_NE(Kovan_TextureStream_GetRecord(i, records[i].m_uNameHash, offset, size, 0), nullptr);
    }
    // OpenFile takes no argument, so the name has to be set first. The file itself was written
    // above, before the open.
    Kovan_TextureStream_SetFileName("level\\stream.bin");
    ASSERT_TRUE(Kovan_TextureStream_OpenFile());
    Step();  // builds the slot map
  }
  void Step() {
    // The frame moves first, so the update sees a new frame with no requests in it. Existing
    // requests grow one frame older.
    ++g_uFrame;
    Kovan_TextureStream_Update();
    Kovan_TextureStream_WaitIdle();
  }
  // The update of a frame whose requests were made first.
  template <typename Requests>
  void StepWith(Requests requests) {
    // Raised before the requests run, so they carry the same frame number as the update that
    // weighs them.
    ++g_uFrame;
    requests();
    Kovan_TextureStream_Update();
    Kovan_TextureStream_WaitIdle();
  }
  // The state is atomic because the streaming thread works on the records too. The index must
  // belong to an existing record, as the pointer is used unchecked.
  static int32_t State(int32_t record) { return Kovan_TextureStream_FindRecord(record)->m_iState.load(); }

  // Filled in record order: m_aiSlots[i] is the texture slot of record i. Requests take slots and
  // State takes records, so the tests depend on this pairing.
  std::vector<int32_t> m_aiSlots;
};

TEST_F(TextureStreamTest, AtTheLimitTheLowestIsEvictedAndTheWinnerLoadsOnALaterUpdate) {
  MakeLevel(kKovanTextureStreamMaxResident + 1);
  auto requestFirst128 = [this] {
    for (int32_t i = 0; i < kKovanTextureStreamMaxResident; ++i) Kovan_TextureStream_Request(m_aiSlots[i], 10);
  };
  // Runs one update per record. The whole set is requested again in each frame, so copies loaded
  // early do not age while the later ones wait their turn.
  for (int32_t i = 0; i < kKovanTextureStreamMaxResident; ++i) StepWith(requestFirst128);
  ASSERT_EQ(State(kKovanTextureStreamMaxResident - 1), kKovanStreamResident);
  EXPECT_TRUE(Kovan_TextureStream_IsResident(m_aiSlots[5]));
  EXPECT_NE(Kovan_PC_GetTexture(m_aiSlots[5]), Kovan_PC_GetLoadedTexture(m_aiSlots[5]));  // the streamed copy
  auto requestAll = [&] {
    requestFirst128();
    Kovan_TextureStream_Request(m_aiSlots[kKovanTextureStreamMaxResident], 20);
  };
  // Record 128 asks with 20 against 10 for the others. This update only starts the eviction of
  // record 0; the winner has to wait for the next one.
  StepWith(requestAll);
  EXPECT_EQ(State(0), kKovanStreamEvictRequested);  // equal priorities: the lowest index goes
  EXPECT_EQ(State(1), kKovanStreamResident);
  EXPECT_EQ(State(kKovanTextureStreamMaxResident), kKovanStreamNotResident);
  // The count still reads 128 although record 0 has been told to go.
  EXPECT_EQ(Kovan_TextureStream_GetStats().m_uResidentCount, 128u);
  // The winner now loads while record 0 is still counting down. Record 0 is requested again here
  // at 10, and that does not call the eviction off.
  StepWith(requestAll);
  EXPECT_EQ(State(kKovanTextureStreamMaxResident), kKovanStreamResident);
  EXPECT_EQ(State(0), kKovanStreamEvictSecond);
}

TEST_F(TextureStreamTest, AnUnrequestedCopyCountsDownOverThreeUpdatesAfterAHundredFrames) {
  MakeLevel(2);
  StepWith([this] { Kovan_TextureStream_Request(m_aiSlots[1], 3); });
  ASSERT_EQ(State(1), kKovanStreamResident);
  // MakeLevel's step made the frame 2 and the request was made in frame 3. The loop stops at 103,
  // where the copy is exactly 100 frames old and stays; frame 104 is the first that evicts it.
  const uint32_t requested = g_uFrame;
  while (g_uFrame < requested + 100) Step();
  EXPECT_EQ(State(1), kKovanStreamResident);  // requested exactly 100 frames ago
  Step();
  EXPECT_EQ(State(1), kKovanStreamEvictRequested);
  // The record stops counting as resident at once, but its texture exists until the countdown
  // ends. Here that is frame 104 for the request, then 105, 106 and finally 107, when the pointer
  // becomes null.
  EXPECT_FALSE(Kovan_TextureStream_IsResident(m_aiSlots[1]));
  EXPECT_NE(Kovan_PC_GetStreamedTexture(m_aiSlots[1]), nullptr);
  Step();
  EXPECT_EQ(State(1), kKovanStreamEvictSecond);
  Step();
  EXPECT_EQ(State(1), kKovanStreamEvictLast);
  Step();
  EXPECT_EQ(State(1), kKovanStreamNotResident);
  EXPECT_EQ(Kovan_PC_GetStreamedTexture(m_aiSlots[1]), nullptr);
}

TEST_F(TextureStreamTest, TheLargerRequestOfAFrameWinsAndTiesGoToTheLowestIndex) {
  MakeLevel(3);
  // The frame is raised by hand and not with StepWith, so that the priorities and the best request
  // can be read before an update acts on them.
  ++g_uFrame;
  Kovan_TextureStream_Request(m_aiSlots[2], 5);
  Kovan_TextureStream_Request(m_aiSlots[2], 9);
  Kovan_TextureStream_Request(m_aiSlots[2], 7);
  EXPECT_EQ(Kovan_TextureStream_FindRecord(2)->m_uPriority, 9u);
  Kovan_TextureStream_Request(m_aiSlots[1], 9);
  // Records 1 and 2 both stand at 9, so the lower index wins although record 2 asked first.
  EXPECT_EQ(Kovan_TextureStream_FindBestRequest(), Kovan_TextureStream_FindRecord(1));
  ++g_uFrame;
  Kovan_TextureStream_Request(m_aiSlots[2], 3);  // a new frame replaces the old priority
  EXPECT_EQ(Kovan_TextureStream_FindRecord(2)->m_uPriority, 3u);
  // Slots just outside both ends of the range. Their priority of 100 would beat the real request
  // if they were taken.
  Kovan_TextureStream_Request(-1, 100);
  Kovan_TextureStream_Request(kKovanTextureSlots, 100);
  Kovan_TextureStream_Update();
  Kovan_TextureStream_WaitIdle();
  // Record 1's 9 belongs to the frame before, so it does not compete with the 3 made in this one.
  EXPECT_EQ(State(2), kKovanStreamResident);
}

TEST_F(TextureStreamTest, AFailedReadStaysLoadingUntilTheReset) {
  MakeLevel(3, 1);
  StepWith([this] { Kovan_TextureStream_Request(m_aiSlots[2], 60); });  // its size runs past the file
  // The wait returns once the thread is idle, which does not mean the load succeeded: a failed
  // read leaves the state at loading.
  EXPECT_EQ(State(2), kKovanStreamLoading);
  // The pointer is kept because the record is examined again after the reset, when the record
  // count is 0.
  Kovan_TextureStream_Record* broken = Kovan_TextureStream_FindRecord(1);
  StepWith([this] { Kovan_TextureStream_Request(m_aiSlots[1], 50); });
  EXPECT_EQ(broken->m_iState.load(), kKovanStreamLoading);
  // Record 1 asks with the higher priority but is still loading, so it must not keep record 0 from
  // being chosen.
  StepWith([this] {
    Kovan_TextureStream_Request(m_aiSlots[1], 50);
    Kovan_TextureStream_Request(m_aiSlots[0], 1);
  });
  EXPECT_EQ(broken->m_iState.load(), kKovanStreamLoading);
  EXPECT_EQ(State(0), kKovanStreamResident);
  Kovan_TextureStream_Reset();
  EXPECT_EQ(broken->m_iState.load(), kKovanStreamNotResident);
  EXPECT_EQ(Kovan_TextureStream_GetRecordCount(), 0);
  EXPECT_EQ(Kovan_PC_GetStreamedTexture(m_aiSlots[0]), nullptr);
}

TEST_F(TextureStreamTest, RecordCountsAreCheckedBeforeAnythingIsAllocated) {
  EXPECT_FALSE(Kovan_TextureStream_SetRecordCount(kKovanTextureStreamMaxRecords + 1));
  EXPECT_FALSE(Kovan_TextureStream_SetRecordCount(-1));
  EXPECT_EQ(Kovan_TextureStream_GetRecordCount(), 0);
  // The limit itself is accepted. The highest valid index is then one less, so the lookup at the
  // limit gives nullptr.
  EXPECT_TRUE(Kovan_TextureStream_SetRecordCount(kKovanTextureStreamMaxRecords));
  EXPECT_EQ(Kovan_TextureStream_GetRecord(kKovanTextureStreamMaxRecords, 1, 0, 0, 0), nullptr);
  EXPECT_FALSE(Kovan_TextureStream_LoadNow(-3, false));
}

TEST_F(TextureStreamTest, LoadNowAndEvictAll) {
  MakeLevel(2);
  EXPECT_TRUE(Kovan_TextureStream_LoadNow(m_aiSlots[0], false));
  IDirect3DBaseTexture9* first = Kovan_PC_GetStreamedTexture(m_aiSlots[0]);
  // A second call for a resident copy succeeds without loading again, which the unchanged pointer
  // shows.
  EXPECT_TRUE(Kovan_TextureStream_LoadNow(m_aiSlots[0], false));
  EXPECT_EQ(Kovan_PC_GetStreamedTexture(m_aiSlots[0]), first);
  EXPECT_TRUE(Kovan_TextureStream_DropAllCommand(false));
  // The command marks the record directly; no update runs between the two lines.
  EXPECT_EQ(State(0), kKovanStreamEvictRequested);
}

TEST_F(TextureStreamTest, RandomCyclesKeepTheLimitsAndTheCopies) {
  // More records than the 128 that may be resident, so loads and evictions keep competing.
  MakeLevel(200);
  // The fixed seed repeats the same requests from run to run; the thread's timing may still
  // differ.
  std::mt19937 random(1234);
  for (int cycle = 0; cycle < 10000; ++cycle) {
    ++g_uFrame;
    const int requests = static_cast<int>(random() % 40);
    for (int r = 0; r < requests; ++r)
      Kovan_TextureStream_Request(m_aiSlots[random() % m_aiSlots.size()], random() % 100);
    if (random() % 500 == 0) Kovan_TextureStream_EvictAll();
    Kovan_TextureStream_Update();
    // Waits in about a quarter of the cycles. In the others the next requests and update may meet
    // a load still under way.
    if (random() % 4 == 0) Kovan_TextureStream_WaitIdle();
  }
  // The thread must be idle before the states are counted, or a load could finish between two
  // checks.
  Kovan_TextureStream_WaitIdle();
  int32_t resident = 0;
  for (int32_t i = 0; i < 200; ++i) {
    if (State(i) != kKovanStreamResident) continue;
    ++resident;
    EXPECT_NE(Kovan_PC_GetStreamedTexture(m_aiSlots[i]), nullptr) << i;
  }
  EXPECT_LE(resident, kKovanTextureStreamMaxResident);
}

// ---- Tiles

class TextureTileTest : public TextureFixture {
 protected:
  void SetUp() override {
    TextureFixture::SetUp();
    Kovan_TextureTile_Init();
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the tiles go while the fixture's textures still exist.
    Kovan_TextureTile_Shutdown();
    TextureFixture::TearDown();
  }
  static Kovan_TextureTile Tile(const char* name, const char* texture, float startU) {
    Kovan_TextureTile tile;
    tile.m_uNameHash = Kovan_Hash_NameNoCase(name);
    tile.m_xTextureName.Init(texture);
    // The slot is looked up when the tile is built, so a texture that should be found has to be
    // registered before this call.
    tile.m_iSlot = Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(texture));
    tile.m_fStartU = startU;
    return tile;
  }
};

TEST_F(TextureTileTest, AddingAnExistingNameKeepsTheOldRectangle) {
  EXPECT_EQ(Kovan_TextureTile_Add(Tile("icon", "\\hud\\a.dds", 0.25f)), 0);
  // The second Add returns the index of the existing tile, and its 0.75 is dropped.
  EXPECT_EQ(Kovan_TextureTile_Add(Tile("icon", "\\hud\\a.dds", 0.75f)), 0);
  EXPECT_EQ(Kovan_TextureTile_Find(Kovan_Hash_NameNoCase("icon"))->m_fStartU, 0.25f);
  // A tile takes the pool that is current when it is added; this test sets none.
  EXPECT_EQ(Kovan_TextureTile_Find(Kovan_Hash_NameNoCase("icon"))->m_uPool,
            static_cast<uint32_t>(kKovanTexturePoolDefault));
  EXPECT_EQ(Kovan_TextureTile_FindIndex(0), -1);
}

TEST_F(TextureTileTest, TheTextureGoesWithTheLastTileOnIt) {
  const int32_t slot = Register("\\hud\\shared.dds");
  const int32_t a = Kovan_TextureTile_Add(Tile("a", "\\hud\\shared.dds", 0));
  const int32_t b = Kovan_TextureTile_Add(Tile("b", "\\hud\\shared.dds", 0));
  Kovan_TextureTile_Remove(a, true);
  // Tile b still uses the texture, so removing a leaves it registered.
  EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTextureTagRegistered);
  EXPECT_EQ(Kovan_TextureTile_GetHighWater(), 2);
  Kovan_TextureTile_Remove(b, true);
  EXPECT_EQ(Kovan_Texture_GetPoolTag(slot), kKovanTextureTagFree);
  EXPECT_EQ(Kovan_TextureTile_GetInUseCount(), 0);
  // The high-water mark does not fall when tiles are removed: it stays 2 with none in use.
  EXPECT_EQ(Kovan_TextureTile_GetHighWater(), 2);
}

TEST_F(TextureTileTest, ClampedLookupsStayInsideTheTable) {
  // The names must differ, since a repeated one would return the old index and leave the table
  // short of full.
  for (int32_t i = 0; i < kKovanTextureTileCount; ++i)
    ASSERT_EQ(Kovan_TextureTile_Add(Tile(("t" + std::to_string(i)).c_str(), "\\x.dds", 0)), i);
  EXPECT_EQ(Kovan_TextureTile_Add(Tile("full", "\\x.dds", 0)), -1);
  EXPECT_EQ(Kovan_TextureTile_GetClamped(1000), Kovan_TextureTile_GetClamped(127));
  // Taken as unsigned, so the largest value clamps to the last tile and not to the first as -1
  // would.
  EXPECT_EQ(Kovan_TextureTile_GetClamped(0xFFFFFFFFu), Kovan_TextureTile_GetClamped(127));
  // Get does not clamp: an index outside the table gives nullptr.
  EXPECT_EQ(Kovan_TextureTile_Get(128), nullptr);
  EXPECT_EQ(Kovan_TextureTile_Get(-1), nullptr);
}

TEST_F(TextureTileTest, TheResetRemovesLevelTilesOnly) {
  Kovan_Texture_SetCurrentPool(kKovanTexturePoolPermanent);
  Kovan_TextureTile_Add(Tile("permanent", "\\p.dds", 0));
  // The pool is switched between the two adds, so the tiles differ in the pool they belong to,
  // which decides what the reset removes.
  Kovan_Texture_SetCurrentPool(5);
  Kovan_TextureTile_Add(Tile("level", "\\l.dds", 0));
  Kovan_TextureTile_Reset();
  EXPECT_NE(Kovan_TextureTile_Find(Kovan_Hash_NameNoCase("permanent")), nullptr);
  EXPECT_EQ(Kovan_TextureTile_Find(Kovan_Hash_NameNoCase("level")), nullptr);
}

}  // namespace
