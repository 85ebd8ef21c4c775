#include "platform/gfx/Kovan_GfxShaderForm.h"

std::vector<DWORD> Kovan_GfxShaderForm_Write(DWORD version, const std::string& routine) {
  std::vector<DWORD> words = {version, Kovan_GfxShaderForm_Marker, static_cast<DWORD>(routine.size())};
  for (size_t i = 0; i < routine.size(); i += 4) {
    DWORD word = 0;
    for (size_t b = 0; b < 4 && i + b < routine.size(); ++b) {
      word |= static_cast<DWORD>(static_cast<uint8_t>(routine[i + b])) << (8 * b);
    }
    words.push_back(word);
  }
  words.push_back(Kovan_GfxShaderForm_End);
  return words;
}

bool Kovan_GfxShaderForm_Read(const DWORD* words, DWORD* version, std::string* routine) {
  if (words == nullptr) return false;
  const DWORD kind = words[0] >> 16;
  if ((kind != 0xFFFE && kind != 0xFFFF) || words[1] != Kovan_GfxShaderForm_Marker) return false;
  const DWORD length = words[2];
  if (length > Kovan_GfxShaderForm_MaxName) return false;
  const DWORD nameWords = (length + 3) / 4;
  if (words[3 + nameWords] != Kovan_GfxShaderForm_End) return false;
  std::string name;
  for (DWORD i = 0; i < length; ++i)
    name.push_back(static_cast<char>((words[3 + i / 4] >> (8 * (i % 4))) & 0xFF));
  *version = words[0];
  *routine = name;
  return true;
}
