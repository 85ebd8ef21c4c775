#pragma once
// The touch records that bodies keep for the game during one physics frame: the bodies
// and the level triangles they touched. Both come from block pools of 16 records that
// are freed whole at the start of each frame that steps.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"

struct Kovan_Physics_BodyContact {
  int32_t m_iBody;          // handle of the other body
  uint32_t m_uOwnerEntity;  // owner entity of the other body
  Kovan_Physics_BodyContact* m_pNext;
};

struct alignas(16) Kovan_Physics_EnvironmentContact {
  Kovan_Vector4 m_xNormal;
  uint32_t m_uTriangleId;
  Kovan_Physics_EnvironmentContact* m_pNext;
};

// A record from its pool; null (logged) when the pool cannot grow.
Kovan_Physics_BodyContact* Kovan_Physics_NewBodyContact();
Kovan_Physics_EnvironmentContact* Kovan_Physics_NewEnvironmentContact();
// Every record of both pools free again (start of each stepped frame); the storage is
// kept for the next frame.
void Kovan_Physics_FreeContactRecords();
// Frees the storage of both pools (world reset and shutdown).
void Kovan_Physics_ReleaseContactRecordStorage();
