// Calls into the software device from another thread: serialised on a multithreaded
// device, logged once on a device created without the flag.

#include <thread>

#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/kernel/Kovan_Thread.h"
#include "tests/render/render_fixture.h"
#include "tools/textures/Kovan_TextureWriter.h"

namespace {

// Runs one test body for the flag values 0 and 1. It creates the device under that option, names
// the current thread as the main one, and then creates a texture from a second thread. The texture
// must exist in both cases, so what tells them apart is the log line. The thread id and the option
// outlive a test, so TearDown puts both back.
class DeviceThreadsTest : public RenderFixture, public ::testing::WithParamInterface<int32_t> {
 protected:
  void TearDown() override {
    Kovan_Thread_SetMainThreadId(-1);
    Kovan_PC_GetGraphicsOptions().multithreadedDevice = 1;
    RenderFixture::TearDown();
  }
};

TEST_P(DeviceThreadsTest, AForeignThreadIsLoggedOnlyWithoutTheMultithreadedFlag) {
  const bool multithreaded = GetParam() == 1;
  Kovan_PC_GetGraphicsOptions().multithreadedDevice = GetParam();
  Kovan_PC_GetGraphicsOptions().width = 4;
  Kovan_PC_GetGraphicsOptions().height = 4;
  ASSERT_TRUE(Kovan_PC_CreateDevice());
  EXPECT_EQ((Device()->BehaviourFlags() & D3DCREATE_MULTITHREADED) != 0, multithreaded);
  // Done before the second thread starts, so that thread's id differs from the one recorded as
  // main.
  Kovan_Thread_SetMainThreadId(Kovan_Thread_GetCurrentId());
  const Kovan_Bytes file = Kovan_DdsWriter_Write(Kovan_DdsLayout::DXT1, {{Kovan_TextureImage_Pattern(4, 4, 1)}});
  IDirect3DTexture9* texture = nullptr;
  std::thread other([&] {
    D3DXCreateTextureFromFileInMemoryEx(Device(), file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                        D3DX_DEFAULT, D3DX_FROM_FILE, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &texture);
  });
  // The join orders the second thread's write to texture, and its logging, before the checks
  // below.
  other.join();
  ASSERT_NE(texture, nullptr);
  texture->Release();
  EXPECT_EQ(Kovan_GfxLog_Contains("without D3DCREATE_MULTITHREADED"), !multithreaded);
}

INSTANTIATE_TEST_SUITE_P(Flags, DeviceThreadsTest, ::testing::Values(0, 1));

}  // namespace
