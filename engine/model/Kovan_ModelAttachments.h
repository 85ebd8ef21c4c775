#pragma once
// Attachments that carry another subsystem's object along a marker or a bone of an
// animated model: a particle effect (on a marker, or at a bone with an offset), a
// projected-texture light, a corona and a static shape drawn as a render object. Each
// kind replaces only the attachment operations it needs.
//
// Main thread only.

#include <cstdint>
#include <memory>

#include "engine/anim/Kovan_Animation_Attachment.h"

class Kovan_PFX_Effect;
class Kovan_Render_ObjectInstance;

inline constexpr uint32_t kKovanEffectFinishWithEffect = 0x1u;
inline constexpr uint32_t kKovanEffectSnapPending = 0x2u;
// Spawned effects are always these (on top of the caller's spawn flags).
inline constexpr uint32_t kKovanEffectAttachmentSpawnFlags = 0x20Fu;

// The effect parts the two effect kinds share.
class Kovan_Model_EffectHolder {
 public:
  Kovan_Model_EffectHolder(uint32_t effect, uint32_t effectFlags)
      : m_uEffect(effect), m_uEffectFlags(effectFlags) {}
  uint32_t GetEffect() const { return m_uEffect; }
  uint32_t GetEffectFlags() const { return m_uEffectFlags; }

 protected:
  // Spawns the template at the origin; the holder then owns it and snaps it once placed.
  void Spawn(uint32_t templateHash, uint32_t spawnFlags, uint32_t userValue);
  void KillIfOwned(bool owned);
  void SetIgnoreVisibility(bool on);
  bool EffectSphere(Kovan_Vector3* centre, float* radius) const;
  // Any effect of the handle, alive or dying; and one only while it is not dead.
  Kovan_PFX_Effect* Find() const;
  Kovan_PFX_Effect* FindAlive() const;
  void SnapIfPending();

  uint32_t m_uEffect;
  uint32_t m_uEffectFlags;
};

class Kovan_Animation_EffectAttachment : public Kovan_Animation_Attachment, public Kovan_Model_EffectHolder {
 public:
  Kovan_Animation_EffectAttachment(uint32_t effect, bool owned);
  // A new effect of the template for the attachment to own (0 spawned: finished at the
  // owner's next advance).
  static Kovan_Animation_EffectAttachment* CreateEffect(uint32_t templateHash, uint32_t spawnFlags,
                                                        uint32_t userValue);
  ~Kovan_Animation_EffectAttachment() override;

  bool IsFinished() const override;
  void SetOption(bool on) override { SetIgnoreVisibility(on); }
  Kovan_Animation_Attachment* Clone() const override;
  void Update(float dt, bool forced) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override {
    return EffectSphere(centre, radius);
  }
};

class Kovan_Animation_BoneEffectAttachment : public Kovan_Animation_BoneAttachment,
                                             public Kovan_Model_EffectHolder {
 public:
  Kovan_Animation_BoneEffectAttachment(uint32_t effect, bool owned);
  static Kovan_Animation_BoneEffectAttachment* CreateEffect(uint32_t templateHash, uint32_t spawnFlags,
                                                            uint32_t userValue);
  ~Kovan_Animation_BoneEffectAttachment() override;

  bool IsFinished() const override;
  void SetOption(bool on) override { SetIgnoreVisibility(on); }
  Kovan_Animation_Attachment* Clone() const override;
  void Update(float dt, bool forced) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override {
    return EffectSphere(centre, radius);
  }
};

class Kovan_Animation_ProjectorAttachment : public Kovan_Animation_Attachment {
 public:
  Kovan_Animation_ProjectorAttachment(int32_t projector, bool owned);
  ~Kovan_Animation_ProjectorAttachment() override;

  Kovan_Animation_Attachment* Clone() const override;
  void Update(float dt, bool forced) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override;
  int32_t GetProjector() const { return m_iProjector; }

 private:
  int32_t m_iProjector;
};

class Kovan_Animation_CoronaAttachment : public Kovan_Animation_Attachment {
 public:
  Kovan_Animation_CoronaAttachment(int32_t corona, bool owned);

  Kovan_Animation_Attachment* Clone() const override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override;
  void Release() override;
  int32_t GetCorona() const { return m_iCorona; }

 private:
  int32_t m_iCorona;
};

class Kovan_Animation_RenderObjectAttachment : public Kovan_Animation_Attachment {
 public:
  explicit Kovan_Animation_RenderObjectAttachment(uint32_t shapeId);
  ~Kovan_Animation_RenderObjectAttachment() override;

  void SetShape(uint32_t shapeId);
  Kovan_Render_ObjectInstance& GetObject() { return *m_pxObject; }

  bool AttachTo(Kovan_Animation_HierarchyInstance* instance, uint32_t markerHash,
                bool deleteWhenDetached) override;
  void Detach() override;
  bool RayCast(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, const Kovan_Collision_Ray& ray,
               Kovan_Collision_RayResult& result) override;
  Kovan_Animation_Attachment* Clone() const override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  void RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                    const Kovan_Matrix33& matrix, uint32_t flags) override;
  void RequestShadows(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  void SetAlpha(float alpha, bool propagate) override;
  bool GetBoneSphere(Kovan_Vector3* centre, float* radius) override { return ObjectSphere(centre, radius); }
  bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) override { return ObjectSphere(centre, radius); }

 private:
  void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& matrix);
  bool ObjectSphere(Kovan_Vector3* centre, float* radius) const;

  std::unique_ptr<Kovan_Render_ObjectInstance> m_pxObject;
};
