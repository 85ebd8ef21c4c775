#pragma once
// Physics props: a model whose body is a ragdoll, owned by game objects (corpses,
// gibs) or by a physics prop client entity. Each frame the prop moves its owner to the
// ragdoll's root bone and, for a prop with a settle time, starts the prop's fade once
// the ragdoll has slept that long without a break; a finished fade destroys the prop
// and its ragdoll, the model fading out on the way.
//
// At most 15 props live at once, in a table of slots whose used indices sit first on a
// stack. A new prop first makes room: while more than 4 ragdolls are awake an awake prop
// goes, while the table is full one goes, and while more than 11 props are not fading
// the least important starts its fade. Importance: seen before unseen, in the camera's
// frustum before outside, then priority, then age; the caller's spare owner is never
// chosen. Prop ids count up from 1 and are never reused; 0 names no prop. Main thread
// only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Physics_Ragdoll;
class Kovan_Physics_RagdollTemplate;
class Kovan_PlacedClientEntity;

inline constexpr int32_t kKovanPhysicsPropSlots = 15;
inline constexpr int32_t kKovanPhysicsPropMaxAwake = 4;
inline constexpr int32_t kKovanPhysicsPropMaxSteady = 11;

// Flag bits of a prop.
inline constexpr uint32_t kKovanPhysicsPropSeen = 1u << 0;
inline constexpr uint32_t kKovanPhysicsPropInFrustum = 1u << 1;
inline constexpr uint32_t kKovanPhysicsPropNotifyOwnerServer = 1u << 3;
inline constexpr uint32_t kKovanPhysicsPropDeleteOwner = 1u << 4;
inline constexpr uint32_t kKovanPhysicsPropTimed = 1u << 5;
inline constexpr uint16_t kKovanPhysicsPropClientType = 37;

class Kovan_PhysicsProp {
 public:
  Kovan_PhysicsProp() = default;
  // Destroys the ragdoll and gives the slot back; with the notify flag the owner's
  // server entity hears message 2, with the delete flag the owner client object goes.
  virtual ~Kovan_PhysicsProp();
  Kovan_PhysicsProp(const Kovan_PhysicsProp&) = delete;
  Kovan_PhysicsProp& operator=(const Kovan_PhysicsProp&) = delete;

  // The ragdoll of the prop's handle; null for -1 or a handle not in use.
  Kovan_Physics_Ragdoll* GetBody() const;
  bool IsAwake() const;
  bool IsFading() const { return m_fRemaining >= 0.0f; }
  void StartFade() {
    if (!IsFading()) m_fRemaining = m_fLifetime;
  }
  // The prop's client entity, else the placed client object of the owner guid; null
  // when neither exists.
  Kovan_PlacedClientEntity* FindOwner() const;
  // Message 2 to the owner when it is a server entity on this machine.
  void NotifyOwnerServer() const;
  // The frame's work (see above); the prop may be destroyed by it.
  void Update(Kovan_Animation_HierarchyInstance* instance, float frameTime);

  uint32_t m_uId = 0;
  int32_t m_iSlot = -1;
  int32_t m_iRagdoll = -1;
  int32_t m_iPriority = 0;
  uint32_t m_uOwnerEntity = 999;
  uint32_t m_uCreationStamp = 0;
  uint32_t m_uViewCache = 0;
  uint32_t m_uFlags = kKovanPhysicsPropTimed;
  float m_fLifetime = 10.0f;
  float m_fRemaining = -1.0f;  // -1: not fading
  float m_fSettleTime = -1.0f;
  float m_fSettleCountdown = -1.0f;

 private:
  void Settle(const Kovan_Physics_Ragdoll* ragdoll, float frameTime);
};

// What a new prop is made of: the ragdoll built from the template for the model at the
// place, pushed by the velocity (every part) and by the impulse at the point.
struct Kovan_PhysicsPropRequest {
  uint32_t m_uOwner = 999;
  uint32_t m_uSpareOwner = 999;  // never given up to make room for this one
  int32_t m_iPriority = 0;
  const Kovan_Physics_RagdollTemplate* m_pxTemplate = nullptr;
  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xImpulse;
  Kovan_Vector3 m_xImpulsePoint;
};

// Makes room (above), then the prop; its id, or 0 when no room could be made, the table
// is full, or the ragdoll could not be built (a template whose parts do not match the
// model's bones).
uint32_t Kovan_PhysicsProp_Create(const Kovan_PhysicsPropRequest& request);
// A prop of a ragdoll made elsewhere, in a free slot without making room; 0 when the
// table is full or memory runs out.
uint32_t Kovan_PhysicsProp_Create(int32_t ragdoll, uint32_t ownerEntity);
Kovan_PhysicsProp* Kovan_PhysicsProp_Find(uint32_t id);
// Deletes the prop and its ragdoll; without `keep` its owner is left alone (the notify
// and delete flags are cleared first). Nothing for an id not in the table.
void Kovan_PhysicsProp_Destroy(uint32_t id, bool keep);
// Every prop and its ragdoll, owners left alone (the world's reset and shutdown,
// before the ragdolls go).
void Kovan_PhysicsProp_DestroyAll();
int32_t Kovan_PhysicsProp_Count();
int32_t Kovan_PhysicsProp_CountFading();
// One pass of making room: the least important prop (awake ones only with
// `awakeOnly`; never one owned by `spareOwner`) is deleted, or starts its fade. A prop
// whose owner was deleted without it is destroyed on the way. False when no prop was
// chosen.
bool Kovan_PhysicsProp_Evict(bool destroy, bool awakeOnly, uint32_t spareOwner);
// The order of giving up: whether `prop` goes before `candidate` (null: none yet).
bool Kovan_PhysicsProp_IsLessImportant(const Kovan_PhysicsProp& prop, const Kovan_PhysicsProp* candidate,
                                       bool destroying);
