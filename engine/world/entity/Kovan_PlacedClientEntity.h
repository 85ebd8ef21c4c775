#pragma once
// Kovan_PlacedClientEntity: a client entity with a place in the world, which draws
// itself in the render pass. On the host its transform is set directly; elsewhere it
// arrives as timed samples replayed through a transform history, read once a frame. It is in the renderable set exactly when no hide reason is
// set (bit 0 its owner's, bits 1 and 2 derived types', bit 3 inactive), and registers
// in the placed table and list. Main thread only.

#include <cstdint>

struct Kovan_Collision_Ray;
struct Kovan_Collision_RayResult;

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/entity/Kovan_TransformHistory.h"

inline constexpr uint8_t kKovanHideByOwner = 0;
inline constexpr uint8_t kKovanHideInactive = 3;
inline constexpr uint8_t kKovanPlacedMoving = 1u << 1;
inline constexpr uint8_t kKovanPlacedAlwaysMoving = 1u << 2;
inline constexpr uint8_t kKovanPlacedRenderCapable = 1u << 3;

class Kovan_PlacedClientEntity : public Kovan_ClientEntity {
 public:
  Kovan_PlacedClientEntity();
  explicit Kovan_PlacedClientEntity(uint32_t guid);
  ~Kovan_PlacedClientEntity() override;

  void Activate() override;
  void Deactivate() override;
  bool GetPosition(Kovan_Vector3* position) override;
  Kovan_PlacedClientEntity* AsPlacedClient() override { return this; }

  virtual const Kovan_Vector3& GetPositionRef();
  virtual const Kovan_Matrix33& GetOrientationRef();
  virtual void GetVelocity(Kovan_Vector3* velocity);
  virtual void SetTransform(const Kovan_Vector3& position, const Kovan_Matrix33& orientation);
  virtual void OnVisibilityChanged() {}
  virtual void RequestShadows() {}
  virtual void GetBounds(Kovan_Bounds* bounds) { (void)bounds; }
  // Asked by the ray-test hierarchy for members of the ray-test list.
  virtual bool TestRay(const Kovan_Collision_Ray& ray, Kovan_Collision_RayResult& result) {
    (void)ray;
    (void)result;
    return false;
  }
  virtual void Render() {}
  virtual void OnMovingChanged(bool moving) { (void)moving; }

  void AddNetworkSample(const Kovan_Vector3& position, const Kovan_Quaternion& orientation, float time);
  void ResetWithVelocity(const Kovan_Vector3& position, const Kovan_Quaternion& orientation,
                         const Kovan_Vector3& velocity, float time);
  Kovan_Vector3 GetLatestPosition() const;
  void GetLatestOrientationMatrix(Kovan_Matrix33* orientation) const;
  void SetHistoryMode(int32_t mode);
  Kovan_Entity_TransformHistory* GetHistory() { return m_pxHistory; }
  uint8_t GetState() const { return m_uState; }
  void SetStateBit(uint8_t bit, bool on) { m_uState = on ? (m_uState | bit) : (m_uState & ~bit); }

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

  void RefreshPosition();

  Kovan_Entity_TransformHistory* m_pxHistory = nullptr;
  int32_t m_iPositionStamp = -1;
  int32_t m_iOrientationStamp = -1;
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation = Kovan_Matrix33::Identity();
  Kovan_Vector3 m_xVelocity;
  uint8_t m_uState = (1u << 1) | kKovanPlacedRenderCapable;
  uint8_t m_uHideReasons = 0;
};
