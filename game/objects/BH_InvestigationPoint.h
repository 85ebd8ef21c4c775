#pragma once
// BH_InvestigationPoint (0x804E): a place AI soldiers may go to look around. Its
// attraction (-100 to 100) grows while the local player's character is near and decays
// towards 0 otherwise; claiming it for a search costs attraction. The AI finds the most
// attractive or the nearest free point of a zone and its linked zones.
//
// Record (version 3): version; server record (its property set applied); 1+: position,
// orientation (9 floats), proximity; 2+: attraction, decay, threshold, claim cost, four
// kept values and growth; 3: alert claim cost.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math/Kovan_Matrix.h"
#include "engine/core/math/Kovan_Vector.h"
#include "engine/world/entity/Kovan_ServerEntity.h"
#include "engine/world/types/Kovan_GuidTable.h"
#include "engine/world/types/Kovan_StartableEntity.h"

class BH_AIZone;

inline constexpr uint16_t kBHTypeInvestigationPoint = 0x804E;
inline constexpr float kBHAttractionLimit = 100.0f;

struct BH_DebugTextLine {
  float m_fX;
  float m_fY;
  uint32_t m_uColour;
  std::string m_sText;
};

class BH_InvestigationPoint : public Kovan_WithoutMemoryRecord<Kovan_ServerEntity> {
 public:
  explicit BH_InvestigationPoint(uint32_t guid);
  ~BH_InvestigationPoint() override;

  void FrameUpdate() override;
  void ApplyProperties(const Kovan_PropertySet& properties) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  bool IsNetworked() const override { return false; }
  bool IsSaveable() const override { return true; }

  bool IsFree() const { return m_uClaims == 0; }
  void Claim(bool alert);
  uint32_t Release();

  float GetAttraction() const { return m_fAttraction; }
  void SetAttraction(float attraction) { m_fAttraction = attraction; }
  float GetThreshold() const { return m_fThreshold; }
  float GetRate() const { return m_fRate; }
  const Kovan_Vector3& GetPosition() const { return m_xPosition; }
  void SetPosition(const Kovan_Vector3& position) { m_xPosition = position; }

  // The lines the debug drawing prints at the screen point: the name, the guid, then the
  // attraction in green above the threshold, yellow at 0 or more, red below.
  std::vector<BH_DebugTextLine> GetDebugLines(float x, float y) const;
  // Prints them at the point's place on screen, only while the point is active, in
  // front of the camera and in the AI zone of the player's character.
  void DebugDraw() const;

 private:
  float m_fAttraction = 0.0f;
  float m_fRate = 0.0f;
  uint32_t m_uClaims = 0;
  float m_fProximity = 100.0f;
  float m_fDecay = 1.0f;
  float m_fThreshold = 25.0f;
  float m_fClaimCost = 50.0f;
  float m_fAlertClaimCost = 30.0f;
  // Four values kept for the AI, then the growth per second.
  float m_afKept[5] = {0.0f, 0.0f, 1.0f, 2.0f, 1.5f};
  Kovan_Vector3 m_xPosition;
  Kovan_Matrix33 m_xOrientation;
};

Kovan_GuidTable<BH_InvestigationPoint>& BH_InvestigationPoint_Table();
// The active, free point with the highest attraction above 0 (and above its threshold
// with `aboveThreshold`) more than 1 unit from the position and, unless maxDistance is
// 0, nearer than it: over the zone's points and those of its linked zones (stopping at
// the first missing one), or every point without a zone.
BH_InvestigationPoint* BH_InvestigationPoint_FindMostAttractive(const BH_AIZone* zone, bool aboveThreshold,
                                                                const Kovan_Vector3& position,
                                                                float maxDistance);
// The nearest active, free point of attraction 0 or more, under the same rules; a zone
// is required.
BH_InvestigationPoint* BH_InvestigationPoint_FindNearest(const BH_AIZone* zone, const Kovan_Vector3& position,
                                                         float maxDistance);
// Where the local player's character is; false when there is none. Installed by the
// game's start-up; null: none.
void BH_InvestigationPoint_SetPlayerLookup(bool (*lookup)(Kovan_Vector3* position));
// Every point's debug drawing while the console's "InvestigationPointDebug" switch is on
// (the world's debug text step calls it); the switch's command joins the console late.
void BH_InvestigationPoint_DrawAllDebug();
void BH_InvestigationPoint_SetDebugDraw(bool on);
bool BH_InvestigationPoint_IsDebugDrawOn();
void BH_InvestigationPoint_RegisterConsoleCommand();
void BH_InvestigationPoint_RemoveConsoleCommand();
void BH_InvestigationPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
