#pragma once
// Shadow casters: one shadow of one frame, from an object (towards a light, a projector
// or the averaged direction of the light around it) or from a light's or projector's
// view of the level. A caster ranks itself by how much of its shadow the camera may see
// (its priority distance, smaller first; 1e30 never drawn) and, given a map, draws the
// shadowing thing into it.
//
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <new>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/render/Kovan_Frustum.h"

class Kovan_Render_ObjectInstance;
struct Kovan_ShadowTarget;

inline constexpr int32_t kKovanShadowAveragedKind = 0;
inline constexpr int32_t kKovanShadowLightKind = 1;
inline constexpr int32_t kKovanShadowProjectorKind = 2;
inline constexpr float kKovanShadowNoPriority = 1e30f;
inline constexpr uint32_t kKovanCasterCube = 0x1;
inline constexpr uint32_t kKovanCasterEnvironment = 0x2;

// What a shadow is wanted for. Object requests fill kind .. cube; the environment casters
// of lights and projectors also read the view fields after it.
struct Kovan_ShadowRequest {
  int32_t m_iKind = kKovanShadowAveragedKind;
  int32_t m_iHandle = 0;
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xDirection;
  float m_fRange = 0.0f;
  float m_fStrength = 0.0f;
  float m_fSoftness = 1.0f;
  uint32_t m_uFlags = 0;
  bool m_bCube = false;
  float m_fFieldOfView = 0.0f;
  float m_fNear = 0.0f;
  float m_fFar = 0.0f;
  Kovan_Matrix33 m_xOrientation;
};

class alignas(16) Kovan_ShadowCaster {
 public:
  Kovan_ShadowCaster(const Kovan_ShadowRequest& request, bool cube, bool environment);
  virtual ~Kovan_ShadowCaster() = default;
  Kovan_ShadowCaster(const Kovan_ShadowCaster&) = delete;
  Kovan_ShadowCaster& operator=(const Kovan_ShadowCaster&) = delete;

  // Sets the priority distance (object casters also place their shadow camera).
  virtual void UpdateDistance() = 0;
  // Draws the shadowing thing into the target's map.
  virtual void RenderToTarget(Kovan_ShadowTarget& target) = 0;

  // Null instead of an exception; fails while a test injects allocation failures.
  static void* operator new(size_t size, const std::nothrow_t&) noexcept;
  static void operator delete(void* memory) noexcept;

  bool IsCube() const { return (m_uCasterFlags & kKovanCasterCube) != 0; }
  bool IsEnvironment() const { return (m_uCasterFlags & kKovanCasterEnvironment) != 0; }
  Kovan_Matrix33 GetRotationMatrix() const { return m_xOrientation.ToMatrix33(); }
  // The shadow camera's frustum, placed, as a bounding sphere; its radius.
  float GetWorldSphere(Kovan_Vector3* centre) const;

  float m_fPriority = kKovanShadowNoPriority;
  float m_fStrength = 0.0f;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xSource;
  Kovan_Quaternion m_xOrientation;
  Kovan_Frustum m_xFrustum;
  uint32_t m_uCasterFlags = 0;
  int32_t m_iKind = 0;
  int32_t m_iHandle = 0;
  float m_fRange = 0.0f;
  Kovan_Vector3 m_xLightPosition;
  float m_fBaseStrength = 0.0f;
  float m_fSoftness = 1.0f;
  uint32_t m_uShadowFlags = 0;

 protected:
  // Places the shadow camera at `source` looking at the sphere, its near plane at least
  // 0.5 from it (backing off when closer); false when the sphere lies beyond `reach`.
  bool FitFrustumToSphere(const Kovan_Vector3& centre, float radius, const Kovan_Vector3& source,
                          float reach);
  // 0 with the camera inside the shadow camera's view, else the camera's distance to the
  // sphere when the two views meet, else 1e30.
  void UpdateDistanceForSphere(const Kovan_Vector3& centre, float radius);
};

// Where an animated instance's shadow is drawn when it follows its animated root: moved by
// the instance's rotation of the root's offset and turned by the instance's rotation
// times the root's.
void Kovan_ShadowCaster_FollowRoot(const Kovan_Vector3& position, const Kovan_Quaternion& rotation,
                                   const Kovan_Vector3& rootOffset, const Kovan_Quaternion& rootTurn,
                                   Kovan_Vector3* outPosition, Kovan_Matrix33* outOrientation);

// Test knob: the next `count` caster allocations fail.
void Kovan_ShadowCaster_FailAllocations(int32_t count);

// A caster of the shadow of one object. Subclasses answer the object's sphere and the
// source of its averaged shadow, and draw it.
class Kovan_ShadowCaster_Object : public Kovan_ShadowCaster {
 public:
  explicit Kovan_ShadowCaster_Object(const Kovan_ShadowRequest& request)
      : Kovan_ShadowCaster(request, request.m_bCube, false) {}
  void UpdateDistance() override;

 protected:
  // False when the object casts nothing now (hidden, no shape).
  virtual bool GetSphere(Kovan_Vector3* centre, float* radius) const = 0;
  // The source and reach of the averaged shadow; false when there is none.
  virtual bool GetAveragedSource(const Kovan_Vector3& centre, float radius, Kovan_Vector3* source,
                                 float* reach) const = 0;
};

// The shadow of a render object's static shape, sphere from its world box.
class Kovan_ShadowCaster_Shape : public Kovan_ShadowCaster_Object {
 public:
  Kovan_ShadowCaster_Shape(const Kovan_ShadowRequest& request, Kovan_Render_ObjectInstance& object)
      : Kovan_ShadowCaster_Object(request), m_pxObject(&object) {}
  void RenderToTarget(Kovan_ShadowTarget& target) override;

 protected:
  bool GetSphere(Kovan_Vector3* centre, float* radius) const override;
  bool GetAveragedSource(const Kovan_Vector3& centre, float radius, Kovan_Vector3* source,
                         float* reach) const override;

 private:
  Kovan_Render_ObjectInstance* m_pxObject;
};

// A light's or projector's view of the level (a cube around a point light).
class Kovan_ShadowCaster_Light : public Kovan_ShadowCaster {
 public:
  explicit Kovan_ShadowCaster_Light(const Kovan_ShadowRequest& request);
  void UpdateDistance() override;
  void RenderToTarget(Kovan_ShadowTarget& target) override;
};

// What the drawing of an object's shadow passes down to its parts and attachments: the
// caster whose camera it is seen from and the map it goes into.
class Kovan_ShadowCasterContext {
 public:
  Kovan_ShadowCasterContext(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target)
      : m_pxCaster(&caster), m_pxTarget(&target) {}
  Kovan_ShadowCaster* m_pxCaster;
  Kovan_ShadowTarget* m_pxTarget;
};

// How casters draw into a map: the device side installs these (null: nothing drawn).
// beginMap readies the target's map for its caster before the caster draws into it.
struct Kovan_ShadowDrawFunctions {
  void (*beginMap)(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target) = nullptr;
  void (*drawEnvironment)(Kovan_ShadowCaster& caster, Kovan_ShadowTarget& target) = nullptr;
  void (*drawShape)(Kovan_ShadowCaster& caster, Kovan_Render_ObjectInstance& object,
                    Kovan_ShadowTarget& target) = nullptr;
};
void Kovan_Shadow_SetDrawFunctions(const Kovan_ShadowDrawFunctions& functions);
const Kovan_ShadowDrawFunctions& Kovan_Shadow_GetDrawFunctions();
