/*
 * Keeps coronas in one vector of slots, where a handle is simply the slot's index. Create reuses
 * the first free slot or grows the vector by a block, and Release only marks the slot free. The
 * setters go through Find, which checks the handle and remembers the last record it returned. That
 * remembered pointer is shared state: whatever moves or frees records has to forget it.
 */
#include "engine/fx/Kovan_Corona.h"

namespace {

constexpr size_t kBlock = 16;

// The one-entry cache of the last handle looked up.
struct Cache {
  int32_t m_iHandle = kKovanNoCorona;
  // Points into the slot vector, so it is valid only until the vector grows or the slot is
  // released.
  Kovan_Corona* m_pxCorona = nullptr;
};

Cache& TheCache() {
  static Cache cache;
  return cache;
}

void ForgetCache() { TheCache() = {}; }

void SetFlag(int32_t handle, uint32_t flag, bool on) {
  Kovan_Corona* corona = Kovan_CoronaPool_Find(handle);
  if (corona == nullptr) return;
  corona->m_uFlags = on ? corona->m_uFlags | flag : corona->m_uFlags & ~flag;
}

}  // namespace

std::vector<Kovan_CoronaSlot>& Kovan_CoronaPool_Slots() {
  static std::vector<Kovan_CoronaSlot> slots;
  return slots;
}

int32_t Kovan_CoronaPool_Create() {
  std::vector<Kovan_CoronaSlot>& slots = Kovan_CoronaPool_Slots();
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i].m_bLive) continue;
    // Resets the whole record, so nothing of the slot's former corona shows through.
    slots[i] = {{}, true};
    return static_cast<int32_t>(i);
  }
  // No slot was free, so the first slot of the new block is used: with 16 slots taken, the vector
  // grows to 32 and the handle is 16.
  const size_t first = slots.size();
  slots.resize(first + kBlock);
  // Growing may move every record, which would leave the cached pointer dangling. Pointers that
  // callers got from Find are invalid for the same reason.
  ForgetCache();
  slots[first].m_bLive = true;
  return static_cast<int32_t>(first);
}

int32_t Kovan_CoronaPool_CreateCopy(int32_t source) {
  // Created before either lookup, because creating may move the records. With a source that is not
  // live, the new corona just stays zeroed.
  const int32_t handle = Kovan_CoronaPool_Create();
  const Kovan_Corona* from = Kovan_CoronaPool_Find(source);
  Kovan_Corona* to = Kovan_CoronaPool_Find(handle);
  if (from != nullptr && to != nullptr) {
    const Kovan_Corona copy = *from;
    *to = copy;
    // The cell is the one field that is not taken over from the source.
    to->m_iCell = 0;
  }
  return handle;
}

void Kovan_CoronaPool_Release(int32_t& handle) {
  if (Kovan_CoronaPool_Find(handle) != nullptr)
    Kovan_CoronaPool_Slots()[static_cast<size_t>(handle)].m_bLive = false;
  // Find has just cached this handle if it was live, and a cache hit skips the live test, so the
  // entry must go or the released corona would still be found.
  if (TheCache().m_iHandle == handle) ForgetCache();
  handle = kKovanNoCorona;
}

void Kovan_CoronaPool_Clear() {
  // The slots keep their old contents; Create resets them on reuse.
  for (Kovan_CoronaSlot& slot : Kovan_CoronaPool_Slots()) slot.m_bLive = false;
  ForgetCache();
}

void Kovan_CoronaPool_Destroy() {
  // No slots remain, so every old handle fails the range check in Find.
  Kovan_CoronaPool_Slots() = {};
  ForgetCache();
}

Kovan_Corona* Kovan_CoronaPool_Find(int32_t handle) {
  Cache& cache = TheCache();
  // Setters often hit the same corona several times in a row, and a hit skips the range and live
  // checks.
  if (handle == cache.m_iHandle && cache.m_pxCorona != nullptr) return cache.m_pxCorona;
  std::vector<Kovan_CoronaSlot>& slots = Kovan_CoronaPool_Slots();
  if (handle < 0 || static_cast<size_t>(handle) >= slots.size()) return nullptr;
  Kovan_CoronaSlot& slot = slots[static_cast<size_t>(handle)];
  if (!slot.m_bLive) return nullptr;
  cache = {handle, &slot.m_xCorona};
  return &slot.m_xCorona;
}

int32_t Kovan_CoronaPool_LiveCount() {
  int32_t count = 0;
  Kovan_CoronaPool_ForEach([&count](const Kovan_Corona&) { ++count; });
  return count;
}

void Kovan_Corona_SetPosition(int32_t handle, const Kovan_Vector3& position) {
  Kovan_Corona* corona = Kovan_CoronaPool_Find(handle);
  if (corona == nullptr) return;
  corona->m_xPosition = position;
  // Setting a position counts as a move even when the value is the same.
  corona->m_uFlags |= kKovanCoronaMoved;
}

void Kovan_Corona_SetDirection(int32_t handle, const Kovan_Vector3& direction) {
  if (Kovan_Corona* corona = Kovan_CoronaPool_Find(handle)) corona->m_xDirection = direction;
}

bool Kovan_Corona_GetSize(int32_t handle, float* size) {
  const Kovan_Corona* corona = Kovan_CoronaPool_Find(handle);
  // The output is left untouched when the handle is not live.
  if (corona == nullptr) return false;
  *size = corona->m_fSize;
  return true;
}

void Kovan_Corona_SetOnlyWhenMoved(int32_t handle, bool on) {
  SetFlag(handle, kKovanCoronaOnlyWhenMoved, on);
}

void Kovan_Corona_SetSize(int32_t handle, float size) {
  if (Kovan_Corona* corona = Kovan_CoronaPool_Find(handle)) corona->m_fSize = size;
}

void Kovan_Corona_SetTexture(int32_t handle, int32_t texture) {
  if (Kovan_Corona* corona = Kovan_CoronaPool_Find(handle)) corona->m_iTexture = texture;
}

void Kovan_Corona_SetColour(int32_t handle, float red, float green, float blue) {
  Kovan_Corona* corona = Kovan_CoronaPool_Find(handle);
  if (corona == nullptr) return;
  corona->m_afColour[0] = red;
  corona->m_afColour[1] = green;
  corona->m_afColour[2] = blue;
}

void Kovan_Corona_SetDirectional(int32_t handle, bool on) { SetFlag(handle, kKovanCoronaDirectional, on); }
void Kovan_Corona_SetNoDistanceCull(int32_t handle, bool on) {
  SetFlag(handle, kKovanCoronaNoDistanceCull, on);
}
void Kovan_Corona_SetNoNearFade(int32_t handle, bool on) { SetFlag(handle, kKovanCoronaNoNearFade, on); }
void Kovan_Corona_SetCellTest(int32_t handle, bool on) { SetFlag(handle, kKovanCoronaCellTest, on); }

void Kovan_Corona_SetDepthPull(int32_t handle, float pull) {
  if (Kovan_Corona* corona = Kovan_CoronaPool_Find(handle)) corona->m_fDepthPull = pull;
}
