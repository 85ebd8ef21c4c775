/*
 * Loads a set of oriented boxes with one shared velocity and turns each box into a carry volume.
 * Kovan_AffectorVolumeEntity_Create reads the record first and builds the volumes from it; Start
 * and Stop then only switch their active flag. The entity and the volumes share an array of slots:
 * a volume enters itself when constructed and clears its slot when destroyed. That array must
 * therefore outlive the volumes.
 */
#include "engine/world_types/Kovan_AffectorVolumeEntity.h"

#include <cmath>
#include <new>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"

namespace {

constexpr uint32_t kRecordVersion = 1;
constexpr float kHalfPi = 1.5707964f;
Kovan_SimdMatrix33 Rows(const Kovan_Quaternion& orientation) {
  const Kovan_Matrix33 m = orientation.ToMatrix33();
  Kovan_SimdMatrix33 rows;
  for (int i = 0; i < 3; ++i) rows.rows[i] = {m.m[i][0], m.m[i][1], m.m[i][2], 0.0f};
  return rows;
}

// A carry volume that clears its owner's slot when it goes, whoever destroys it.
class OwnedCarryVolume final : public Kovan_Physics_CarryVolume {
 public:
  OwnedCarryVolume(const Kovan_Vector4& velocity, const Kovan_OrientedBox& volume,
                   Kovan_Physics_CarryVolume** slot)
      : Kovan_Physics_CarryVolume(velocity, volume), m_ppxSlot(slot) {
    *slot = this;
  }
  ~OwnedCarryVolume() override {
    // The slot is cleared only while it still names this volume, so a newer entry would survive.
    if (*m_ppxSlot == this) *m_ppxSlot = nullptr;
  }

 private:
  Kovan_Physics_CarryVolume** m_ppxSlot;
};

}  // namespace

Kovan_Vector3 Kovan_AffectorVolume_AnglesOf(const Kovan_Vector3& velocity) {
  // The basis with the direction as its third row.
  const Kovan_Matrix33 basis = Kovan_Math_OrthonormalBasis(velocity);
  // Swaps the indices, so M(1, 2) is the y component of the basis's third row, the direction.
  auto M = [&basis](int row, int column) { return basis.m[column][row]; };
  const float s = -M(1, 2);
  // Straight down or up, the first angle is a quarter turn and the other two turn about the same
  // axis, so the third is fixed at 0. The bounds also keep asin within its range. Velocity (0, -2,
  // 0) gives s = 1 and lands here; (3, 0, 0) gives s = 0 and a second angle of half pi.
  if (s >= 1.0f) return {kHalfPi, std::atan2(M(0, 1), M(2, 1)), 0.0f};
  if (s > -1.0f) return {std::asin(s), std::atan2(M(0, 2), M(2, 2)), std::atan2(M(1, 0), M(1, 1))};
  return {-kHalfPi, std::atan2(-M(2, 0), M(0, 0)), 0.0f};
}

Kovan_AffectorVolumeEntity::Kovan_AffectorVolumeEntity(uint32_t guid) : Kovan_PlacedStartableEntity(guid) {
  SetType(kKovanTypeAffectorVolume);
}

Kovan_AffectorVolumeEntity::~Kovan_AffectorVolumeEntity() { DestroyAffectors(); }

void Kovan_AffectorVolumeEntity::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  if (stream.IsInError() || version > kRecordVersion) return;
  Kovan_PlacedStartableEntity::Read(stream);
  stream.ReadVector3(m_xVelocity).ReadVector3(m_xAngles);
  // Version 0 records hold angles too; they are read to keep the stream in step and then replaced.
  if (version == 0) m_xAngles = Kovan_AffectorVolume_AnglesOf(m_xVelocity);
  int32_t count = 0;
  stream.ReadInt32(count);
  // A failed read empties the list, so no partly read set of boxes gets built.
  if (!Kovan_OrientedBoxes_Read(stream, count, &m_axBoxes) || stream.IsInError()) m_axBoxes.clear();
}

void Kovan_AffectorVolumeEntity::Write(Kovan_Stream& stream) const {
  stream.WriteUInt32(kRecordVersion);
  Kovan_PlacedStartableEntity::Write(stream);
  stream.WriteVector3(m_xVelocity)
      .WriteVector3(m_xAngles)
      .WriteUInt32(static_cast<uint32_t>(m_axBoxes.size()));
  Kovan_OrientedBoxes_Write(stream, m_axBoxes);
}

void Kovan_AffectorVolumeEntity::Start() {
  Kovan_PlacedStartableEntity::Start();
  SetAffectorsEnabled(true);
}

void Kovan_AffectorVolumeEntity::Stop() {
  Kovan_PlacedStartableEntity::Stop();
  SetAffectorsEnabled(false);
}

void Kovan_AffectorVolumeEntity::BuildAffectors() {
  // Makes a repeated call a rebuild, and leaves the count at 0 for the early returns below.
  DestroyAffectors();
  const Kovan_Vector3& at = GetPosition();
  const Kovan_Vector4 position{at.x, at.y, at.z, 0.0f};
  const Kovan_Vector4 velocity{m_xVelocity.x, m_xVelocity.y, m_xVelocity.z, 0.0f};
  const auto count = static_cast<int32_t>(m_axBoxes.size());
  if (count == 0) return;
  // The trailing parentheses null every slot, so a volume that cannot be allocated leaves null
  // behind, which the other methods accept.
  m_apxAffectors.reset(new (std::nothrow) Kovan_Physics_CarryVolume*[static_cast<size_t>(count)]());
  if (m_apxAffectors == nullptr) return;
  m_iAffectorCount = count;
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_OrientedBounds& box = m_axBoxes[static_cast<size_t>(i)];
    Kovan_OrientedBox volume;
    Kovan_OrientedBox::FromBounds(volume, box.bounds, position, Rows(box.orientation));
    // The result is dropped because the constructor has already stored the pointer in the slot.
    static_cast<void>(new (std::nothrow)
                          OwnedCarryVolume(velocity, volume, &m_apxAffectors[static_cast<size_t>(i)]));
  }
  // Start may have run before any volume existed, so the current state is applied here.
  SetAffectorsEnabled(IsStarted());
}

void Kovan_AffectorVolumeEntity::DestroyAffectors() {
  // Each destructor writes to its slot, so the array is released only after this loop. Deleting a
  // slot that is already null does nothing.
  for (int32_t i = 0; i < m_iAffectorCount; ++i) delete m_apxAffectors[static_cast<size_t>(i)];
  m_apxAffectors.reset();
  m_iAffectorCount = 0;
}

const Kovan_Physics_CarryVolume* Kovan_AffectorVolumeEntity::GetAffector(int32_t index) const {
  return index >= 0 && index < m_iAffectorCount ? m_apxAffectors[static_cast<size_t>(index)] : nullptr;
}

void Kovan_AffectorVolumeEntity::SetAffectorsEnabled(bool on) {
  for (int32_t i = 0; i < m_iAffectorCount; ++i) {
    Kovan_Physics_CarryVolume* affector = m_apxAffectors[static_cast<size_t>(i)];
    if (affector == nullptr) continue;
    // Changes only the active bit and keeps the volume's other flags.
    affector->m_uFlags =
        on ? (affector->m_uFlags | kKovanAffectorActive) : (affector->m_uFlags & ~kKovanAffectorActive);
  }
}

void Kovan_AffectorVolumeEntity_Create(uint32_t guid, Kovan_Stream& record) {
  auto* entity = new (std::nothrow) Kovan_AffectorVolumeEntity(guid);
  if (entity == nullptr) return;
  entity->Read(record);
  // Must follow Read, which supplies the boxes and the velocity.
  entity->BuildAffectors();
}
