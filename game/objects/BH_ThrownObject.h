#pragma once
// BH_ThrownObject: the server side of everything a character throws or a dispenser
// launches: a game object on a dynamic body of its own, with an owner (never hurt by its
// own throw), a template, a strength scaling its hit damage and blasts, a fuse, and a
// sweep of its path each frame that reacts to what it meets by the template's impact
// mode (detonate on any hit, or stick on a steep one). It is announced to its clients
// with message 122: the 92-byte record, 0, the owner, the strength and the stuck, second
// and landed bytes (108 bytes). The live throws are in one table by guid for the AI.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/volume/Kovan_Collision_Ray.h"
#include "game/objects/BH_ServerObject.h"
#include "game/objects/BH_ThrownObjectTemplate.h"

inline constexpr uint32_t kBHThrownAnnounceBytes = 108;

class BH_ThrownObject : public BH_ServerObject {
 public:
  explicit BH_ThrownObject(uint32_t guid);
  ~BH_ThrownObject() override;

  bool IsSaveable() const override { return false; }
  void FrameUpdate() override;
  void Update() override;

  // Takes the template's tuning onto the body; false when no record could be had.
  bool BindTemplate(uint32_t templateHash);
  virtual void Launch(const Kovan_Vector3& position, const Kovan_Matrix33& orientation,
                      const Kovan_Vector3& velocity, const Kovan_Vector3& angular, float fuse, uint32_t owner,
                      float strength);
  void AttachToOwner(uint32_t owner);

  // One step of the fuse; at 0 the object detonates when its template says so, else it
  // goes quietly.
  void UpdateFuse(float seconds);
  // The sweep from where the object was to where its body is now; when it strikes nothing,
  // what the body rests on or touched this step is struck instead.
  void SweepHits();
  virtual void OnHitSurface(const Kovan_Vector3& point, const Kovan_Vector3& normal);
  virtual void OnHitEntity(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
                           bool mayDetonate);
  virtual void Detonate();
  virtual void OnStuck() {}

  const BH_ThrownObjectTemplate* GetTemplate() const { return m_pxTemplate; }
  uint32_t GetOwner() const { return m_uOwner; }
  float GetStrength() const { return m_fStrength; }
  float GetFuse() const { return m_fFuse; }
  bool IsStuck() const { return m_bStuck; }
  bool HasDetonated() const { return m_bDetonated; }
  void SetHarmless(bool on) { m_bHarmless = on; }
  void FillAnnouncement(uint8_t (&record)[kBHThrownAnnounceBytes]) const;
  // Whether this frame's sweep runs: never once stuck or attached, and only when the
  // template asks for it.
  bool SweepsThisFrame() const;

 protected:
  void Announce() { m_bAnnouncePending = true; }
  void SetLanded() { m_bLanded = true; }
  bool IsLanded() const { return m_bLanded; }

 private:
  void PlaceAt(const Kovan_Vector3& point, const Kovan_Vector3& normal);
  // Where the client model's tip marker sits from the model's place: a stuck object stops
  // short by it, so that its tip and not its middle is in the surface. None without the
  // client object of this guid, its model or the marker.
  Kovan_Vector3 TipOffset() const;
  void HitWhatTheStepTouched(const Kovan_Collision_Ray& path);
  void ReportImpact(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit, bool entity) const;
  void DeliverHitDamage(const Kovan_Collision_Ray& ray, const Kovan_Collision_RayResult& hit,
                        const Kovan_Vector3& point);
  void ApplyBlast(const BH_ThrownBlast& blast) const;

  const BH_ThrownObjectTemplate* m_pxTemplate = nullptr;
  uint32_t m_uOwner = 999;
  float m_fStrength = 1.0f;
  float m_fFuse = 0.0f;
  Kovan_Vector3 m_xPrevious;
  bool m_bHarmless = false;
  bool m_bStuck = false;
  bool m_bSecondFlag = false;
  bool m_bLanded = false;
  bool m_bDetonatedOnImpact = false;
  bool m_bDetonated = false;
  bool m_bAnnouncePending = false;
};

BH_ThrownObject* BH_ThrownObject_Find(uint32_t guid);
int32_t BH_ThrownObject_Count();
// The live throws in table order.
std::vector<BH_ThrownObject*> BH_ThrownObject_All();
