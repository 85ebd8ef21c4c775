#pragma once
// Type 35: a trigger that fires when enough players look at a point. The views live on
// the client machines, so the server entity sends its settings to every machine
// (message 123, 56 bytes) and each machine's client object tests its local views five
// times a second, reporting changes of its count in message 148 {previous, new}; the
// server keeps each machine's latest count and triggers when the sum reaches the required count, after
// an optional hold. The views come through Kovan_LocalViewsLink; without it no view
// counts.
//
// Level record: trigger record, version (written 0, not read), far and near distance,
// cone minimum and maximum, screen margin and inner size, hold time, facing limit,
// mode, player index, required count, point, normal, view flags. No memory record.

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ClientEntity.h"
#include "engine/world/types/Kovan_LocalViews.h"
#include "engine/world/types/Kovan_TriggerEntity.h"

inline constexpr uint16_t kKovanTypeViewTrigger = 35;
inline constexpr uint16_t kKovanMsgViewCount = 148;
inline constexpr uint32_t kKovanViewTriggerSettingsSize = 56;
inline constexpr uint32_t kKovanViewCountSize = 8;
inline constexpr float kKovanViewTriggerRefresh = 0.2f;

// Mode: bit 0 every local player's view tests; 4 only the given player's.
inline constexpr uint32_t kKovanViewModeAllPlayers = 1u << 0;
inline constexpr uint32_t kKovanViewModeOnePlayer = 4;
// View flags (the level's).
inline constexpr uint32_t kKovanViewScreenMode = 1u << 0;
inline constexpr uint32_t kKovanViewOcclusion = 1u << 1;
inline constexpr uint32_t kKovanViewResetHold = 1u << 2;
inline constexpr uint32_t kKovanViewZoomScaling = 1u << 3;
inline constexpr uint32_t kKovanViewInside = 1u << 4;
inline constexpr uint32_t kKovanViewInvert = 1u << 5;
// Client flags (message 123's last word).
inline constexpr uint32_t kKovanViewClientScreen = 1u << 0;
inline constexpr uint32_t kKovanViewClientOcclusion = 1u << 1;
inline constexpr uint32_t kKovanViewClientInvert = 1u << 2;
inline constexpr uint32_t kKovanViewClientZoom = 1u << 3;

// The settings the clients test with: message 123's payload.
struct Kovan_ViewTriggerSettings {
  float m_fFar = 10.0f;
  float m_fNear = 0.0f;
  float m_fLimitLow = 0.866f;  // cone minimum, or the screen margin in screen mode
  float m_fLimitHigh = 1.0f;   // cone maximum, or the screen's inner size
  float m_fFacingLimit = 1.0f;
  uint32_t m_uMode = kKovanViewModeAllPlayers;
  int32_t m_iPlayerIndex = 0;
  Kovan_Vector3 m_xPoint;
  Kovan_Vector3 m_xNormal{0.0f, 0.0f, 1.0f};
  uint32_t m_uClientFlags = 0;
};
void Kovan_ViewTriggerSettings_Encode(const Kovan_ViewTriggerSettings& settings, uint8_t* payload);
// False unless the payload is exactly 56 bytes.
bool Kovan_ViewTriggerSettings_Decode(const uint8_t* payload, uint32_t length, Kovan_ViewTriggerSettings* settings);

// Whether the view sees the point under the settings (the clients' per-view test).
bool Kovan_ViewTrigger_ViewSees(const Kovan_ViewTriggerSettings& settings, int32_t index,
                                const Kovan_LocalView& view);

class Kovan_ViewTriggerEntity : public Kovan_WithoutMemoryRecord<Kovan_TriggerEntity> {
 public:
  explicit Kovan_ViewTriggerEntity(uint32_t guid);

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return true; }
  bool RecreateOnEnable() const override { return true; }
  void SendToMachine(uint32_t playerGuid, bool reliable) override;
  void Start() override;
  void Stop() override;
  // Say so in the run's output; the level hears it through events [2] and [4].
  void Trigger() override;
  void Release() override;
  bool EnterCheck() override;
  bool LeaveCheck() override;

  Kovan_ViewTriggerSettings BuildSettings() const;
  int32_t GetCount() const { return m_iCount; }
  int32_t GetReportedCount() const { return m_iReportedCount; }
  float GetHoldRemaining() const { return m_fHoldRemaining; }
  uint32_t GetViewFlags() const { return m_uViewFlags; }
  // Refusals of 148 of another length or with counts no machine could report.
  uint32_t GetRefusedReports() const { return m_uRefusedReports; }

 private:
  struct MachineCount {
    int32_t m_iMachine;
    int32_t m_iCount;
  };

  bool TestsViews() const;
  void TakeReport(const Kovan_Message& message);

  float m_fFar = 10.0f;
  float m_fNear = 0.0f;
  float m_fConeMin = 0.866f;
  float m_fConeMax = 1.0f;
  float m_fScreenMargin = 0.0f;
  float m_fScreenInner = 0.0f;
  float m_fHoldTime = 0.0f;
  float m_fFacingLimit = 1.0f;
  uint32_t m_uMode = kKovanViewModeAllPlayers;
  int32_t m_iPlayerIndex = 0;
  int32_t m_iRequired = 1;
  Kovan_Vector3 m_xPoint;
  Kovan_Vector3 m_xNormal{0.0f, 0.0f, 1.0f};
  uint32_t m_uViewFlags = kKovanViewResetHold | kKovanViewZoomScaling;
  float m_fHoldRemaining = 0.0f;
  int32_t m_iCount = 0;
  float m_fRefreshTimer = 0.0f;
  int32_t m_iReportedCount = 0;
  std::vector<MachineCount> m_axMachineCounts;
  uint32_t m_uRefusedReports = 0;
};

class Kovan_ViewTriggerClientEntity : public Kovan_ClientEntity {
 public:
  Kovan_ViewTriggerClientEntity();

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;

  bool IsConfigured() const { return m_bConfigured; }
  int32_t GetCount() const { return m_iCount; }
  const Kovan_ViewTriggerSettings& GetSettings() const { return m_xSettings; }

 private:
  void AskForSettings();
  int32_t CountViews() const;
  void Report(int32_t previous, int32_t count);

  Kovan_ViewTriggerSettings m_xSettings;
  bool m_bConfigured = false;
  float m_fTimer = 1.0f;
  int32_t m_iCount = 0;
};

void Kovan_ViewTriggerEntity_Create(uint32_t guid, Kovan_Stream& record);
// The client object of a message 123 from a type-35 server entity; null otherwise.
Kovan_Entity* Kovan_ViewTriggerClientEntity_CreateFromMessage(Kovan_Message* message);
