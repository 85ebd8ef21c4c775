/*
 * Reads, writes and skips the game-mode block of an entity record, and deletes level entities
 * whose mask excludes the current match type. The filter tests the mask, so the block must be read
 * before it runs.
 */
#include "engine/world/entity/BH_EntityBase.h"

#include "engine/core/stream/Kovan_Stream.h"
#include "engine/world/entity/Kovan_EntityGameHooks.h"
#include "engine/world/entity/Kovan_EntityTables.h"

namespace {

constexpr int32_t kLastLowMatchType = 4;
constexpr int32_t kLastMatchType = 9;

}  // namespace

// Without the tag nothing is consumed and the mask keeps its former value.
void BH_EntityBase::ReadGameBlock(Kovan_Stream& stream) {
  if (stream.PeekUInt32() != kKovanGameBlockTag) return;
  uint32_t tag = 0;
  stream.ReadUInt32(tag).ReadUInt32(m_uGameModeMask);
}

void BH_EntityBase::WriteGameBlock(Kovan_Stream& stream) const {
  stream.WriteUInt32(kKovanGameBlockTag).WriteUInt32(m_uGameModeMask);
}

void BH_EntityBase::SkipGameBlock(Kovan_Stream& stream) {
  // Eight bytes are the tag and the mask, two 32-bit words.
  if (stream.PeekUInt32() == kKovanGameBlockTag) stream.Skip(8);
}

bool BH_EntityBase::BelongsToMatch() const {
  if (GetType() == kKovanFilterExemptType) return true;
  if (GetGuid() < kKovanGuidFirstLevel || GetGuid() > kKovanGuidLastLevel) return true;
  if (Kovan_EntityHooks_IsSinglePlayer()) return true;
  const int32_t matchType = Kovan_EntityHooks_GetMatchTypeIndex();
  if (matchType > kLastMatchType || matchType < 0) return true;
  // Starts as the entity's own mask, which stands unless the hook writes another.
  uint32_t mask = m_uGameModeMask;
  Kovan_EntityHooks_FindGroupMask(GetGuid(), &mask);
  // Match type 4 needs bit value 4 and type 5 needs 8; the default mask, 12, passes both.
  const uint32_t needed = matchType <= kLastLowMatchType ? kKovanGameModeLowMatches : kKovanGameModeHighMatches;
  return (mask & needed) != 0;
}

void BH_EntityBase::ApplyGameModeFilter() {
  if (BelongsToMatch()) return;
  if (Kovan_Entity* client = Kovan_Entity_GetTables().m_xClientTable.Find(GetGuid(), false)) client->Delete();
  Delete();
}
