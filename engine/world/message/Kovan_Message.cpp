/*
 * Hands out message records from a fixed pool and gives each a payload that is either borrowed
 * from the caller or owned by the message. Allocation takes a record under the lock, fills it in
 * and then finds the payload, using the static scratch block if possible and the heap otherwise.
 * Freeing follows the ownership flag and puts the record back on the free list. A failed take from
 * an existing pool is counted, and the report step prints what has been added since its last call.
 */
#include "engine/world/message/Kovan_Message.h"

#include <cstring>
#include <new>

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/Kovan_Memory.h"
#include "platform/kernel/Kovan_CriticalSection.h"
#include "platform/kernel/Kovan_Thread.h"

namespace {

struct PoolState {
  Kovan_FixedBlockPool m_xPool;
  Kovan_CriticalSection m_xLock;
  // Aligned to 16 like the heap blocks, so a payload has the same alignment whichever source it
  // came from.
  alignas(16) uint8_t m_auScratch[kKovanMessageScratchSize];
  uint8_t* m_pScratchInUse = nullptr;
  uint32_t m_uExhausted = 0;
  uint32_t m_uExhaustedReported = 0;
};

// Built on first use, so the pool and its lock exist even for a caller that runs during static
// initialisation.
PoolState& State() {
  static PoolState state;
  return state;
}

class PoolLock {
 public:
  PoolLock() { Kovan_CriticalSection_Enter(&State().m_xLock); }
  ~PoolLock() { Kovan_CriticalSection_Leave(&State().m_xLock); }
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;
};

Kovan_Message* TakeRecord() {
  PoolLock lock;
  // No pool is a normal state between sessions, so it gives null without counting as exhaustion.
  if (!State().m_xPool.Exists()) return nullptr;
  auto* message = static_cast<Kovan_Message*>(State().m_xPool.Take());
  if (message == nullptr) ++State().m_uExhausted;
  return message;
}

}  // namespace

bool Kovan_FixedBlockPool::Create(uint32_t blockCount, uint32_t blockSize) {
  Release();
  // A free block stores the link to the next one, so it must hold at least a pointer: with 8-byte
  // pointers a request for 2 bytes becomes 8, while 12 stays 12.
  const uint32_t size = blockSize < sizeof(void*) ? sizeof(void*) : blockSize;
  m_puMemory = static_cast<uint8_t*>(Kovan_AlignedAlloc16(static_cast<size_t>(blockCount) * size));
  if (m_puMemory == nullptr) return false;
  m_uBlockCount = blockCount;
  m_uBlockSize = size;
  Reset();
  return true;
}

void Kovan_FixedBlockPool::Release() {
  Kovan_AlignedFree16(m_puMemory);
  m_puMemory = nullptr;
  m_pFreeHead = nullptr;
  m_uBlockCount = m_uBlockSize = m_uInUse = 0;
}

void Kovan_FixedBlockPool::Reset() {
  // Blocks still in use are taken back as well, so no pointer to one may be used after this. Three
  // blocks of 40 bytes link as offset 0 to 40 to 80 to null.
  m_pFreeHead = m_uBlockCount > 0 ? m_puMemory : nullptr;
  for (uint32_t i = 0; i < m_uBlockCount; ++i) {
    void* next = i + 1 < m_uBlockCount ? m_puMemory + static_cast<size_t>(i + 1) * m_uBlockSize : nullptr;
    // The link is copied bytewise because a block need not be aligned for a pointer: with 12-byte
    // blocks the second starts at offset 12.
    std::memcpy(m_puMemory + static_cast<size_t>(i) * m_uBlockSize, &next, sizeof(next));
  }
  m_uInUse = 0;
}

void* Kovan_FixedBlockPool::Take() {
  void* block = m_pFreeHead;
  if (block == nullptr) return nullptr;
  // The next link must be read before the caller gets the block and overwrites it. The contents
  // are not cleared.
  std::memcpy(&m_pFreeHead, block, sizeof(m_pFreeHead));
  ++m_uInUse;
  return block;
}

bool Kovan_FixedBlockPool::Contains(const void* block) const {
  const auto* byte = static_cast<const uint8_t*>(block);
  return m_puMemory != nullptr && byte >= m_puMemory &&
         byte < m_puMemory + static_cast<size_t>(m_uBlockCount) * m_uBlockSize;
}

void Kovan_FixedBlockPool::Give(void* block) {
  // Overwrites the block's first bytes with the link. The block must come from this pool and be in
  // use; given back twice in a row, it would link to itself.
  std::memcpy(block, &m_pFreeHead, sizeof(m_pFreeHead));
  m_pFreeHead = block;
  --m_uInUse;
}

bool Kovan_Message_CreatePool() {
  PoolLock lock;
  // Frees the scratch block for the new session, even if a payload of the last one was never
  // returned.
  State().m_pScratchInUse = nullptr;
  return State().m_xPool.Create(kKovanMessagePoolSize, sizeof(Kovan_Message));
}

void Kovan_Message_DestroyPool() {
  PoolLock lock;
  State().m_xPool.Release();
}

bool Kovan_Message_HasPool() { return State().m_xPool.Exists(); }

uint32_t Kovan_Message_InUse() { return State().m_xPool.InUse(); }

// On the main thread a 200-byte payload gets the scratch block; a second one requested before it
// is freed goes to the heap, as does any request above 1024 bytes. The heap path can return null.
uint8_t* Kovan_Message_AllocPayload(uint32_t size) {
  PoolState& state = State();
  // Only the main thread looks at the scratch block, so the thread test comes first.
  if (Kovan_Thread_IsMainThread() && state.m_pScratchInUse == nullptr && size <= kKovanMessageScratchSize) {
    state.m_pScratchInUse = state.m_auScratch;
    return state.m_auScratch;
  }
  return static_cast<uint8_t*>(Kovan_AlignedAlloc16(size));
}

void Kovan_Message_FreePayload(uint8_t* block) {
  if (block == nullptr) return;
  // The scratch block's address is fixed; comparing with it reads nothing another
  // thread writes.
  if (block == State().m_auScratch) {
    State().m_pScratchInUse = nullptr;
  } else {
    Kovan_AlignedFree16(block);
  }
}

bool Kovan_Message_IsScratch(const uint8_t* block) { return block == State().m_auScratch; }

Kovan_Message* Kovan_Message_Alloc(uint16_t id, uint32_t length, uint16_t sourceType, uint8_t* payload) {
  Kovan_Message* message = TakeRecord();
  if (message == nullptr) return nullptr;
  message->m_uFlags = 0;
  message->m_iSenderMachine = 0;
  // The time is not set here, and pool blocks are not cleared, so the sender must fill it in
  // before anyone reads it.
  message->m_uDestination = message->m_uSource = 999;
  message->m_uId = id;
  message->m_uSourceType = sourceType;
  message->m_uLength = length;
  message->m_pPayload = nullptr;
  if (length == 0) return message;
  if (payload != nullptr) {
    // The ownership flag stays clear, so freeing the message leaves this buffer alone; it must
    // outlive the message.
    message->m_pPayload = payload;
    return message;
  }
  message->m_pPayload = Kovan_Message_AllocPayload(length);
  if (message->m_pPayload == nullptr) {
    // The flags are still 0 here, so this only returns the record to the pool.
    Kovan_Message_Free(message);
    return nullptr;
  }
  message->m_uFlags = kKovanMessageOwnsPayload;
  return message;
}

void Kovan_Message_Free(Kovan_Message* message) {
  if ((message->m_uFlags & kKovanMessageOwnsPayload) != 0) Kovan_Message_FreePayload(message->m_pPayload);
  // The fields are cleared before the record goes back, since from then on its first bytes hold
  // the link and another thread may take it.
  message->m_pPayload = nullptr;
  message->m_uFlags = 0;
  PoolLock lock;
  if (State().m_xPool.Exists()) State().m_xPool.Give(message);
}

// A shared clone borrows the payload, so the original's block must outlive it; otherwise the clone
// owns a new block and the bytes are copied.
Kovan_Message* Kovan_Message_Clone(const Kovan_Message* message, bool sharePayload) {
  Kovan_Message* clone =
      Kovan_Message_Alloc(message->m_uId, message->m_uLength, message->m_uSourceType,
                          sharePayload ? message->m_pPayload : nullptr);
  if (clone == nullptr) return nullptr;
  clone->m_uDestination = message->m_uDestination;
  clone->m_uSource = message->m_uSource;
  clone->m_fTime = message->m_fTime;
  clone->m_iSenderMachine = message->m_iSenderMachine;
  // Only the reliable bit is carried over. Copying the ownership bit to a shared clone would free
  // the payload twice, and the |= keeps the bit that allocation set for an unshared one.
  clone->m_uFlags |= message->m_uFlags & kKovanMessageReliable;
  if (message->m_uLength != 0 && !sharePayload && message->m_pPayload != nullptr) {
    std::memcpy(clone->m_pPayload, message->m_pPayload, message->m_uLength);
  }
  return clone;
}

uint32_t Kovan_Message_GetExhaustedCount() { return State().m_uExhausted; }

void Kovan_Message_ReportExhaustion() {
  PoolState& state = State();
  // Prints only the difference: with 12 refused in total and 9 already reported, the line says 3,
  // and nothing is printed until the total grows again.
  if (state.m_uExhausted == state.m_uExhaustedReported) return;
  Kovan_Console_PrintfA("Entity messages: %u messages dropped, the message pool is exhausted\n",
                        state.m_uExhausted - state.m_uExhaustedReported);
  state.m_uExhaustedReported = state.m_uExhausted;
}
