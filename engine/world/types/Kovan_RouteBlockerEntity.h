#pragma once
// Kovan_RouteBlockerEntity (type 77): blocks a list of AI route links while it is
// started. Each link's block is counted by the route graph, so two blockers sharing a
// link leave it blocked until both let go. Every block it placed is released before it
// is destroyed, whether by its deletion or by the teardown.
//
// Record (version 2): placed startable record, version, range, box count n, n oriented
// boxes (40 bytes, kept for writing), link count m, m links {u16 node, u16 link}.
// Versions 0 and 1: range, box count, boxes, a one-byte link count, the links, one
// ignored word. Other versions stop after the version.

#include <cstdint>
#include <vector>

#include "engine/world/types/Kovan_StartableEntity.h"

inline constexpr uint16_t kKovanTypeRouteBlocker = 77;
inline constexpr uint32_t kKovanOrientedBoxBytes = 40;

struct Kovan_BlockedLink {
  uint16_t m_uNode = 0;
  uint16_t m_uLink = 0;
};

// One block more (on) or less on a route link; installed by the world objects from the
// AI's route graph. Null: nothing is blocked.
void Kovan_RouteBlocker_SetLinkBlocker(void (*setLinkBlocked)(uint16_t node, uint16_t link, bool on));

class Kovan_RouteBlockerEntity : public Kovan_PlacedStartableEntity {
 public:
  explicit Kovan_RouteBlockerEntity(uint32_t guid);
  ~Kovan_RouteBlockerEntity() override;

  void OnDelete() override;
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void Start() override;
  void Stop() override;
  void OnDeleteMessage() override;

  void SetBlocking(bool on);
  bool IsBlocking() const { return m_bBlocking; }
  const std::vector<Kovan_BlockedLink>& GetLinks() const { return m_axLinks; }

 private:
  bool ReadCurrent(Kovan_Stream& stream);
  bool ReadOld(Kovan_Stream& stream);
  bool ReadBoxes(Kovan_Stream& stream);
  bool ReadLinks(Kovan_Stream& stream, uint32_t count);

  float m_fRange = 5.0f;
  std::vector<uint8_t> m_auBoxes;  // the oriented boxes as read
  std::vector<Kovan_BlockedLink> m_axLinks;
  bool m_bBlocking = false;
};

void Kovan_RouteBlockerEntity_Create(uint32_t guid, Kovan_Stream& record);
