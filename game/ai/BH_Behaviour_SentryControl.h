#pragma once
// BH_Behaviour_SentryControl (type 8000): the root of a sentry gun's agent. It keeps the
// gun's operating mode and hands it to its gun child (8001) as a sub-mode: 1 the gun
// picks its own targets (manned by a soldier, or told so by 0x802A), sweeping; 2 nobody
// mans it (or 0x802B), at rest and idle; 3 the player mans it, and it follows his aim.
// A usable gun (flag bit 3) follows its user each frame; a reset picks the mode from the
// gun's start flag (bit 0) and, on a usable gun, mode 3. The two mode messages are taken
// only from this machine's own senders (the agent refuses and counts the others).
//
// Record: version word (4097), the behaviour record, the mode. A record of version 4097
// restores a mode below 4; one above 4096 of another version reads one word; older ones
// the behaviour record alone.

#include <cstdint>

#include "game/ai/BH_AIBehaviourTypes.h"
#include "zell/agent/Zell_Behaviour.h"

class BH_AIAgent;
class BH_Behaviour_SentryGun;

inline constexpr int32_t kBHSentryControlRecordVersion = 4097;

enum class BH_SentryControlMode : int32_t { kNone = 0, kOwnTargets = 1, kUnmanned = 2, kPlayer = 3 };

class BH_Behaviour_SentryControl : public Zell_Behaviour {
 public:
  explicit BH_Behaviour_SentryControl(BH_AIAgent* agent);

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  void Stop() override;
  bool HandleMessage(const Kovan_Message* message) override;
  void Reset() override;
  void PerFrameUpdate(float dt) override;

  void SetMode(BH_SentryControlMode mode);
  BH_SentryControlMode GetMode() const { return m_eMode; }
  BH_Behaviour_SentryGun* GetGunChild() const;

 private:
  // The mode unless it is already that one.
  void ChangeMode(BH_SentryControlMode mode);
  void RequestGunStance() const;

  BH_AIAgent* m_pxAgent;
  BH_SentryControlMode m_eMode = BH_SentryControlMode::kNone;
};
