// Feeds arbitrary bytes to texture streaming as a level's stream records and streaming
// file: a 16-bit record count, then (offset, size) pairs, then the file's bytes. Every
// record is loaded at once on this thread (the streaming thread only idles), so a run
// is deterministic. Counts, offsets and sizes that do not fit must be refused, never
// followed, and a loaded copy must be a texture the device can sample.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Kovan_Hash.h"
#include "engine/render/Kovan_PC_Device.h"
#include "engine/render/Kovan_PC_RenderServices.h"
#include "engine/render/Kovan_PC_Texture.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/Kovan_TextureStream.h"
#include "platform/gfx/Kovan_GfxLog.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

constexpr int32_t kTextures = 16;

struct Level {
  std::string root;
  int32_t slots[kTextures];
  uint32_t hashes[kTextures];
};

Level& Start() {
  static Level level = [] {
    Level made;
    // The gate's work folder for the target, removed at exit.
    made.root = Kovan_Fuzz_ContentRoot();
    Kovan_GfxLog_SetEcho(false);
    Kovan_PC_GetGraphicsOptions().width = 8;
    Kovan_PC_GetGraphicsOptions().height = 8;
    Kovan_PC_CreateDevice();
    Kovan_Texture_Init();
    for (int32_t i = 0; i < kTextures; ++i) {
      const std::string name = "\\stream\\t" + std::to_string(i) + ".dds";
      Kovan_TextureRegistration registration;
      registration.m_pName = name.c_str();
      made.slots[i] = Kovan_Texture_Register(registration);
      made.hashes[i] = Kovan_Hash_NameNoExtension(name.c_str());
    }
    // What start-up made goes at exit, so that the leak check sees only what an input left.
    std::atexit([] {
      Kovan_Texture_Shutdown();
      Kovan_PC_DestroyDevice();
    });
    return made;
  }();
  return level;
}

uint32_t Word(const uint8_t* p) {
  uint32_t value;
  std::memcpy(&value, p, 4);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Level& level = Start();
  const uint16_t claimed = static_cast<uint16_t>(data[0] | (data[1] << 8));
  if (!Kovan_TextureStream_SetRecordCount(claimed)) return 0;
  const size_t records = claimed < kTextures ? claimed : kTextures;
  const size_t table = 2 + records * 8;
  if (size < table) {
    Kovan_TextureStream_Reset();
    return 0;
  }
  FILE* out = std::fopen((level.root + "/stream.bin").c_str(), "wb");
  if (out == nullptr) return 0;
  std::fwrite(data + table, 1, size - table, out);
  std::fclose(out);
  for (size_t i = 0; i < records; ++i)
    Kovan_TextureStream_GetRecord(static_cast<int32_t>(i), level.hashes[i], Word(data + 2 + 8 * i),
                                  Word(data + 6 + 8 * i), 0);
  Kovan_TextureStream_SetFileName("stream.bin");
  if (Kovan_TextureStream_OpenFile()) {
    Kovan_TextureStream_Update();  // builds the slot map
    for (size_t i = 0; i < records; ++i) Kovan_TextureStream_LoadNow(level.slots[i], true);
  }
  Kovan_TextureStream_Reset();
  Kovan_GfxLog_Clear();
  return 0;
}
