// Feeds arbitrary bytes to the texture loader as a DDS or BMP file in memory, asking for
// the formats and mip chains the renderer asks for (as stored, forced A8R8G8B8, forced
// DXT3; levels from the file, a full chain, one; leading levels skipped). A refused file
// must fail cleanly, an accepted one must give levels whose every texel can be fetched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/gfx/Kovan_D3D9Device.h"
#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "platform/gfx/Kovan_GfxTexelCodec.h"

namespace {

IDirect3DDevice9* Device() {
  static IDirect3DDevice9* device = [] {
    Kovan_GfxLog_SetEcho(false);
    IDirect3D9* direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = 8;
    parameters.BackBufferHeight = 8;
    parameters.BackBufferFormat = D3DFMT_X8R8G8B8;
    parameters.Windowed = 1;
    IDirect3DDevice9* created = nullptr;
    direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MULTITHREADED, &parameters, &created);
    direct3D->Release();
    // The device goes at exit, so that the leak check sees only what an input left.
    std::atexit([] {
      if (Device() != nullptr) Device()->Release();
    });
    return created;
  }();
  return device;
}

void FetchEveryTexel(IDirect3DBaseTexture9* texture) {
  const UINT faces = texture->GetType() == D3DRTYPE_CUBETEXTURE ? 6 : 1;
  uint32_t sum = 0;
  for (UINT face = 0; face < faces; ++face) {
    for (UINT level = 0; level < texture->GetLevelCount(); ++level) {
      IDirect3DSurface9* surface = texture->Level(face, level);
      for (UINT y = 0; y < surface->Height(); ++y)
        for (UINT x = 0; x < surface->Width(); ++x)
          sum += Kovan_GfxTexel_Fetch(surface->Format(), surface->Bits(), surface->Pitch(), x, y);
    }
  }
  (void)sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || Device() == nullptr) return 0;
  const uint8_t choice = data[0];
  // An exact-size copy, so that a read past the file's end is caught.
  std::vector<uint8_t> file(data + 1, data + size);
  const D3DFORMAT formats[3] = {D3DFMT_FROM_FILE, D3DFMT_A8R8G8B8, D3DFMT_DXT3};
  const UINT levels[3] = {D3DX_FROM_FILE, D3DX_DEFAULT, 1};
  const D3DFORMAT format = formats[choice % 3];
  const UINT mipLevels = levels[(choice / 3) % 3];
  const DWORD mipFilter = D3DX_SKIP_DDS_MIP_LEVELS((choice >> 5) & 7, D3DX_FILTER_BOX);
  D3DXIMAGE_INFO info;
  D3DXGetImageInfoFromFileInMemory(file.data(), static_cast<UINT>(file.size()), &info);
  IDirect3DTexture9* texture = nullptr;
  if (SUCCEEDED(D3DXCreateTextureFromFileInMemoryEx(Device(), file.data(), static_cast<UINT>(file.size()), D3DX_DEFAULT,
                                                    D3DX_DEFAULT, mipLevels, 0, format, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                                    mipFilter, 0, nullptr, nullptr, &texture))) {
    FetchEveryTexel(texture);
    texture->Release();
  }
  IDirect3DCubeTexture9* cube = nullptr;
  if (SUCCEEDED(D3DXCreateCubeTextureFromFileInMemoryEx(Device(), file.data(), static_cast<UINT>(file.size()),
                                                        D3DX_DEFAULT, mipLevels, 0, D3DFMT_FROM_FILE, D3DPOOL_MANAGED,
                                                        D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cube))) {
    FetchEveryTexel(cube);
    cube->Release();
  }
  Kovan_GfxLog_Clear();
  return 0;
}
