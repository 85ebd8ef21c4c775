#pragma once
// BH_TriggerBox (0x800C): a box trigger that never fires by itself (nothing standing in
// it triggers it); level logic triggers it with message 5, which fires its triggered
// event once. Its first update tells the clients its first box, subject guid and subject
// mask (message 122, 48 bytes) and then it leaves the every-pass updates.
//
// Level record: the box trigger record, then a signed word (written 0, ignored).

#include <cstdint>

#include "engine/world/types/Kovan_BoxTriggerClientEntity.h"
#include "engine/world/types/Kovan_BoxTriggerEntity.h"

inline constexpr uint16_t kBHTypeTriggerBox = 0x800C;
inline constexpr uint32_t kBHTriggerBoxRecordBytes = 48;

class BH_TriggerBox : public Kovan_BoxTriggerEntity {
 public:
  explicit BH_TriggerBox(uint32_t guid);
  ~BH_TriggerBox() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override;
  bool EnterCheck() override { return false; }
  bool LeaveCheck() override { return false; }
  bool Condition() override { return false; }
};

void BH_TriggerBox_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
BH_TriggerBox* BH_TriggerBox_Find(uint32_t guid);

// The client of a trigger box, made from its 48-byte message 122: it keeps the box, the
// subject guid and the subject mask the record gives. It never enters or leaves by
// itself; a use request (0x807A) whose first word is 0 triggers it while it plays.
class BH_TriggerBoxClient : public Kovan_BoxTriggerClientEntity {
 public:
  explicit BH_TriggerBoxClient(uint32_t guid);
  ~BH_TriggerBoxClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  bool EnterCheck() override { return false; }
  bool LeaveCheck() override { return false; }

 private:
  void ApplyRecord(const uint8_t* record);
};

// Null unless the message is a trigger box's 48-byte record.
Kovan_Entity* BH_TriggerBoxClient_Create(Kovan_Message* message);
BH_TriggerBoxClient* BH_TriggerBoxClient_Find(uint32_t guid);
