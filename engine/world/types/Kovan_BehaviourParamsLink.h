#pragma once
// The AI behaviour parameter blocks that gamescene nodes, links and attractors carry in
// their records. The blocks belong to the AI layer, which installs this table; the
// world types hold them as opaque pointers. Without the table a record's block cannot
// be measured, so reading stops there (and says so), and blocks are written as "none".

#include <cstdint>

class Kovan_Stream;
struct Kovan_Message;

// The three record forms of a block.
inline constexpr int32_t kKovanParamsFormCurrent = 0;
inline constexpr int32_t kKovanParamsFormOlder = 1;
inline constexpr int32_t kKovanParamsFormOldest = 2;

// The form a record of `version` holds when `newest` is the record's current version:
// the current form, the older one a version before, the oldest before that.
inline int32_t Kovan_BehaviourParams_FormOf(int32_t version, int32_t newest) {
  if (version == newest) return kKovanParamsFormCurrent;
  return version == newest - 1 ? kKovanParamsFormOlder : kKovanParamsFormOldest;
}

struct Kovan_BehaviourParamsLink {
  // The block of the record (null for none); false when the record is broken.
  bool (*Load)(Kovan_Stream& stream, int32_t form, void** block);
  // The current form; a null block is written as none.
  void (*Save)(const void* block, Kovan_Stream& stream);
  bool (*HandleMessage)(void* block, const Kovan_Message& message);
  void (*Destroy)(void* block);
};

void Kovan_BehaviourParams_SetLink(const Kovan_BehaviourParamsLink* link);
const Kovan_BehaviourParamsLink* Kovan_BehaviourParams_GetLink();

// One owned block.
class Kovan_BehaviourParams {
 public:
  Kovan_BehaviourParams() = default;
  ~Kovan_BehaviourParams() { Reset(); }
  Kovan_BehaviourParams(const Kovan_BehaviourParams&) = delete;
  Kovan_BehaviourParams& operator=(const Kovan_BehaviourParams&) = delete;

  // Replaces the block with the record's; false when it could not be read (no table,
  // or a broken record), the holder then empty.
  bool Read(Kovan_Stream& stream, int32_t form, uint32_t ownerGuid);
  void Write(Kovan_Stream& stream) const;
  // Whether the block handled the message; false without one.
  bool HandleMessage(const Kovan_Message& message);
  void Reset();
  bool IsPresent() const { return m_pBlock != nullptr; }
  void* Get() const { return m_pBlock; }

 private:
  void* m_pBlock = nullptr;
};
