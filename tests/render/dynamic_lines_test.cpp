// Dynamic rings (rounded locks, the exact fit and one byte more, locks larger than the
// buffer, surviving a device reset) and the debug line batches (one 2D batch per head
// and one 3D batch, emptied by a reset, drawn and emptied by the frame's flush).

#include "engine/render/Kovan_PC_DebugLines.h"
#include "engine/render/Kovan_PC_DynamicBuffer.h"
#include "tests/render/render_fixture.h"
#include "tests/render/render_windows.h"

namespace {

// The rings need a device to make their buffers on, so one with a 64 by 64 target stands before a
// test body runs.
class DynamicBufferTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
};

// Lock rounds the size up to 4 bytes to see whether it fits, but the write offset moves by the
// count given to Unlock: 12, then 12 + 19 = 31 although 20 were locked. A lock that fits is
// NOOVERWRITE, a promise to leave data already handed to the device untouched. A wrap must use
// DISCARD, which gives fresh storage, so that offset 0 can be written while earlier data may still
// be in use.
TEST_F(DynamicBufferTest, LocksRoundUpAppendAndWrapWithDiscard) {
  Kovan_PC_DynamicVertexBuffer ring;
  ASSERT_TRUE(ring.Create(32));
  void* data = nullptr;
  // Starts at a value no lock here gives, so the 0 expected below must have been stored by Lock.
  uint32_t offset = 99;
  ASSERT_TRUE(ring.Lock(10, &data, &offset));
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(ring.LastLockFlags(), D3DLOCK_NOOVERWRITE);
  ring.Unlock(12);
  ASSERT_TRUE(ring.Lock(20, &data, &offset));  // 12 + 20 = 32: the exact fit
  EXPECT_EQ(offset, 12u);
  EXPECT_EQ(ring.LastLockFlags(), D3DLOCK_NOOVERWRITE);
  ring.Unlock(19);
  EXPECT_EQ(ring.WriteOffset(), 31u);
  ASSERT_TRUE(ring.Lock(1, &data, &offset));  // 31 + 4 > 32: wraps
  EXPECT_EQ(offset, 0u);
  EXPECT_EQ(ring.LastLockFlags(), D3DLOCK_DISCARD);
  EXPECT_FALSE(ring.Lock(4, &data, &offset));  // already locked
  ring.Unlock(4);
  EXPECT_FALSE(ring.Lock(33, &data, &offset));  // larger than the buffer
  // Rounded up to a multiple of 4 in 32 bits this size would become 0 and seem to fit, so it has
  // to be refused without wrapping.
  EXPECT_FALSE(ring.Lock(0xFFFFFFFFu, &data, &offset));
}

TEST_F(DynamicBufferTest, BuffersSurviveADeviceReset) {
  Kovan_PC_DynamicVertexBuffer vertices;
  Kovan_PC_DynamicIndexBuffer indices;
  ASSERT_TRUE(vertices.Create(256));
  ASSERT_TRUE(indices.Create(128));
  IDirect3DVertexBuffer9* before = vertices.Buffer();
  ASSERT_NE(before, nullptr);
  // Success therefore means that the rings let go of their buffers before the reset; the checks
  // below show them made again with the sizes given to Create.
  EXPECT_TRUE(Kovan_PC_ResetDevice(false, false));  // refused while a default-pool buffer lives
  ASSERT_NE(vertices.Buffer(), nullptr);
  EXPECT_EQ(vertices.Size(), 256u);
  EXPECT_EQ(indices.Size(), 128u);
  EXPECT_EQ(indices.Buffer()->Format(), D3DFMT_INDEX16);
  void* data = nullptr;
  // The offset pointer may be null.
  EXPECT_TRUE(vertices.Lock(16, &data, nullptr));
  vertices.Unlock(16);
  vertices.Release();
  // Release forgets the size as well, unlike a device reset, and so Recreate has nothing to go by.
  EXPECT_EQ(vertices.Size(), 0u);
  vertices.Recreate();  // nothing to make again
  EXPECT_EQ(vertices.Buffer(), nullptr);
}

// The services are installed before the device is made, and the batches exist once it is: the
// tests count them without a call of their own to create them.
class DebugLinesTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_DebugLines_InstallServices();
    Kovan_PC_GetGraphicsOptions().width = 64;
    Kovan_PC_GetGraphicsOptions().height = 64;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
};

TEST_F(DebugLinesTest, OneHeadGivesOneBatchOfEachKindFilledAndFlushed) {
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 1u);
  EXPECT_EQ(Kovan_PC_DebugLines_Count3D(), 1u);
  const float a[2] = {1, 2}, b[2] = {30, 2};
  Kovan_PC_DebugLine2D line;
  Kovan_PC_DebugLine2D_Set(&line, a, b, 0xFFFF0000, 0xFF00FF00);
  Kovan_PC_DebugVertex2D pair[2];
  // The last two arguments are an origin taken off the position: x 30 - 1 = 29.
  Kovan_PC_DebugLine2D_ToVertices(line, pair, 1, 1);
  EXPECT_FLOAT_EQ(pair[1].x, 29.0f);
  EXPECT_FLOAT_EQ(pair[0].rhw, 1000000.0f);
  EXPECT_EQ(pair[1].colour, 0xFF00FF00u);
  EXPECT_TRUE(Kovan_PC_DebugLines_Add2D(0, line));
  // With a single head, index 0 is the only one that has a batch; the line for head 1 is refused
  // and not put elsewhere.
  EXPECT_FALSE(Kovan_PC_DebugLines_Add2D(1, line));
  const float p[3] = {0, 0, 5}, q[3] = {1, 0, 5};
  Kovan_PC_DebugLine3D world;
  Kovan_PC_DebugLine3D_Set(&world, p, q, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_TRUE(Kovan_PC_DebugLines_Add3D(world));
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(0), 2u);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 2u);
  Kovan_PC_BeginFrame();
  Kovan_PC_FlushBatches();
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(0), 0u);
  EXPECT_EQ(Kovan_PC_DebugLines_Used3D(), 0u);
  for (int i = 0; i < 600; ++i) Kovan_PC_DebugLines_Add2D(0, line);  // a full batch draws itself
  // 600 lines are 1200 vertices. The batch empties once, at 1024 vertices (512 lines), and the
  // remaining 88 lines leave 176.
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(0), 1200u - 1024u);
  EXPECT_TRUE(Kovan_PC_ResetDevice(false, false));
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(0), 0u);
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 1u);
}

TEST_F(DebugLinesTest, ScreenAndWorldLinesComeOutAsPixels) {
  Kovan_PC_BeginFrame();
  Device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  const float a[2] = {2, 3}, b[2] = {10, 3};
  Kovan_PC_DebugLine2D screen;
  Kovan_PC_DebugLine2D_Set(&screen, a, b, 0xFFFF0000, 0xFFFF0000);
  Kovan_PC_DebugVertex2D pair[2];
  Kovan_PC_DebugLine2D_ToVertices(screen, pair, 0, 0);
  Kovan_PC_DrawLines2D(pair, 2);
  // The line's last pixel is not drawn: from 2 to 10 it lights 2 to 9.
  for (uint32_t x = 0; x < 12; ++x) EXPECT_EQ(PixelAt(x, 3), x >= 2 && x < 10 ? 0xFF0000u : 0u) << x;
  EXPECT_EQ(PixelAt(5, 4), 0u);
  // Identity transforms: clip x -0.5..0.5 is pixels 16..48 of the 64 wide target, y 0 row 32.
  const float p[3] = {-0.5f, 0, 0.5f}, q[3] = {0.5f, 0, 0.5f};
  Kovan_PC_DebugLine3D world;
  Kovan_PC_DebugLine3D_Set(&world, p, q, 0xFF00FF00, 0xFF00FF00);
  Kovan_PC_DebugVertex3D ends[2];
  Kovan_PC_DebugLine3D_ToVertices(world, ends);
  Kovan_PC_DrawLines3D(ends, 2);
  EXPECT_EQ(PixelAt(16, 32), 0x00FF00u);
  EXPECT_EQ(PixelAt(47, 32), 0x00FF00u);
  // The end point, (0.5 + 1) * 32 = 48, is left out just as pixel 10 of the screen line was.
  EXPECT_EQ(PixelAt(48, 32), 0u);
  EXPECT_EQ(PixelAt(15, 32), 0u);
}

// Two windows are opened and the device control is told of two heads in the group before
// CreateDevice, which needs both to make a multi-monitor device.
class DebugLinesHeadsTest : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    Kovan_PC_DebugLines_InstallServices();
    windows_.Open(2, true);
    Kovan_Gfx_GetControl().headsInGroup = 2;
    Kovan_PC_GetGraphicsOptions().multiMonitor = true;
    ASSERT_TRUE(Kovan_PC_CreateDevice());
  }
  // The base's teardown comes first, so the windows are still open while it runs.
  void TearDown() override {
    RenderFixture::TearDown();
    windows_.Close();
  }
  RenderWindows windows_;
};

TEST_F(DebugLinesHeadsTest, EveryHeadHasItsScreenBatchAndOneWorldBatchIsShared) {
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 2u);
  EXPECT_EQ(Kovan_PC_DebugLines_Count3D(), 1u);
  const Kovan_PC_HeadRect head1 = Kovan_PC_GetHeadRect(1);
  // Screen lines are given in coordinates shared by the heads, so the points are set off from head
  // 1's own corner.
  const float a[2] = {head1.left + 3, head1.top + 4}, b[2] = {head1.left + 9, head1.top + 4};
  Kovan_PC_DebugLine2D line;
  Kovan_PC_DebugLine2D_Set(&line, a, b, 0xFFFFFFFF, 0xFFFFFFFF);
  EXPECT_TRUE(Kovan_PC_DebugLines_Add2D(1, line));
  EXPECT_EQ(Kovan_PC_DebugLines_Used2D(1), 2u);
  Kovan_PC_DebugLines_Destroy();
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 0u);
  // Without batches an add is refused and does not create one.
  EXPECT_FALSE(Kovan_PC_DebugLines_Add3D({}));
  // Here 0 batches stand against 2 heads. Where the counts agree, a reset only empties them, as
  // the single-head test shows.
  Kovan_PC_DebugLines_Reset();  // the head count differs from the batches: made again
  EXPECT_EQ(Kovan_PC_DebugLines_Count2D(), 2u);
}

}  // namespace
