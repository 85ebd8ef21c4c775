#pragma once
// Attachments between animated models and composite effects: one that owns an effect
// made from a template and a short parameter list and carries it on a marker, and one
// that a composite effect makes for an element that must follow a marker.
//
// Main thread only.

#include <cstdint>

#include "engine/anim/Kovan_Animation_Attachment.h"
#include "engine/model/Kovan_ModelServices.h"

inline constexpr uint32_t kKovanCompositePlaced = 0x1u;
inline constexpr uint32_t kKovanCompositeFollows = 0x2u;
inline constexpr uint32_t kKovanCompositeShadows = 0x4u;
inline constexpr uint32_t kKovanCompositeUpdates = 0x8u;
inline constexpr uint32_t kKovanCompositeDisabled = 0x10u;
inline constexpr uint32_t kKovanCompositeRayTestable = 0x20u;

class Kovan_Animation_CompositeEffectAttachment : public Kovan_Animation_Attachment {
 public:
  Kovan_Animation_CompositeEffectAttachment(uint32_t templateHash, const Kovan_Model_ParamList& parameters,
                                            uint32_t userValue);
  ~Kovan_Animation_CompositeEffectAttachment() override;

  // The effect rebuilt only when needed: destroyed while the list is unset or the
  // template differs, made when missing, then parameterised, started and summarised.
  void Refresh();
  void SetParameters(const Kovan_Model_ParamList& parameters);
  void DestroyEffect(bool quiet);

  void SetOption(bool disable) override;
  bool RayCast(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, const Kovan_Collision_Ray& ray,
               Kovan_Collision_RayResult& result) override;
  Kovan_Animation_Attachment* Clone() const override;
  void Update(float dt, bool forced) override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  void RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                    const Kovan_Matrix33& matrix, uint32_t flags) override;
  bool GetBoneSphere(Kovan_Vector3* centre, float* radius) override;
  bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override;

  Kovan_Model_CompositeEffect* GetEffect() const { return m_pxEffect; }
  uint32_t GetState() const { return m_uState; }
  const Kovan_Model_ParamList& GetParameters() const { return m_xParameters; }

 private:
  Kovan_Model_CompositeEffect* m_pxEffect = nullptr;
  uint32_t m_uTemplateHash;
  Kovan_Model_ParamList m_xParameters;
  uint32_t m_uUserValue;
  uint32_t m_uState = 0;
};

class Kovan_Animation_CompositeElementAttachment : public Kovan_Animation_Attachment {
 public:
  explicit Kovan_Animation_CompositeElementAttachment(Kovan_Model_CompositeElement* element)
      : m_pxElement(element) {}

  Kovan_Animation_Attachment* Clone() const override;
  void Place(const Kovan_Vector3& position, const Kovan_Matrix33& matrix, uint32_t flags) override;
  void RenderShadow(Kovan_ShadowCasterContext* context, const Kovan_Vector3& position,
                    const Kovan_Matrix33& matrix, uint32_t flags) override;
  bool GetBoneSphere(Kovan_Vector3* centre, float* radius) override;
  bool GetBoundsSphere(Kovan_Vector3* centre, float* radius) override;
  bool GetVisibilitySphere(Kovan_Vector3* centre, float* radius) override;

 private:
  Kovan_Model_CompositeElement* m_pxElement;
};
