#pragma once
// Game type 0x803E: a world object on a static body whose look level logic switches
// between two models (messages 0x8036: state 1, 0x8037: state 2). Every machine shows
// the model its record names for the state: the 96-byte network record (messages 122 and
// 123) is the BH_ServerObject record with the model to show at 92 (0 in state 0). The
// client object (BH_StateModelObjectClient) is made from the announcement, 123.
//
// Level record: version (1 written), the BH_ServerObject record unless the version is 0,
// state, value A, value B, switch byte, the two state models, a third model, then three
// texts that are read and dropped; the writer ends with three empty texts so that what
// it stores reads back, and the reader stops at the record's end.

#include <cstdint>

#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"

inline constexpr uint16_t kBHMsgStateOne = 0x8036;
inline constexpr uint16_t kBHMsgStateTwo = 0x8037;
inline constexpr uint16_t kBHMsgSwitchOn = 0x8039;
inline constexpr uint16_t kBHMsgSwitchOff = 0x803A;
inline constexpr uint32_t kBHStateModelRecordBytes = 96;

class BH_StateModelObject : public BH_ServerObject {
 public:
  explicit BH_StateModelObject(uint32_t guid);
  ~BH_StateModelObject() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Update() override;

  int32_t GetState() const { return m_iState; }
  uint32_t GetShownModel() const;
  uint32_t GetStateModel(int32_t state) const { return state == 1 ? m_uStateOneModel : m_uStateTwoModel; }
  bool IsSwitchSet() const { return m_uSwitch != 0; }
  // The 96-byte record.
  void FillStateRecord(uint8_t* record) const;

 private:
  int32_t m_iState = 0;
  uint32_t m_uValueA = 5;
  uint32_t m_uValueB = 15;
  uint8_t m_uSwitch = 0;
  uint32_t m_uStateOneModel = 0;
  uint32_t m_uStateTwoModel = 0;
  uint32_t m_uThirdModel = 0;
  bool m_bAnnounced = false;
};

class BH_StateModelObjectClient : public BH_ClientObject {
 public:
  BH_StateModelObjectClient();
  ~BH_StateModelObjectClient() override;

  bool HandleMessage(Kovan_Message* message) override;
};

BH_StateModelObject* BH_StateModelObject_Find(uint32_t guid);
BH_StateModelObjectClient* BH_StateModelObjectClient_Find(uint32_t guid);
void BH_StateModelObject_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
Kovan_Entity* BH_StateModelObjectClient_Create(Kovan_Message* message);
