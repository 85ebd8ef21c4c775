#pragma once
// BH_DirectionArea (0x804B): a sphere whose orientation's third column tells the AI
// which way to face inside it (the follow squad reads it; the AI compares it with a
// facing point's orientation).
//
// Level record (written at version 0, the version unchecked): version, the server entity
// record, position, orientation (9 floats), two words (written 0, ignored), the radius
// (below 0.001 read as 50), a float (written 0, ignored).

#include <cstdint>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kBHTypeDirectionArea = 0x804B;

class BH_DirectionArea : public Kovan_ServerEntity {
 public:
  explicit BH_DirectionArea(uint32_t guid);
  ~BH_DirectionArea() override;

  void FrameUpdate() override {}
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool SavesMemoryRecord() const override { return false; }

  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  float GetRadius() const { return m_fRadius; }
  Kovan_Vector3 GetDirection() const;

 private:
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
  float m_fRadius = 3.0f;
};

void BH_DirectionArea_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// Among the active areas whose centre is closer to the point than their radius, the
// nearest whose squared distance is also below `maxSquaredDistance`; null when none.
BH_DirectionArea* BH_DirectionArea_Find(const Kovan_Vector3& point, float maxSquaredDistance);
