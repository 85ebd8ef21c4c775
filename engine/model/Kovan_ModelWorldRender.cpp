/*
 * Puts a render object instance behind each animated model of the entity layer. CreateInstance
 * builds a RenderedModel, and Draw, RayCast and RequestShadows get it back from the entity's
 * render object and work on the Kovan_Render_ObjectInstance inside it. Calls made through the
 * Kovan_ModelInstance interface go to that same object or to the animation instance it holds, so
 * both paths share one playback state. Nothing here is reached until Install hands kLink to the
 * entity layer, and Remove takes it back by passing null.
 */
#include "engine/model/Kovan_ModelWorldRender.h"

#include <new>

#include "engine/anim/Kovan_Animation_AnimInterface.h"
#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/model/Kovan_ModelAttachments.h"
#include "engine/render/Kovan_Render_ObjectInstance.h"
#include "engine/world_types/Kovan_ModelRender.h"

namespace {

// The entity's render flags that mean the same to a render object instance.
constexpr uint32_t kSharedRenderFlags = kKovanRenderHighlight | kKovanRenderFlag40 | kKovanRenderFlag80 |
                                        kKovanRenderFlag200;

// A requested effect that hangs on a model: every machine's copy, drawn without the
// visibility test.
constexpr uint32_t kSpawnFlags = 15;
constexpr int32_t kRootBone = 0;

// Most overrides use Animated() without a test, so an instance may be handed out only after
// HasAnimated() has been true; CreateInstance keeps that rule.
class RenderedModel final : public Kovan_ModelInstance {
 public:
  explicit RenderedModel(uint32_t model) { m_xObject.SetAnimation(model, 0, 0, 0.0f); }

  bool HasAnimated() const { return m_xObject.m_pxAnimated != nullptr; }
  Kovan_Render_ObjectInstance& Object() { return m_xObject; }

  void GetWorldTransform(Kovan_Vector3* position, Kovan_Quaternion* rotation) const override {
    *position = Animated().m_xPosition;
    *rotation = Animated().m_xOrientation;
  }
  // The bounds are taken for the placement passed in, not for the one stored at the last update.
  void GetBounds(const Kovan_Vector3& position, const Kovan_Matrix33& orientation, Kovan_Bounds* out) const override {
    *out = Animated().GetBounds(position, orientation, false);
  }
  // The position and rotation offsets are ignored: the marker alone places the child. A child of
  // another instance class, or the model itself, is refused.
  bool Attach(Kovan_ModelInstance& child, uint32_t marker, const Kovan_Vector3&, const Kovan_Quaternion&,
              uint32_t value) override {
    auto* rendered = dynamic_cast<RenderedModel*>(&child);
    return rendered != nullptr && rendered != this &&
           Animated().AttachInstance(&rendered->Animated(), marker, false, static_cast<int32_t>(value));
  }
  bool Detach(Kovan_ModelInstance& child) override {
    auto* rendered = dynamic_cast<RenderedModel*>(&child);
    return rendered != nullptr && Animated().DetachInstance(&rendered->Animated());
  }
  // The effect's attachment belongs to the hierarchy, which deletes it once the effect has died.
  bool AttachEffect(uint32_t templateHash, uint32_t marker, const Kovan_Vector3& localPosition,
                    uint32_t userValue) override {
    // Marker 0 means no marker: the effect then hangs at localPosition from bone 0. With a marker,
    // localPosition is not used.
    if (!HasAnimated()) return false;
    // A failed attach deletes the attachment (and with it an effect that was spawned).
    if (marker != 0) {
      auto* attachment = Kovan_Animation_EffectAttachment::CreateEffect(templateHash, kSpawnFlags, userValue);
      // The order around && matters: after a failed attach the attachment is gone, so GetEffect
      // may be asked only when AttachTo succeeded. An attachment without an effect counts as
      // failure too.
      return attachment->AttachTo(&Animated(), marker, true) && attachment->GetEffect() != 0;
    }
    auto* attachment = Kovan_Animation_BoneEffectAttachment::CreateEffect(templateHash, kSpawnFlags, userValue);
    return attachment->AttachAtTransform(&Animated(), localPosition, Kovan_Quaternion{}, kRootBone, true) &&
           attachment->GetEffect() != 0;
  }
  // Hidden while it hangs on a hidden carrier: drawn fully transparent, with what hangs on it.
  bool GetMarkerTransform(uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* rotation) override {
    return HasAnimated() && Animated().GetMarkerTransform(marker, position, rotation, true);
  }
  bool GetBoneTransform(int32_t bone, Kovan_Vector3* position, Kovan_Matrix33* rotation) override {
    return HasAnimated() && Animated().GetBoneTransform(bone, position, rotation, true);
  }
  bool EvaluatePose() override {
    const Kovan_Animation_Hierarchy* skeleton = HasAnimated() ? Animated().GetHierarchy(0) : nullptr;
    if (skeleton == nullptr) return false;
    // The last bone is inclusive: a skeleton of 40 bones is evaluated from 0 to 39.
    Animated().EvaluatePose(0, skeleton->GetBoneCount() - 1);
    return true;
  }
  bool StepAnimation(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) override {
    if (!HasAnimated() || Animated().Play().GetCurrentAnimation() == 0) return false;
    // Time moves on before the update, so the pose is evaluated at the new playback position; both
    // calls take the same time step.
    Animated().Advance(m_xObject.m_fTimeStep, false);
    Animated().Update(position, orientation, m_xObject.m_fTimeStep, kKovanUpdateEvaluate | kKovanUpdateEvaluateOnly);
    return true;
  }
  // The child stays attached while hidden, so showing it again needs no new Attach.
  void SetAttachmentHidden(bool hidden) override { Animated().SetAlpha(hidden ? 0.0f : 1.0f, true); }
  void SetTimeScale(float scale) override { m_xObject.SetAnimationSpeed(scale); }
  // The skinned draw has no texture animations yet: the index changes nothing drawn.
  void SetTextureAnimation(uint8_t) override {}
  void SetOwnerId(uint32_t guid) override { Animated().m_uOwnerEntity = guid; }
  uint32_t GetCurrentAnimation() const override { return Animated().Play().GetCurrentAnimation(); }
  void Play(uint32_t animation, int32_t flags, float blend) override {
    m_xObject.PlayAnimation(animation, static_cast<uint32_t>(flags), blend);
  }
  void PlayRange(uint32_t animation, float start, float end, int32_t flags, float blend) override {
    // The renderer takes the blend before the range, the interface after it. All three are floats,
    // so the compiler would not notice a swap.
    m_xObject.PlayAnimationRange(animation, static_cast<uint32_t>(flags), blend, start, end);
  }
  void SetEndPosition(float end) override { Animated().Play().SetEndFraction(end); }
  float GetEndPosition() const override { return Animated().Play().GetEndFraction(); }
  // True once a one-shot animation has run out; a looping one is never holding.
  bool IsHolding() const override {
    const Kovan_Animation_AnimInterface& play = Animated().Play();
    return play.IsFinished() && !play.IsLooping();
  }

 private:
  Kovan_Animation_HierarchyInstance& Animated() const { return *m_xObject.m_pxAnimated; }

  Kovan_Render_ObjectInstance m_xObject;
};

// The unchecked cast relies on each instance having come from CreateInstance. A render object
// without an instance gives null, which the callers test.
RenderedModel* Rendered(const Kovan_ModelRenderObject& object) {
  return static_cast<RenderedModel*>(object.GetInstance());
}

// Null when the model has no skeleton to animate.
Kovan_ModelInstance* CreateInstance(uint32_t model) {
  // The model is only known to be animated after construction, so the object is built first and
  // deleted again if it has no animated side. On success the caller receives the pointer.
  auto* rendered = new (std::nothrow) RenderedModel(model);
  if (rendered != nullptr && rendered->HasAnimated()) return rendered;
  delete rendered;
  return nullptr;
}

void Draw(const Kovan_ModelRenderObject& object) {
  RenderedModel* rendered = Rendered(object);
  if (rendered == nullptr) return;
  Kovan_Render_ObjectInstance& drawn = rendered->Object();
  // The entity's latest record names the animation: a new one blends in, the running one
  // goes on.
  drawn.SetAnimation(object.m_uModel, object.m_uAnimation, static_cast<uint32_t>(object.m_iAnimationFlags),
                     object.m_fElapsed);
  // Assigned afresh at each draw, so a flag the entity has dropped does not linger. Flags outside
  // the shared set are masked out.
  drawn.m_uFlags = kKovanObjectLevelLight | (object.m_uRenderFlags & kSharedRenderFlags);
  drawn.m_uTint = object.m_uTint;
  const Kovan_Vector3& p = object.m_xPosition;
  const float position[3] = {p.x, p.y, p.z};
  drawn.SetTransform(position, object.m_xOrientation.m);
  drawn.Draw(0);
}

bool RayCast(const Kovan_ModelRenderObject& object, const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
  RenderedModel* rendered = Rendered(object);
  if (rendered == nullptr) return false;
  // Works on a copy, so the caller's result changes only for a strictly nearer hit. With 10 in
  // result, a hit at 12 or at exactly 10 returns false and leaves it alone; a hit at 7 replaces
  // it.
  Kovan_Collision_RayResult nearer = result;
  const Kovan_Vector3& p = object.m_xPosition;
  const float position[3] = {p.x, p.y, p.z};
  if (!rendered->Object().RayCast(position, object.m_xOrientation.m, ray, &nearer) ||
      nearer.m_fDistance >= result.m_fDistance)
    return false;
  result = nearer;
  return true;
}

void RequestShadows(const Kovan_ModelRenderObject& object) {
  if (RenderedModel* rendered = Rendered(object)) rendered->Object().RequestShadows(0);
}

// The entity layer is given this table's address, so it needs static lifetime.
const Kovan_ModelRenderLink kLink = {CreateInstance, Draw, RayCast, RequestShadows};

}  // namespace

void Kovan_ModelWorldRender_Install() { Kovan_ModelRender_Install(&kLink); }

void Kovan_ModelWorldRender_Remove() { Kovan_ModelRender_Install(nullptr); }
