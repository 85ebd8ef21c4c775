#pragma once
// The humans' stance graphs over the tables of BH_StanceAnims: the plain human graph
// (11 stances: idle, the three paces and their starts and stops), which marks the
// owner moving (slow or fast) while it is in a pace; the cover graph (all 36), which
// also crouches the owner in the crouch stances and hands the cover variant to its
// client; the type-0x8032 graph, which plays the per-type table instead of the
// weapon's; and the sweeping graph of sentries (idle, sweeping, disabled).

#include <cstdint>

#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_StanceGraph.h"

inline constexpr uint32_t kBHMovementMoving = 0x2;
inline constexpr uint32_t kBHMovementSlow = 0x4;
inline constexpr uint32_t kBHMovementFast = 0x8;
// The stance word: bit 1 selects stance table 0 (clear: table 1), bits 2-3 the cover variant.
inline constexpr uint32_t kBHStanceWordFirstTable = 0x2;
inline constexpr uint32_t kBHStanceWordVariantShift = 2;
inline constexpr uint32_t kBHTypedStanceCharacterType = 0x8032;

// What the human graphs ask of the human that owns them.
class BH_HumanStanceOwner : public BH_StanceOwner {
 public:
  // Sets or clears the bits of the movement word.
  virtual void SetMovementBits(uint32_t bits, bool on) = 0;
  virtual void SetCrouched(bool crouched) = 0;
  virtual uint32_t GetStanceWord() const = 0;
  // The weapon slot's keys and the selected weapon's (0 none).
  virtual int32_t GetWeaponCount() const = 0;
  virtual uint32_t GetWeaponKey(int32_t index) const = 0;
  virtual uint32_t GetSelectedWeaponKey() const = 0;
  virtual uint32_t GetCharacterType() const = 0;
  virtual uint32_t GetCharacterVariant() const = 0;
  // The client human of the owner's guid takes the variant, when there is one.
  virtual void SetClientCoverVariant(uint32_t variant) = 0;
};

class BH_HumanStanceGraph : public BH_StanceGraph {
 public:
  explicit BH_HumanStanceGraph(BH_HumanStanceOwner* owner) : BH_StanceGraph(owner), m_pxHuman(owner) {}

  void EnterStance(uint32_t stance) override;
  bool ExitStance(uint32_t stance) override;
  const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const override;
  const BH_StanceAnimation* GetStanceAnimation(uint32_t stance) const override;
  bool IsSettledStance(uint32_t stance) const override { return BH_HumanStance_IsSettled(stance); }
  uint32_t GetStanceCount() const override { return kBHHumanStanceCount; }

 protected:
  BH_HumanStanceOwner* Human() const { return m_pxHuman; }

 private:
  BH_HumanStanceOwner* m_pxHuman;
};

class BH_CoverStanceGraph : public BH_HumanStanceGraph {
 public:
  using BH_HumanStanceGraph::BH_HumanStanceGraph;

  // Builds the records of every weapon the owner carries, then idles.
  void Reset() override;
  void EnterStance(uint32_t stance) override;
  bool ExitStance(uint32_t stance) override;
  int32_t UpdateStance(uint32_t stance) override;
  uint32_t GetStanceCount() const override { return kBHCoverStanceCount; }
};

class BH_TypedStanceGraph : public BH_CoverStanceGraph {
 public:
  using BH_CoverStanceGraph::BH_CoverStanceGraph;

  void Reset() override;
  // The per-type row of a type-0x8032 character; null for any other type.
  const BH_StanceAnimation* GetStanceAnimation(uint32_t stance) const override;
  // The per-type rows end before the cover stances.
  uint32_t GetStanceCount() const override { return kBHTypedStanceCount; }
};

class BH_SweepStanceGraph : public BH_StanceGraph {
 public:
  explicit BH_SweepStanceGraph(BH_HumanStanceOwner* owner) : BH_StanceGraph(owner), m_pxHuman(owner) {}

  void Reset() override;
  const BH_StanceEdge* GetEdge(uint32_t from, uint32_t to) const override {
    return BH_SweepStanceEdge(from, to);
  }
  const BH_StanceAnimation* GetStanceAnimation(uint32_t stance) const override;
  bool IsSettledStance(uint32_t stance) const override { return stance < kBHSweepStanceCount; }
  uint32_t GetStanceCount() const override { return kBHSweepStanceCount; }

 private:
  BH_HumanStanceOwner* m_pxHuman;
};
