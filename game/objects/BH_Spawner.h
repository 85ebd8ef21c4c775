#pragma once
// BH_Spawner (0x8034): a placed point the AI director spawns from: one soldier of the
// requested type (0x802C, 0x8032 or 0x8033) and property set at its place, enrolled in
// the requested squad (0x802C and 0x8033), given its actor value (0x8032).
//
// Level record (written at version 1): version (0 or 1), the oriented point record
// (version, the server entity record, position, at version 1 a skipped float, guid A,
// from version 3 guid B, orientation: 9 floats), then at version 1 the actor value
// (version 0: 999). Until the markers' oriented point class lands the spawner reads
// that record itself.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypeSpawner = 0x8034;

class BH_Spawner : public Kovan_ServerEntity {
 public:
  explicit BH_Spawner(uint32_t guid);
  ~BH_Spawner() override;

  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  // The new soldier's guid; 999 for a zero or unknown property set or another type.
  uint32_t Spawn(uint32_t categoryHash, uint32_t setHash, uint16_t type, uint32_t squad);
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  uint32_t GetActorValue() const { return m_uActorValue; }

 private:
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  uint32_t m_auLinked[2] = {kKovanGuidNone, kKovanGuidNone};
  uint32_t m_uActorValue = kKovanGuidNone;
};

void BH_Spawner_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_Spawner* BH_Spawner_Find(uint32_t guid);
// The live spawners, in table order.
std::vector<BH_Spawner*> BH_Spawner_All();
