#pragma once
// The 108-byte game-info record a host adds to its answer to host enumeration: its level
// path, game type and the rules of its match. Little-endian, field by field; a record
// whose first word is not 108 is not a game-info record.

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr size_t kBHGameInfoSize = 108;

// The match rules the record carries (their meaning belongs to the multiplayer rules).
struct BH_GameInfoRules {
  int32_t m_iRespawnType = 0;
  bool m_bAllowFriendlyFire = false;
  int32_t m_iTimeLimit = 0;
  bool m_bTeamBasedGame = false;
  bool m_bAllowExplosives = false;
  bool m_bAllowRadar = false;
  bool m_bRule8E3A9FDC = false;
  int32_t m_iFragLimit = 0;
  bool m_bRule1D01A7C3 = false;
};

class BH_GameInfo {
 public:
  // From the game setup and the rules in force.
  void Fill();
  // Copies at most the record's size; a shorter block stays invalid.
  void SetBytes(const uint8_t* bytes, size_t count);
  const uint8_t* GetBytes() const { return m_auBytes; }
  bool IsValid() const;
  // "invalid" for an invalid record; a path without its terminator ends at 63 characters.
  std::string GetLevelPath() const;
  // Level path and game type into the game setup, the game type's rules loaded and the
  // record's values put over them. False (nothing changed) for an invalid record.
  bool Apply() const;

 private:
  uint8_t m_auBytes[kBHGameInfoSize] = {};
};
