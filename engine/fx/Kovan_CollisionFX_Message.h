#pragma once
// Message 175: the state of the collision effects that changed on the machine that runs
// the server side, up to 32 entries a message. The payload is a bit stream, most
// significant bit first: count - 1 (5 bits), then per entry the pair's ids (a compact
// 14-bit form for a level guid against the world, else two packed guids and a 3-bit
// kind), the started bits, what moved, the sound, volume, particle effect and spawn
// flags, position and direction, each only when the entry's bits call for it. A reader
// never reads past the payload: missing bits read as 0, so an empty payload is one
// all-zero entry.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"

inline constexpr uint16_t kKovanCollisionFXMessageId = 175;
inline constexpr uint32_t kKovanCollisionFXMaxEntries = 32;

// State bits of an effect's flags, as an entry carries them.
inline constexpr uint32_t kKovanCollisionFXActive = 1u << 24;
inline constexpr uint32_t kKovanCollisionFXGlancing = 1u << 25;
inline constexpr uint32_t kKovanCollisionFXSoundStarted = 1u << 26;
inline constexpr uint32_t kKovanCollisionFXParticlesStarted = 1u << 27;
inline constexpr uint32_t kKovanCollisionFXMoved = 1u << 28;
inline constexpr uint32_t kKovanCollisionFXDirectionChanged = 1u << 29;
inline constexpr uint32_t kKovanCollisionFXVolumeChanged = 1u << 30;
inline constexpr uint32_t kKovanCollisionFXChangeBits = 0x7Cu << 24;
inline constexpr uint32_t kKovanCollisionFXStateBits = 0xFFu << 24;

inline constexpr uint16_t kKovanCollisionFXDefaultSpawnFlags = 15;

struct Kovan_CollisionFX_Entry {
  uint32_t m_uKeyA = 0;
  uint32_t m_uKeyB = 0;
  int32_t m_iKind = 0;
  uint32_t m_uState = 0;  // the effect's state bits, in their flag positions
  uint32_t m_uSound = 0;
  float m_fVolume = 1.0f;
  uint32_t m_uParticles = 0;
  uint16_t m_uSpawnFlags = kKovanCollisionFXDefaultSpawnFlags;
  Kovan_Vector3 m_xDirection;
  Kovan_Vector3 m_xPosition;
};

// An empty payload for no entries; entries past the 32nd are not written.
std::vector<uint8_t> Kovan_CollisionFXMessage_Write(const std::vector<Kovan_CollisionFX_Entry>& entries);
std::vector<Kovan_CollisionFX_Entry> Kovan_CollisionFXMessage_Read(const uint8_t* payload, uint32_t bytes);
