#pragma once
// Engine type 21 as the game builds it: BH_PathMover, a game object (it is damaged and
// found like any other) that travels the level's timed paths as the engine's path mover
// does; and BH_PathMoverClient, its client object, made from the mover's first record
// of message 122, that also plays the mover's start and stop sounds.
//
// Level record: a version word (0 written, any read), the path mover's record, then the
// BH_ServerObject record.

#include <cstdint>

#include "engine/world_types/Kovan_PathMover.h"
#include "game/objects/BH_ClientObject.h"
#include "game/objects/BH_ServerObject.h"

class BH_PathMover : public BH_ServerObject {
 public:
  explicit BH_PathMover(uint32_t guid);
  ~BH_PathMover() override;

  bool HandleMessage(Kovan_Message* message) override;
  void FrameUpdate() override;
  void Read(Kovan_Stream& stream) override;
  void Write(Kovan_Stream& stream) const override;
  void PostLoad() override;
  void Update() override { m_xMover.Update(); }

  Kovan_PathMover& GetMover() { return m_xMover; }

 private:
  Kovan_PathMover m_xMover;
};

inline constexpr uint32_t kBHPathMoverSurfaceType = 0x062FAB07u;

class BH_PathMoverClient : public BH_ClientObject {
 public:
  BH_PathMoverClient();
  ~BH_PathMoverClient() override;

  bool HandleMessage(Kovan_Message* message) override;
  void Render() override;
  // The particles of the movers' impact entry for the request's name (surface type
  // 0x062FAB07 of the impact table), free-standing: nothing when there is none.
  void PlayEffect(const BH_EffectRequest& request) override;

 private:
  Kovan_PathMoverSound m_xSound;
};

BH_PathMover* BH_PathMover_Find(uint32_t guid);
BH_PathMoverClient* BH_PathMoverClient_Find(uint32_t guid);
void BH_PathMover_CreateFromLevel(uint32_t guid, Kovan_Stream& record);
// The client of a message 122 from a type-21 source (pending guid); null otherwise.
Kovan_Entity* BH_PathMoverClient_Create(Kovan_Message* message);

// The program's output tells what the level's movers pass: nodes left and reached,
// markers, starts and stops. Installed with the level entity factory.
void BH_PathMover_InstallRunReport();
void BH_PathMover_RemoveRunReport();
