#pragma once
// One pass of a full-screen effect. An element record in a definition body is three words
// (version, body size, enable mask) and a body per type and version; a version the type
// does not know is skipped by its size and leaves the defaults. The element types and
// their fields are in Kovan_Fsfx_Elements.h.
//
// Main thread only.

#include <cstddef>
#include <cstdint>

class Kovan_Stream;

inline constexpr uint32_t kKovanFsfxEnableAll = 127;  // bits 0..6, one per platform
inline constexpr int32_t kKovanFsfxNoTexture = -2;
// Texts of the body are cut to this many bytes (terminator included).
inline constexpr size_t kKovanFsfxTextLimit = 512;
// Type ids of the engine's elements run 0..15; the game adds its own from here.
inline constexpr int32_t kKovanFsfxEngineTypeCount = 16;
inline constexpr int32_t kKovanFsfxGameTypeStencilMask = 1000;

class Kovan_Fsfx_Element {
 public:
  virtual ~Kovan_Fsfx_Element() = default;

  virtual Kovan_Fsfx_Element* Clone() const = 0;
  // Draws the pass with a weight above 0: the pass registered for the type, if any.
  virtual void Render(float weight);
  virtual int32_t GetType() const = 0;
  // The record version this build writes and reads as current.
  virtual int32_t GetVersion() const = 0;
  virtual int32_t TextureCount() const { return 0; }
  virtual int32_t GetTextureSlot(int32_t index) const {
    (void)index;
    return kKovanFsfxNoTexture;
  }
  virtual const char* GetTextureName(int32_t index) const {
    (void)index;
    return nullptr;
  }

  // Reads the record; `end` is the stream position (Tell) the record may not pass. False
  // for a negative size, a size beyond `end` or a stream error, with the defaults kept
  // for what was not read.
  bool Read(Kovan_Stream& stream, int64_t end);

  uint32_t m_uEnableMask = kKovanFsfxEnableAll;

 protected:
  Kovan_Fsfx_Element() = default;
  Kovan_Fsfx_Element(const Kovan_Fsfx_Element&) = default;
  Kovan_Fsfx_Element& operator=(const Kovan_Fsfx_Element&) = default;

  // Reads the body of a version the type knows and answers true; false for any other
  // version (nothing read).
  virtual bool ReadBody(Kovan_Stream& stream, int32_t version) = 0;
};

// Reads the three record words and skips the body (types nobody creates). False as for
// Kovan_Fsfx_Element::Read.
bool Kovan_Fsfx_SkipElementRecord(Kovan_Stream& stream, int64_t end);

// The drawing of one element type (the passes install theirs with the device side); null
// removes it, and an element whose type has no pass draws nothing.
using Kovan_Fsfx_Pass = void (*)(const Kovan_Fsfx_Element& element, float weight);
void Kovan_Fsfx_SetPass(int32_t typeId, Kovan_Fsfx_Pass pass);
Kovan_Fsfx_Pass Kovan_Fsfx_GetPass(int32_t typeId);

// The game's element types (ids from 1000): null for an id it does not make.
using Kovan_Fsfx_ElementCreator = Kovan_Fsfx_Element* (*)(int32_t typeId);
void Kovan_Fsfx_SetGameElementCreator(Kovan_Fsfx_ElementCreator creator);
Kovan_Fsfx_ElementCreator Kovan_Fsfx_GetGameElementCreator();

// A new element of the type with its defaults; null for an id nobody makes.
Kovan_Fsfx_Element* Kovan_Fsfx_CreateElement(int32_t typeId);
