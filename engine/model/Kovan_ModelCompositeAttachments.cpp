/*
 * Carries composite effects on the markers of animated models. The effect attachment owns one
 * effect, reached through the links of Kovan_Model_GetEffects, which are tested for null before
 * use. Refresh is the one place that makes the effect, starts it and turns its summary into
 * m_uState bits; Place, Update, RenderShadow and RayCast then test those bits to skip work the
 * effect has no part for. The element attachment owns nothing and passes its calls on to an
 * element that may be null.
 */
#include "engine/model/Kovan_ModelCompositeAttachments.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

namespace {

// The effects layer is told to stay quiet while the attachment works on its effect.
class QuietScope {
 public:
  // Keeps no count, so scopes should not be nested: the end of an inner one would send false while
  // the outer one still runs. Refresh opens its own scope only after the one inside DestroyEffect
  // has closed.
  explicit QuietScope(bool quiet) : m_bQuiet(quiet) {
    if (quiet) Set(true);
  }
  ~QuietScope() {
    if (m_bQuiet) Set(false);
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  static void Set(bool on) {
    const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
    if (effects.SetQuietDestruction != nullptr) effects.SetQuietDestruction(on);
  }
  bool m_bQuiet;
};

// The bits that describe the current effect, 0x2F together. The disabled bit 0x10 is left out
// because it is the caller's choice and has to outlive the effect.
constexpr uint32_t kSummaryBits = kKovanCompositePlaced | kKovanCompositeFollows | kKovanCompositeShadows |
                                  kKovanCompositeUpdates | kKovanCompositeRayTestable;

}  // namespace

Kovan_Animation_CompositeEffectAttachment::Kovan_Animation_CompositeEffectAttachment(
    uint32_t templateHash, const Kovan_Model_ParamList& parameters, uint32_t userValue)
    : m_uTemplateHash(templateHash), m_uUserValue(userValue) {
  // Refresh reads the member list, so the list has to be filled first. With an unset list the
  // attachment simply starts without an effect.
  m_xParameters.Assign(parameters);
  Refresh();
}

Kovan_Animation_CompositeEffectAttachment::~Kovan_Animation_CompositeEffectAttachment() {
  DestroyEffect(false);
}

// The summary bits in m_uState stay as they were until the next Refresh, so code that tests them
// must test m_pxEffect too. The ray flag is cleared even when there was no effect to destroy.
void Kovan_Animation_CompositeEffectAttachment::DestroyEffect(bool quiet) {
  if (m_pxEffect != nullptr) {
    const QuietScope scope(quiet);
    const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
    if (effects.DestroyComposite != nullptr) effects.DestroyComposite(m_pxEffect);
    m_pxEffect = nullptr;
  }
  m_uFlags &= ~kKovanAttachRayTestable;
}

void Kovan_Animation_CompositeEffectAttachment::Refresh() {
  const bool unset = m_xParameters.IsUnset();
  // An effect of the right template is kept, then parameterised and started again below.
  if (m_pxEffect != nullptr && (unset || m_pxEffect->GetTemplateHash() != m_uTemplateHash))
    DestroyEffect(true);
  m_uFlags &= ~kKovanAttachRayTestable;
  const Kovan_Model_EffectsLink& effects = Kovan_Model_GetEffects();
  if (m_pxEffect == nullptr && !unset && effects.CreateComposite != nullptr) {
    m_pxEffect = effects.CreateComposite(m_uTemplateHash);
  }
  // Reached with an unset list, without a create link, or when creation returned null.
  if (m_pxEffect == nullptr) {
    m_uState &= ~kSummaryBits;
    return;
  }
  {
    const QuietScope scope(true);
    m_pxEffect->SetParameters(m_xParameters);
    m_pxEffect->Start();
  }
  Kovan_Model_CompositeSummary summary;
  summary.m_uUserValue = m_uUserValue;
  m_pxEffect->GetSummary(&summary);
  const uint32_t* counts = summary.m_auCounts;
  // Only the disabled bit survives from the old state. With counts[0] = 2, counts[1] = 1,
  // counts[2] = 0 and counts[5] = 1 the new bits are 0x8 | 0x2 | 0x20 = 0x2A. The placed bit is
  // dropped as well, so the next Place calls PlaceInitially again, even on an effect that was
  // kept.
  m_uState = (m_uState & kKovanCompositeDisabled) | (counts[1] > 0 ? kKovanCompositeFollows : 0u) |
             (counts[2] > 0 ? kKovanCompositeShadows : 0u) | (counts[0] > 0 ? kKovanCompositeUpdates : 0u) |
             (counts[5] > 0 ? kKovanCompositeRayTestable : 0u);
  if ((m_uState & kKovanCompositeRayTestable) != 0) m_uFlags |= kKovanAttachRayTestable;
}

void Kovan_Animation_CompositeEffectAttachment::SetParameters(const Kovan_Model_ParamList& parameters) {
  if (!parameters.Differs(m_xParameters)) return;
  m_xParameters.Assign(parameters);
  // While disabled, the new list is only stored; SetOption(false) builds the effect from it later.
  // Refresh does not look at the disabled bit itself, so the test has to be made here.
  if ((m_uState & kKovanCompositeDisabled) != 0) {
    DestroyEffect(true);
  } else {
    Refresh();
  }
}

void Kovan_Animation_CompositeEffectAttachment::SetOption(bool disable) {
  if (disable) {
    DestroyEffect(true);
  } else if (m_pxEffect == nullptr) {
    Refresh();
  }
  // Set last because Refresh carries the disabled bit over: it is still set during a rebuild and
  // is cleared only here.
  m_uState = disable ? m_uState | kKovanCompositeDisabled : m_uState & ~kKovanCompositeDisabled;
}

bool Kovan_Animation_CompositeEffectAttachment::RayCast(const Kovan_Vector3&, const Kovan_Matrix33&,
                                                        const Kovan_Collision_Ray& ray,
                                                        Kovan_Collision_RayResult& result) {
  const uint32_t needed = kKovanCompositePlaced | kKovanCompositeRayTestable;
  // The effect's own ray test comes last, after the cheap refusals. An effect not yet placed is
  // refused, and so is a ray told to ignore this attachment's user value, which doubles as the
  // entity id reported on a hit.
  if (m_pxEffect == nullptr || (m_uState & kKovanCompositeDisabled) != 0 || (m_uState & needed) != needed ||
      ray.m_uIgnoreEntityId == m_uUserValue || !m_pxEffect->RayCast(ray, result)) {
    return false;
  }
  result.m_uEntityId = m_uUserValue;
  result.m_iPartTag = -1;
  return true;
}

Kovan_Animation_Attachment* Kovan_Animation_CompositeEffectAttachment::Clone() const {
  auto* copy = new Kovan_Animation_CompositeEffectAttachment(m_uTemplateHash, m_xParameters, m_uUserValue);
  // Read before the base fields are copied and put back after, so that what the copy's own Refresh
  // found is not lost.
  const bool rayTestable = (copy->m_uFlags & kKovanAttachRayTestable) != 0;
  copy->CopyFieldsFrom(*this);
  // The copy's own effect decides whether it answers rays.
  if (rayTestable) copy->m_uFlags |= kKovanAttachRayTestable;
  return copy;
}

void Kovan_Animation_CompositeEffectAttachment::Update(float, bool) {
  if (m_pxEffect != nullptr && (m_uState & kKovanCompositeUpdates) != 0) m_pxEffect->Update();
}

void Kovan_Animation_CompositeEffectAttachment::Place(const Kovan_Vector3& position,
                                                      const Kovan_Matrix33& matrix, uint32_t flags) {
  if (m_pxEffect == nullptr) return;
  // The first placement happens even under the evaluate-only flag, and even for an effect that
  // does not follow. Later calls reach the effect only through Move, which needs both the follow
  // bit and a pass that is not evaluate-only.
  if ((m_uState & kKovanCompositePlaced) == 0) {
    m_pxEffect->PlaceInitially(position, matrix);
    m_uState |= kKovanCompositePlaced;
  }
  if ((flags & kKovanUpdateEvaluateOnly) == 0 && (m_uState & kKovanCompositeFollows) != 0) {
    m_pxEffect->Move(position, matrix);
  }
}

void Kovan_Animation_CompositeEffectAttachment::RenderShadow(Kovan_ShadowCasterContext* context,
                                                             const Kovan_Vector3&, const Kovan_Matrix33&,
                                                             uint32_t flags) {
  if (m_pxEffect != nullptr && (flags & kKovanUpdateEvaluateOnly) == 0 &&
      (m_uState & kKovanCompositeShadows) != 0) {
    m_pxEffect->Shadow(context);
  }
}

bool Kovan_Animation_CompositeEffectAttachment::GetBoneSphere(Kovan_Vector3* centre, float* radius) {
  return m_pxEffect != nullptr && m_pxEffect->GetBoneSphere(centre, radius);
}

bool Kovan_Animation_CompositeEffectAttachment::GetBoundsSphere(Kovan_Vector3* centre, float* radius) {
  return m_pxEffect != nullptr && m_pxEffect->GetBoundsSphere(centre, radius);
}

bool Kovan_Animation_CompositeEffectAttachment::GetVisibilitySphere(Kovan_Vector3* centre, float* radius) {
  return m_pxEffect != nullptr && m_pxEffect->GetVisibilitySphere(centre, radius);
}

Kovan_Animation_Attachment* Kovan_Animation_CompositeElementAttachment::Clone() const {
  // The element stays with the original attachment. The copy holds null, so its Place and
  // RenderShadow do nothing and its sphere queries return false.
  auto* copy = new Kovan_Animation_CompositeElementAttachment(nullptr);
  copy->CopyFieldsFrom(*this);
  return copy;
}

void Kovan_Animation_CompositeElementAttachment::Place(const Kovan_Vector3& position,
                                                       const Kovan_Matrix33& matrix, uint32_t flags) {
  const uint32_t both = kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly;
  // The call is skipped only when both flags are set; either one alone still moves the renderable.
  if ((flags & both) == both || m_pxElement == nullptr || !m_pxElement->HasRenderable()) return;
  // Preset to the marker's transform, so an output that ApplyOffset leaves untouched keeps the
  // marker's value.
  Kovan_Vector3 at = position;
  Kovan_Matrix33 turn = matrix;
  m_pxElement->ApplyOffset(position, matrix, &at, &turn);
  m_pxElement->MoveRenderable(at, turn);
}

void Kovan_Animation_CompositeElementAttachment::RenderShadow(Kovan_ShadowCasterContext* context,
                                                              const Kovan_Vector3&, const Kovan_Matrix33&,
                                                              uint32_t) {
  if (m_pxElement != nullptr && m_pxElement->HasRenderable()) m_pxElement->ShadowRenderable(context);
}

bool Kovan_Animation_CompositeElementAttachment::GetBoneSphere(Kovan_Vector3* centre, float* radius) {
  return m_pxElement != nullptr && m_pxElement->GetBoneSphere(centre, radius);
}

bool Kovan_Animation_CompositeElementAttachment::GetBoundsSphere(Kovan_Vector3* centre, float* radius) {
  return m_pxElement != nullptr && m_pxElement->GetBoundsSphere(centre, radius);
}

bool Kovan_Animation_CompositeElementAttachment::GetVisibilitySphere(Kovan_Vector3* centre, float* radius) {
  return m_pxElement != nullptr && m_pxElement->GetVisibilitySphere(centre, radius);
}
