#pragma once
// The heads-up display of the locally controlled character. It draws nothing itself: it
// writes the "BH.HUD.*" variables the HUD pages read (health segments and warning bands,
// the damage and healing flashes, objective and hint notices), opens the player's HUD
// page while the character lives, drives the full-screen effects of low health, death,
// exhaustion and zoom, and plays the interface sounds. Game-play timers run on the game
// clock (standing still in a pause); the breathing of an exhausted character runs on
// real time, so it is heard under the pause menu too. Tuning comes from the owner's
// "Players" set and its health layout set; every key is optional.

#include <cstdint>

// The character the HUD belongs to, as the HUD reads it each call.
inline constexpr uint32_t kBHHudKillMoveAttacker = 0x4000;
inline constexpr uint32_t kBHHudKillMoveVictim = 0x8000;
inline constexpr int32_t kBHHudNoTeam = 3;
struct BH_HudOwner {
  uint32_t m_uGuid = 999;
  uint32_t m_uResource = 0;  // keys its "Players" and health layout sets
  float m_fHealth = 0.0f;
  float m_fMaxHealth = 0.0f;
  uint32_t m_uStateFlags = 0;
  int32_t m_iTeam = kBHHudNoTeam;
};

// An objective as its entity reports it when it becomes its team's current one.
struct BH_HudObjective {
  uint32_t m_uId = 999;
  int32_t m_iTeam = 0;
  int32_t m_iState = 0;    // 1 active, 2 done
  int32_t m_iSubKind = 0;  // while active: 0 new, 1 changed
  bool m_bCompleted = false;
};

// Where the HUD's sounds and full-screen effects go: the sound events (2D, volume 1) and
// the local player's effect list in the game, a recorder in tests.
class BH_HudOutputs {
 public:
  virtual ~BH_HudOutputs() = default;
  // False when no sound of that name is loaded; the handle is kept in *handle.
  virtual bool PlaySound(uint32_t sound, int32_t* handle);
  virtual void StopSound(int32_t* handle, float fadeSeconds);
  virtual bool IsSoundPlaying(int32_t handle);
  virtual void SetEffect(uint32_t effect, float weight, float fadeSeconds);
};
BH_HudOutputs& BH_HudOutputs_Default();

inline constexpr uint32_t kBHPlayersCategory = 0xE294C1B2u;
inline constexpr uint32_t kBHHudHealthCategory = 0x766161D2u;
inline constexpr uint32_t kBHHudHealthSegmentsKey = 0x8C764F7Au;
inline constexpr uint32_t kBHHudHealthTotalKey = 0xB735025Cu;
inline constexpr float kBHHudFlashSeconds = 1.1f;
inline constexpr float kBHHudNoticeSeconds = 5.0f;

class BH_HUD {
 public:
  BH_HUD(const BH_HudOwner& owner, BH_HudOutputs& outputs);
  virtual ~BH_HUD();
  BH_HUD(const BH_HUD&) = delete;
  BH_HUD& operator=(const BH_HUD&) = delete;

  virtual void Update(const BH_HudOwner& owner);
  virtual void PreRender(const BH_HudOwner&) {}
  virtual void Render(const BH_HudOwner&) {}
  virtual void OnPageOpened() {}
  virtual void OnHealed(float amount);
  virtual void OnDamaged(const BH_HudOwner& owner, float amount);
  virtual void OnDeath(const BH_HudOwner& owner);
  virtual void StartOverlay();
  virtual void StopOverlay();
  virtual void ClearExhaustionA() { m_bExhausted = false; }
  virtual void ClearExhaustionB() { m_bExhausted = false; }
  virtual void StartExhaustion();
  virtual void StopExhaustion();
  virtual void ZoomIn(const BH_HudOwner& owner);
  virtual void ZoomOut(const BH_HudOwner& owner);
  virtual void CameraNotify() {}
  // The reminder needs the owner's team's current objective as its entity reports it
  // (null when the team has none or it is gone).
  virtual void ShowObjectiveReminder(const BH_HudOwner& owner, const BH_HudObjective* current);
  virtual void ShowObjectiveUpdated();
  virtual void OnObjectiveActivated(const BH_HudOwner& owner, const BH_HudObjective& objective);
  virtual void ShowHelperText();
  virtual void UpdateEffects(const BH_HudOwner& owner);

  int32_t GetHealthSegments() const { return m_iSegments; }
  float GetHealthPerSegment() const { return m_fPerSegment; }
  void SetZoomEffect(uint32_t effect) { m_uZoomEffect = effect != 0 ? effect : m_uDefaultZoomEffect; }

 private:
  enum Sound : int32_t { AreaOneShot, AreaLoop, Breathing, Heartbeat, OverlayLoop, SoundCount };
  void StepBreathing(float realSeconds);
  void StepNotices(float gameSeconds);
  void WriteHealth(float health);
  // The warning bands and the low-health effect they weigh.
  void WriteWarningBands(float health, float maxHealth, bool killMoveAttacker);
  // A "Players" key's sound played once, or into one of the HUD's own handles.
  bool PlayKey(uint32_t key, int32_t* handle = nullptr);
  void SetKeyEffect(uint32_t key, float weight, float fadeSeconds);
  void PlayTimedEffect(uint32_t nameKey, uint32_t weightKey, uint32_t fadeInKey, uint32_t holdKey,
                       uint32_t fadeOutKey);
  float PlayersFloat(uint32_t key, float fallback) const;

  BH_HudOutputs& m_rxOutputs;
  uint32_t m_uOwnerGuid;
  uint32_t m_uResource;
  uint32_t m_uDefaultZoomEffect = 0;
  uint32_t m_uZoomEffect = 0;
  int32_t m_aiSounds[SoundCount] = {-1, -1, -1, -1, -1};
  int32_t m_iSegments = 5;
  float m_fPerSegment = 20.0f;
  float m_fDamageFlash = 0.0f;
  float m_fHealingFlash = 0.0f;
  float m_fHintTimer = 0.0f;
  bool m_bExhausted = false;
  bool m_bBreathingStarted = false;
  float m_fBreathingTimer = 0.0f;
  float m_fBreathingDelay = 0.0f;
  float m_fRecoveryThreshold = 0.0f;
};

// The objective notice's timer and the current objective id, shared by every HUD (999 none).
float BH_HUD_GetObjectiveTimer();
uint32_t BH_HUD_GetCurrentObjectiveId();

// Whether the HUD is shown; a change hides or shows the player's HUD page with it.
void BH_HUD_SetVisible(bool visible);
bool BH_HUD_IsVisible();

// One interface sound each, 2D, once, volume 1.
enum class BH_SoundCue : int32_t {
  TimeLeft10,
  TimeLeft30,
  TimeLeft60,
  FriendlyHit,
  SpecialHit,
  WeaponPickup,
  Respawn,
  Kill,
  HeadshotKill,
  KillMove,
};
uint32_t BH_SoundCue_GetSound(BH_SoundCue cue);
bool BH_SoundCue_Play(BH_SoundCue cue, BH_HudOutputs& outputs = BH_HudOutputs_Default());
