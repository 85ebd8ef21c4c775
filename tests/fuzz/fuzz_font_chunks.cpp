// Loads arbitrary bytes as the chunks of a font file ("FONT", "FNTK") and lays out a text
// taken from the input's front in the fonts that loaded, at several widths, sizes and
// flags. Input: a length byte n, n UTF-16LE characters, then the chunks. Every font must
// be refused or laid out without reading past its glyphs or kerning table, and every
// layout must end.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/core/locale/Kovan_Language.h"
#include "engine/files/Kovan_File.h"
#include "engine/files/Kovan_ResourceGroup.h"
#include "engine/files/chunks/Kovan_ChunkDispatcher.h"
#include "engine/files/chunks/Kovan_ChunkLog.h"
#include "engine/render/Kovan_FontDraw.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tests/fuzz/support/Kovan_FuzzContent.h"

namespace {

void StartOnce() {
  Kovan_Fuzz_ContentRoot();
  Kovan_ChunkLog_SetSink([](const Kovan_ChunkLogEvent&) {});
}

bool CountGlyph(const Kovan_FontLayout&, const Kovan_FontGlyphPlace& place, void* context) {
  *static_cast<uint32_t*>(context) += place.character;
  return true;
}

void LayOut(const char16_t* text) {
  static const Kovan_FontRect clip{0.0f, 0.0f, 200.0f, 120.0f};
  for (int32_t language : {0, 7}) {
    Kovan_Language_SetCurrent(language);
    for (uint32_t flags : {0x0u, 0x80u | 0x800u | 0x100u, 0x80u | 0x4u | 0x20u, 0x8u | 0x40u | 0x200u}) {
      for (float size : {1.0f, 0.5f, 3.0f}) {
        Kovan_FontLayout layout;
        if (!Kovan_FontDraw_Prepare({text, &clip, 10.0f, 10.0f, 1.0f, size, 0xFFFFFFFF, flags}, &layout)) continue;
        uint32_t sum = 0;
        Kovan_FontDraw_Lines(layout, CountGlyph, &sum, 3);
        Kovan_Font_MeasureTextWidth(text, flags, 37.0f, size);
        Kovan_Font_GetTextWidthW(text, size, -1);
      }
    }
  }
  Kovan_Language_SetCurrent(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = false;
  if (!started) {
    StartOnce();
    started = true;
  }
  if (size == 0) return 0;
  const size_t characters = data[0];
  if (size < 1 + 2 * characters) return 0;
  char16_t text[kKovanFontTextBuffer] = {};
  for (size_t i = 0; i < characters && i + 1 < kKovanFontTextBuffer; ++i)
    text[i] = static_cast<char16_t>(data[1 + 2 * i] | (data[2 + 2 * i] << 8));
  const size_t chunkOffset = 1 + 2 * characters;

  if (!Kovan_Fuzz_WriteContainer(data + chunkOffset, size - chunkOffset)) return 0;

  Kovan_ResourceGroup_Begin(1, "Level", 3);
  Kovan_Resource_LoadFilePlain(kKovanFuzzInputName);
  for (int32_t font = 0; font < kKovanFontSlots; ++font) {
    if (Kovan_Font_Get(font) == nullptr) continue;
    Kovan_Font_Select(font);
    LayOut(text);
  }
  Kovan_ResourceGroup_Shutdown();
  Kovan_Font_UnloadAll();
  return 0;
}
