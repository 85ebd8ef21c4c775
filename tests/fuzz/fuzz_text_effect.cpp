// Reads arbitrary bytes as animated-text effect records and runs each through its
// clock: the character times of every order, fades and scrambled letters. A record
// must be read or refused within its bytes, and no value may overflow a conversion.
#include <cstddef>
#include <cstdint>

#include "engine/core/stream/Kovan_BufferStream.h"
#include "engine/render/Kovan_TextEffect.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Kovan_BufferStream stream(static_cast<const void*>(data), size);
  Kovan_TextEffect effect;
  while (effect.Read(stream)) {
    effect.Start();
    for (uint32_t frame = 1; frame <= 4; ++frame) {
      effect.Advance(frame, 0.25f * static_cast<float>(frame));
      for (int32_t index = 0; index < 8; ++index) {
        const float time = effect.GetCharacterTime(index, 8, index / 4 * 4, index / 4 * 4 + 4);
        effect.GetFadeFraction(time);
        if (effect.m_fScrambleRate > 0.0f)
          Kovan_TextEffect_ScrambledCharacter(static_cast<char16_t>(u'0' + index), time, effect.m_fScrambleRate, index);
      }
    }
  }
  return 0;
}
