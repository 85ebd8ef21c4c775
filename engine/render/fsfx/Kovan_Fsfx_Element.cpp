/*
 * Handles what all element records share: the three leading words, the step to the record's end,
 * creation by type id and the lookup of the drawing pass. Ids 0 to 15 use the fixed maker table,
 * others go to the creator the game installed. The pass is looked up at every draw, so it can be
 * installed or replaced while elements exist.
 */
#include "engine/render/fsfx/Kovan_Fsfx_Element.h"

#include <new>

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"

namespace {

struct RecordWords {
  int32_t version = 0;
  int32_t size = 0;
  uint32_t mask = 0;
};

// The three words; false when they do not fit before `end` or the body size does not.
bool ReadRecordWords(Kovan_Stream& stream, int64_t end, RecordWords& words) {
  if (end - stream.Tell() < 12) return false;
  stream.ReadInt32(words.version).ReadInt32(words.size).ReadUInt32(words.mask);
  // Tell now stands behind the words, so the size is held against the room for the body alone: a
  // record starting 20 bytes before `end` may have a size of 8 at most.
  return !stream.IsInError() && words.size >= 0 && words.size <= end - stream.Tell();
}

// Moves to the end of the record's body; a body that read past its size is an error.
bool FinishBody(Kovan_Stream& stream, int64_t bodyEnd) {
  // Size 8 with 12 bytes read gives -4. The sign is tested before the cast, which would turn it
  // into a huge skip.
  const int64_t left = bodyEnd - stream.Tell();
  if (left < 0 || stream.IsInError()) return false;
  return stream.SkipBytes(static_cast<size_t>(left)) == static_cast<size_t>(left);
}

Kovan_Fsfx_ElementCreator g_pfnGameCreator = nullptr;
Kovan_Fsfx_Pass g_apfnPasses[kKovanFsfxEngineTypeCount] = {};

template <typename Element>
Kovan_Fsfx_Element* Make() {
  // A failed allocation gives null, which a definition's read treats like an unknown type: the
  // record is skipped.
  return new (std::nothrow) Element();
}

using Maker = Kovan_Fsfx_Element* (*)();
// Indexed by type id, so the order must follow the ids of the classes. A swapped pair would create
// elements whose GetType differs from the id asked for, and their records would be read with the
// wrong layout.
constexpr Maker kMakers[kKovanFsfxEngineTypeCount] = {
    Make<Kovan_Fsfx_Element_ColourFill>,   Make<Kovan_Fsfx_Element_BrightnessContrast>,
    Make<Kovan_Fsfx_Element_Grain>,        Make<Kovan_Fsfx_Element_Blur>,
    Make<Kovan_Fsfx_Element_RadialBlur>,   Make<Kovan_Fsfx_Element_DepthBlur>,
    Make<Kovan_Fsfx_Element_Tint>,         Make<Kovan_Fsfx_Element_Gamma>,
    Make<Kovan_Fsfx_Element_GammaRGB>,     Make<Kovan_Fsfx_Element_Colourise>,
    Make<Kovan_Fsfx_Element_Bloom>,        Make<Kovan_Fsfx_Element_ColourMap>,
    Make<Kovan_Fsfx_Element_DepthOfField>, Make<Kovan_Fsfx_Element_FishEye>,
    Make<Kovan_Fsfx_Element_DoubleVision>, Make<Kovan_Fsfx_Element_MotionBlur>,
};

bool IsEngineType(int32_t typeId) { return typeId >= 0 && typeId < kKovanFsfxEngineTypeCount; }

}  // namespace

bool Kovan_Fsfx_Element::Read(Kovan_Stream& stream, int64_t end) {
  RecordWords words;
  if (!ReadRecordWords(stream, end, words)) return false;
  m_uEnableMask = words.mask;
  // Fixed before ReadBody moves the stream. Its answer can be ignored: an unknown version reads
  // nothing, and FinishBody then skips the whole body.
  const int64_t bodyEnd = stream.Tell() + words.size;
  // A known version whose fields run past the record's size is refused (FinishBody).
  ReadBody(stream, words.version);
  return FinishBody(stream, bodyEnd);
}

void Kovan_Fsfx_Element::Render(float weight) {
  // GetPass knows engine ids only, so a game type draws nothing unless it overrides Render.
  if (Kovan_Fsfx_Pass pass = Kovan_Fsfx_GetPass(GetType())) pass(*this, weight);
}

bool Kovan_Fsfx_SkipElementRecord(Kovan_Stream& stream, int64_t end) {
  RecordWords words;
  if (!ReadRecordWords(stream, end, words)) return false;
  return FinishBody(stream, stream.Tell() + words.size);
}

void Kovan_Fsfx_SetGameElementCreator(Kovan_Fsfx_ElementCreator creator) { g_pfnGameCreator = creator; }
Kovan_Fsfx_ElementCreator Kovan_Fsfx_GetGameElementCreator() { return g_pfnGameCreator; }

void Kovan_Fsfx_SetPass(int32_t typeId, Kovan_Fsfx_Pass pass) {
  if (IsEngineType(typeId)) g_apfnPasses[typeId] = pass;
}

Kovan_Fsfx_Pass Kovan_Fsfx_GetPass(int32_t typeId) {
  return IsEngineType(typeId) ? g_apfnPasses[typeId] : nullptr;
}

Kovan_Fsfx_Element* Kovan_Fsfx_CreateElement(int32_t typeId) {
  if (IsEngineType(typeId)) return kMakers[typeId]();
  return g_pfnGameCreator != nullptr ? g_pfnGameCreator(typeId) : nullptr;
}
