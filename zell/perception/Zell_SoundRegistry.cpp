/*
 * Keeps the sounds in one static vector, newest first because each is inserted at the front.
 * Callers get a reference to it, so adding or dropping sounds can invalidate their iterators.
 */
#include "zell/perception/Zell_SoundRegistry.h"

namespace {

std::vector<Zell_SoundRecord>& Records() {
  static std::vector<Zell_SoundRecord> records;
  return records;
}

}  // namespace

void Zell_SoundRegistry_Add(const Zell_SoundRecord& record) {
  Records().insert(Records().begin(), record)->m_fTimeLeft = kZellSoundLifetime;
}

void Zell_SoundRegistry_Update(float dt) {
  std::erase_if(Records(), [dt](Zell_SoundRecord& record) {
    record.m_fTimeLeft -= dt;
    return record.m_fTimeLeft < 0.0f;
  });
}
void Zell_SoundRegistry_Clear() { Records().clear(); }
const std::vector<Zell_SoundRecord>& Zell_SoundRegistry_GetNewestFirst() { return Records(); }
