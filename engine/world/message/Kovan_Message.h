#pragma once
// Kovan_Message: the one record every engine message travels in: what it is (id), whom
// it is for (an entity guid or a route code 0..11), who sent it and when, and an
// optional payload. Records come from one pool of 1000 that exists while a session
// runs (none exist between sessions, so every sender accepts a null message). One
// 1024-byte scratch block serves the payload of one message at a time.
//
// The pool is locked, so a loader thread that sends takes and returns records safely;
// the scratch block is only handed out on the main thread. Running out of records is
// counted and logged once a frame.

#include <cstdint>

inline constexpr uint32_t kKovanMessagePoolSize = 1000;
inline constexpr uint32_t kKovanMessageScratchSize = 1024;

inline constexpr uint32_t kKovanMessageReliable = 1u << 0;
inline constexpr uint32_t kKovanMessageCopy = 1u << 1;
inline constexpr uint32_t kKovanMessageOwnsPayload = 1u << 2;

// While a record is free in the pool its first bytes hold the link to the next one.
struct Kovan_Message {
  uint32_t m_uDestination;
  uint32_t m_uSource;
  float m_fTime;
  uint16_t m_uId;
  uint16_t m_uSourceType;
  uint32_t m_uLength;
  uint8_t* m_pPayload;
  uint32_t m_uFlags;
  // The machine slot a received message came from; 0 for one made on this machine. The
  // receiving side checks what each remote sender may send by it.
  int32_t m_iSenderMachine;
};

// A pool of fixed-size blocks in one allocation, linked through their first word.
class Kovan_FixedBlockPool {
 public:
  Kovan_FixedBlockPool() = default;
  ~Kovan_FixedBlockPool() { Release(); }
  Kovan_FixedBlockPool(const Kovan_FixedBlockPool&) = delete;
  Kovan_FixedBlockPool& operator=(const Kovan_FixedBlockPool&) = delete;

  bool Create(uint32_t blockCount, uint32_t blockSize);
  void Release();
  // Every block free, linked in address order.
  void Reset();
  void* Take();
  void Give(void* block);
  bool Exists() const { return m_puMemory != nullptr; }
  uint32_t InUse() const { return m_uInUse; }
  uint32_t GetBlockSize() const { return m_uBlockSize; }
  // Whether the block lies in this pool's allocation.
  bool Contains(const void* block) const;

 private:
  uint8_t* m_puMemory = nullptr;
  void* m_pFreeHead = nullptr;
  uint32_t m_uBlockSize = 0;
  uint32_t m_uBlockCount = 0;
  uint32_t m_uInUse = 0;
};

// The session start creates the pool and resets it; the end frees it.
bool Kovan_Message_CreatePool();
void Kovan_Message_DestroyPool();
bool Kovan_Message_HasPool();
uint32_t Kovan_Message_InUse();

uint8_t* Kovan_Message_AllocPayload(uint32_t size);
void Kovan_Message_FreePayload(uint8_t* block);
bool Kovan_Message_IsScratch(const uint8_t* block);
// Null without a pool, when the pool is exhausted or the payload cannot be had. A
// given payload pointer is used (not owned); without one an owned block is allocated.
Kovan_Message* Kovan_Message_Alloc(uint16_t id, uint32_t length, uint16_t sourceType, uint8_t* payload);
void Kovan_Message_Free(Kovan_Message* message);
Kovan_Message* Kovan_Message_Clone(const Kovan_Message* message, bool sharePayload);

// Allocations refused since start because the pool was empty; the per-frame step logs
// new ones once.
uint32_t Kovan_Message_GetExhaustedCount();
void Kovan_Message_ReportExhaustion();
