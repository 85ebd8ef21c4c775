#include "engine/render/Kovan_RenderChunks.h"

#include <cstring>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/core/locale/Kovan_Language.h"
#include "engine/core/stream/Kovan_FileInputStream.h"
#include "engine/core/text/Kovan_String.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/render/Kovan_Material.h"
#include "engine/render/Kovan_PC_RenderChunks.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_RenderMaterialChunks.h"
#include "engine/render/Kovan_Render_LoadLog.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureStream.h"
#include "engine/render/Kovan_TextureTile.h"
#include "engine/render/Kovan_VisibilityChunk.h"

namespace {

constexpr int32_t kTextVersionWithMaterials = 3;  // below it, one material per texture
constexpr uint32_t kTxflMaterialBits = 0x5e87;
constexpr size_t kNameLength = 256;
constexpr size_t kStreamFileNameLength = 128;
constexpr int32_t kTtxtVersionWithHashes = 2;
constexpr int32_t kTxstVersionWithExtra = 1;
constexpr size_t kFolderPrefixLength = 9;  // the textures' folder, which names drop
constexpr size_t kFurtherFileNameLength = 199;
constexpr int32_t kRendVersion = 0;

Kovan_ResourceChunkReaders g_readers;

enum ResourceClass : uint32_t { kPcRenderData = 0, kTexture = 2, kSound = 3, kFurtherFile = 6 };

// Refuses a count of records of at least `smallest` bytes that the chunk cannot hold.
bool Fits(const char* type, int32_t fileIndex, uint64_t count, int64_t smallest) {
  if (Kovan_Resource_ChunkHolds(fileIndex, count, smallest)) return true;
  Kovan_Render_LoadLog(type, "refused: %llu records do not fit in the chunk", static_cast<unsigned long long>(count));
  return false;
}

void ReadMaterialRecord(Kovan_Stream& stream, int32_t version, Kovan_Material& record) {
  const int32_t layers = version > 1 ? 2 : 1;
  for (int32_t layer = 0; layer < layers; ++layer) {
    auto word = [&stream](int32_t& out) {
      uint32_t value = 0;
      stream.ReadUInt32(value);
      out = static_cast<int32_t>(value);
    };
    word(record.m_aiTextures[layer]);
    if (version > 2) word(record.m_aiTextures[2 + layer]);
    if (version > 4) word(record.m_aiTextures[4 + layer]);
  }
  stream.ReadUInt32(record.m_uFlags);
  record.m_iValueA = 0;
  if (version > 0) stream.ReadInt32(record.m_iValueA);
  record.m_uAnimationId = 0;
  if (version > 3) stream.ReadUInt32(record.m_uAnimationId);
  record.m_iValueB = -1;
  if (version > 5) stream.ReadInt32(record.m_iValueB);
}

bool LoadTextureData(Kovan_FileInputStream& stream, int32_t fileIndex, const char* name, uint32_t valueA,
                     uint32_t dataSize) {
  if (dataSize == 0) return true;
  while (*name == ' ') ++name;
  if (std::strlen(name) < kFolderPrefixLength) {
    Kovan_Render_LoadLog("RSCF", "refused: texture name \"%s\" is shorter than its folder prefix", name);
    stream.Skip(dataSize);
    return false;
  }
  Kovan_TextureRegistration registration;
  registration.m_pName = name + kFolderPrefixLength;
  registration.m_iPool = Kovan_Texture_GetCurrentPool();
  const int32_t slot = Kovan_Texture_Register(registration);
  if (slot < 0) {
    stream.Skip(dataSize);
    return true;
  }
  if (valueA != 0) Kovan_Texture_OrFlags(slot, valueA);
  if (Kovan_Texture_GetPoolTag(slot) < 1) {
    Kovan_Texture_SetPoolTag(slot, Kovan_Texture_GetCurrentPool());
    return Kovan_PC_LoadTextureFromStream(fileIndex, dataSize, slot);
  }
  stream.Skip(dataSize);
  return true;
}

// The further resource file, with its extension replaced by the language's code.
bool LoadFurtherFile(const char* name, uint32_t flags) {
  std::string file(name, strnlen(name, kFurtherFileNameLength));
  if ((flags & 1) != 0) {
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos) file += '.';
    else file.resize(dot + 1);
    file += Kovan_Language_GetCurrentCode();
  }
  return Kovan_Resource_LoadFilePlain(file.c_str());
}

}  // namespace

void Kovan_RenderChunks_SetResourceReaders(const Kovan_ResourceChunkReaders& readers) { g_readers = readers; }

bool Kovan_ChunkLoader_TEXT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (!Fits("TEXT", fileIndex, count, 4)) return false;
  const bool materials = header.Version() < kTextVersionWithMaterials;
  Kovan_Texture_SetLevelTableSize(static_cast<int32_t>(count));
  if (materials) Kovan_Material_SetLevelTableSize(static_cast<int32_t>(count));
  Kovan_FileInputStream stream(fileIndex);
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    char name[kNameLength] = {};
    stream.ReadPaddedText(name, sizeof(name));
    const int32_t slot = Kovan_Texture_RegisterLevelTexture(name, static_cast<int32_t>(i));
    if (!materials) continue;
    if (Kovan_Material* material = Kovan_Material_Get(Kovan_Material_CreateForLevelIndex(static_cast<int32_t>(i))))
      material->m_aiTextures[0] = slot;
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_TXFL(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (!Fits("TXFL", fileIndex, count, 4)) return false;
  Kovan_FileInputStream stream(fileIndex);
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    uint32_t flags = 0;
    stream.ReadUInt32(flags);
    if (flags == 0) continue;
    if (header.Version() == 0) {
      // Version 0 kept material bits here; they belong to the material, not the texture.
      if (Kovan_Material* material = Kovan_Material_Get(Kovan_Material_IdFromLevelIndex(static_cast<int32_t>(i))))
        material->m_uFlags |= flags & kTxflMaterialBits;
      flags &= ~kTxflMaterialBits;
    }
    const int32_t slot = Kovan_Texture_GetLevelTexture(static_cast<int32_t>(i));
    if (slot >= 0 && slot < kKovanTextureSlots && flags != 0) Kovan_Texture_OrFlags(slot, flags);
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_TXST(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  Kovan_FileInputStream stream(fileIndex);
  uint32_t count = 0;
  stream.ReadUInt32(count);
  char name[kStreamFileNameLength] = {};
  stream.ReadPaddedText(name, sizeof(name));
  const bool extra = header.Version() >= kTxstVersionWithExtra;
  if (stream.IsInError() || !Fits("TXST", fileIndex, count, extra ? 16 : 12) ||
      !Kovan_TextureStream_SetRecordCount(static_cast<int32_t>(count))) {
    Kovan_Render_LoadLog("TXST", "refused: %u stream records", count);
    return false;
  }
  Kovan_TextureStream_SetFileName(name);
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    uint32_t hash = 0, offset = 0, size = 0, extraWord = 0;
    stream.ReadUInt32(hash).ReadUInt32(offset).ReadUInt32(size);
    if (extra) stream.ReadUInt32(extraWord);
    Kovan_TextureStream_GetRecord(static_cast<int32_t>(i), hash, offset, size, extraWord);
  }
  if (stream.IsInError()) return false;
  // The records are ready: the streaming file opens for the thread to read them from. A
  // level without its streaming file keeps its loaded textures (nothing gets resident).
  Kovan_TextureStream_OpenFile();
  return true;
}

bool Kovan_ChunkLoader_TTXT(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  const bool hashed = header.Version() >= kTtxtVersionWithHashes;
  Kovan_FileInputStream stream(fileIndex);
  Kovan_String textureName;
  stream.ReadString(textureName);
  uint32_t textureHash = Kovan_Hash_NameNoExtension(textureName.TextOrEmpty());
  if (hashed) stream.ReadUInt32(textureHash);
  if (stream.IsInError() || !Fits("TTXT", fileIndex, count, 24 + 4)) return false;
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    Kovan_TextureTile tile;
    tile.m_xTextureName.Assign(textureName.TextOrEmpty());
    stream.ReadFloat(tile.m_fStartU).ReadFloat(tile.m_fStartV).ReadFloat(tile.m_fEndU).ReadFloat(tile.m_fEndV);
    stream.ReadFloat(tile.m_fTextureWidth).ReadFloat(tile.m_fTextureHeight);
    Kovan_String tileName;
    stream.ReadString(tileName);
    if (hashed) stream.ReadUInt32(tile.m_uNameHash);
    else tile.m_uNameHash = Kovan_Hash_NameNoCase(tileName.TextOrEmpty());
    tile.m_uTextureNameHash = textureHash;
    tile.m_iSlot = hashed ? Kovan_Texture_FindByHash(textureHash) : -1;
    if (!stream.IsInError()) Kovan_TextureTile_Add(tile);
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_MTRL(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t count = header.Word(4);
  if (!Fits("MTRL", fileIndex, count, 8)) return false;
  Kovan_Material_SetLevelTableSize(static_cast<int32_t>(count));
  Kovan_FileInputStream stream(fileIndex);
  for (uint32_t i = 0; i < count && !stream.IsInError(); ++i) {
    Kovan_Material* material = Kovan_Material_Get(Kovan_Material_CreateForLevelIndex(static_cast<int32_t>(i)));
    if (material == nullptr) {
      Kovan_Render_LoadLog("MTRL", "refused: no free material for entry %u", i);
      return false;
    }
    ReadMaterialRecord(stream, header.Version(), *material);
    for (int32_t& texture : material->m_aiTextures) {
      if (texture != -1) texture = Kovan_Texture_GetLevelTexture(texture);
    }
  }
  return !stream.IsInError();
}

bool Kovan_ChunkLoader_RSCF(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  const uint32_t flags = header.Word(3), resourceClass = header.Word(4), valueA = header.Word(5),
                 dataSize = header.Word(6);
  Kovan_FileInputStream stream(fileIndex);
  char name[kNameLength] = {};
  stream.ReadPaddedText(name, sizeof(name));
  if (stream.IsInError()) return false;
  const bool fits = Kovan_Resource_GetChunkBytesLeft(fileIndex) >= static_cast<int64_t>(dataSize);
  switch (resourceClass) {
    case kPcRenderData:
      return Kovan_PC_RenderChunk_Load(fileIndex, name, {header.Version(), flags, valueA, dataSize});
    case kTexture:
      if (!fits) break;
      return LoadTextureData(stream, fileIndex, name, valueA, dataSize);
    case kSound:
      if (g_readers.sound == nullptr || !fits) break;
      return g_readers.sound(stream, dataSize, valueA, flags, name);
    case kFurtherFile:
      return LoadFurtherFile(name, flags);
    default:
      break;
  }
  Kovan_Render_LoadLog("RSCF", "skipped: class %u of \"%s\"", resourceClass, name);
  return false;
}

bool Kovan_ChunkLoader_REND(const Kovan_ChunkHeader& header, int32_t fileIndex) {
  if (header.Version() != kRendVersion) return false;
  Kovan_FileInputStream stream(fileIndex);
  stream.SkipString();
  return !stream.IsInError();
}

int32_t Kovan_Texture_RegisterInCurrentPool(const char* name, bool* isNew) {
  Kovan_TextureRegistration registration;
  registration.m_pName = name;
  registration.m_iPool = Kovan_Texture_GetCurrentPool();
  registration.m_pbIsNew = isNew;
  return Kovan_Texture_Register(registration);
}

int32_t Kovan_Texture_FindByName(const char* name) { return Kovan_Texture_FindByHash(Kovan_Hash_NameNoExtension(name)); }

void Kovan_RenderChunks_Install() {
  static constexpr struct {
    uint32_t type;
    Kovan_ChunkLoader loader;
  } kLoaders[] = {{Kovan_MakeChunkType("TEXT"), Kovan_ChunkLoader_TEXT}, {Kovan_MakeChunkType("TXFL"), Kovan_ChunkLoader_TXFL}, {Kovan_MakeChunkType("TXST"), Kovan_ChunkLoader_TXST},
                  {Kovan_MakeChunkType("TTXT"), Kovan_ChunkLoader_TTXT}, {Kovan_MakeChunkType("MTRL"), Kovan_ChunkLoader_MTRL}, {Kovan_MakeChunkType("MARE"), Kovan_ChunkLoader_MARE},
                  {Kovan_MakeChunkType("AMRO"), Kovan_ChunkLoader_AMRO}, {Kovan_MakeChunkType("RSCF"), Kovan_ChunkLoader_RSCF}, {Kovan_MakeChunkType("REND"), Kovan_ChunkLoader_REND},
                  {Kovan_MakeChunkType("VISI"), Kovan_ChunkLoader_VISI}};
  for (const auto& entry : kLoaders) Kovan_ChunkTypeTable_Install(entry.type, entry.loader);
}
