/*
 * Packs a routine name and an optional sampler table into a stream of words, and parses such a
 * stream back. Both readers go through one parser that walks the words with a single moving index
 * and checks the whole form. The size limits are enforced on reading only, so a form written with
 * a longer name or table is refused later.
 */
#include "platform/gfx/Kovan_GfxShaderForm.h"

namespace {

// A name as its length and then its bytes, four to a word, low byte first.
void WriteName(std::vector<DWORD>& words, const std::string& name) {
  // The byte count comes first so that padding can be told from text: "Blur1" becomes 5, then
  // "Blur", then "1" with three zero bytes.
  words.push_back(static_cast<DWORD>(name.size()));
  for (size_t i = 0; i < name.size(); i += 4) {
    DWORD word = 0;
    for (size_t b = 0; b < 4 && i + b < name.size(); ++b) {
      word |= static_cast<DWORD>(static_cast<uint8_t>(name[i + b])) << (8 * b);
    }
    words.push_back(word);
  }
}

// The name at `at` (its length word first), `at` moved past it; false past the limit.
bool ReadName(const DWORD* words, DWORD& at, std::string* name) {
  const DWORD length = words[at];
  // Checked before any character is read, so a wild length word cannot drive the loop.
  if (length > Kovan_GfxShaderForm_MaxName) return false;
  name->clear();
  for (DWORD i = 0; i < length; ++i)
    name->push_back(static_cast<char>((words[at + 1 + i / 4] >> (8 * (i % 4))) & 0xFF));
  // Rounds up to whole words: a length of 5 moves on by 1 + 2.
  at += 1 + (length + 3) / 4;
  return true;
}

// The whole form checked, its parts handed out (either pointer may be null).
bool ReadForm(const DWORD* words, std::string* routine, std::vector<Kovan_GfxShaderSampler>* samplers) {
  if (words == nullptr) return false;
  const DWORD kind = words[0] >> 16;
  if ((kind != 0xFFFE && kind != 0xFFFF) || words[1] != Kovan_GfxShaderForm_Marker) return false;
  DWORD at = 2;
  std::string name;
  if (!ReadName(words, at, &name)) return false;
  std::vector<Kovan_GfxShaderSampler> table;
  if (words[at] == Kovan_GfxShaderForm_SamplerMarker) {
    const DWORD count = words[at + 1];
    if (count > Kovan_GfxShaderForm_MaxSamplers) return false;
    at += 2;
    for (DWORD i = 0; i < count; ++i) {
      Kovan_GfxShaderSampler sampler;
      sampler.stage = words[at++];
      if (!ReadName(words, at, &sampler.name)) return false;
      table.push_back(sampler);
    }
  }
  // A count smaller than the entries present fails here, since the next entry's stage stands where
  // the end belongs.
  if (words[at] != Kovan_GfxShaderForm_End) return false;
  // Assigned only now, so a refused form leaves the caller's values untouched.
  if (routine != nullptr) *routine = name;
  if (samplers != nullptr) *samplers = table;
  return true;
}

}  // namespace

std::vector<DWORD> Kovan_GfxShaderForm_Write(DWORD version, const std::string& routine,
                                             const std::vector<Kovan_GfxShaderSampler>& samplers) {
  std::vector<DWORD> words = {version, Kovan_GfxShaderForm_Marker};
  WriteName(words, routine);
  if (!samplers.empty()) {
    words.push_back(Kovan_GfxShaderForm_SamplerMarker);
    words.push_back(static_cast<DWORD>(samplers.size()));
    for (const Kovan_GfxShaderSampler& sampler : samplers) {
      words.push_back(sampler.stage);
      WriteName(words, sampler.name);
    }
  }
  words.push_back(Kovan_GfxShaderForm_End);
  return words;
}

bool Kovan_GfxShaderForm_Read(const DWORD* words, DWORD* version, std::string* routine) {
  if (!ReadForm(words, routine, nullptr)) return false;
  *version = words[0];
  return true;
}

bool Kovan_GfxShaderForm_ReadSamplers(const DWORD* words, std::vector<Kovan_GfxShaderSampler>* samplers) {
  return ReadForm(words, nullptr, samplers);
}
