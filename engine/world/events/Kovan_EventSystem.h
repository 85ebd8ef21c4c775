#pragma once
// The trigger event system: an event is a list of actions, an action an engine message
// (id, destination, payload) sent after an optional delay with a probability. Events
// live in two banks (ids 0..29999 and 30000..59999) that the level's "SMSG" chunks
// fill; delayed actions wait in one queue of 100, counted down by game time and saved
// in snapshots as "SMGM". Main thread only.

#include <cstdint>

class Kovan_Stream;

inline constexpr uint16_t kKovanEventIdNone = 0xFFFF;
inline constexpr uint32_t kKovanEventBankSpan = 30000;
inline constexpr int32_t kKovanEventNestingLimit = 64;
inline constexpr int32_t kKovanDelayedActionSlots = 100;
inline constexpr uint32_t kKovanDelayedChunkVersion = 2;

struct Kovan_EventAction {
  uint16_t m_uMessageId = 0;
  uint16_t m_uPayloadLength = 0;
  uint32_t m_uDestination = 0;
  uint8_t* m_pPayload = nullptr;  // owned
  float m_fDelay = 0.0f;
  float m_fProbability = 1.0f;
  uint32_t m_uExtra = 0;
};

// A copy of the action with its own payload; false (nothing kept) when memory runs out.
bool Kovan_EventAction_Copy(const Kovan_EventAction& source, Kovan_EventAction* copy);
void Kovan_EventAction_Free(Kovan_EventAction* action);
bool Kovan_EventAction_ShouldFire(const Kovan_EventAction& action);
void Kovan_EventAction_Send(const Kovan_EventAction& action, uint32_t source);

class Kovan_EventSystem;

class Kovan_EventActionList {
 public:
  Kovan_EventActionList() = default;
  ~Kovan_EventActionList();
  Kovan_EventActionList(const Kovan_EventActionList&) = delete;
  Kovan_EventActionList& operator=(const Kovan_EventActionList&) = delete;

  void Fire(uint32_t source, float extraDelay, Kovan_EventSystem* system);
  // The dialogue events' form: message 73 redirects to action n of event `redirect`,
  // destination 12 becomes `target`; sent from nobody (999).
  void FireWithTarget(uint32_t target, uint16_t redirect, Kovan_EventSystem* system);
  // Takes the action over (its payload with it); false when memory runs out.
  bool Append(const Kovan_EventAction& action);
  // `count` default actions (the old chunk form reads into them).
  bool Resize(uint32_t count);
  // The old action form of chunk version v: delay from 3, probability from 5, extra
  // from 6, 4 skipped bytes with the chunk's flag bit 0.
  bool ReadLegacy(Kovan_Stream& stream, int32_t version, bool skipFour);
  // The action list form: unused word, list version, flags, count, actions.
  bool Read(Kovan_Stream& stream);

  uint32_t GetCount() const { return m_uCount; }
  Kovan_EventAction* GetAction(uint32_t index) { return index < m_uCount ? &m_pxActions[index] : nullptr; }
  const Kovan_EventAction* GetAction(uint32_t index) const {
    return index < m_uCount ? &m_pxActions[index] : nullptr;
  }
  void RemoveAction(uint32_t index);

 private:
  uint32_t m_uCount = 0;
  uint32_t m_uCapacity = 0;
  Kovan_EventAction* m_pxActions = nullptr;
};

class Kovan_EventBank {
 public:
  Kovan_EventBank() = default;
  ~Kovan_EventBank() { Clear(); }
  Kovan_EventBank(const Kovan_EventBank&) = delete;
  Kovan_EventBank& operator=(const Kovan_EventBank&) = delete;

  bool Resize(uint16_t count);
  void Clear();
  Kovan_EventActionList* Get(uint32_t index) const { return index < m_uCount ? m_ppxEvents[index] : nullptr; }
  // A new empty event in the slot (replacing any); null when memory runs out.
  Kovan_EventActionList* CreateAt(uint16_t index);
  // The first free slot, else one more; 0xFFFF when memory runs out.
  uint16_t AddEvent();
  bool AddAction(const Kovan_EventAction& action, uint16_t* index);
  void DeleteEvent(uint16_t index);
  // Copies of every action (payloads copied) in a new event of this bank, destinations
  // of oldGuid becoming newGuid when neither is 999; the new index, or -1 for none.
  int32_t CopyEvent(const Kovan_EventBank& source, uint16_t index, uint32_t oldGuid, uint32_t newGuid);
  int32_t AddEventFromList(const Kovan_EventActionList& list, uint32_t oldGuid, uint32_t newGuid);
  uint16_t GetCount() const { return m_uCount; }

 private:
  uint16_t m_uCount = 0;
  Kovan_EventActionList** m_ppxEvents = nullptr;
};

struct Kovan_DelayedAction {
  Kovan_EventAction m_xAction;
  uint32_t m_uSequence;
  float m_fTimeLeft;
  uint32_t m_uSource;
};

class Kovan_EventSystem {
 public:
  Kovan_EventSystem() = default;
  ~Kovan_EventSystem() { ClearAll(); }
  Kovan_EventSystem(const Kovan_EventSystem&) = delete;
  Kovan_EventSystem& operator=(const Kovan_EventSystem&) = delete;

  void FireEvent(uint16_t eventId, uint32_t source, float extraDelay);
  void AddDelayed(const Kovan_EventAction& action, uint32_t source, uint32_t sequence, float extraDelay);
  void UpdateDelayed(float gameDelta);
  void ClearDelayed();
  void ClearAll();

  static bool SplitId(uint16_t id, uint16_t* index, int32_t* bank);
  static uint16_t MakeId(int32_t bank, uint16_t index);
  Kovan_EventBank& GetBank(int32_t bank) { return m_axBanks[bank & 1]; }
  Kovan_EventActionList* FindEvent(uint16_t id) const;
  bool EventExists(uint16_t id) const { return FindEvent(id) != nullptr; }
  uint32_t GetActionCount(uint16_t id) const;
  bool AddActionToBank(int32_t bank, const Kovan_EventAction& action, uint16_t* eventId);
  bool AddAction(const Kovan_EventAction& action, uint16_t* eventId) { return AddActionToBank(0, action, eventId); }
  void DeleteEvent(uint16_t id);
  Kovan_EventAction* GetAction(uint16_t id, uint32_t index) const;
  // Removes the action; an event left empty is deleted and the id becomes 0xFFFF.
  void RemoveAction(uint16_t* id, uint32_t index);
  // The new global id, or 0xFFFF.
  uint16_t CopyEvent(uint16_t id, uint32_t oldGuid, uint32_t newGuid);
  uint16_t AddEventFromList(const Kovan_EventActionList& list, int32_t bank, uint32_t oldGuid, uint32_t newGuid);
  // Into the other bank when the id's bank differs: the new id; else the id.
  uint16_t MoveEventToBank(uint16_t id, int32_t bank);

  int32_t GetWaitingCount() const { return m_iWaiting; }
  int32_t GetDueCount() const { return m_iDue; }
  const Kovan_DelayedAction& GetWaiting(int32_t index) const { return m_axDelayed[index]; }

  // "SMGM": nothing when no record waits; waiting records, then due ones from the back.
  bool WriteDelayedChunk(Kovan_Stream& stream) const;
  // Version 2; every record becomes a waiting one. More than 100 records is refused.
  bool ReadDelayedChunk(int32_t version, Kovan_Stream& stream, int64_t bytesLeft);

 private:
  // A free waiting slot, or when full the waiting record due soonest before timeLeft.
  Kovan_DelayedAction* TakeWaitingSlot(float timeLeft);
  void SendDue();

  Kovan_EventBank m_axBanks[2];
  Kovan_DelayedAction m_axDelayed[kKovanDelayedActionSlots] = {};
  int32_t m_iWaiting = 0;
  int32_t m_iDue = 0;
  int32_t m_iNesting = 0;
};

Kovan_EventSystem& Kovan_EventSystem_Global();
// Late init: hands the bank functions to the "SMSG" loader. Reset: every event and
// delayed action goes. Shutdown: the same, and the loader's functions are taken back.
void Kovan_EventSystem_Init();
void Kovan_EventSystem_Reset();
void Kovan_EventSystem_Shutdown();
