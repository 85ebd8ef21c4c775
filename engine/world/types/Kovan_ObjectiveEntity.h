#pragma once
// Mission objectives (type 79). The server entity holds the state, the key of its text
// and its number; level logic moves the state with messages 95 Ready (only from
// Pending), 96 Complete, 97 Failed, 98 Skipped (each only from Pending or Ready;
// Complete fires the event links of condition 13, Failed those of 14). Every accepted
// change, activation and post-load sends record 122 {state, text key, number} to the
// client objectives, which keep a copy and sit in one list sorted by number (among equal
// numbers the newest first). GUI pages read the list through the "Objective.*" console
// commands; the game hears of every change through the state hook.
//
// Level record: version (above 0: nothing more is read), server record, state, text
// key, number; written at version 0.

#include <cstdint>

#include "engine/world/entity/Kovan_PlacedClientEntity.h"
#include "engine/world/entity/Kovan_ServerEntity.h"

inline constexpr uint16_t kKovanTypeObjective = 79;
inline constexpr uint16_t kKovanMsgObjectiveRecord = 122;
inline constexpr uint32_t kKovanObjectiveTextTable = 0x05DF63C0;
inline constexpr uint32_t kKovanObjectiveRecordSize = 12;
inline constexpr uint16_t kKovanLinkOnObjectiveComplete = 13;
inline constexpr uint16_t kKovanLinkOnObjectiveFailed = 14;

enum Kovan_ObjectiveState : uint32_t {
  kKovanObjectivePending = 0,
  kKovanObjectiveReady = 1,
  kKovanObjectiveComplete = 2,
  kKovanObjectiveFailed = 3,
  kKovanObjectiveSkipped = 4,
};

class Kovan_ObjectiveEntity;
class Kovan_ObjectiveClientEntity;

// The engine part of record 122, little-endian words at 0, 4 and 8.
struct Kovan_ObjectiveNetRecord {
  uint32_t m_uState = kKovanObjectivePending;
  uint32_t m_uTextKey = 0;
  uint32_t m_uNumber = 0;

  static Kovan_ObjectiveNetRecord FromEntity(const Kovan_ObjectiveEntity& objective);
  // False when the payload is shorter than the record.
  static bool FromPayload(const Kovan_Message& message, Kovan_ObjectiveNetRecord* record);
  void Store(uint8_t* bytes) const;
  void ApplyTo(Kovan_ObjectiveClientEntity& client) const;
};

class Kovan_ObjectiveEntity : public Kovan_ServerEntity {
 public:
  explicit Kovan_ObjectiveEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void OnActivated() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  bool SavesMemoryRecord() const override { return false; }
  bool IsSaveable() const override { return true; }
  // Sends record 122 to the client objectives.
  void Update() override;

  virtual uint32_t GetTextTable() const { return kKovanObjectiveTextTable; }
  // Stores an allowed change (see above) and schedules the record while active.
  virtual void SetState(uint32_t state);

  uint32_t GetState() const { return m_uState; }
  uint32_t GetTextKey() const { return m_uTextKey; }
  uint32_t GetNumber() const { return m_uNumber; }

 protected:
  // Record 122 with the payload, from this objective to its client objectives.
  void SendRecord(const uint8_t* payload, uint32_t length);

 private:
  uint32_t m_uState = kKovanObjectiveReady;
  uint32_t m_uTextKey = 0;
  uint32_t m_uNumber = 0;
};

class Kovan_ObjectiveClientEntity : public Kovan_PlacedClientEntity {
 public:
  // Takes the pending guid (the source of the record being handled).
  Kovan_ObjectiveClientEntity();
  explicit Kovan_ObjectiveClientEntity(uint32_t guid);
  ~Kovan_ObjectiveClientEntity() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Activate() override;
  void Deactivate() override;

  virtual uint32_t GetTextTable() const { return kKovanObjectiveTextTable; }
  virtual void SetState(uint32_t state);
  // A new number places the objective again in the list.
  virtual void SetNumber(uint32_t number);
  virtual void SetTextKey(uint32_t key) { m_uTextKey = key; }
  virtual void OnCreated();

  // The objective's text from its table, or null.
  const char16_t* GetText() const;
  uint32_t GetState() const { return m_uState; }
  uint32_t GetTextKey() const { return m_uTextKey; }
  uint32_t GetNumber() const { return m_uNumber; }
  bool IsCreated() const { return m_bCreated; }

 private:
  uint32_t m_uState = kKovanObjectivePending;
  uint32_t m_uTextKey = 0;
  uint32_t m_uNumber = 0xFFFFFFFFu;
  bool m_bCreated = false;
};

// The level's creator of type 79.
void Kovan_ObjectiveEntity_Create(uint32_t guid, Kovan_Stream& record);
// A client objective for record 122 (null for any other message): hidden, given the
// record, created.
Kovan_Entity* Kovan_ObjectiveClientEntity_CreateFromMessage(Kovan_Message* message);
// Hidden, given the record and created: what every maker of a client objective does last.
Kovan_Entity* Kovan_ObjectiveClientEntity_Introduce(Kovan_ObjectiveClientEntity* client,
                                                    Kovan_Message* message);

// The list of client objectives in order of number. An objective is listed at most once;
// a destroyed one never.
int32_t Kovan_ObjectiveList_Count();
Kovan_ObjectiveClientEntity* Kovan_ObjectiveList_At(int32_t index);
bool Kovan_ObjectiveList_Contains(const Kovan_ObjectiveClientEntity* objective);
void Kovan_ObjectiveList_Clear();

// Told of every client objective's creation (created 1) and, after it, of each state
// change and activation (created 0). Null: nobody listens.
using Kovan_Objective_StateHook = void (*)(Kovan_ObjectiveClientEntity* objective, int created);
void Kovan_Objective_SetStateHook(Kovan_Objective_StateHook hook);

// "Objective.GetNumber", "GetText", "IsPending", "IsReady", "IsComplete", "IsFailed" and
// "IsSkipped", each taking a list index.
void Kovan_Objective_RegisterConsoleCommands();
void Kovan_Objective_RemoveConsoleCommands();
