#pragma once
// The effect objects of the collision effects: what one touching pair of objects plays
// (particles, a sound, a decal) and how it follows, re-triggers and stops while the
// contact goes on. The behaviour lives in the base and works on whichever parts a class
// holds, so a class is only its parts. Main thread only.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "engine/fx/Kovan_CollisionFX_Message.h"

inline constexpr uint32_t kKovanNoContactObject = 999;

// One contact: a physics impact report, or a ray hit game code reports.
struct Kovan_CollisionFX_Contact {
  Kovan_Vector3 m_xPosition;
  Kovan_Vector3 m_xVelocity;
  Kovan_Vector3 m_xNormal{0.0f, -1.0f, 0.0f};
  uint32_t m_uObjectA = kKovanNoContactObject;
  uint32_t m_uObjectB = 0;  // 0: the static world
  uint32_t m_uSurface = 0;  // the world polygon's surface when B is the world
};

// Configuration bits of an effect's flags.
inline constexpr uint32_t kKovanCollisionFXFollow = 1u << 0;
inline constexpr uint32_t kKovanCollisionFXOrient = 1u << 1;
inline constexpr uint32_t kKovanCollisionFXRetriggerWhenDone = 1u << 2;
inline constexpr uint32_t kKovanCollisionFXUseInterval = 1u << 3;
inline constexpr uint32_t kKovanCollisionFXDecalAlongVelocity = 1u << 5;
inline constexpr uint32_t kKovanCollisionFXLocalOnly = 1u << 6;

struct Kovan_CollisionFX_PFXPart {
  uint32_t m_uEffect = 0;
  uint16_t m_uSpawnFlags = kKovanCollisionFXDefaultSpawnFlags;
  uint32_t m_uHandle = 0;
  Kovan_Vector3 m_xDirection;
};

struct Kovan_CollisionFX_SoundPart {
  uint32_t m_uEvent = 0;
  int32_t m_iHandle = -1;
  float m_fVolume = 1.0f;
};

struct Kovan_CollisionFX_DecalPart {
  uint32_t m_uSet = 0;
  int32_t m_iVariant = -1;
  float m_fSize = 1.0f;
  float m_fRotation = 0.0f;
};

struct Kovan_CollisionFX_Pair;

class Kovan_CollisionFX_Effect {
 public:
  explicit Kovan_CollisionFX_Effect(uint32_t configuration) : m_uFlags(configuration & 0x00FFFFFFu) {}
  virtual ~Kovan_CollisionFX_Effect() = default;
  Kovan_CollisionFX_Effect(const Kovan_CollisionFX_Effect&) = delete;
  Kovan_CollisionFX_Effect& operator=(const Kovan_CollisionFX_Effect&) = delete;

  virtual void Start(const Kovan_CollisionFX_Contact& contact);
  virtual void Update(const Kovan_CollisionFX_Contact& contact);
  virtual void Stop(bool instant);
  virtual bool Retrigger(const Kovan_CollisionFX_Contact&) { return false; }
  virtual Kovan_CollisionFX_PFXPart* GetPFXPart() { return nullptr; }
  virtual Kovan_CollisionFX_SoundPart* GetSoundPart() { return nullptr; }
  virtual void StartAt(const Kovan_Vector3&, const Kovan_Vector3&) {}
  virtual void Move(const Kovan_Vector3*, const Kovan_Vector3*, const float*) {}
  virtual void StopRemote() {}

  bool Has(uint32_t bits) const { return (m_uFlags & bits) != 0; }
  void SetState(uint32_t bits, bool on) { m_uFlags = on ? (m_uFlags | bits) : (m_uFlags & ~bits); }
  uint32_t GetFlags() const { return m_uFlags; }
  bool IsPlaying();
  // Taken when not negative; a playing sound changes at once.
  void SetVolume(float volume);

  Kovan_CollisionFX_Pair* m_pPair = nullptr;
  float m_fLinger = 2.0f;
  float m_fRetriggerMin = 0.3f;
  float m_fRetriggerMax = 0.5f;
  float m_fNextRetrigger = 0.0f;
  uint32_t m_uSurface = 0;
  Kovan_Vector3 m_xLastPosition;

 protected:
  // The parts' own starts at the position, then the state every start leaves.
  void StartParts(const Kovan_Vector3& position, const Kovan_Vector3& direction);
  void FinishStart(const Kovan_Vector3& position);
  // Moves what plays to the position (and direction); true when something played.
  bool FollowTo(const Kovan_Vector3& position, const Kovan_Vector3* direction);
  // Live parts only; the direction is taken when the effect orients.
  void MoveParticles(const Kovan_Vector3& position, const Kovan_Vector3* direction);
  void MoveSound(const Kovan_Vector3& position);

 private:
  bool ShouldRestart();
  uint32_t m_uFlags;
};

class Kovan_CollisionFX_PFXEffect : public Kovan_CollisionFX_Effect {
 public:
  Kovan_CollisionFX_PFXEffect(uint32_t configuration, const Kovan_CollisionFX_PFXPart& part)
      : Kovan_CollisionFX_Effect(configuration), m_xPFX(part) {}
  Kovan_CollisionFX_PFXPart* GetPFXPart() override { return &m_xPFX; }

 private:
  Kovan_CollisionFX_PFXPart m_xPFX;
};

class Kovan_CollisionFX_SoundEffect : public Kovan_CollisionFX_Effect {
 public:
  Kovan_CollisionFX_SoundEffect(uint32_t configuration, const Kovan_CollisionFX_SoundPart& part)
      : Kovan_CollisionFX_Effect(configuration), m_xSound(part) {}
  Kovan_CollisionFX_SoundPart* GetSoundPart() override { return &m_xSound; }

 private:
  Kovan_CollisionFX_SoundPart m_xSound;
};

class Kovan_CollisionFX_PFXSoundEffect : public Kovan_CollisionFX_Effect {
 public:
  Kovan_CollisionFX_PFXSoundEffect(uint32_t configuration, const Kovan_CollisionFX_PFXPart& pfx,
                                   const Kovan_CollisionFX_SoundPart& sound)
      : Kovan_CollisionFX_Effect(configuration), m_xPFX(pfx), m_xSound(sound) {}
  Kovan_CollisionFX_PFXPart* GetPFXPart() override { return &m_xPFX; }
  Kovan_CollisionFX_SoundPart* GetSoundPart() override { return &m_xSound; }

 private:
  Kovan_CollisionFX_PFXPart m_xPFX;
  Kovan_CollisionFX_SoundPart m_xSound;
};

// Marks the world where it strikes it, then plays as the particles-and-sound effect.
class Kovan_CollisionFX_DecalEffect : public Kovan_CollisionFX_PFXSoundEffect {
 public:
  Kovan_CollisionFX_DecalEffect(uint32_t configuration, const Kovan_CollisionFX_PFXPart& pfx,
                                const Kovan_CollisionFX_SoundPart& sound,
                                const Kovan_CollisionFX_DecalPart& decal)
      : Kovan_CollisionFX_PFXSoundEffect(configuration, pfx, sound), m_xDecal(decal) {}
  void Start(const Kovan_CollisionFX_Contact& contact) override;
  const Kovan_CollisionFX_DecalPart& GetDecalPart() const { return m_xDecal; }

 private:
  void PlaceDecal(const Kovan_CollisionFX_Contact& contact);
  Kovan_CollisionFX_DecalPart m_xDecal;
};

// The copy another machine's message 175 makes of an effect: it starts and moves where
// the message says rather than where a contact is.
class Kovan_CollisionFX_RemoteEffect : public Kovan_CollisionFX_PFXSoundEffect {
 public:
  explicit Kovan_CollisionFX_RemoteEffect(const Kovan_CollisionFX_Entry& entry);
  void StartAt(const Kovan_Vector3& position, const Kovan_Vector3& direction) override;
  void Move(const Kovan_Vector3* position, const Kovan_Vector3* direction, const float* volume) override;
  void StopRemote() override { Stop(false); }
};

// Game time as the collision effects see it (the system's clock).
float Kovan_CollisionFX_Now();
