/*
 * Packs the setup and match rules into a fixed block of bytes and unpacks them on the receiving
 * side. Fill writes the block and SetBytes takes one in; Apply then puts it into the game setup
 * and the multiplayer rules. The first word, the record's own size, is the mark that IsValid tests
 * and on which the path and Apply depend.
 */
#include "game/flow/BH_GameInfo.h"

#include <cstring>

#include "game/flow/BH_GameSetup.h"
#include "game/flow/BH_Seams.h"

namespace {

// Both directions use these offsets, so changing one changes the format for every peer. Bytes 76
// to 83 and the gaps after the single-byte rules have no name here and are sent as zero.
constexpr size_t kPathOffset = 4;
constexpr size_t kPathSize = 64;
constexpr size_t kGameTypeOffset = 68;
constexpr size_t kSixteenOffset = 72;
constexpr size_t kRespawnOffset = 84;
constexpr size_t kFriendlyFireOffset = 88;
constexpr size_t kTimeLimitOffset = 92;
constexpr size_t kTeamBasedOffset = 96;
constexpr size_t kExplosivesOffset = 97;
constexpr size_t kRadarOffset = 98;
constexpr size_t kRule8E3AOffset = 99;
constexpr size_t kFragLimitOffset = 100;
constexpr size_t kRule1D01Offset = 104;

// Works byte by byte, so neither the machine's byte order nor the offset's alignment matters: 108
// becomes 6C 00 00 00.
void PutWord(uint8_t* bytes, size_t offset, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}
uint32_t GetWord(const uint8_t* bytes, size_t offset) {
  uint32_t value = 0;
  // Widened to unsigned before the shift, so a top byte of 0x80 or more does not run into a sign
  // bit.
  for (size_t i = 0; i < 4; ++i) value |= uint32_t{bytes[offset + i]} << (8 * i);
  return value;
}

}  // namespace

void BH_GameInfo::Fill() {
  std::memset(m_auBytes, 0, sizeof(m_auBytes));
  PutWord(m_auBytes, 0, kBHGameInfoSize);
  // At most 63 characters are copied into zeroed bytes, so the path always ends in a terminator.
  std::strncpy(reinterpret_cast<char*>(m_auBytes + kPathOffset), BH_Game_GetLevelPath(), kPathSize - 1);
  PutWord(m_auBytes, kGameTypeOffset, static_cast<uint32_t>(BH_Game_GetSetup().m_iGameType));
  PutWord(m_auBytes, kSixteenOffset, 16);
  const BH_GameInfoRules rules = BH_Seams_Get().m_pxMultiplayer->GetRules();
  PutWord(m_auBytes, kRespawnOffset, static_cast<uint32_t>(rules.m_iRespawnType));
  m_auBytes[kFriendlyFireOffset] = rules.m_bAllowFriendlyFire;
  PutWord(m_auBytes, kTimeLimitOffset, static_cast<uint32_t>(rules.m_iTimeLimit));
  m_auBytes[kTeamBasedOffset] = rules.m_bTeamBasedGame;
  m_auBytes[kExplosivesOffset] = rules.m_bAllowExplosives;
  m_auBytes[kRadarOffset] = rules.m_bAllowRadar;
  m_auBytes[kRule8E3AOffset] = rules.m_bRule8E3A9FDC;
  PutWord(m_auBytes, kFragLimitOffset, static_cast<uint32_t>(rules.m_iFragLimit));
  m_auBytes[kRule1D01Offset] = rules.m_bRule1D01A7C3;
}

void BH_GameInfo::SetBytes(const uint8_t* bytes, size_t count) {
  // Cleared first, so a refused block leaves an invalid record and not the previous one.
  std::memset(m_auBytes, 0, sizeof(m_auBytes));
  if (bytes == nullptr || count < kBHGameInfoSize) return;
  std::memcpy(m_auBytes, bytes, kBHGameInfoSize);
}

bool BH_GameInfo::IsValid() const { return GetWord(m_auBytes, 0) == kBHGameInfoSize; }

std::string BH_GameInfo::GetLevelPath() const {
  if (!IsValid()) return "invalid";
  const char* path = reinterpret_cast<const char*>(m_auBytes + kPathOffset);
  return std::string(path, strnlen(path, kPathSize - 1));
}

bool BH_GameInfo::Apply() const {
  if (!IsValid()) return false;
  BH_Game_SetLevelPath(GetLevelPath().c_str());
  const int32_t gameType = static_cast<int32_t>(GetWord(m_auBytes, kGameTypeOffset));
  BH_Game_GetSetup().m_iGameType = gameType;
  BH_MultiplayerSeam& multiplayer = *BH_Seams_Get().m_pxMultiplayer;
  // Must come before SetRules below, or the game type's own rules would replace the host's values.
  multiplayer.LoadRulesForGameType(gameType);
  BH_GameInfoRules rules;
  rules.m_iRespawnType = static_cast<int32_t>(GetWord(m_auBytes, kRespawnOffset));
  rules.m_bAllowFriendlyFire = m_auBytes[kFriendlyFireOffset] != 0;
  rules.m_iTimeLimit = static_cast<int32_t>(GetWord(m_auBytes, kTimeLimitOffset));
  rules.m_bTeamBasedGame = m_auBytes[kTeamBasedOffset] != 0;
  rules.m_bAllowExplosives = m_auBytes[kExplosivesOffset] != 0;
  rules.m_bAllowRadar = m_auBytes[kRadarOffset] != 0;
  rules.m_bRule8E3A9FDC = m_auBytes[kRule8E3AOffset] != 0;
  rules.m_iFragLimit = static_cast<int32_t>(GetWord(m_auBytes, kFragLimitOffset));
  rules.m_bRule1D01A7C3 = m_auBytes[kRule1D01Offset] != 0;
  multiplayer.SetRules(rules);
  return true;
}
