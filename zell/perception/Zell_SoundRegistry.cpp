#include "zell/perception/Zell_SoundRegistry.h"

namespace {

std::vector<Zell_SoundRecord>& Records() {
  static std::vector<Zell_SoundRecord> records;
  return records;
}

}  // namespace

void Zell_SoundRegistry_Add(const Zell_SoundRecord& record) { Records().insert(Records().begin(), record); }
void Zell_SoundRegistry_Clear() { Records().clear(); }
const std::vector<Zell_SoundRecord>& Zell_SoundRegistry_GetNewestFirst() { return Records(); }
