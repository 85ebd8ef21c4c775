#pragma once
// The messages a character receives to throw: 0x8076 launches a thrown projectile and
// 0x8079 a grenade, both with the 72-byte launch payload, sent from the thrower.

#include <cstdint>

inline constexpr uint16_t kBHMsgThrowProjectile = 0x8076;
inline constexpr uint16_t kBHMsgThrowGrenade = 0x8079;
inline constexpr uint32_t kBHLaunchPayloadBytes = 72;
