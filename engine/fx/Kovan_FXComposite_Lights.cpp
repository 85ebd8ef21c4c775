/*
 * Gives a composite its light shafts, projectors and lights. The first Place makes a record in the
 * system concerned and fills it from the flat definition; the element keeps just the handle and
 * looks the record up again when it needs it. Later calls move the record, and SetVisible switches
 * it if the definition's flags tie it to the element's visibility. Update takes the group's
 * modulation and works from the definition's values, not from the last result, so factors do not
 * build up. Bind counts an element as an updater when its flags ask for modulation.
 */
#include "engine/fx/Kovan_FXComposite_Lights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/fx/Kovan_LightShaft.h"
#include "engine/render/deferred/Kovan_Projector.h"
#include "engine/render/Kovan_Texture.h"
#include "engine/render/lighting/Kovan_Light.h"

namespace {

// The light-shaft definition: per end radius, distance, colour, texture, texture
// parameter and scroll rate; the fades; the flare cone and its glow block.
constexpr int32_t kShaftEnd = 6;
// The near end takes fields 0 to 5 and the far end 6 to 11, so a field is end * 6 plus one of
// these: the far texture is 6 + 3 = 9. The fields from 12 on belong to the shaft as a whole.
constexpr int32_t kShaftRadius = 0, kShaftDistance = 1, kShaftColour = 2, kShaftTexture = 3, kShaftTextureParameter = 4,
                  kShaftScroll = 5;
constexpr int32_t kShaftFarFadeStart = 12, kShaftFarFadeLength = 13, kShaftNearFadeStart = 14,
                  kShaftNearFadeLength = 15, kShaftFlareCone = 16, kShaftFlareTexture = 18, kShaftFlareSize = 19,
                  kShaftFlareAlpha = 20, kShaftFlareColour = 21, kShaftGlowFlags = 22;
constexpr uint32_t kGlowHiddenWithElement = 1u << 2, kGlowModulatedColour = 1u << 3,
                   kGlowModulatedIntensity = 1u << 4;

// The projector definition.
constexpr int32_t kProjectorTexture = 1, kProjectorSecondTexture = 2, kProjectorFieldOfView = 3, kProjectorNear = 4,
                  kProjectorFar = 5, kProjectorOrthographicSize = 6, kProjectorRed = 7, kProjectorInnerAngle = 10,
                  kProjectorFalloffControl = 11, kProjectorFalloffSecond = 12, kProjectorDetailScroll = 13,
                  kProjectorDetailWobble = 15, kProjectorDetailScale = 17, kProjectorAspect = 18,
                  kProjectorOffset = 19, kProjectorDirection = 20, kProjectorMode = 21, kProjectorFadeStart = 22,
                  kProjectorFadeLength = 23, kProjectorShadowMode = 24, kProjectorShadowValues = 25;
// The low byte of the mode word is the kind and the bits from 8 up are flags, so the two do not
// clash. Kinds 1 and 2 make the record a light; 3 to 6 become blend kinds 0 to 3.
constexpr uint32_t kProjectorLightMode = 1, kProjectorSpotMode = 2, kProjectorFirstSubMode = 3,
                   kProjectorLastSubMode = 6;
constexpr uint32_t kProjectorOrthographic = 1u << 8, kProjectorColouredSwitch = 1u << 9,
                   kProjectorOffWhileHidden = 1u << 11, kProjectorModulatedColour = 1u << 12,
                   kProjectorModulatedFieldOfView = 1u << 13, kProjectorModulatedIntensity = 1u << 14;
constexpr uint32_t kProjectorModulatedAny =
    kProjectorModulatedColour | kProjectorModulatedFieldOfView | kProjectorModulatedIntensity;
constexpr float kProjectorWidestFieldOfView = 2.6179939f;  // 150 degrees
constexpr float kFieldOfViewEpsilon = 0.001f;

// The light definition.
constexpr int32_t kLightRed = 1, kLightRadius = 4, kLightBox = 5, kLightBoxTurn = 6, kLightInnerAngle = 7,
                  kLightOuterAngle = 8, kLightFalloffControl = 12, kLightFalloffSecond = 13, kLightFlags = 14,
                  kLightFadeStart = 15, kLightFadeLength = 16, kLightShadowMode = 17, kLightShadowValues = 18;
constexpr uint32_t kLightBoxed = 1u << 0, kLightSpot = 1u << 2, kLightOffWhileHidden = 1u << 3,
                   kLightModulatedColour = 1u << 4, kLightModulatedRadius = 1u << 5,
                   kLightModulatedIntensity = 1u << 6;
constexpr uint32_t kLightModulatedAny = kLightModulatedColour | kLightModulatedRadius | kLightModulatedIntensity;

// Used in two ways: as a squared distance, where it stands for a move of 0.001, and as the largest
// difference in a matrix entry that still counts as unchanged.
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

// Sets everything but the pose, which Place writes right after. If no shaft is to be had, the
// handle stays negative and the next Place tries again.
void Kovan_FXComposite_LightShaftElement::Create() {
  Kovan_LightShaft* shaft = Kovan_LightShaft_Create();
  if (shaft == nullptr) return;
  m_iHandle = shaft->m_iHandle;
  const Kovan_FXComposite_FlatDef& def = Def();
  // End 0 is near and end 1 is far. The cone array holds both radii and then both distances: for
  // the far end, field 6 goes to entry 1 and field 7 to entry 3.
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
  // SetVisible may have run before the record existed, when it had nothing to switch, so the state
  // is taken over here.
  shaft->m_bEnabled = IsVisible() || (def.Word(kShaftGlowFlags) & kGlowHiddenWithElement) == 0;
}

void Kovan_FXComposite_LightShaftElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_iHandle < 0) Create();
  Kovan_LightShaft* shaft = Kovan_LightShaft_Find(m_iHandle);
  if (shaft == nullptr) return;
  // A step below the threshold is not stored, and the next is measured from the last stored
  // position, so slow drift is not lost: after three steps of 0.0004 the distance is 0.0012, its
  // square 1.44e-6, and the position is taken.
  const bool moved = (shaft->m_xPosition - position).LengthSquared() >= kMoveEpsilon;
  const bool turned = OrientationChanged(shaft->m_xOrientation, orientation);
  if (moved) shaft->m_xPosition = position;
  if (turned) shaft->m_xOrientation = orientation;
  // Not tied to the two tests, so a new shaft gets its bounds even when it is placed at the pose
  // its record already holds.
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
    // The scale is kept apart from the near and far colours, which stay as defined; the flare
    // colour is multiplied out here. With both bits set, an intensity of 0.5 and a modulator red
    // of 0.4 scale red by 0.2, and a defined flare red of 0.5 becomes 0.1.
    shaft->m_afColourScale[c] = (flags & kGlowModulatedColour) != 0 ? modulation.m_afColour[c] * a : a;
    if (shaft->m_iFlareTexture >= 0) shaft->m_afFlareColour[c] = Def().Float(kShaftFlareColour, c) * shaft->m_afColourScale[c];
  }
  shaft->m_afColourScale[3] = 1.0f;
  if (shaft->m_iFlareTexture >= 0) shaft->m_afFlareColour[3] = 1.0f;
}

void Kovan_FXComposite_LightShaftElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  // These are the bits Update reads, so a new modulated bit has to be added in both places.
  if ((Def().Word(kShaftGlowFlags) & (kGlowModulatedColour | kGlowModulatedIntensity)) != 0)
    ++counts.m_auCounts[kKovanFXUpdaters];
}

Kovan_FXComposite_ProjectorElement::~Kovan_FXComposite_ProjectorElement() {
  Kovan_Projector_Destroy(Kovan_Projector_Find(m_iHandle));
}

void Kovan_FXComposite_ProjectorElement::Create(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  Kovan_Projector* projector = Kovan_Projector_Create();
  if (projector == nullptr) return;
  m_iHandle = projector->m_iHandle;
  Kovan_Projector& p = *projector;
  const Kovan_FXComposite_FlatDef& def = Def();
  const uint32_t mode = def.Word(kProjectorMode);
  const uint32_t kind = mode & 0xFFu;
  p.m_iProjectedTexture = Kovan_Texture_FindByHash(def.Word(kProjectorTexture));
  p.m_iFalloffTexture = Kovan_Texture_FindByHash(def.Word(kProjectorSecondTexture));
  // Raised to the projector's smallest near distance if the definition gives less.
  p.m_fNear = std::max(def.Float(kProjectorNear), kKovanProjectorMinNear);
  p.m_fFar = def.Float(kProjectorFar);
  p.m_fOrthographicSize = def.Float(kProjectorOrthographicSize);
  p.m_fAspect = def.Float(kProjectorAspect);
  p.m_iProjectionType = (mode & kProjectorOrthographic) != 0 ? 0 : kKovanProjectorPerspective;
  // The colour is three fields in a row, while the offset and the direction are single fields with
  // three components. The two ways of calling Float are not interchangeable.
  p.m_xColour = {def.Float(kProjectorRed), def.Float(kProjectorRed + 1), def.Float(kProjectorRed + 2)};
  p.m_fIntensity = 1.0f;
  // A control of 0 gives the exponent 1, 0.5 gives 2 and 0.75 gives 4. The cap also keeps a
  // control of 1 from dividing by zero.
  p.m_afFalloff[0] = FalloffExponent(def.Float(kProjectorFalloffControl));
  p.m_afFalloff[1] = def.Float(kProjectorFalloffSecond);
  for (int32_t axis = 0; axis < 2; ++axis) {
    p.m_afDetailScroll[axis] = def.Float(kProjectorDetailScroll + axis);
    p.m_afDetailWobble[axis] = def.Float(kProjectorDetailWobble + axis);
  }
  p.m_fDetailScale = def.Float(kProjectorDetailScale);
  p.m_bLight = kind == kProjectorLightMode || kind == kProjectorSpotMode;
  // A mode of 0x105 has kind 5, which gives blend kind 2, and the bit 0x100, which gives
  // projection type 0. Other kinds leave the blend kind as the record came.
  if (kind >= kProjectorFirstSubMode && kind <= kProjectorLastSubMode)
    p.m_iBlendKind = static_cast<int32_t>(kind - kProjectorFirstSubMode);
  p.m_bColoured = (mode & kProjectorColouredSwitch) != 0;
  // Takes over a visibility set before the record existed. ApplyFieldOfView comes last because it
  // updates the frustum, for which the pose and the near, far and aspect values must already be in
  // the record.
  Switch(p);
  Move(p, position, orientation);
  ApplyFieldOfView(p, def.Float(kProjectorFieldOfView), def.Float(kProjectorInnerAngle));
}

// The record stands at the definition's offset and looks along its direction, both in
// the element's frame.
void Kovan_FXComposite_ProjectorElement::Move(Kovan_Projector& projector, const Kovan_Vector3& position,
                                              const Kovan_Matrix33& orientation) const {
  const Kovan_FXComposite_FlatDef& def = Def();
  const Kovan_Vector3 offset{def.Float(kProjectorOffset, 0), def.Float(kProjectorOffset, 1),
                             def.Float(kProjectorOffset, 2)};
  const Kovan_Vector3 direction{def.Float(kProjectorDirection, 0), def.Float(kProjectorDirection, 1),
                                def.Float(kProjectorDirection, 2)};
  projector.m_xPosition = position + orientation.MultiplyVector(offset);
  // The basis is made from the turned direction alone, so rolling the element about that direction
  // does not change the projector's orientation, though it can still swing the offset around.
  projector.m_xOrientation = Kovan_Math_OrthonormalBasis(orientation.MultiplyVector(direction));
}

// Spot mode sets the cone from the inner angle and the field of view; every other mode
// has none.
void Kovan_FXComposite_ProjectorElement::ApplyFieldOfView(Kovan_Projector& projector, float fieldOfView,
                                                          float innerAngle) const {
  projector.m_fFieldOfView = fieldOfView;
  // The inner angle matters in spot mode only. The other kinds get the neutral cone written
  // explicitly, and the frustum is updated after the new field of view is in the record.
  if ((Def().Word(kProjectorMode) & 0xFFu) == kProjectorSpotMode) {
    projector.SetSpotCone(innerAngle, fieldOfView);
  } else {
    projector.m_fConeOffset = 0.0f;
    projector.m_fConeScale = 1.0f;
  }
  projector.UpdateFrustum();
}

// A projector that fades from distance 0 over length 0 is not drawn, so hiding it needs
// no switch of its own; its shadow is given up while it is hidden.
void Kovan_FXComposite_ProjectorElement::Switch(Kovan_Projector& projector) const {
  const Kovan_FXComposite_FlatDef& def = Def();
  // Showing reads the values back from the definition, so nothing has to be saved while hidden.
  // Without the flag, a hidden projector is set up just like a shown one.
  if (IsVisible() || (def.Word(kProjectorMode) & kProjectorOffWhileHidden) == 0) {
    projector.m_fFadeStart = def.Float(kProjectorFadeStart);
    projector.m_fFadeRange = def.Float(kProjectorFadeLength);
    projector.m_xShadow = {def.Word(kProjectorShadowMode), def.Float(kProjectorShadowValues),
                           def.Float(kProjectorShadowValues + 1), def.Float(kProjectorShadowValues + 2)};
  } else {
    projector.m_fFadeStart = 0.0f;
    projector.m_fFadeRange = 0.0f;
    projector.m_xShadow = {0, 1.0f, 0.0f, 1.0f};
  }
}

void Kovan_FXComposite_ProjectorElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  // Create sets the pose itself, so the first call ends there. A failed creation leaves the handle
  // negative and is tried again on the next Place; Follow does not create.
  if (m_iHandle < 0) {
    Create(position, orientation);
    return;
  }
  Follow(position, orientation);
}

void Kovan_FXComposite_ProjectorElement::Follow(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  Kovan_Projector* projector = Kovan_Projector_Find(m_iHandle);
  if (projector == nullptr) return;
  // Copies, because Move overwrites both values in the record before they are compared.
  const Kovan_Vector3 before = projector->m_xPosition;
  const Kovan_Matrix33 turnedBefore = projector->m_xOrientation;
  Move(*projector, position, orientation);
  const bool moved = (projector->m_xPosition - before).LengthSquared() >= kMoveEpsilon;
  if (moved || OrientationChanged(turnedBefore, projector->m_xOrientation)) projector->UpdateFrustum();
}

void Kovan_FXComposite_ProjectorElement::SetVisible(bool visible) {
  // The base call comes first because Switch reads the new state through IsVisible.
  Kovan_FXComposite_Element::SetVisible(visible);
  if (Kovan_Projector* projector = Kovan_Projector_Find(m_iHandle)) Switch(*projector);
}

void Kovan_FXComposite_ProjectorElement::Update() {
  Kovan_Projector* projector = Kovan_Projector_Find(m_iHandle);
  Kovan_FXModulation modulation;
  if (projector == nullptr || !TakeModulation(&modulation)) return;
  const Kovan_FXComposite_FlatDef& def = Def();
  const uint32_t mode = def.Word(kProjectorMode);
  // A projector keeps colour and intensity as separate values, so neither is multiplied into the
  // other, unlike in the light element. A value whose bit is clear keeps what Create gave it.
  if ((mode & kProjectorModulatedColour) != 0) {
    projector->m_xColour = {def.Float(kProjectorRed) * modulation.m_afColour[0],
                            def.Float(kProjectorRed + 1) * modulation.m_afColour[1],
                            def.Float(kProjectorRed + 2) * modulation.m_afColour[2]};
  }
  if ((mode & kProjectorModulatedIntensity) != 0) projector->m_fIntensity = modulation.m_fIntensity;
  if ((mode & kProjectorModulatedFieldOfView) != 0) {
    // A defined field of view of 1.0 with an alpha of 3 would be 3.0 and is held at about 2.618; a
    // negative product becomes 0.
    const float fieldOfView =
        std::clamp(def.Float(kProjectorFieldOfView) * modulation.m_fAlpha, 0.0f, kProjectorWidestFieldOfView);
    // Compared with the value in the record, so small changes add up until they pass 0.001 and are
    // then applied together. Until then the cone and the frustum are left alone.
    if (std::fabs(fieldOfView - projector->m_fFieldOfView) > kFieldOfViewEpsilon)
      ApplyFieldOfView(*projector, fieldOfView, def.Float(kProjectorInnerAngle) * modulation.m_fAlpha);
  }
}

void Kovan_FXComposite_ProjectorElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  if ((Def().Word(kProjectorMode) & kProjectorModulatedAny) != 0) ++counts.m_auCounts[kKovanFXUpdaters];
}

Kovan_FXComposite_LightElement::~Kovan_FXComposite_LightElement() { Kovan_Light_Destroy(Kovan_Light_Find(m_iHandle)); }

// Leaves the pose to Move, which Place calls next. The box bit must be set by then, as Move tests
// it to decide whether the light has a volume to place.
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
    // The definition holds full angles in radians, the record the cosines of half of them. An
    // outer angle of 1.047 (60 degrees) gives cos 30 = 0.866; a narrower inner angle gives a
    // larger cosine.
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
  // The six components are minimum and maximum in turn for x, y and z. The box (-1, 1, -2, 2, 0,
  // 3) on a light at (10, 0, 0) runs from (9, -2, 0) to (11, 2, 3).
  light.m_xVolumeBox = Kovan_Bounds::FromMinMax(
      position + Kovan_Vector3{def.Float(kLightBox, 0), def.Float(kLightBox, 2), def.Float(kLightBox, 4)},
      position + Kovan_Vector3{def.Float(kLightBox, 1), def.Float(kLightBox, 3), def.Float(kLightBox, 5)});
  const Kovan_Quaternion turn{def.Float(kLightBoxTurn, 0), def.Float(kLightBoxTurn, 1), def.Float(kLightBoxTurn, 2),
                              def.Float(kLightBoxTurn, 3)};
  // The corners above are shifted but not rotated; the element's orientation and the definition's
  // turn reach the volume through this rotation.
  light.m_xVolumeRotation = Kovan_Quaternion::FromMatrix33(orientation).Multiply(turn);
}

void Kovan_FXComposite_LightElement::Switch(Kovan_Light& light) const {
  const bool on = IsVisible() || (Def().Word(kLightFlags) & kLightOffWhileHidden) == 0;
  // Changes the on bit alone, so the box and cone bits set by Create survive hiding and showing.
  light.m_uFlags = on ? (light.m_uFlags | kKovanLightOn) : (light.m_uFlags & ~kKovanLightOn);
}

void Kovan_FXComposite_LightElement::Place(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
  if (m_iHandle < 0) Create();
  // The lookup also covers a failed creation: the move is skipped and a later Place tries again.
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
    // Here intensity is multiplied into the colour. With both bits set, a red of 0.9, an intensity
    // of 0.5 and a modulator red of 0.2 give 0.09; with neither, the definition's colour is
    // written back unchanged.
    if ((flags & kLightModulatedIntensity) != 0) colour[c] *= modulation.m_fIntensity;
    if ((flags & kLightModulatedColour) != 0) colour[c] *= modulation.m_afColour[c];
  }
  light->m_xColour = {colour[0], colour[1], colour[2]};
  // The modulation's alpha scales the radius, again from the defined value: 8 with an alpha of
  // 0.25 gives 2. With the bit clear, the radius stays as Create set it.
  if ((flags & kLightModulatedRadius) != 0) light->m_fRadius = def.Float(kLightRadius) * modulation.m_fAlpha;
}

void Kovan_FXComposite_LightElement::Bind(Kovan_FXComposite_Element* parent, Kovan_FXBuildCounts& counts) {
  Kovan_FXComposite_Element::Bind(parent, counts);
  // A light without any of the three modulation bits is not counted, as Update would have nothing
  // to change on it.
  if ((Def().Word(kLightFlags) & kLightModulatedAny) != 0) ++counts.m_auCounts[kKovanFXUpdaters];
}
