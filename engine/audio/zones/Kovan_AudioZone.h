#pragma once
// Audio zones: the level's reverb areas, each a region of oriented boxes naming a reverb
// preset and a mix level. The RVBV chunk fills the one global set; each audio update
// applies the reverb of the zone that holds the listener. Of several zones holding a
// point the one whose matching box is smallest wins; outside every zone the first zone
// answers when it is flagged as the default, else none does.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

struct Kovan_ChunkHeader;
class Kovan_Stream;

inline constexpr uint32_t kKovanAudioZoneDefault = 1;

struct Kovan_AudioZone {
  uint32_t m_uId = 0;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  uint32_t m_uFlags = 0;
  uint32_t m_uReverbPresetHash = 0;
  float m_fMixLevel = 1.0f;
};

class Kovan_AudioZoneSet {
 public:
  // The set record: tree flag, zones, and the box tree over all boxes for a positive flag.
  bool Read(Kovan_Stream& stream, int32_t fileIndex);
  void Clear();
  const Kovan_AudioZone* FindZone(const Kovan_Vector3& point);
  int32_t GetZoneCount() const { return static_cast<int32_t>(m_axZones.size()); }
  const Kovan_AudioZone* GetZone(int32_t index) const;

 private:
  // The zone holding the point through `box` (a global box index), or -1.
  void Consider(const Kovan_Vector3& point, uint32_t box, int32_t* best, float* bestScore) const;
  bool ReadTree(Kovan_Stream& stream, int32_t fileIndex);

  std::vector<Kovan_AudioZone> m_axZones;
  // The region and box of each global box index, zones in file order.
  std::vector<std::pair<int32_t, int32_t>> m_axBoxOwners;
  std::unique_ptr<Kovan_ClassifiedList> m_pxTree;
};

void Kovan_AudioZone_CreateSet();
void Kovan_AudioZone_ResetSet();
void Kovan_AudioZone_DestroySet();
// Null before CreateSet and after DestroySet.
Kovan_AudioZoneSet* Kovan_AudioZone_GetSet();
// The listener's zone reverb (the update's zone-reverb step): its preset and mix, or none.
void Kovan_AudioZone_ApplyListenerReverb(const Kovan_Vector3& listener);

bool Kovan_ChunkLoader_RVBV(const Kovan_ChunkHeader& header, int32_t fileIndex);
void Kovan_AudioZone_InstallLoaders();
