#include "engine/fx/Kovan_FXComposite_Lights.h"

#include <cmath>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/fx/Kovan_LightShaft.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

// The light-shaft definition: per end radius, distance, colour, texture, texture
// parameter and scroll rate; the fades; the flare cone and its glow block.
constexpr int32_t kShaftEnd = 6;
constexpr int32_t kShaftRadius = 0, kShaftDistance = 1, kShaftColour = 2, kShaftTexture = 3, kShaftTextureParameter = 4,
                  kShaftScroll = 5;
constexpr int32_t kShaftFarFadeStart = 12, kShaftFarFadeLength = 13, kShaftNearFadeStart = 14,
                  kShaftNearFadeLength = 15, kShaftFlareCone = 16, kShaftFlareTexture = 18, kShaftFlareSize = 19,
                  kShaftFlareAlpha = 20, kShaftFlareColour = 21, kShaftGlowFlags = 22;
constexpr uint32_t kGlowHiddenWithElement = 1u << 2, kGlowModulatedColour = 1u << 3,
                   kGlowModulatedIntensity = 1u << 4;

// The light definition.
constexpr int32_t kLightRed = 1, kLightRadius = 4, kLightBox = 5, kLightBoxTurn = 6, kLightInnerAngle = 7,
                  kLightOuterAngle = 8, kLightFalloffControl = 12, kLightFalloffSecond = 13, kLightFlags = 14,
                  kLightFadeStart = 15, kLightFadeLength = 16, kLightShadowMode = 17, kLightShadowValues = 18;
constexpr uint32_t kLightBoxed = 1u << 0, kLightSpot = 1u << 2, kLightOffWhileHidden = 1u << 3,
                   kLightModulatedColour = 1u << 4, kLightModulatedRadius = 1u << 5,
                   kLightModulatedIntensity = 1u << 6;
constexpr uint32_t kLightModulatedAny = kLightModulatedColour | kLightModulatedRadius | kLightModulatedIntensity;

constexpr float kMoveEpsilon = 1e-6f;

// A falloff control c gives the exponent 1 / (1 - c); from 0.99 on it is capped.
float FalloffExponent(float control) { return control >= 0.99f ? 100.0f : 1.0f / (1.0f - control); }

bool OrientationChanged(const Kovan_Matrix33& a, const Kovan_Matrix33& b) {
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      if (std::fabs(a.m[row][column] - b.m[row][column]) > kMoveEpsilon) return true;
    }
  }
  return false;
}

}  // namespace

Kovan_FXComposite_LightShaftElement::~Kovan_FXComposite_LightShaftElement() { Kovan_LightShaft_Release(m_iHandle); }

void Kovan_FXComposite_LightShaftElement::Create() {
  Kovan_LightShaft* shaft = Kovan_LightShaft_Create();
  if (shaft == nullptr) return;
  m_iHandle = shaft->m_iHandle;
  const Kovan_FXComposite_FlatDef& def = Def();
  for (int32_t end = 0; end < 2; ++end) {
    const int32_t field = end * kShaftEnd;
    shaft->m_afCone[end] = def.Float(field + kShaftRadius);
    shaft->m_afCone[2 + end] = def.Float(field + kShaftDistance);
    float* colour = end == 0 ? shaft->m_afNearColour : shaft->m_afFarColour;
    for (int32_t c = 0; c < 4; ++c) colour[c] = def.Float(field + kShaftColour, c);
    shaft->m_aiTextures[end] = Kovan_Texture_FindByHash(def.Word(field + kShaftTexture));
    shaft->m_afTextureParameters[end] = def.Float(field + kShaftTextureParameter);
    shaft->m_afScrollRates[end] = def.Float(field + kShaftScroll);
  }
  shaft->m_fFarFadeStart = def.Float(kShaftFarFadeStart);
  shaft->m_fFarFadeLength = def.Float(kShaftFarFadeLength);
  shaft->m_fNearFadeStart = def.Float(kShaftNearFadeStart);
  shaft->m_fNearFadeLength = def.Float(kShaftNearFadeLength);
  shaft->m_fFlareCone = def.Float(kShaftFlareCone);
  shaft->m_iFlareTexture = Kovan_Texture_FindByHash(def.Word(kShaftFlareTexture));
  shaft->m_fFlareSize = def.Float(kShaftFlareSize);
  shaft->m_fFlareAlpha = def.Float(kShaftFlareAlpha);
  for (int32_t c = 0; c < 4; ++c) shaft->m_afFlareColour[c] = def.Float(kShaftFlareColour, c);
  shaft->m_bEnabled = IsVisible() || (def.Word(kShaftGlowFlags) & kGlowHiddenWithElement) == 0;
}

void Kovan_FXComposite_LightShaftElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_iHandle < 0) Create();
  Kovan_LightShaft* shaft = Kovan_LightShaft_Find(m_iHandle);
  if (shaft == nullptr) return;
  const bool moved = (shaft->m_xPosition - position).LengthSquared() >= kMoveEpsilon;
  const bool turned = OrientationChanged(shaft->m_xOrientation, orientation);
  if (moved) shaft->m_xPosition = position;
  if (turned) shaft->m_xOrientation = orientation;
  Kovan_LightShaft_UpdateBounds(*shaft);
}

void Kovan_FXComposite_LightShaftElement::SetVisible(bool visible) {
  Kovan_FXComposite_Element::SetVisible(visible);
  Kovan_LightShaft* shaft = Kovan_LightShaft_Find(m_iHandle);
  if (shaft != nullptr && (Def().Word(kShaftGlowFlags) & kGlowHiddenWithElement) != 0) shaft->m_bEnabled = visible;
}

void Kovan_FXComposite_LightShaftElement::Update() {
  Kovan_LightShaft* shaft = Kovan_LightShaft_Find(m_iHandle);
  Kovan_FXModulation modulation;
  if (shaft == nullptr || !TakeModulation(&modulation)) return;
  const uint32_t flags = Def().Word(kShaftGlowFlags);
  const float a = (flags & kGlowModulatedIntensity) != 0 ? modulation.m_fIntensity : 1.0f;
  for (int32_t c = 0; c < 3; ++c) {
    shaft->m_afColourScale[c] = (flags & kGlowModulatedColour) != 0 ? modulation.m_afColour[c] * a : a;
    if (shaft->m_iFlareTexture >= 0) shaft->m_afFlareColour[c] = Def().Float(kShaftFlareColour, c) * shaft->m_afColourScale[c];
  }
  shaft->m_afColourScale[3] = 1.0f;
  if (shaft->m_iFlareTexture >= 0) shaft->m_afFlareColour[3] = 1.0f;
}

void Kovan_FXComposite_LightShaftElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  if ((Def().Word(kShaftGlowFlags) & (kGlowModulatedColour | kGlowModulatedIntensity)) != 0)
    ++counts.m_auCounts[kKovanFXUpdaters];
}

Kovan_FXComposite_LightElement::~Kovan_FXComposite_LightElement() { Kovan_Light_Destroy(Kovan_Light_Find(m_iHandle)); }

void Kovan_FXComposite_LightElement::Create() {
  Kovan_Light* light = Kovan_Light_Create();
  if (light == nullptr) return;
  m_iHandle = light->m_iHandle;
  const Kovan_FXComposite_FlatDef& def = Def();
  const uint32_t flags = def.Word(kLightFlags);
  light->m_xColour = {def.Float(kLightRed), def.Float(kLightRed + 1), def.Float(kLightRed + 2)};
  light->m_fRadius = def.Float(kLightRadius);
  if ((flags & kLightBoxed) != 0) light->m_uFlags |= kKovanLightBoxVolume;
  if ((flags & kLightSpot) != 0) {
    light->m_uFlags |= kKovanLightCone;
    light->m_fConeInnerCosine = std::cos(def.Float(kLightInnerAngle) * 0.5f);
    light->m_fConeOuterCosine = std::cos(def.Float(kLightOuterAngle) * 0.5f);
  }
  light->m_afFalloff[0] = FalloffExponent(def.Float(kLightFalloffControl));
  light->m_afFalloff[1] = def.Float(kLightFalloffSecond);
  light->m_fFadeStart = def.Float(kLightFadeStart);
  light->m_fFadeRange = def.Float(kLightFadeLength);
  light->m_bFadeEnabled = true;
  light->m_xShadow = {def.Word(kLightShadowMode), def.Float(kLightShadowValues), def.Float(kLightShadowValues + 1),
                      def.Float(kLightShadowValues + 2)};
  Switch(*light);
}

// The box of a box light is the definition's, relative to the element, turned with it.
void Kovan_FXComposite_LightElement::Move(Kovan_Light& light, const Kovan_Vector3& position,
                                          const Kovan_Matrix33& orientation) const {
  light.m_xPosition = position;
  light.m_xOrientation = orientation;
  if ((light.m_uFlags & kKovanLightBoxVolume) == 0) return;
  const Kovan_FXComposite_FlatDef& def = Def();
  light.m_xVolumeBox = Kovan_Bounds::FromMinMax(
      position + Kovan_Vector3{def.Float(kLightBox, 0), def.Float(kLightBox, 2), def.Float(kLightBox, 4)},
      position + Kovan_Vector3{def.Float(kLightBox, 1), def.Float(kLightBox, 3), def.Float(kLightBox, 5)});
  const Kovan_Quaternion turn{def.Float(kLightBoxTurn, 0), def.Float(kLightBoxTurn, 1), def.Float(kLightBoxTurn, 2),
                              def.Float(kLightBoxTurn, 3)};
  light.m_xVolumeRotation = Kovan_Quaternion::FromMatrix33(orientation).Multiply(turn);
}

void Kovan_FXComposite_LightElement::Switch(Kovan_Light& light) const {
  const bool on = IsVisible() || (Def().Word(kLightFlags) & kLightOffWhileHidden) == 0;
  light.m_uFlags = on ? (light.m_uFlags | kKovanLightOn) : (light.m_uFlags & ~kKovanLightOn);
}

void Kovan_FXComposite_LightElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_iHandle < 0) Create();
  if (Kovan_Light* light = Kovan_Light_Find(m_iHandle)) Move(*light, position, orientation);
}

void Kovan_FXComposite_LightElement::SetVisible(bool visible) {
  Kovan_FXComposite_Element::SetVisible(visible);
  if (Kovan_Light* light = Kovan_Light_Find(m_iHandle)) Switch(*light);
}

void Kovan_FXComposite_LightElement::Update() {
  Kovan_Light* light = Kovan_Light_Find(m_iHandle);
  Kovan_FXModulation modulation;
  if (light == nullptr || !TakeModulation(&modulation)) return;
  const Kovan_FXComposite_FlatDef& def = Def();
  const uint32_t flags = def.Word(kLightFlags);
  float colour[3] = {def.Float(kLightRed), def.Float(kLightRed + 1), def.Float(kLightRed + 2)};
  for (int32_t c = 0; c < 3; ++c) {
    if ((flags & kLightModulatedIntensity) != 0) colour[c] *= modulation.m_fIntensity;
    if ((flags & kLightModulatedColour) != 0) colour[c] *= modulation.m_afColour[c];
  }
  light->m_xColour = {colour[0], colour[1], colour[2]};
  if ((flags & kLightModulatedRadius) != 0) light->m_fRadius = def.Float(kLightRadius) * modulation.m_fAlpha;
}

void Kovan_FXComposite_LightElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  if ((Def().Word(kLightFlags) & kLightModulatedAny) != 0) ++counts.m_auCounts[kKovanFXUpdaters];
}
