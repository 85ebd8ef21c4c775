#pragma once
// Kovan_PlacedClientEntity: a client entity with a place in the world, which draws
// itself in the render pass. It is in the renderable set exactly when no hide reason is
// set (bit 0 its owner's, bits 1 and 2 derived types', bit 3 inactive), and registers
// in the placed table and list. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"

inline constexpr uint8_t kKovanHideByOwner = 0;
inline constexpr uint8_t kKovanHideInactive = 3;
inline constexpr uint8_t kKovanPlacedRenderCapable = 1u << 3;

class Kovan_PlacedClientEntity : public Kovan_ClientEntity {
 public:
  Kovan_PlacedClientEntity();
  explicit Kovan_PlacedClientEntity(uint32_t guid);
  ~Kovan_PlacedClientEntity() override;

  void Activate() override;
  void Deactivate() override;
  bool GetPosition(Kovan_Vector3* position) const override;

  virtual const Kovan_Vector3& GetPositionRef() const { return m_xPosition; }
  virtual const Kovan_Matrix33& GetOrientationRef() const { return m_xOrientation; }
  virtual void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  virtual void OnVisibilityChanged() {}
  virtual void Render() {}

  // Reasons 0 to 2; reason 3 is Activate's and Deactivate's.
  void SetHidden(uint8_t reason, bool hidden);
  uint8_t GetHideReasons() const { return m_uHideReasons; }
  bool IsVisible() const { return m_uHideReasons == 0; }
  void JoinRenderableSet();
  void JoinRayTestList();
  void LeaveRayTestList();

 private:
  void Place();
  void ChangeHidden(uint8_t reason, bool hidden);

  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  uint8_t m_uState = (1u << 1) | kKovanPlacedRenderCapable;
  uint8_t m_uHideReasons = 0;
};
