#pragma once
// BH_EntityBase: the game's layer of every server entity, between the common part and
// the server base: the game-mode mask (bit 2: the entity exists in match types 0 to 4,
// bit 3: in 5 to 9), its block in the entity record, and the filter that deletes level
// entities which do not belong to the current match type. It sits in the engine because
// every server entity derives from it; what it must know of the game (single player,
// match type, entity groups) it asks through the entity game hooks.

#include <cstdint>

#include "engine/world/entity/Kovan_Entity.h"

inline constexpr uint32_t kKovanGameBlockTag = 1000;
inline constexpr uint32_t kKovanGameModeLowMatches = 4;
inline constexpr uint32_t kKovanGameModeHighMatches = 8;
inline constexpr uint32_t kKovanGameModeDefaultMask = kKovanGameModeLowMatches | kKovanGameModeHighMatches;
// The group entity type, which the filter leaves alone.
inline constexpr uint16_t kKovanFilterExemptType = 14;

class BH_EntityBase : public Kovan_Entity {
 public:
  explicit BH_EntityBase(uint32_t guid) : Kovan_Entity(guid) {}

  uint32_t GetGameModeMask() const { return m_uGameModeMask; }
  void SetGameModeMask(uint32_t mask) { m_uGameModeMask = mask; }

  // The game block: when the next word is 1000 it is consumed with the mask after it;
  // any other word is left in the stream.
  void ReadGameBlock(Kovan_Stream& stream);
  void WriteGameBlock(Kovan_Stream& stream) const;
  static void SkipGameBlock(Kovan_Stream& stream);
  // Deletes the entity (and its client object) when the match type excludes it.
  void ApplyGameModeFilter();
  // Whether the filter would keep the entity.
  bool BelongsToMatch() const;

 private:
  uint32_t m_uGameModeMask = kKovanGameModeDefaultMask;
};
