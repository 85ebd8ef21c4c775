/*
 * Keeps two device textures per slot, a loaded copy and a streamed copy, and builds new textures
 * from file bytes held in memory. A loose file is found by name, read whole and handed to the
 * creation routine, while resource data is read straight from an open file and takes the same
 * route. The pool tag of a slot decides whether a load runs at all, so code that wants a fresh
 * load has to reset it first. Every non-null table entry owns one reference, which is given up
 * through ReleaseCopy.
 */
#include "engine/render/Kovan_PC_Texture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "engine/core/Kovan_Memory.h"
#include "engine/core/text/Kovan_Format.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_TextureStream.h"
#include "platform/files/Kovan_PlatformFileSlots.h"
#include "platform/gfx/Kovan_D3DX9Texture.h"
#include "platform/gfx/Kovan_GfxDeviceThreads.h"

namespace {

constexpr int32_t kPathCharacters = 260;

// Getters hand these pointers out without adding a reference, so a caller that keeps one past the
// next release or reload needs its own.
IDirect3DBaseTexture9* g_apxLoaded[kKovanTextureSlots] = {};
IDirect3DBaseTexture9* g_apxStreamed[kKovanTextureSlots] = {};

bool IsSlot(int32_t slot) { return slot >= 0 && slot < kKovanTextureSlots; }

// Assembles the word byte by byte, so the data needs no alignment: the bytes 44 44 53 20 give
// 0x20534444.
uint32_t ReadWord(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Releasing a copy changes the device's own count, so it is serialised with the
// streaming thread's creations like any other device call.
void ReleaseCopy(IDirect3DBaseTexture9** copy) {
  if (*copy == nullptr) return;
  Kovan_GfxDeviceCall call(Kovan_PC_GetD3DDevice());
  (*copy)->Release();
  *copy = nullptr;
}

// A 16-byte aligned block of file data, freed with the holder.
class FileData {
 public:
  // A size of 0 gives a null block just as a failed allocation does, so one null test on Data()
  // covers both. Copying is deleted because two holders would free the same block.
  explicit FileData(uint32_t size) : m_pData(size > 0 ? Kovan_AlignedAlloc16(size) : nullptr), m_uSize(size) {}
  ~FileData() { Kovan_AlignedFree16(m_pData); }
  FileData(const FileData&) = delete;
  FileData& operator=(const FileData&) = delete;
  void* Data() const { return m_pData; }
  uint32_t Size() const { return m_uSize; }

 private:
  void* m_pData;
  uint32_t m_uSize;
};

// "Graphics" + the name with its extension replaced by ".dds", else the name as it is;
// empty when neither file exists.
std::string FindTextureFile(const char* name, bool* isDdsTwin) {
  char path[kPathCharacters];
  // The name has to bring its own leading separator: "\exp\a.tga" becomes "Graphics\exp\a.tga",
  // with "Graphics\exp\a.dds" tried first. A name that already ends in .dds equals its twin, so it
  // also reports isDdsTwin as true.
  Kovan_String_Format(path, "%s%s", kPathCharacters, 1, "Graphics", name);
  std::string twin = path;
  const size_t dot = twin.rfind('.');
  if (dot != std::string::npos) twin.replace(dot, std::string::npos, ".dds");
  *isDdsTwin = true;
  if (Kovan_Platform_FileExists(twin.c_str())) return twin;
  *isDdsTwin = false;
  if (Kovan_Platform_FileExists(path)) return path;
  return {};
}

// On success the caller owns *out and must delete it; on failure *out is left untouched. An empty
// file counts as a failure, because its block is null.
bool ReadWholeFile(const std::string& path, FileData** out) {
  const int32_t file = Kovan_File_OpenRaw(path.c_str());
  if (file < 0) return false;
  const uint32_t size = Kovan_File_GetSize(file);
  auto* data = new (std::nothrow) FileData(size);
  const bool read = data != nullptr && data->Data() != nullptr && Kovan_File_Read(file, data->Data(), static_cast<int32_t>(size));
  Kovan_File_Close(file);
  if (!read) {
    delete data;
    return false;
  }
  *out = data;
  return true;
}

// The number of leading mip levels to leave out at creation: a DDS with 10 levels under a rule
// that keeps 7 skips 3, one with 5 levels skips none. Data that is not DDS, or a slot the rule
// does not match, skips none.
uint32_t SkippedLevels(const void* data, uint32_t size, int32_t slot) {
  const Kovan_TextureDetail detail = Kovan_Texture_AskDetailRule(Kovan_Texture_GetName(slot), Kovan_Texture_GetFlags(slot));
  D3DXIMAGE_INFO info;
  if (!detail.m_bMatched || FAILED(D3DXGetImageInfoFromFileInMemory(data, size, &info)) ||
      info.ImageFileFormat != D3DXIFF_DDS)
    return 0;
  // Signed arithmetic, so that a file with fewer levels than the rule keeps gives a negative
  // number and not a huge unsigned one.
  const int32_t skip = static_cast<int32_t>(info.MipLevels) - detail.m_iLevels;
  return skip > 0 ? static_cast<uint32_t>(skip) : 0;
}

}  // namespace

void Kovan_Texture_ReapplyDetail() {
  for (int32_t slot = 0; slot < kKovanTextureSlots; ++slot) {
    if (Kovan_Texture_GetPoolTag(slot) <= 0) continue;
    IDirect3DBaseTexture9* texture = Kovan_PC_GetLoadedTexture(slot);
    if (texture == nullptr) continue;
    const Kovan_TextureDetail detail =
        Kovan_Texture_AskDetailRule(Kovan_Texture_GetName(slot), Kovan_Texture_GetFlags(slot));
    if (!detail.m_bMatched) continue;
    // The count covers only levels the texture was created with. Levels skipped at creation cannot
    // be brought back by SetLOD; for those the texture has to be created again.
    const int32_t skip = static_cast<int32_t>(texture->GetLevelCount()) - detail.m_iLevels;
    texture->SetLOD(static_cast<DWORD>(std::max(skip, 0)));
  }
}

bool Kovan_PC_IsCubeMapDds(const void* data, uint32_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  // The size test comes first because the words read lie inside the 4-byte magic plus 124-byte
  // header, 128 bytes in all.
  return p != nullptr && size >= 128 && ReadWord(p) == 0x20534444 && ReadWord(p + 4) == 124 &&
         (ReadWord(p + 8) & 0x1) != 0 && (ReadWord(p + 108) & 0x8) != 0 && (ReadWord(p + 112) & 0x200) != 0;
}

IDirect3DBaseTexture9* Kovan_PC_CreateTextureFromMemory(const void* data, uint32_t size, int32_t slot,
                                                        D3DFORMAT format, uint32_t mipLevels) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return nullptr;
  // Cube maps leave here before the detail rule is asked, so neither the slot nor the requested
  // format affects them.
  if (Kovan_PC_IsCubeMapDds(data, size)) {
    IDirect3DCubeTexture9* cube = nullptr;
    D3DXCreateCubeTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, mipLevels, 0, D3DFMT_FROM_FILE,
                                            D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0, nullptr, nullptr, &cube);
    return cube;
  }
  const uint32_t skip = SkippedLevels(data, size, slot);
  IDirect3DTexture9* texture = nullptr;
  D3DXCreateTextureFromFileInMemoryEx(device, data, size, D3DX_DEFAULT, D3DX_DEFAULT, mipLevels, 0, format,
                                      D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_SKIP_DDS_MIP_LEVELS(skip & 31, D3DX_FILTER_BOX),
                                      0, nullptr, nullptr, &texture);
  return texture;
}

void Kovan_PC_LoadTexture(Kovan_TextureEntry& entry, int32_t slot) {
  const int32_t tag = Kovan_Texture_GetPoolTag(slot);
  // A positive tag means the slot was already taken into a pool, and a failed tag means no file
  // was found earlier; neither is tried again.
  if (!IsSlot(slot) || tag > 0 || tag == kKovanTextureTagFailed) return;
  Kovan_Texture_SetPoolTag(slot, Kovan_Texture_GetCurrentPool());
  bool isDdsTwin = false;
  const std::string path = FindTextureFile(entry.m_xName.TextOrEmpty(), &isDdsTwin);
  if (path.empty()) {
    Kovan_Texture_SetPoolTag(slot, kKovanTextureTagFailed);
    return;
  }
  // Names containing "\exp" are created uncompressed, all others as DXT3, whatever format the file
  // has.
  const D3DFORMAT format = std::strstr(entry.m_xName.TextOrEmpty(), "\\exp") != nullptr ? D3DFMT_A8R8G8B8 : D3DFMT_DXT3;
  // The single-mip flag wins over everything else. A DDS twin keeps the levels stored in it, and
  // any other image gets a full generated chain.
  const uint32_t mipLevels = (Kovan_Texture_GetFlags(slot) & kKovanTextureFlagSingleMip) != 0 ? 1
                             : isDdsTwin                                                   ? D3DX_FROM_FILE
                                                                                           : D3DX_DEFAULT;
  FileData* data = nullptr;
  if (!ReadWholeFile(path, &data)) return;
  if (Kovan_PC_GetD3DDevice() != nullptr) {
    // The old copy goes before its entry is overwritten, otherwise its reference would be lost.
    ReleaseCopy(&g_apxLoaded[slot]);
    g_apxLoaded[slot] = Kovan_PC_CreateTextureFromMemory(data->Data(), data->Size(), slot, format, mipLevels);
  }
  delete data;
}

bool Kovan_PC_LoadTextureFromStream(int32_t fileIndex, uint32_t size, int32_t slot) {
  if (!IsSlot(slot) || size == 0) return false;
  int64_t left = Kovan_Resource_GetChunkBytesLeft(fileIndex);
  // With no chunk bytes reported, the limit becomes the rest of the file: length minus current
  // position.
  if (left <= 0) left = static_cast<int64_t>(Kovan_File_GetSize(fileIndex)) - Kovan_File_GetPosition(fileIndex);
  // Checked before allocating, so a bad size neither reserves memory nor moves the file position.
  if (static_cast<int64_t>(size) > left) return false;
  FileData data(size);
  if (data.Data() == nullptr || !Kovan_File_Read(fileIndex, data.Data(), static_cast<int32_t>(size))) return false;
  const uint32_t mipLevels = (Kovan_Texture_GetFlags(slot) & kKovanTextureFlagSingleMip) != 0 ? 1 : D3DX_FROM_FILE;
  ReleaseCopy(&g_apxLoaded[slot]);
  g_apxLoaded[slot] = Kovan_PC_CreateTextureFromMemory(data.Data(), size, slot, D3DFMT_FROM_FILE, mipLevels);
  return g_apxLoaded[slot] != nullptr;
}

// Leaves the pool tag as it is, so Kovan_PC_LoadTexture still turns the slot away while that tag
// is positive.
void Kovan_PC_ReleaseTexture(int32_t slot) {
  if (IsSlot(slot)) ReleaseCopy(&g_apxLoaded[slot]);
}

bool Kovan_PC_IsCubeTexture(int32_t slot) {
  return IsSlot(slot) && g_apxLoaded[slot] != nullptr && g_apxLoaded[slot]->GetType() == D3DRTYPE_CUBETEXTURE;
}

void Kovan_PC_ReloadTexture(int32_t slot) {
  if (!IsSlot(slot)) return;
  Kovan_MutexLock guard(Kovan_Texture_GetLock());
  ReleaseCopy(&g_apxLoaded[slot]);
  // Kovan_PC_LoadTexture refuses positive and failed tags, so the tag goes back to registered
  // before the call. The load then stamps the slot with the pool current at this moment, not the
  // one it had before.
  Kovan_Texture_SetPoolTag(slot, kKovanTextureTagRegistered);
  const Kovan_String* name = Kovan_Texture_GetName(slot);
  if (name == nullptr) return;
  Kovan_TextureEntry entry;
  entry.m_iSlot = slot;
  entry.m_xName.Init(name->Text());
  Kovan_PC_LoadTexture(entry, slot);
}

IDirect3DBaseTexture9* Kovan_PC_GetLoadedTexture(int32_t slot) { return IsSlot(slot) ? g_apxLoaded[slot] : nullptr; }
IDirect3DBaseTexture9* Kovan_PC_GetStreamedTexture(int32_t slot) {
  return IsSlot(slot) ? g_apxStreamed[slot] : nullptr;
}

// Takes over the caller's reference without adding one. A slot out of range releases the texture
// at once, so the caller never has to clean up; null just clears the slot.
void Kovan_PC_SetStreamedTexture(int32_t slot, IDirect3DBaseTexture9* texture) {
  if (!IsSlot(slot)) {
    if (texture != nullptr) texture->Release();
    return;
  }
  ReleaseCopy(&g_apxStreamed[slot]);
  g_apxStreamed[slot] = texture;
}

void Kovan_PC_ReleaseStreamedTexture(int32_t slot) {
  if (IsSlot(slot)) ReleaseCopy(&g_apxStreamed[slot]);
}

void Kovan_PC_InstallTextureServices() {
  Kovan_PC_RenderServices& services = Kovan_PC_GetRenderServices();
  services.getLoadedTexture = Kovan_PC_GetLoadedTexture;
  // Residency is asked at each call, so a copy whose record is no longer resident is hidden even
  // while its table entry is still set.
  services.getStreamedTexture = [](int32_t slot) -> IDirect3DBaseTexture9* {
    return Kovan_TextureStream_IsResident(slot) ? Kovan_PC_GetStreamedTexture(slot) : nullptr;
  };
}
