#pragma once
// Shots and noises the soldiers near them notice, in single-player games only: a shot
// whose path passes within 2.5 units of a soldier's eyes is reported to him as the
// shooter's shot (class 3), a noise within 3 units of him (between his eyes and his feet)
// as the source's noise (class 2). The shooter or source is never told of its own.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AISensorWorld.h"

class BH_AIPerceptionMemory;
class BH_AIPerceptionWorld;

inline constexpr float kBHShotNoticeDistance = 2.5f;
inline constexpr float kBHNoiseNoticeDistance = 3.0f;

// A soldier who may notice, and the memory he is told in.
struct BH_AINoiseListener {
  BH_AISensedCharacter m_xCharacter;
  BH_AIPerceptionMemory* m_pxMemory = nullptr;
};

// Whether the eye lies within the notice distance of a point of the segment.
bool BH_AINoise_ShotPassesNear(const Kovan_Vector3& eye, const Kovan_Vector3& start, const Kovan_Vector3& end);
// The listeners told; none in a multiplayer world.
int32_t BH_AINoise_TellShot(const std::vector<BH_AINoiseListener>& listeners, uint32_t shooter,
                            const Kovan_Vector3& start, const Kovan_Vector3& end, const BH_AIPerceptionWorld& world);
int32_t BH_AINoise_TellNearby(const std::vector<BH_AINoiseListener>& listeners, uint32_t source,
                              const Kovan_Vector3& point, const BH_AIPerceptionWorld& world);

// The game's soldiers (active, not the player's, with an agent) told of a shot or noise.
void BH_AINoise_ReportShot(uint32_t shooter, const Kovan_Vector3& start, const Kovan_Vector3& end);
void BH_AINoise_ReportNearby(uint32_t source, const Kovan_Vector3& point);
