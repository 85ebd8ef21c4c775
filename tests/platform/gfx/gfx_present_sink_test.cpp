// Presented frames reach the installed sink with the back buffer as it was drawn.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_GfxPresentSink.h"

namespace {

// Checks what a present passes to an installed callback. The fixture installs RecordFrame as the
// sink before a test creates its device, so a successful Present appends one entry to both
// vectors, which share an index. Tests then compare the recorded frame with the parameters given
// to Create and to Present.
std::vector<Kovan_GfxPresentedFrame> g_frames;
std::vector<uint32_t> g_firstPixels;

void RecordFrame(const Kovan_GfxPresentedFrame& frame) {
  g_frames.push_back(frame);
  // The pixel is copied out during the callback, so later checks do not depend on frame.pixels
  // still holding this frame.
  uint32_t pixel = 0;
  std::memcpy(&pixel, frame.pixels, sizeof(pixel));
  g_firstPixels.push_back(pixel);
}

class GfxPresentSinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Kovan_Gfx_ResetControl();
    g_frames.clear();
    g_firstPixels.clear();
    Kovan_GfxPresentSink sink;
    sink.present = RecordFrame;
    Kovan_Gfx_SetPresentSink(&sink);
  }
  void TearDown() override {
    // The sink goes first, so nothing done while releasing the device can reach RecordFrame. The
    // null checks cover a Create that stopped early.
    Kovan_Gfx_SetPresentSink(nullptr);
    if (device_ != nullptr) device_->Release();
    if (d3d_ != nullptr) d3d_->Release();
    Kovan_Gfx_ResetControl();
  }

  void Create(D3DFORMAT format, UINT interval) {
    d3d_ = Direct3DCreate9(D3D_SDK_VERSION);
    ASSERT_NE(d3d_, nullptr);
    D3DPRESENT_PARAMETERS params;
    params.BackBufferWidth = 64;
    params.BackBufferHeight = 32;
    params.BackBufferFormat = format;
    params.Windowed = 1;
    params.PresentationInterval = interval;
    params.hDeviceWindow = window_;
    ASSERT_EQ(d3d_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &params, &device_),
              D3D_OK);
  }

  // Any non-null handle will do: the sink only passes it on.
  HWND window_ = reinterpret_cast<HWND>(uintptr_t{0x1234});
  IDirect3D9* d3d_ = nullptr;
  IDirect3DDevice9* device_ = nullptr;
};

TEST_F(GfxPresentSinkTest, APresentHandsTheBackBufferToTheSink) {
  Create(D3DFMT_X8R8G8B8, D3DPRESENT_INTERVAL_ONE);
  ASSERT_EQ(device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0), D3D_OK);
  ASSERT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_EQ(g_frames[0].window, window_);
  EXPECT_EQ(g_frames[0].width, 64u);
  EXPECT_EQ(g_frames[0].height, 32u);
  // A row needs at least 64 * 4 = 256 bytes; a larger pitch is accepted because rows may be
  // padded.
  EXPECT_GE(g_frames[0].pitch, 64u * 4);
  EXPECT_TRUE(g_frames[0].waitForVerticalBlank);
  // The mask drops the top byte, which X8R8G8B8 leaves unused.
  EXPECT_EQ(g_firstPixels[0] & 0x00FFFFFF, 0x336699u);
}

TEST_F(GfxPresentSinkTest, ThePresentsWindowWinsAndImmediateIntervalsDoNotWait) {
  Create(D3DFMT_A8R8G8B8, D3DPRESENT_INTERVAL_IMMEDIATE);
  const HWND other = reinterpret_cast<HWND>(uintptr_t{0x5678});
  // The third argument overrides hDeviceWindow for this present alone.
  ASSERT_EQ(device_->Present(nullptr, nullptr, other, nullptr), D3D_OK);
  ASSERT_EQ(g_frames.size(), 1u);
  EXPECT_EQ(g_frames[0].window, other);
  EXPECT_FALSE(g_frames[0].waitForVerticalBlank);
}

TEST_F(GfxPresentSinkTest, ALostDeviceShowsNothing) {
  Create(D3DFMT_X8R8G8B8, D3DPRESENT_INTERVAL_ONE);
  Kovan_Gfx_MakeDeviceLost(device_, 1);
  EXPECT_EQ(device_->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
  // SetUp emptied the vector, so any entry here would come from the failed present.
  EXPECT_TRUE(g_frames.empty());
}

}  // namespace
