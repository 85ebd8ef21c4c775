#pragma once
// What a model client entity draws, as far as the entity layer sees it. The render
// object records the shape or animation it was given, its render flags, tint and
// transform; the model layer installs the draw, the ray cast of model instances and
// their factory. Without them nothing is drawn, rays test the stored world box, and no
// model instance exists; shapes are always tested by their box.

#include <cstdint>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"

// An animated model instance with markers and attachments (the animation layer's).
class Kovan_ModelInstance {
 public:
  virtual ~Kovan_ModelInstance() = default;
  virtual void GetWorldTransform(Kovan_Vector3* position, Kovan_Quaternion* rotation) const = 0;
  virtual void GetBounds(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                         Kovan_Bounds* out) const = 0;
  // The child hangs at the marker (with an offset, or a value and point); false when
  // the marker or the attachment cannot be had.
  virtual bool Attach(Kovan_ModelInstance& child, uint32_t marker, const Kovan_Vector3& position,
                      const Kovan_Quaternion& rotation, uint32_t value) = 0;
  // False when the child does not hang here.
  virtual bool Detach(Kovan_ModelInstance& child) = 0;
  virtual void SetAttachmentHidden(bool hidden) = 0;
  virtual void SetTimeScale(float scale) = 0;
  virtual void SetTextureAnimation(uint8_t index) = 0;
  virtual void SetOwnerId(uint32_t guid) = 0;
  virtual uint32_t GetCurrentAnimation() const = 0;
  virtual void Play(uint32_t animation, int32_t flags, float blend) = 0;
  virtual void PlayRange(uint32_t animation, float start, float end, int32_t flags, float blend) = 0;
  virtual void SetEndPosition(float end) = 0;
  virtual float GetEndPosition() const = 0;
  virtual bool IsHolding() const = 0;
  // A new effect of the template that hangs on the instance until it dies: at the marker,
  // or (marker 0) at the point given in the model's frame; the effect carries the user
  // value. False when nothing could be hung (no such marker, no effect).
  virtual bool AttachEffect(uint32_t templateHash, uint32_t marker, const Kovan_Vector3& localPosition,
                            uint32_t userValue) {
    (void)templateHash;
    (void)marker;
    (void)localPosition;
    (void)userValue;
    return false;
  }
  // The bone's world transform in the pose last evaluated; false without such a bone or
  // while the pose has not been evaluated.
  virtual bool GetBoneTransform(int32_t bone, Kovan_Vector3* position, Kovan_Matrix33* rotation) {
    (void)bone;
    (void)position;
    (void)rotation;
    return false;
  }
  // Evaluates the pose over all bones; false when there is no animation to evaluate.
  virtual bool EvaluatePose() { return false; }
  // Advances the playing animation by the instance's own time step (the frame's unless
  // one was set; at most once a frame, so the draw's update then leaves it) and evaluates
  // the pose over all bones at the place, seen or not, without drawing: bone and marker
  // queries then answer from it. False when no animation plays.
  virtual bool StepAnimation(const Kovan_Vector3& position, const Kovan_Matrix33& orientation) {
    (void)position;
    (void)orientation;
    return false;
  }
  // The marker's world transform; false when the instance has no such marker.
  virtual bool GetMarkerTransform(uint32_t marker, Kovan_Vector3* position, Kovan_Matrix33* rotation) {
    (void)marker;
    (void)position;
    (void)rotation;
    return false;
  }
};

struct Kovan_ModelRenderLink {
  // A model instance for the model id; null for none.
  Kovan_ModelInstance* (*CreateInstance)(uint32_t model);
  void (*Draw)(const class Kovan_ModelRenderObject& object);
  // Records a hit nearer than the result's distance; true when it did.
  bool (*RayCast)(const class Kovan_ModelRenderObject& object, const Kovan_Collision_Ray& ray,
                  Kovan_Collision_RayResult& result);
  // The shadows of what the last Draw placed (null: none).
  void (*RequestShadows)(const class Kovan_ModelRenderObject& object) = nullptr;
};
// Null clears it.
void Kovan_ModelRender_Install(const Kovan_ModelRenderLink* link);
// The link installed, or null.
const Kovan_ModelRenderLink* Kovan_ModelRender_GetLink();

inline constexpr uint32_t kKovanRenderNoShadow = 0x2;
inline constexpr uint32_t kKovanRenderFlag40 = 0x40;
inline constexpr uint32_t kKovanRenderFlag80 = 0x80;
inline constexpr uint32_t kKovanRenderFlag200 = 0x200;
inline constexpr uint32_t kKovanRenderHighlight = 0x43;

class Kovan_ModelRenderObject {
 public:
  Kovan_ModelRenderObject() = default;
  ~Kovan_ModelRenderObject() { ClearInstance(); }
  Kovan_ModelRenderObject(const Kovan_ModelRenderObject&) = delete;
  Kovan_ModelRenderObject& operator=(const Kovan_ModelRenderObject&) = delete;

  // A static shape (0 clears): no model instance.
  void SetShape(uint32_t shape);
  // An animated model: its instance is made when the model changes.
  void SetAnimation(uint32_t model, uint32_t animation, int32_t flags, float elapsed);
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  void Draw();
  void RequestShadows();
  bool RayCast(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) const;

  Kovan_ModelInstance* GetInstance() const { return m_pxInstance; }
  bool HasShapeOrInstance() const { return m_uShape != 0 || m_pxInstance != nullptr; }

  uint32_t m_uShape = 0;
  uint32_t m_uModel = 0;
  uint32_t m_uAnimation = 0;
  int32_t m_iAnimationFlags = 0;
  float m_fElapsed = 0.0f;
  uint32_t m_uRenderFlags = 0;
  uint32_t m_uTint = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  // The shape's box about its origin, and where it stands: bounds and rays without an
  // instance.
  Kovan_Bounds m_xLocalBox{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  Kovan_Bounds m_xWorldBox{0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  int32_t m_iDrawCount = 0;
  int32_t m_iShadowRequests = 0;

 private:
  void ClearInstance();
  Kovan_ModelInstance* m_pxInstance = nullptr;
};
