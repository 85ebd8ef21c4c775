#pragma once
// BH_OwnedClientObject: the client object of something a character threw, which keeps
// the thrower's guid from its network record (the word at 96 of message 122) and goes
// when the record says the server object is gone (the word at 92 is 1). Found by guid in
// its own table.

#include <cstdint>

#include "game/objects/BH_ClientObject.h"

inline constexpr uint32_t kBHOwnedRecordRemovedOffset = 92;
inline constexpr uint32_t kBHOwnedRecordOwnerOffset = 96;
inline constexpr uint32_t kBHOwnedRecordBytes = 100;

class BH_OwnedClientObject : public BH_ClientObject {
 public:
  BH_OwnedClientObject();
  ~BH_OwnedClientObject() override;

  bool HandleMessage(Kovan_Message* message) override;
  // The owner, then the client object's record.
  void ApplyOwnedSnapshot(const uint8_t* record, uint32_t length, float time, bool snap);
  uint32_t GetOwner() const { return m_uOwner; }

 private:
  uint32_t m_uOwner = 999;
};

BH_OwnedClientObject* BH_OwnedClientObject_Find(uint32_t guid);
