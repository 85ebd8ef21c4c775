#pragma once
// Kovan_ServerEntity: the base of every entity that carries logic, on the machine that
// runs the server side. It registers itself in the server table and lists from its
// constructor, joins the sliced update list (every cycle) and the active list, reads and
// writes the server part of the entity record, fires its event links on activation
// changes and tells the clients about them.
//
// Entity record (little-endian): version word 0x01000003 (bit 24: a game block follows),
// game block {1000, game-mode mask}, set hash, category hash, enabled byte, in-range
// byte, two zero bytes, signed link count n, n links {u16 condition, u16 event id}.
// Version 2 has a 32-bit enabled word and no in-range byte; versions below 2 stop after
// the version word.

#include <cstdint>

#include "engine/world/entity/BH_EntityBase.h"

inline constexpr uint32_t kKovanEntityRecordVersion = 0x01000003;
inline constexpr uint32_t kKovanEntityRecordGameBlockBit = 0x01000000;
inline constexpr uint16_t kKovanEventNone = 0xFFFF;
inline constexpr uint16_t kKovanLinkOnActivated = 0;
inline constexpr uint16_t kKovanLinkOnDeactivated = 1;

struct Kovan_EventLink {
  uint16_t m_uCondition;
  uint16_t m_uEventId;
};

// What a record tells without an entity.
struct Kovan_EntityRecordPeek {
  uint32_t m_uSetHash = 0;
  uint32_t m_uCategoryHash = 0;
  bool m_bEnabled = true;
  bool m_bInRange = true;
};

class Kovan_ServerEntity : public BH_EntityBase {
 public:
  explicit Kovan_ServerEntity(uint32_t guid = kKovanGuidNone);
  ~Kovan_ServerEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Activate() override;
  void Deactivate() override;
  void OnActivated() override;
  void OnDeactivating() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  bool IsServerEntity() const final { return true; }

  virtual bool IsNetworked() const { return true; }
  virtual bool SavesMemoryRecord() const { return true; }
  virtual bool IsSaveable() const { return false; }
  virtual uint32_t GetWriteSize() const;
  virtual void WriteToMemory(uint8_t* buffer, uint32_t size) const;
  virtual void ReadFromMemory(const uint8_t* buffer, uint32_t size);
  virtual bool SavesServerOnly() const { return false; }
  virtual bool RecreateOnEnable() const { return false; }
  virtual void SendToMachine(uint32_t playerGuid, bool reliable) {
    (void)playerGuid;
    (void)reliable;
  }
  virtual void Update() {}

  void DeleteAndBroadcast();
  void FireEventLinks(uint16_t condition);
  bool AddEventLink(uint16_t condition, uint16_t eventId);
  // A count, then count words of {condition low half, event id high half}.
  void ReadEventLinks(const uint32_t* words);
  int32_t GetEventLinkCount() const { return m_iLinkCount; }
  const Kovan_EventLink* GetEventLinks() const { return m_pxLinks; }

  // Membership of the active list, the per-frame update table and the sliced list.
  void SetInTypeList(bool remove);
  bool IsInTypeList() const;
  void RemoveFromTypeList();
  bool IsUpdating() const;
  void SetUpdateEveryFrame(bool everyFrame);
  void SetUpdateMode(bool everyCycle);
  void ScheduleUpdate();
  bool RemoveFromUpdateList();
  int32_t GetUpdateMode() const;
  uint32_t GetRememberedMembership() const { return m_uRemembered; }

 private:
  void RegisterInTable();
  void Unregister();
  void ReadLinks(Kovan_Stream& stream);
  void SendStateToClients(uint16_t messageId);
  bool IsInSlicedList() const;
  bool IsInPerFrameTable() const;

  int32_t m_iLinkCount = 0;
  Kovan_EventLink* m_pxLinks = nullptr;
  uint32_t m_uRemembered = 0;
};

// The server part of a record, for types that must know it before they build anything.
Kovan_EntityRecordPeek Kovan_Entity_PeekRecord(Kovan_Stream& stream);
Kovan_EntityRecordPeek Kovan_Entity_PeekRecordInMemory(const uint8_t* buffer, uint32_t size);
