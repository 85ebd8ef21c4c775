#pragma once
// D3DX's textures from files in memory, over the two image files the game reads: DDS
// (2D and cube, with mip levels, DXT1/3/5 or RGB masks of 16, 24 or 32 bits) and
// uncompressed 24- or 32-bit BMP. Anything else, and any file whose header does not
// match the bytes that follow it, is refused with D3DXERR_INVALIDDATA and a message in
// the graphics log; a refused file never reads past its end.
//
// The stored image can be converted: the texture's format may differ from the file's
// (A8R8G8B8, X8R8G8B8, R5G6B5 and DXT3 are written; DXT1 and DXT5 only kept as stored),
// leading DDS mip levels can be skipped (D3DX_SKIP_DDS_MIP_LEVELS in the mip filter) and
// levels the file lacks are made with a box filter.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Device.h"

constexpr UINT D3DX_DEFAULT = 0xFFFFFFFFu;
constexpr UINT D3DX_DEFAULT_NONPOW2 = 0xFFFFFFFEu;
constexpr UINT D3DX_FROM_FILE = 0xFFFFFFFDu;
constexpr D3DFORMAT D3DFMT_FROM_FILE = static_cast<D3DFORMAT>(0xFFFFFFFDu);

constexpr DWORD D3DX_FILTER_NONE = 1;
constexpr DWORD D3DX_FILTER_POINT = 2;
constexpr DWORD D3DX_FILTER_LINEAR = 3;
constexpr DWORD D3DX_FILTER_TRIANGLE = 4;
constexpr DWORD D3DX_FILTER_BOX = 5;
constexpr DWORD D3DX_SKIP_DDS_MIP_LEVELS_MASK = 0x1F;
constexpr DWORD D3DX_SKIP_DDS_MIP_LEVELS_SHIFT = 26;
constexpr DWORD D3DX_SKIP_DDS_MIP_LEVELS(DWORD levels, DWORD filter) {
  return ((levels & D3DX_SKIP_DDS_MIP_LEVELS_MASK) << D3DX_SKIP_DDS_MIP_LEVELS_SHIFT) | filter;
}


enum D3DXIMAGE_FILEFORMAT : uint32_t { D3DXIFF_BMP = 0, D3DXIFF_DDS = 4 };

struct D3DXIMAGE_INFO {
  UINT Width = 0;
  UINT Height = 0;
  UINT Depth = 1;
  UINT MipLevels = 0;
  D3DFORMAT Format = D3DFMT_UNKNOWN;
  D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
  D3DXIMAGE_FILEFORMAT ImageFileFormat = D3DXIFF_DDS;
};

// What the file holds, without creating anything: size, stored mip levels (1 for a BMP),
// format (BMP and RGB-mask layouts without a device twin report X8R8G8B8 or A8R8G8B8) and
// resource type. D3DXERR_INVALIDDATA for a refused file.
HRESULT D3DXGetImageInfoFromFileInMemory(const void* data, UINT size, D3DXIMAGE_INFO* info);

// Width and height D3DX_DEFAULT, 0 or D3DX_FROM_FILE take the file's (after the skip);
// any other size must be the file's. Mip levels: D3DX_FROM_FILE as stored (after the
// skip), 0 or D3DX_DEFAULT a full chain, n at most a full chain. Format D3DFMT_FROM_FILE
// or D3DFMT_UNKNOWN keeps the file's. The colour key, image information and palette
// arguments are not used (null).
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size, UINT width,
                                            UINT height, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                            D3DPOOL pool, DWORD filter, DWORD mipFilter, D3DCOLOR colourKey,
                                            D3DXIMAGE_INFO* sourceInfo, void* palette,
                                            IDirect3DTexture9** texture);
// A cube texture from a DDS whose six faces are all stored.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* device, const void* data, UINT size,
                                                UINT edge, UINT mipLevels, DWORD usage, D3DFORMAT format,
                                                D3DPOOL pool, DWORD filter, DWORD mipFilter,
                                                D3DCOLOR colourKey, D3DXIMAGE_INFO* sourceInfo, void* palette,
                                                IDirect3DCubeTexture9** texture);
