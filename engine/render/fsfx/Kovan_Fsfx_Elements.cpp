/*
 * Fills each engine element's fields from its record body, in stored order. The shared record
 * reader calls these functions after the three leading words and checks afterwards that they
 * stayed inside the record, so they do no size checks themselves. Each refuses an unknown version
 * before touching the stream, and those that accept older versions convert them to the current
 * fields. Grain and colour map also settle their texture slot here, so the texture registry must
 * be ready before definitions are read.
 */
#include "engine/render/fsfx/Kovan_Fsfx_Elements.h"

#include "engine/core/Kovan_Hash.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/Kovan_Texture.h"

namespace {

void ReadFloats(Kovan_Stream& stream, float* values, int32_t count) {
  for (int32_t i = 0; i < count; ++i) stream.ReadFloat(values[i]);
}

// Hash 0 stands for no texture and never reaches the registry.
int32_t SlotOfHash(uint32_t hash) { return hash == 0 ? -1 : Kovan_Texture_FindByHash(hash); }

// The registry's slot for the name in the current pool, loading the pending textures when
// the name is new; -1 for an empty name or one the registry refuses.
int32_t RegisterColourMap(const char* name) {
  if (name[0] == '\0' || !Kovan_Texture_IsInitialised()) return -1;
  bool isNew = false;
  const int32_t slot = Kovan_Texture_Register({name, Kovan_Texture_GetCurrentPool(), &isNew});
  // Loading is triggered only if this call added the name, so a second element with the same
  // texture does not start another load.
  if (slot >= 0 && isNew) Kovan_Texture_LoadPending();
  // Every refusal becomes -1, which keeps it apart from kKovanFsfxNoTexture (-2), the answer for
  // an index that has no texture at all.
  return slot < 0 ? -1 : slot;
}

}  // namespace

bool Kovan_Fsfx_Element_ColourFill::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadBool(m_bSubtract);
  ReadFloats(stream, m_afColour, 3);
  return true;
}

bool Kovan_Fsfx_Element_BrightnessContrast::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadFloat(m_fBrightness).ReadFloat(m_fContrast);
  return true;
}

bool Kovan_Fsfx_Element_Grain::ReadBody(Kovan_Stream& stream, int32_t version) {
  // Version 1 holds the intensity alone, version 2 adds the repeats and a texture name behind it,
  // and version 3 also puts the texture hash in front.
  if (version < 1 || version > kVersion) return false;
  if (version == 3) stream.ReadUInt32(m_uTextureHash);
  stream.ReadFloat(m_fIntensity);
  if (version >= 2) {
    stream.ReadUInt32(m_uRepeatsX).ReadUInt32(m_uRepeatsY);
    char name[kKovanFsfxTextLimit] = {};
    stream.ReadPaddedText(name, sizeof(name));
    // Version 2 has no stored hash, so it is made from the name. In version 3 the hash read above
    // counts and the name is dropped.
    if (version == 2) m_uTextureHash = name[0] == '\0' ? 0 : Kovan_Hash_NameNoExtension(name);
  }
  // Version 1 leaves the hash untouched, 0 in a new element, so the slot becomes -1.
  m_iTextureSlot = SlotOfHash(m_uTextureHash);
  return true;
}

int32_t Kovan_Fsfx_Element_Grain::GetTextureSlot(int32_t index) const {
  return index == 0 ? m_iTextureSlot : kKovanFsfxNoTexture;
}

bool Kovan_Fsfx_Element_Blur::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadFloat(m_fRadius).ReadFloat(m_fStrength);
  return true;
}

bool Kovan_Fsfx_Element_RadialBlur::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  // m_fUnused lies between the strength and the centre in the record, so it has to be read for the
  // centre to come out right.
  stream.ReadFloat(m_fSpread)
      .ReadFloat(m_fStrength)
      .ReadFloat(m_fUnused)
      .ReadFloat(m_fCentreX)
      .ReadFloat(m_fCentreY);
  return true;
}

bool Kovan_Fsfx_Element_DepthBlur::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version < 1 || version > kVersion) return false;
  stream.ReadFloat(m_fRadius).ReadFloat(m_fStrength);
  // Version 1 stores no near depth, and its third float is already the far depth. Setting 0 here
  // keeps a value from an earlier read out.
  m_fNearDepth = 0.0f;
  if (version == 2) stream.ReadFloat(m_fNearDepth);
  stream.ReadFloat(m_fFarDepth);
  return true;
}

bool Kovan_Fsfx_Element_Tint::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version < 1 || version > kVersion) return false;
  stream.ReadFloat(m_fStrength);
  if (version == 2) {
    ReadFloats(stream, m_afColour, 3);
    return true;
  }
  // Version 1 stores one grey level and a second float that is not kept. A level of 0.25 becomes
  // the colour 0.25, 0.25, 0.25.
  float level = 0.0f;
  float dropped = 0.0f;
  stream.ReadFloat(level).ReadFloat(dropped);
  for (float& channel : m_afColour) channel = level;
  return true;
}

bool Kovan_Fsfx_Element_Gamma::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadFloat(m_fGamma);
  return true;
}

bool Kovan_Fsfx_Element_GammaRGB::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  ReadFloats(stream, m_afGamma, 3);
  return true;
}

bool Kovan_Fsfx_Element_Colourise::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadFloat(m_fAmount);
  ReadFloats(stream, m_afColour, 3);
  return true;
}

bool Kovan_Fsfx_Element_Bloom::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  ReadFloats(stream, m_afThreshold, 3);
  ReadFloats(stream, m_afOutput, 3);
  // The chain follows the stored order, flags between floats included; moving one call would shift
  // every value after it.
  stream.ReadFloat(m_fBlurWidth)
      .ReadFloat(m_fSaturation)
      .ReadBool(m_bAccumulate)
      .ReadFloat(m_fAccumulationFade);
  stream.ReadInt32(m_iIterations).ReadBool(m_bReplace).ReadFloat(m_fInputScale);
  return true;
}

bool Kovan_Fsfx_Element_ColourMap::ReadBody(Kovan_Stream& stream, int32_t version) {
  // The known version is 0 here, a number the other types in this file refuse.
  if (version != kVersion) return false;
  stream.ReadPaddedText(m_acTextureName, sizeof(m_acTextureName));
  // After a stream error the name may be incomplete, so it is not registered and the slot keeps
  // its former value, -1 in a new element.
  if (!stream.IsInError()) m_iTextureSlot = RegisterColourMap(m_acTextureName);
  return true;
}

int32_t Kovan_Fsfx_Element_ColourMap::GetTextureSlot(int32_t index) const {
  return index == 0 ? m_iTextureSlot : kKovanFsfxNoTexture;
}

const char* Kovan_Fsfx_Element_ColourMap::GetTextureName(int32_t index) const {
  // Points into the element itself: valid only while the element lives, and overwritten by another
  // read.
  return index == 0 ? m_acTextureName : nullptr;
}

bool Kovan_Fsfx_Element_DepthOfField::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  stream.ReadFloat(m_fBlurWidth).ReadInt32(m_iIterations).ReadBool(m_bOpaque).ReadFloat(m_fDesaturation);
  ReadFloats(stream, m_afFocalDistances, 4);
  stream.ReadFloat(m_fNearFieldScale);
  return true;
}

bool Kovan_Fsfx_Element_FishEye::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version < 1 || version > kVersion) return false;
  stream.ReadFloat(m_fScaleX).ReadFloat(m_fScaleY).ReadFloat(m_fFieldOfView).ReadFloat(m_fStrength);
  stream.ReadInt32(m_iMode);
  // Each version only appends: five values in version 1, four pulse values from version 2, the
  // threshold in version 3. What a record lacks keeps the value the element had.
  if (version >= 2) {
    stream.ReadUInt32(m_uPulseFlags)
        .ReadFloat(m_fPulseMinimum)
        .ReadFloat(m_fPulseMaximum)
        .ReadFloat(m_fPulseSpeed);
  }
  if (version == 3) stream.ReadFloat(m_fPulseThreshold);
  return true;
}

bool Kovan_Fsfx_Element_DoubleVision::ReadBody(Kovan_Stream& stream, int32_t version) {
  if (version != kVersion) return false;
  // The images are stored whole, one after the other, six floats each, so the second starts at the
  // seventh float.
  for (Kovan_Fsfx_VisionImage& image : m_axImages) {
    ReadFloats(stream, image.m_afOffset, 2);
    ReadFloats(stream, image.m_afSwing, 2);
    stream.ReadFloat(image.m_fSpeed).ReadFloat(image.m_fPhase);
  }
  return true;
}

bool Kovan_Fsfx_Element_MotionBlur::ReadBody(Kovan_Stream& stream, int32_t version) {
  // Only version 3 is read; records of versions 1 and 2 are skipped and leave the defaults.
  if (version != kVersion) return false;
  stream.ReadFloat(m_fBlurAmount).ReadFloat(m_fUnused).ReadFloat(m_fCutoffFrom).ReadFloat(m_fCutoffTo);
  return true;
}
