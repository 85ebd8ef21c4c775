/*
 * Keeps points whose attraction rises while the player is near and drifts back to zero otherwise,
 * and searches them for the best or nearest one to visit. Claim marks a point as taken and lowers
 * its attraction, Release gives it back, and both searches pass over points that are not free. The
 * searches share one walk over a zone and its linked zones. The player's position comes through a
 * lookup function set from outside, which both the update and the debug text depend on.
 */
#include "game/objects/BH_InvestigationPoint.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/core/clock/Kovan_FrameClock.h"
#include "engine/core/props/Kovan_PropertySet.h"
#include "engine/core/stream/Kovan_Stream.h"
#include "engine/render/Kovan_Font.h"
#include "engine/render/Kovan_PC_Render.h"
#include "engine/render/Kovan_RenderCamera.h"
#include "game/objects/BH_AIZone.h"

namespace {

constexpr uint32_t kPointVersion = 3;
// Index into the kept values of the rate used while the player is near. It must match the place of
// its key in kKeptKeys.
constexpr int kGrowth = 4;
// Nearer than this to the searcher a point is where it already stands.
constexpr float kNearestAllowedSquared = 1.0f;

// Ties a property hash to the float member it fills, so that ApplyProperties can run through a
// table.
struct PropertyKey {
  uint32_t m_uHash;
  float BH_InvestigationPoint::*m_pfValue;
};

// Answers false when it has no position to give. While it is null, attraction only drifts towards
// zero and no debug text is drawn.
bool (*g_pfnPlayerLookup)(Kovan_Vector3* position) = nullptr;
bool g_bDebugDraw = false;

constexpr char16_t kDebugCommand[] = u"InvestigationPointDebug";
constexpr float kDebugTextSize = 0.5f;
constexpr uint32_t kDebugPrintFlags = 0x1004;
constexpr float kDebugLineStep = 10.0f;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kYellow = 0xFFFFFF00u;
constexpr uint32_t kRed = 0xFFFF0000u;

bool DebugCommand(bool value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_Printf(u"Sets whether the investigation points show their attraction on screen");
    Kovan_Console_Printf(u"Syntax: InvestigationPointDebug <true | false>");
    return true;
  }
  // Without an argument the setting stays and is only printed.
  if (!noArgument) g_bDebugDraw = value;
  Kovan_Console_Printf(u"Investigation point debug: %s.", g_bDebugDraw ? u"on" : u"off");
  return true;
}

// Both ends are exclusive and a maximum of 0 means no limit. With a maximum of 5, a point 1 away
// is refused, one 4.9 away is taken (24.01 < 25) and one 5 away is refused.
bool WithinReach(const BH_InvestigationPoint& point, const Kovan_Vector3& position, float maxDistance) {
  const float d2 = (point.GetPosition() - position).LengthSquared();
  return d2 > kNearestAllowedSquared && (maxDistance == 0.0f || d2 < maxDistance * maxDistance);
}

// Calls visit for the points of the zone, then of its linked zones up to the first that
// does not exist; every point without a zone.
template <typename Visit>
void VisitCandidates(const BH_AIZone* zone, Visit&& visit) {
  if (zone == nullptr) {
    BH_InvestigationPoint_Table().ForEach([&](BH_InvestigationPoint& point) { visit(point); });
    return;
  }
  auto visitZone = [&](const BH_AIZone& source) {
    for (uint32_t guid : source.GetContents(kBHZoneInvestigationPoints)) {
      // A guid in the zone's contents that the table does not find is skipped.
      if (BH_InvestigationPoint* point = BH_InvestigationPoint_Table().Find(guid)) visit(*point);
    }
  };
  visitZone(*zone);
  for (uint32_t guid : zone->GetLinkedZones()) {
    const BH_AIZone* linked = BH_AIZone_Table().Find(guid);
    if (linked == nullptr) return;
    visitZone(*linked);
  }
}

}  // namespace

Kovan_GuidTable<BH_InvestigationPoint>& BH_InvestigationPoint_Table() {
  // Built on first use, so it is ready for whichever caller comes first.
  static Kovan_GuidTable<BH_InvestigationPoint> table;
  return table;
}

std::vector<BH_DebugTextLine> BH_InvestigationPoint::GetDebugLines(float x, float y) const {
  char guid[32];
  std::snprintf(guid, sizeof(guid), "GUID: %u", GetGuid());
  char attraction[48];
  std::snprintf(attraction, sizeof(attraction), "Attraction: %.0f", m_fAttraction);
  // With a threshold of 20, an attraction of 25 is green, 10 is yellow and -5 is red. Exactly 20
  // is still yellow, in line with the search above the threshold, which refuses it too.
  const uint32_t colour = m_fAttraction > m_fThreshold ? kGreen : m_fAttraction >= 0.0f ? kYellow : kRed;
  return {{x, y, kWhite, "Investigation Point"},
          {x, y + kDebugLineStep, kWhite, guid},
          {x, y + 2.0f * kDebugLineStep, colour, attraction}};
}

void BH_InvestigationPoint::DebugDraw() const {
  if (!IsActive() || g_pfnPlayerLookup == nullptr) return;
  // Goes in as the world position and comes back as the place on screen.
  float screen[3] = {m_xPosition.x, m_xPosition.y, m_xPosition.z};
  if (!Kovan_RenderCamera_WorldToScreen(screen, true)) return;
  Kovan_Vector3 player;
  if (!g_pfnPlayerLookup(&player)) return;
  const BH_AIZone* zone = BH_AIZone_FindContaining(m_xPosition, kKovanGuidNone);
  // Only points in the player's own zone are drawn; a point outside every zone never is.
  if (zone == nullptr || zone != BH_AIZone_FindContaining(player, kKovanGuidNone)) return;
  for (const BH_DebugTextLine& line : GetDebugLines(screen[0], screen[1])) {
    Kovan_Font_PrintScaledA(line.m_fX, line.m_fY, kDebugTextSize, line.m_uColour, kDebugPrintFlags, "%s",
                            line.m_sText.c_str());
  }
}

void BH_InvestigationPoint_DrawAllDebug() {
  if (!g_bDebugDraw) return;
  BH_InvestigationPoint_Table().ForEach([](const BH_InvestigationPoint& point) { point.DebugDraw(); });
  Kovan_PC_FlushBatches();
}

void BH_InvestigationPoint_SetDebugDraw(bool on) { g_bDebugDraw = on; }

bool BH_InvestigationPoint_IsDebugDrawOn() { return g_bDebugDraw; }

void BH_InvestigationPoint_RegisterConsoleCommand() {
  Kovan_Console_RegisterCommandBool({kDebugCommand, &DebugCommand, 0, 0});
}

void BH_InvestigationPoint_RemoveConsoleCommand() { Kovan_Console_UnregisterCommand(kDebugCommand); }

void BH_InvestigationPoint_SetPlayerLookup(bool (*lookup)(Kovan_Vector3* position)) {
  g_pfnPlayerLookup = lookup;
}

BH_InvestigationPoint::BH_InvestigationPoint(uint32_t guid) : Kovan_WithoutMemoryRecord(guid) {
  SetType(kBHTypeInvestigationPoint);
  // Leaves the update list as soon as it is made, so construction alone does not get FrameUpdate
  // called.
  RemoveFromUpdateList();
  BH_InvestigationPoint_Table().Insert(this);
}

BH_InvestigationPoint::~BH_InvestigationPoint() { BH_InvestigationPoint_Table().Remove(this); }

void BH_InvestigationPoint::Claim(bool alert) {
  // A claim on a point that is not free changes nothing, so the cost is not paid twice.
  if (!IsFree()) return;
  m_uClaims = 1;
  // An attraction of 30 with a cost of 50 becomes -20, unless the lower limit is nearer. Below
  // zero both searches refuse the point even after its release, until the attraction has
  // recovered.
  m_fAttraction = std::max(m_fAttraction - (alert ? m_fAlertClaimCost : m_fClaimCost), -kBHAttractionLimit);
}

uint32_t BH_InvestigationPoint::Release() {
  // Stops at zero, so a release too many does not wrap the unsigned count.
  if (m_uClaims > 0) --m_uClaims;
  return m_uClaims;
}

void BH_InvestigationPoint::FrameUpdate() {
  float low = -kBHAttractionLimit;
  float high = kBHAttractionLimit;
  Kovan_Vector3 player;
  if (g_pfnPlayerLookup != nullptr && g_pfnPlayerLookup(&player) &&
      (player - m_xPosition).LengthSquared() < m_fProximity) {
    m_fRate = m_afKept[kGrowth];
  } else if (m_fAttraction < 0.0f) {
    // Away from the player the value moves towards zero from either side, and the bound at zero
    // keeps a long frame from overshooting. An attraction of 3 with a decay of 2 over 2 s would
    // reach -1 and is held at 0.
    m_fRate = m_fDecay;
    high = 0.0f;
  } else {
    m_fRate = -m_fDecay;
    low = 0.0f;
  }
  m_fAttraction = std::clamp(m_fAttraction + Kovan_Time_GetClock().gameDelta * m_fRate, low, high);
  // Negative zero compares equal to 0, so this drops its sign.
  if (m_fAttraction == 0.0f) m_fAttraction = 0.0f;
}

// A key missing from the set leaves its member as it was, so sets can be applied over defaults or
// over each other.
void BH_InvestigationPoint::ApplyProperties(const Kovan_PropertySet& properties) {
  static constexpr PropertyKey kKeys[] = {
      {0xF7731A8Du, &BH_InvestigationPoint::m_fProximity},
      {0x222BA867u, &BH_InvestigationPoint::m_fDecay},
      {0xD9143090u, &BH_InvestigationPoint::m_fThreshold},
      {0xEBD85193u, &BH_InvestigationPoint::m_fClaimCost},
      {0x800E67D7u, &BH_InvestigationPoint::m_fAlertClaimCost},
  };
  // The order gives the index in m_afKept, which is also the order in the record; the last one is
  // the growth rate.
  static constexpr uint32_t kKeptKeys[] = {0x069B7AD8u, 0x5C47C35Cu, 0x2283164Du, 0x0C062249u, 0xB20E5CDCu};
  for (const PropertyKey& key : kKeys)
    this->*key.m_pfValue = properties.GetFloat(key.m_uHash, this->*key.m_pfValue);
  for (size_t i = 0; i < std::size(kKeptKeys); ++i)
    m_afKept[i] = properties.GetFloat(kKeptKeys[i], m_afKept[i]);
}

void BH_InvestigationPoint::Read(Kovan_Stream& stream) {
  uint32_t version = 0;
  stream.ReadUInt32(version);
  Kovan_ServerEntity::Read(stream);
  // Each version adds to the one before: 1 ends with the proximity, 2 adds attraction, rates,
  // costs and the kept values, 3 the alert claim cost. Fields that a record lacks keep their
  // values, and an unknown version stops after the base record.
  if (version < 1 || version > kPointVersion) return;
  stream.ReadVector3(m_xPosition).ReadMatrix33(m_xOrientation).ReadFloat(m_fProximity);
  if (version < 2) return;
  stream.ReadFloat(m_fAttraction).ReadFloat(m_fDecay).ReadFloat(m_fThreshold).ReadFloat(m_fClaimCost);
  for (float& value : m_afKept) stream.ReadFloat(value);
  if (version == kPointVersion) stream.ReadFloat(m_fAlertClaimCost);
}

void BH_InvestigationPoint::Write(Kovan_Stream& stream) const {
  // Writes the newest version whatever was read, in the field order that Read expects.
  stream.WriteUInt32(kPointVersion);
  Kovan_ServerEntity::Write(stream);
  stream.WriteVector3(m_xPosition).WriteMatrix33(m_xOrientation).WriteFloat(m_fProximity);
  stream.WriteFloat(m_fAttraction).WriteFloat(m_fDecay).WriteFloat(m_fThreshold).WriteFloat(m_fClaimCost);
  for (float value : m_afKept) stream.WriteFloat(value);
  stream.WriteFloat(m_fAlertClaimCost);
}

BH_InvestigationPoint* BH_InvestigationPoint_FindMostAttractive(const BH_AIZone* zone, bool aboveThreshold,
                                                                const Kovan_Vector3& position,
                                                                float maxDistance) {
  BH_InvestigationPoint* best = nullptr;
  // Without a zone this searches every point, unlike FindNearest, which then finds nothing.
  VisitCandidates(zone, [&](BH_InvestigationPoint& point) {
    if (!point.IsActive() || !point.IsFree() || !WithinReach(point, position, maxDistance)) return;
    const float attraction = point.GetAttraction();
    if (attraction <= 0.0f || (aboveThreshold && attraction <= point.GetThreshold())) return;
    // Strictly greater, so of equal points the first visited wins, and the zone's own points come
    // before those of linked zones.
    if (best == nullptr || attraction > best->GetAttraction()) best = &point;
  });
  return best;
}

BH_InvestigationPoint* BH_InvestigationPoint_FindNearest(const BH_AIZone* zone, const Kovan_Vector3& position,
                                                         float maxDistance) {
  if (zone == nullptr) return nullptr;
  BH_InvestigationPoint* nearest = nullptr;
  float nearestSquared = 0.0f;
  VisitCandidates(zone, [&](BH_InvestigationPoint& point) {
    // A point at exactly zero is accepted here, while FindMostAttractive refuses it.
    if (!point.IsActive() || !point.IsFree() || point.GetAttraction() < 0.0f) return;
    if (!WithinReach(point, position, maxDistance)) return;
    const float d2 = (point.GetPosition() - position).LengthSquared();
    // The stored distance means something only once a point has been found, hence the null test
    // first.
    if (nearest == nullptr || d2 < nearestSquared) {
      nearest = &point;
      nearestSquared = d2;
    }
  });
  return nearest;
}

void BH_InvestigationPoint_CreateFromLevel(uint32_t guid, Kovan_Stream& record) {
  auto* point = new (std::nothrow) BH_InvestigationPoint(guid);
  // The table already holds the point from its constructor. Without memory the record stays
  // unread.
  if (point != nullptr) point->Read(record);
}
