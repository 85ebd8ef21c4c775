/*
 * Keeps the records in one ordered map built on first use; its nodes do not move, so a record
 * handed out stays put until the map is cleared.
 */
#include "game/flow/BH_PlayerRecordMap.h"

#include <map>

namespace {

std::map<uint32_t, BH_PlayerRecord>& Records() {
  static std::map<uint32_t, BH_PlayerRecord> records;
  return records;
}

}  // namespace

BH_PlayerRecord& BH_PlayerRecordMap_Take(uint32_t guid) {
  BH_PlayerRecord& record = Records()[guid];
  record.m_uGuid = guid;
  return record;
}

const BH_PlayerRecord* BH_PlayerRecordMap_Find(uint32_t guid) {
  const auto found = Records().find(guid);
  return found != Records().end() ? &found->second : nullptr;
}

void BH_PlayerRecordMap_Clear() { Records().clear(); }
