/*
 * Declares a class per engine element type, holding public fields that start at defaults, are
 * filled by ReadBody and are open to the pass that draws the type. A template between the abstract
 * element and each class supplies cloning, type id and version, so a class adds just its fields,
 * its reader and, for two types, texture queries. The type id ties the parts together: it is read
 * from the definition body, picks the maker and later picks the pass.
 */
#pragma once
// The engine's sixteen element types with their fields and defaults. Percent fields keep
// the authored percentages; the passes scale them.

#include <cstdint>

#include "engine/render/fsfx/Kovan_Fsfx_Element.h"

// These numbers are stored in definition bodies and index the maker and pass tables, so
// renumbering would make existing data create other types. The classes below repeat them as
// literal template arguments; both places must change together.
enum Kovan_Fsfx_ElementType : int32_t {
  kKovanFsfxColourFill = 0,
  kKovanFsfxBrightnessContrast = 1,
  kKovanFsfxGrain = 2,
  kKovanFsfxBlur = 3,
  kKovanFsfxRadialBlur = 4,
  kKovanFsfxDepthBlur = 5,
  kKovanFsfxTint = 6,
  kKovanFsfxGamma = 7,
  kKovanFsfxGammaRGB = 8,
  kKovanFsfxColourise = 9,
  kKovanFsfxBloom = 10,
  kKovanFsfxColourMap = 11,
  kKovanFsfxDepthOfField = 12,
  kKovanFsfxFishEye = 13,
  kKovanFsfxDoubleVision = 14,
  kKovanFsfxMotionBlur = 15,
};

// Clone, type and version of one element class.
template <typename Derived, int32_t Type, int32_t Version>
class Kovan_Fsfx_ElementOf : public Kovan_Fsfx_Element {
 public:
  static constexpr int32_t kType = Type;
  // ReadBody tests the record's version against this. Where it accepts only an equal version,
  // raising the number makes records written before fall back to the defaults.
  static constexpr int32_t kVersion = Version;
  // Uses the copy constructor of the derived class, so the enable mask and any texture slot come
  // along without a new lookup. The caller owns the copy. Derived must be the class being
  // declared, or the cast is invalid.
  Kovan_Fsfx_Element* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
  int32_t GetType() const override { return Type; }
  int32_t GetVersion() const override { return Version; }
};

class Kovan_Fsfx_Element_ColourFill : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_ColourFill, 0, 1> {
 public:
  bool m_bSubtract = false;
  float m_afColour[3] = {0.0f, 0.0f, 0.0f};  // 0..255
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_BrightnessContrast
    : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_BrightnessContrast, 1, 1> {
 public:
  // Neither percentage is limited on reading; the pass gets what the record holds.
  float m_fBrightness = 0.0f;  // percent
  float m_fContrast = 0.0f;    // percent
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Grain : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Grain, 2, 3> {
 public:
  // GetTextureName is not overridden, so this texture has a slot but answers null for its name.
  int32_t TextureCount() const override { return 1; }
  int32_t GetTextureSlot(int32_t index) const override;
  uint32_t m_uTextureHash = 0;
  float m_fIntensity = 0.0f;  // percent
  // Version 1 records store no repeats, so 32 by 32 is what they are drawn with.
  uint32_t m_uRepeatsX = 32;
  uint32_t m_uRepeatsY = 32;
  // Set from the hash by ReadBody only; assigning m_uTextureHash later does not move it.
  int32_t m_iTextureSlot = -1;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Blur : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Blur, 3, 1> {
 public:
  float m_fRadius = 4.0f;
  float m_fStrength = 100.0f;  // percent
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_RadialBlur : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_RadialBlur, 4, 1> {
 public:
  float m_fSpread = 1.0f;
  float m_fStrength = 0.0f;  // percent
  float m_fUnused = 0.0f;
  // In a picture 1280 wide, 50 is half of 640, so the centre lies 320 pixels right of the middle,
  // at column 960.
  float m_fCentreX = 0.0f;  // percent of the half width from the middle, right positive
  float m_fCentreY = 0.0f;  // percent of the half height from the middle, up positive
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_DepthBlur : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_DepthBlur, 5, 2> {
 public:
  float m_fRadius = 4.0f;
  float m_fStrength = 100.0f;  // percent
  float m_fNearDepth = 0.0f;
  float m_fFarDepth = 0.0f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Tint : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Tint, 6, 2> {
 public:
  // Not in percent, unlike the strengths of the blur types above, whose full value is 100.
  float m_fStrength = 0.5f;
  float m_afColour[3] = {0.5f, 0.5f, 0.5f};

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Gamma : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Gamma, 7, 1> {
 public:
  float m_fGamma = 1.0f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_GammaRGB : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_GammaRGB, 8, 1> {
 public:
  float m_afGamma[3] = {1.0f, 1.0f, 1.0f};

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Colourise : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Colourise, 9, 1> {
 public:
  float m_fAmount = 50.0f;                         // percent
  // Percentages, where the colour fill uses 0..255, so values cannot be carried from one type to
  // the other unscaled.
  float m_afColour[3] = {100.0f, 100.0f, 100.0f};  // percent
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_Bloom : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_Bloom, 10, 1> {
 public:
  // The fields stand in the order the body stores them: six floats for threshold and output, then
  // seven single values.
  float m_afThreshold[3] = {0.5f, 0.5f, 0.5f};
  float m_afOutput[3] = {1.0f, 0.6f, 0.2f};
  float m_fBlurWidth = 2.0f;
  float m_fSaturation = 0.5f;
  bool m_bAccumulate = true;
  float m_fAccumulationFade = 0.3f;
  int32_t m_iIterations = 2;
  bool m_bReplace = false;
  float m_fInputScale = 0.5f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_ColourMap : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_ColourMap, 11, 0> {
 public:
  int32_t TextureCount() const override { return 1; }
  int32_t GetTextureSlot(int32_t index) const override;
  const char* GetTextureName(int32_t index) const override;
  // Held inside the element, so a clone has its own text. At most 511 characters fit before the
  // terminator.
  char m_acTextureName[kKovanFsfxTextLimit] = {};
  int32_t m_iTextureSlot = -1;  // -1 until read, or for a name the registry refuses
 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_DepthOfField : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_DepthOfField, 12, 1> {
 public:
  float m_fBlurWidth = 2.0f;
  int32_t m_iIterations = 2;
  bool m_bOpaque = false;
  float m_fDesaturation = 0.0f;
  // The defaults ascend, but reading neither sorts nor checks the four values, so their order is
  // up to the data.
  float m_afFocalDistances[4] = {0.0f, 10.0f, 50.0f, 60.0f};
  float m_fNearFieldScale = 1.25f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_FishEye : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_FishEye, 13, 3> {
 public:
  float m_fScaleX = 1.0f;
  float m_fScaleY = 1.0f;
  // Half of pi, which is 90 degrees.
  float m_fFieldOfView = 1.5707964f;  // radians
  float m_fStrength = 1.0f;
  int32_t m_iMode = 1;
  uint32_t m_uPulseFlags = 0;
  float m_fPulseMinimum = 0.0f;
  float m_fPulseMaximum = 1.0f;
  float m_fPulseSpeed = 1.0f;
  // Records before version 3 do not store it, so a pass meets -1 with older data as well as with
  // new elements.
  float m_fPulseThreshold = -1.0f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

// One of the two overlaid copies of the double vision.
struct Kovan_Fsfx_VisionImage {
  float m_afOffset[2] = {0.0f, 0.0f};
  float m_afSwing[2] = {0.0f, 0.0f};
  float m_fSpeed = 0.0f;
  float m_fPhase = 0.0f;
};

class Kovan_Fsfx_Element_DoubleVision : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_DoubleVision, 14, 1> {
 public:
  // With all fields at 0 both copies start without offset or swing.
  Kovan_Fsfx_VisionImage m_axImages[2];

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};

class Kovan_Fsfx_Element_MotionBlur : public Kovan_Fsfx_ElementOf<Kovan_Fsfx_Element_MotionBlur, 15, 3> {
 public:
  float m_fBlurAmount = 0.5f;
  float m_fUnused = 0.0f;
  // The default range runs downwards, from 1.2 to 0.8, so code using it cannot take the first
  // value for the smaller one.
  float m_fCutoffFrom = 1.2f;
  float m_fCutoffTo = 0.8f;

 protected:
  bool ReadBody(Kovan_Stream& stream, int32_t version) override;
};
