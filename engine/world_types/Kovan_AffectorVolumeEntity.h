#pragma once
// Engine type 72: a set of oriented boxes that carry the physics bodies inside them with
// one velocity (conveyors, currents). Each box is one carry volume of the physics world,
// built with the entity and active exactly while the entity is started, so level logic
// switches the push with the startable messages.
//
// The physics world may destroy its affectors first (a world reset): each box's slot is
// then cleared by the affector itself, and the entity leaves it alone.
//
// Record: version (0 or 1; any other reads nothing more), the placed startable record,
// velocity, angles (version 0 recomputes them from the velocity), box count, then per box
// its bounds (6 floats) and orientation (x, y, z, w). A count beyond the bytes left builds
// no box.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/core/math/Kovan_Quaternion.h"
#include "engine/physics/affectors/Kovan_Physics_Affector.h"
#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeAffectorVolume = 72;

class Kovan_AffectorVolumeEntity : public Kovan_PlacedStartableEntity {
 public:
  explicit Kovan_AffectorVolumeEntity(uint32_t guid);
  ~Kovan_AffectorVolumeEntity() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Start() override;
  void Stop() override;

  void BuildAffectors();
  void DestroyAffectors();
  void SetAffectorsEnabled(bool on);

  const Kovan_Vector3& GetVelocity() const { return m_xVelocity; }
  const Kovan_Vector3& GetAngles() const { return m_xAngles; }
  const std::vector<Kovan_OrientedBounds>& GetBoxes() const { return m_axBoxes; }
  int32_t GetAffectorCount() const { return m_iAffectorCount; }
  // Null once the physics world has destroyed it.
  const Kovan_Physics_CarryVolume* GetAffector(int32_t index) const;

 private:
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xAngles;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  std::unique_ptr<Kovan_Physics_CarryVolume*[]> m_apxAffectors;
  int32_t m_iAffectorCount = 0;
};

// Euler angles (record order) of the direction of `velocity`.
Kovan_Vector3 Kovan_AffectorVolume_AnglesOf(const Kovan_Vector3& velocity);
void Kovan_AffectorVolumeEntity_Create(uint32_t guid, Kovan_Stream& record);
