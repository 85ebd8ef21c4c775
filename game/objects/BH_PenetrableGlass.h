#pragma once
// Breakable panes: the game's server and client classes of the composite effect (engine
// type 83). A damage request on the host advances the hit element's counter (the pane
// cracks further or breaks) and tells the pane's client objects with a damage outcome
// (0x808B); each client plays the surface's particles and sound at the hit and, when the
// outcome leaves the pane at nothing, scatters it into falling shards.
//
// Level record: the word 1000 then the composite record; an older record without the word
// is the composite record alone, and a first word above 1000 (a newer form) is not read.
//
// Main thread only.

#include <cstdint>
#include <span>

#include "engine/fx/Kovan_FXCompositeClient.h"
#include "engine/fx/Kovan_FXCompositeEntity.h"
#include "engine/fx/Kovan_Shard.h"
#include "game/objects/BH_DamageRecords.h"

inline constexpr uint32_t kBHGlassRecordMarker = 1000;
// What a glass breaker on a glass surface (or a forced break) takes off the element.
inline constexpr float kBHGlassBreakingStrength = 100000.0f;
// The shards' throw: a light tap's worth, so that they stay near the frame.
inline constexpr float kBHGlassShardStrength = 0.2f;

class BH_PenetrableGlass : public Kovan_FXCompositeEntity {
 public:
  using Kovan_FXCompositeEntity::Kovan_FXCompositeEntity;

  // A damage request (0x8087) is a shatter; everything else is the composite's.
  bool HandleMessage(Kovan_Message* message) override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;

  // Advances the element the request names (its surface index; the whole pane for none)
  // and sends the outcome to the clients. False when the pane is not active or holds no
  // counter for that element.
  bool Shatter(const BH_DamageRecord& request, bool forced);
};

class BH_PenetrableGlassClient : public Kovan_FXComposite_ClientEntity {
 public:
  bool HandleMessage(Kovan_Message* message) override;
  // On the host the hit element, when it is a model, is pushed along the hit's direction
  // by its push at the hit; then the surface's particles and sound play there.
  void ShowHit(const BH_DamageEvent& event);
  // The rectangle the shards come from: one unit square centred on the object, its width
  // along the object's x axis and its height along y.
  Kovan_GlassPane GetPane();

 private:
  void PushElement(const BH_DamageEvent& event);
  // A broken pane scatters the effect group of its composite's key over its rectangle,
  // the copies flying on along the break.
  void ScatterEffectGroup(const Kovan_GlassPane& pane, const Kovan_Vector3& direction);
};

// The surface type of a render material: its own, or the game's default for a material
// that has none or is not loaded.
uint32_t BH_Glass_SurfaceOf(uint32_t material);
// The pane of that guid on this machine, or null.
BH_PenetrableGlass* BH_PenetrableGlass_Find(uint32_t guid);
// A blast's share for every active pane within its outer radius (distance falloff from
// the centre to the pane's position) but those it met by their bodies; whether any pane
// took it.
bool BH_PenetrableGlass_ApplyBlast(const BH_DamageRecord& blast, float inner, float outer,
                                   const Kovan_Vector3& centre, std::span<const uint32_t> metByBodies);
// The composite's two factories become the glass classes (the engine's again on removal).
void BH_PenetrableGlass_Install();
void BH_PenetrableGlass_Remove();
