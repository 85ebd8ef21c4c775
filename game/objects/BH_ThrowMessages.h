#pragma once
// The messages a character receives to throw: 0x8076 launches a thrown projectile (type
// 0x8022) and 0x8079 a grenade (type 0x8043), both with the 72-byte launch payload, sent
// from the thrower. Grenades are never damaged by blasts (their own would chain).

#include <cstdint>

inline constexpr uint16_t kBHMsgThrowProjectile = 0x8076;
inline constexpr uint16_t kBHMsgThrowGrenade = 0x8079;
inline constexpr uint32_t kBHLaunchPayloadBytes = 72;
inline constexpr uint16_t kBHTypeThrownProjectile = 0x8022;
inline constexpr uint16_t kBHTypeGrenade = 0x8043;
