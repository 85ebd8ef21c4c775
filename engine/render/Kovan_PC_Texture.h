#pragma once
// The device side of the texture registry: each slot's loaded copy (created from a loose
// file under "Graphics" or from DDS data inside a resource file) and streamed copy, and
// the one path by which every copy is made from file data in memory.

#include <cstdint>

#include "engine/render/Kovan_Texture.h"
#include "platform/gfx/Kovan_D3D9Device.h"

// The tree callback of the pending load: creates the slot's loaded copy from its file.
void Kovan_PC_LoadTexture(Kovan_TextureEntry& entry, int32_t slot);
// Reads `size` bytes of DDS data at the file's position into the slot's loaded copy
// (keeping the stored format); false, reading nothing, when the size is 0 or larger than
// what is left of the chunk (or the file) being read.
bool Kovan_PC_LoadTextureFromStream(int32_t fileIndex, uint32_t size, int32_t slot);
void Kovan_PC_ReleaseTexture(int32_t slot);
bool Kovan_PC_IsCubeTexture(int32_t slot);
void Kovan_PC_ReloadTexture(int32_t slot);
// The DDS test for a cube map: magic, header size 124, caps flag, complex caps and the
// cube bit of the second caps word.
bool Kovan_PC_IsCubeMapDds(const void* data, uint32_t size);

// The loaded and streamed copies (null when absent or outside 0..849).
IDirect3DBaseTexture9* Kovan_PC_GetLoadedTexture(int32_t slot);
IDirect3DBaseTexture9* Kovan_PC_GetStreamedTexture(int32_t slot);
void Kovan_PC_SetStreamedTexture(int32_t slot, IDirect3DBaseTexture9* texture);
void Kovan_PC_ReleaseStreamedTexture(int32_t slot);

// A device texture from file data: a cube map as stored; otherwise a 2D texture in
// `format` (D3DFMT_FROM_FILE keeps the file's) whose leading DDS levels are skipped as
// the texture detail rule says for the slot. `mipLevels` as D3DX takes them. Null without
// a device or when the data is refused.
IDirect3DBaseTexture9* Kovan_PC_CreateTextureFromMemory(const void* data, uint32_t size, int32_t slot,
                                                        D3DFORMAT format, uint32_t mipLevels);

// Re-limits the loaded textures after a texture detail change: a texture the detail rule
// matches samples from max(0, its level count - the levels to keep) on (SetLOD).
void Kovan_Texture_ReapplyDetail();

// Installs the registry's copies as the device layer's texture services (the streamed
// copy only while its record is resident).
void Kovan_PC_InstallTextureServices();
