#pragma once
// Box regions: a named piece of the level made of oriented boxes, and a set of all the
// regions of one kind with a box tree over every box of every region, which answers
// which region holds a point. These are bases: a derived set makes its own region class
// and says whether the region found last is tried first and whether, of the regions
// holding the point, the one of the highest Score wins (the audio zones score a box by
// minus its volume, so the smallest box wins) or the first the tree reports. A region
// that is not enabled is never found, except region 0 as the set's default (flag bit 0).
//
// Region record (version 1; any other version ends the record after its version word):
// version, id, box count n, flags, n boxes {bounds min x, max x, min y, max y, min z,
// max z, quaternion x, y, z, w}, name (padded text, not kept). Reading an id raises the
// region id counter past it.
// Set record: tree flag, region count m, m region records, then with a tree flag above 0
// the tree's item count k (one item per box, in region order), its root bounds and k - 1
// tree nodes (Kovan_ClassifiedList::ReadNode). Counts that the record cannot hold, a tree
// of no items or of more than 65,535 boxes, or nodes that are no tree are refused.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math/Kovan_Bounds.h"
#include "engine/files/boxtree/Kovan_ClassifiedList.h"

class Kovan_Stream;

inline constexpr uint32_t kKovanBoxRegionVersion = 1;
inline constexpr uint32_t kKovanBoxRegionDefault = 1;
inline constexpr uint32_t kKovanBoxRegionBoxSize = 40;
inline constexpr int32_t kKovanBoxRegionNone = -1;

class Kovan_BoxRegion {
 public:
  // A region made to be read takes its id from the record; any other the next id.
  explicit Kovan_BoxRegion(bool forReading);
  virtual ~Kovan_BoxRegion() = default;
  Kovan_BoxRegion(const Kovan_BoxRegion&) = delete;
  Kovan_BoxRegion& operator=(const Kovan_BoxRegion&) = delete;

  virtual bool IsEnabled() const { return true; }
  virtual float Score(uint32_t box) const {
    (void)box;
    return 0.0f;
  }
  bool ReadFromMemory(const uint8_t* buffer, size_t size);
  // False when the record is cut short or its box count does not fit in it.
  virtual bool Read(Kovan_Stream& stream);

  void Clear();
  // Tries the box that held the last point first.
  bool Contains(const Kovan_Vector3& point);
  bool ContainsInBox(const Kovan_Vector3& point, uint32_t box);
  float BoxVolume(uint32_t box) const;
  void AddBox(const Kovan_OrientedBounds& box) { m_axBoxes.push_back(box); }

  uint32_t GetId() const { return m_uId; }
  uint32_t GetFlags() const { return m_uFlags; }
  void SetFlags(uint32_t flags) { m_uFlags = flags; }
  uint32_t GetBoxCount() const { return static_cast<uint32_t>(m_axBoxes.size()); }
  const Kovan_OrientedBounds& GetBox(uint32_t box) const { return m_axBoxes[box]; }

 private:
  uint32_t m_uId = 0;
  std::vector<Kovan_OrientedBounds> m_axBoxes;
  uint32_t m_uFlags = 0;
  int32_t m_iLastBox = kKovanBoxRegionNone;
};

// The axis-aligned box around an oriented box: what the set's tree holds of it.
Kovan_Bounds Kovan_BoxRegion_OuterBounds(const Kovan_OrientedBounds& box);

// The id the next region made without a record takes.
uint32_t Kovan_BoxRegion_GetNextId();

class Kovan_BoxRegionSet {
 public:
  Kovan_BoxRegionSet() = default;
  virtual ~Kovan_BoxRegionSet() = default;
  Kovan_BoxRegionSet(const Kovan_BoxRegionSet&) = delete;
  Kovan_BoxRegionSet& operator=(const Kovan_BoxRegionSet&) = delete;

  bool ReadFromMemory(const uint8_t* buffer, size_t size);
  // Clears first; false (and left empty) for a record the set refuses.
  virtual bool Read(Kovan_Stream& stream);
  virtual std::unique_ptr<Kovan_BoxRegion> CreateRegion(bool forReading) = 0;
  virtual bool UseLastRegionFirst() const { return true; }
  virtual bool PickSmallest() const { return false; }

  void Clear();
  Kovan_BoxRegion* FindRegion(const Kovan_Vector3& point);
  Kovan_BoxRegion* FindRegionById(uint32_t id) const;
  Kovan_BoxRegion* GetRegion(uint32_t index) const;
  uint32_t GetRegionCount() const { return static_cast<uint32_t>(m_axRegions.size()); }
  bool HasTree() const { return m_pxTree != nullptr; }

  // Sets made in code: regions appended, then one tree over every box.
  void AddRegion(std::unique_ptr<Kovan_BoxRegion> region) { m_axRegions.push_back(std::move(region)); }
  bool BuildTree();

 private:
  bool ReadRegions(Kovan_Stream& stream);
  bool ReadTree(Kovan_Stream& stream);
  int32_t FindInTree(const Kovan_Vector3& point);
  // The region and box of a global box index; false beyond the last region's boxes.
  bool LocateBox(uint32_t item, uint32_t* region, uint32_t* box) const;
  uint32_t GetBoxTotal() const;
  // The global index of each region's first box, and the total after the last.
  void IndexBoxes();

  std::vector<std::unique_ptr<Kovan_BoxRegion>> m_axRegions;
  std::vector<uint32_t> m_auFirstBox;
  std::unique_ptr<Kovan_ClassifiedList> m_pxTree;
  int32_t m_iLastRegion = kKovanBoxRegionNone;
};

// The sound zones' policy: every query walks the tree, and of the boxes that hold the
// point the smallest wins.
class Kovan_SmallestBoxRegion : public Kovan_BoxRegion {
 public:
  using Kovan_BoxRegion::Kovan_BoxRegion;
  float Score(uint32_t box) const override { return -BoxVolume(box); }
};

template <typename Region = Kovan_SmallestBoxRegion>
class Kovan_SmallestBoxRegionSet : public Kovan_BoxRegionSet {
 public:
  std::unique_ptr<Kovan_BoxRegion> CreateRegion(bool forReading) override {
    return std::make_unique<Region>(forReading);
  }
  bool UseLastRegionFirst() const override { return false; }
  bool PickSmallest() const override { return true; }
};
