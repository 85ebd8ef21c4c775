#pragma once
// Writers of the level-logic entity records (counters, gates, timers, timelines,
// selectors, groups, relays) and of the startable and trigger records they begin with,
// at every version their readers take.

#include <cstdint>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"
#include "tools/chunks/Kovan_EntityChunkWriter.h"

inline constexpr uint16_t kKovanNoEvent = 0xFFFF;

// Version, the server record when the version is above 2, the started word.
struct Kovan_StartableRecordDesc {
  int32_t m_iVersion = 3;
  Kovan_EntityRecordDesc m_xServer;
  bool m_bStarted = true;
};
void Kovan_StartableRecord_Write(Kovan_ByteWriter& out, const Kovan_StartableRecordDesc& record);

// The startable record, then the trigger part: at version 3 and above five ids (two
// padding bytes from 4), at 1 and 2 four ids (version 1 adds a started word: memory
// form only).
struct Kovan_TriggerRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 4;
  uint16_t m_auEvents[5] = {kKovanNoEvent, kKovanNoEvent, kKovanNoEvent, kKovanNoEvent, kKovanNoEvent};
  bool m_bOldStarted = true;
};
void Kovan_TriggerRecord_Write(Kovan_ByteWriter& out, const Kovan_TriggerRecordDesc& record);

struct Kovan_ThresholdDesc {
  uint32_t m_uKey = 0;
  int32_t m_iThreshold = 0;
  uint16_t m_uEventId = kKovanNoEvent;
  uint16_t m_uFlags = 1;  // bit 0 armed, bit 1 repeat
};
// Version 2: value, thresholds, skip count; versions 0 and 1: the first threshold's
// value (its event is the trigger's event [2]) and for 1 the remaining count.
struct Kovan_CounterRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 2;
  int32_t m_iValue = 0;
  std::vector<Kovan_ThresholdDesc> m_axThresholds;
  int32_t m_iRemaining = 0;
};
Kovan_Bytes Kovan_CounterRecord_Write(const Kovan_CounterRecordDesc& record);

struct Kovan_GateRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 2;
  uint32_t m_uMode = 0;
  uint16_t m_uTrueEvent = kKovanNoEvent;
  uint16_t m_uFalseEvent = kKovanNoEvent;
  uint32_t m_uFlags = 1;
  std::vector<std::pair<uint32_t, uint32_t>> m_axInputs;  // {key, state}
};
Kovan_Bytes Kovan_GateRecord_Write(const Kovan_GateRecordDesc& record);

// The memory form the level loader reads: version 0 duration; 1 and 2 remaining too; 3
// a repeat byte; 4 the flags word.
struct Kovan_TimerRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 4;
  float m_fDuration = 1.0f;
  float m_fRemaining = 1.0f;
  uint32_t m_uFlags = 0;
};
Kovan_Bytes Kovan_TimerRecord_Write(const Kovan_TimerRecordDesc& record);

struct Kovan_TimelineEntryDesc {
  uint32_t m_uKey = 0;
  float m_fTime = 0.0f;
  uint16_t m_uEventId = kKovanNoEvent;
  uint16_t m_uFlags = 1;
};
// Version 1000 comes before the startable record, 0 and 1 after it; 0 has no flags.
struct Kovan_TimelineRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 1000;
  float m_fTime = 0.0f;
  std::vector<Kovan_TimelineEntryDesc> m_axEntries;
  uint32_t m_uFlags = 0;
};
Kovan_Bytes Kovan_TimelineRecord_Write(const Kovan_TimelineRecordDesc& record);

struct Kovan_SelectorEntryDesc {
  uint16_t m_uEventId = kKovanNoEvent;
  uint16_t m_uFlags = 1;
  uint32_t m_uWeight = 1;
  float m_fTimer = 0.0f;  // written while the selector times its own delays
};
struct Kovan_SelectorRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 6;
  uint32_t m_uFlags = 0;
  std::vector<Kovan_SelectorEntryDesc> m_axEntries;
  float m_fMinimumDelay = 0.0f;
  float m_fMaximumDelay = 0.0f;
  uint32_t m_uNextIndex = 0;
};
Kovan_Bytes Kovan_SelectorRecord_Write(const Kovan_SelectorRecordDesc& record);

struct Kovan_GroupRecordDesc {
  int32_t m_iVersion = 11;
  bool m_bOption = false;
  std::vector<std::pair<uint32_t, uint16_t>> m_axMapA;  // {value, event id}
  std::vector<std::pair<uint32_t, uint16_t>> m_axMapB;
  std::vector<uint32_t> m_auMembers;
  uint32_t m_uFlags = 0;
  std::vector<uint32_t> m_auStartValues;
  Kovan_EntityRecordDesc m_xServer;
};
Kovan_Bytes Kovan_GroupRecord_Write(const Kovan_GroupRecordDesc& record);

struct Kovan_RelayRecordDesc {
  int32_t m_iVersion = 2;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uStoredWord = 0;
  uint32_t m_uMemberType = 0;
  std::vector<uint32_t> m_auMembers;
};
Kovan_Bytes Kovan_RelayRecord_Write(const Kovan_RelayRecordDesc& record);

// An objective: version (0; above 0 nothing follows), server record, state, text key,
// number.
struct Kovan_ObjectiveRecordDesc {
  uint32_t m_uVersion = 0;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uState = 1;
  uint32_t m_uTextKey = 0;
  uint32_t m_uNumber = 0;
};
void Kovan_ObjectiveRecord_Write(Kovan_ByteWriter& out, const Kovan_ObjectiveRecordDesc& record);

// The game's objective: its version (2; above 2 nothing follows), the objective record,
// then version 0: inverted extra word and slot; 1 and 2: slot, extra word, extra flag;
// 2: current.
struct Kovan_GameObjectiveRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_ObjectiveRecordDesc m_xObjective;
  uint32_t m_uSlot = 1;
  uint32_t m_uExtraWord = 0;
  bool m_bExtraFlag = true;
  bool m_bCurrent = false;
};
Kovan_Bytes Kovan_GameObjectiveRecord_Write(const Kovan_GameObjectiveRecordDesc& record);

// A teleport target: a word (non-zero: the server record follows), the server record,
// position, quaternion (x, y, z, w).
struct Kovan_TeleportTargetRecordDesc {
  bool m_bServerRecord = true;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
};
Kovan_Bytes Kovan_TeleportTargetRecord_Write(const Kovan_TeleportTargetRecordDesc& record);

// A spawn point: version (2), the server record (version above 0), position and 3x3
// orientation by rows (version 2 and below), an enabled word (version 1 and below).
struct Kovan_PlaceSpawnPointRecordDesc {
  uint32_t m_uVersion = 2;
  Kovan_EntityRecordDesc m_xServer;
  float m_afPosition[3] = {0.0f, 0.0f, 0.0f};
  float m_afOrientation[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  uint32_t m_uEnabled = 1;
};
Kovan_Bytes Kovan_PlaceSpawnPointRecord_Write(const Kovan_PlaceSpawnPointRecordDesc& record);

// A teleporter: version (1; 0 has no server record), server record, flags (bit 0 on,
// bit 1 fade), second time, fade time, colour, destination count and guids.
struct Kovan_TeleporterRecordDesc {
  uint32_t m_uVersion = 1;
  Kovan_EntityRecordDesc m_xServer;
  uint32_t m_uFlags = 2;
  float m_fSecondTime = 0.25f;
  float m_fFadeTime = 0.25f;
  uint32_t m_uColour = 0xFF000000u;
  std::vector<uint32_t> m_auDestinations;
};
Kovan_Bytes Kovan_TeleporterRecord_Write(const Kovan_TeleporterRecordDesc& record);

// A clock in the memory form the level loader reads: trigger record, version (1; 0 has
// no hand guids), flags, strike hours word, chime interval, reserved, alarm hour, minute
// and second, hour and minute hand guids, six event ids.
struct Kovan_ClockRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 1;
  uint32_t m_uFlags = 0;
  bool m_bStrikeHours = false;
  float m_fChimeInterval = 0.0f;
  int32_t m_aiAlarm[3] = {0, 0, 0};
  uint32_t m_uHourHand = 999;
  uint32_t m_uMinuteHand = 999;
  uint16_t m_auEvents[6] = {kKovanNoEvent, kKovanNoEvent, kKovanNoEvent,
                            kKovanNoEvent, kKovanNoEvent, kKovanNoEvent};
};
Kovan_Bytes Kovan_ClockRecord_Write(const Kovan_ClockRecordDesc& record);

// A route blocker: the placed startable record (startable record, a zero word, position,
// identity orientation), version (2; 0 and 1 the old layout), range, box count and
// zero-filled boxes, links {node, link}.
struct Kovan_RouteBlockerRecordDesc {
  Kovan_StartableRecordDesc m_xStartable;
  int32_t m_iVersion = 2;
  float m_fRange = 5.0f;
  int32_t m_iBoxes = 0;
  std::vector<std::pair<uint16_t, uint16_t>> m_axLinks;
};
Kovan_Bytes Kovan_RouteBlockerRecord_Write(const Kovan_RouteBlockerRecordDesc& record);

// A view trigger's level record: trigger record, version 0, far and near distance, cone
// minimum and maximum, screen margin and inner size, hold time, facing limit, mode, player
// index, required count, point, normal, view flags.
struct Kovan_ViewTriggerRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  float m_fFar = 10.0f;
  float m_fNear = 0.0f;
  float m_fConeMin = 0.866f;
  float m_fConeMax = 1.0f;
  float m_fScreenMargin = 0.0f;
  float m_fScreenInner = 0.0f;
  float m_fHoldTime = 0.0f;
  float m_fFacingLimit = 1.0f;
  uint32_t m_uMode = 1;
  int32_t m_iPlayerIndex = 0;
  int32_t m_iRequired = 1;
  float m_afPoint[3] = {0, 0, 0};
  float m_afNormal[3] = {0, 0, 1};
  uint32_t m_uViewFlags = 12;
};
Kovan_Bytes Kovan_ViewTriggerRecord_Write(const Kovan_ViewTriggerRecordDesc& record);

// One oriented box: bounds {min x, max x, min y, max y, min z, max z}, quaternion.
struct Kovan_OrientedBoxDesc {
  float m_afBounds[6] = {0, 0, 0, 0, 0, 0};
  float m_afOrientation[4] = {0, 0, 0, 1};
};
// A box trigger's memory record: trigger record, version (4; 2 and 3 alike; 0 and 1 one
// box of bounds only), subject mask, volume flags, subject guid (from version 1), boxes;
// the camera volume (`cameraWord`) adds one word.
struct Kovan_BoxTriggerRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iVersion = 4;
  int32_t m_iSubjectMask = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uSubjectGuid = 999;
  std::vector<Kovan_OrientedBoxDesc> m_axBoxes = {Kovan_OrientedBoxDesc{}};
  bool m_bCameraWord = false;
};
Kovan_Bytes Kovan_BoxTriggerRecord_Write(const Kovan_BoxTriggerRecordDesc& record);

// A count volume's memory record (version 0).
struct Kovan_CountVolumeRecordDesc {
  Kovan_TriggerRecordDesc m_xTrigger;
  int32_t m_iSubjectMask = 0;
  std::vector<Kovan_OrientedBoxDesc> m_axBoxes;
  std::vector<uint16_t> m_auEvents = {kKovanNoEvent, kKovanNoEvent, kKovanNoEvent};
  uint32_t m_uRiseStep = 0;
  uint32_t m_uFallStep = 0;
  uint32_t m_uTarget = 0;
  uint32_t m_uFlags = 0;
  uint32_t m_uPrevious = 0;
  uint32_t m_uCurrent = 0;
};
Kovan_Bytes Kovan_CountVolumeRecord_Write(const Kovan_CountVolumeRecordDesc& record);
