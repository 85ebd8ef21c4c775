#pragma once
// The game's objectives (type 79): the engine's objective pair with a HUD slot (0 to 2,
// 3 not shown), an extra word and an extra flag, which travel to the clients in a
// 24-byte record 122 {engine record, slot, extra word, extra flag byte, 3 padding
// bytes}. Texts come from the "Menu" table. The current objective table holds, per HUD
// slot, the guid of the objective shown there: a client objective that becomes Ready
// while active takes its slot. A saved objective remembers being current, and
// BH_Objective_RestoreCurrent puts it back after a load.
//
// Level record (written at version 2): version (above 2: nothing more, not even the
// engine record), the engine record with its own version, then version 0: an inverted
// extra word (0 means 1) and the slot; versions 1 and 2: slot, extra word, extra flag,
// and for 2 current.

#include <cstdint>

#include "engine/world/types/Kovan_ObjectiveEntity.h"

inline constexpr uint32_t kBHObjectiveSlots = 3;
inline constexpr uint32_t kBHObjectiveHiddenSlot = 3;
inline constexpr uint32_t kBHObjectiveRecordSize = 24;
inline constexpr uint16_t kBHMsgObjectiveNotice = 0x806F;

class BH_Objective : public Kovan_ObjectiveEntity {
 public:
  explicit BH_Objective(uint32_t guid);
  ~BH_Objective() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void Update() override;
  uint32_t GetTextTable() const override;

  uint32_t GetSlot() const { return m_uSlot; }
  uint32_t GetExtraWord() const { return m_uExtraWord; }
  bool GetExtraFlag() const { return m_bExtraFlag; }
  bool IsCurrent() const { return m_bCurrent; }

 private:
  uint32_t m_uSlot = 1;
  uint32_t m_uExtraWord = 0;
  bool m_bExtraFlag = true;
  bool m_bCurrent = false;
};

class BH_ObjectiveClient : public Kovan_ObjectiveClientEntity {
 public:
  // Takes the pending guid; installs the objective state hook.
  BH_ObjectiveClient();

  bool HandleMessage(Kovan_Message* message) override;
  void OnPlayStart() override {}
  uint32_t GetTextTable() const override;

  uint32_t GetSlot() const { return m_uSlot; }
  uint32_t GetExtraWord() const { return m_uExtraWord; }
  bool GetExtraFlag() const { return m_bExtraFlag; }

 private:
  uint32_t m_uSlot = 1;
  uint32_t m_uExtraWord = 0;
  bool m_bExtraFlag = true;
};

void BH_Objective_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client objective of record 122 (null for any other message).
Kovan_Entity* BH_ObjectiveClient_CreateFromMessage(Kovan_Message* message);
// The objective state hook: a Ready, active client objective becomes its slot's current one.
void BH_Objective_OnStateChange(Kovan_ObjectiveClientEntity* objective, int created);

// The current objective table (999: none); slots past 2 read none and take nothing.
uint32_t BH_Objective_GetCurrent(uint32_t slot);
void BH_Objective_SetCurrent(uint32_t slot, uint32_t guid);
void BH_Objective_ClearCurrent();
// Every loaded objective that was saved as current becomes its slot's current one.
void BH_Objective_RestoreCurrent();
