#pragma once
// BH_AIPerceptionMemory: what a soldier knows. Beside the alarm the agent's senses raise
// (the highest level of what he perceived, where from, whether he is alerted, his primary
// target) it keeps the records the behaviours ask about every frame: the target he fights,
// the focus he looks into, the reports others made to him (BH_AIStimulusTable) and how
// alarmed he is (0 calm, 1 searching, 2 combat).
//
// Each frame the alert falls from combat to searching once neither a target nor a focus
// has been held for more than 5.5 s (nothing here lowers it further), and while shots,
// noises or damage keep coming (reports of classes 2, 3 and 5 re-arm a 2 s timer and count
// one for every report already held) a soldier counting more than 5 says he is under fire;
// the count goes back to 0 once the timer has run out.
//
// Its sight (BH_AIVisionSensor) runs first each frame; then the target is chosen among
// the characters seen (the most threatening enemy, a player counting threat 4 and his
// distance half; among equals the nearer only while the soldier stands on a route node,
// else the first found), and the focus among the reports (the highest priority, then the
// nearer).

#include <cstdint>
#include <vector>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AISensorWorld.h"
#include "game/ai/BH_AIStimulusTable.h"
#include "game/ai/BH_AIVisionSensor.h"
#include "zell/perception/Zell_Stimulus.h"

inline constexpr uint32_t kBHNoTarget = 999;
// Perception levels, 0 none, 1 to 13 rising in urgency.
inline constexpr int32_t kBHPerceptionLevels = 13;
// How alarmed the soldier is, which the behaviours set as they calm, search or fight;
// his squad's census counts those searching and fighting.
inline constexpr int32_t kBHAlertCalm = 0;
inline constexpr int32_t kBHAlertSearching = 1;
inline constexpr int32_t kBHAlertCombat = 2;
inline constexpr float kBHAlertDecaySeconds = 5.5f;
inline constexpr float kBHUnderFireSeconds = 2.0f;
inline constexpr int32_t kBHUnderFireCount = 5;
inline constexpr int32_t kBHSpeechUnderFire = 16;

// An entity as the perception sees it.
struct BH_AIPerceivedEntity {
  uint16_t m_uType = 0;
  Kovan_Vector3 m_xPosition;
  bool m_bCharacter = false;
  bool m_bAlive = false;
  // Whether the perceiving soldier counts it an enemy.
  bool m_bEnemy = false;
};

// What the perception asks of the world: the game's characters and entities, and the
// soldier's voice.
class BH_AIPerceptionWorld : public BH_AISensorWorld {
 public:
  virtual ~BH_AIPerceptionWorld() = default;
  // False when no entity has the id; `owner` is the perceiving soldier.
  virtual bool Describe(uint32_t owner, uint32_t id, BH_AIPerceivedEntity* out) const = 0;
  virtual void Say(uint32_t owner, int32_t category) = 0;
};

// Reaction codes of ClassifyStimulus, by what the record is.
inline constexpr int32_t kBHReactNone = 0;
inline constexpr int32_t kBHReactEnemySeen = 13;
inline constexpr int32_t kBHReactBodySeen = 7;

// The agent's side of a frame's sensing.
struct BH_AISenseState {
  int32_t m_iRootType = 0;
  bool m_bSoldier = false;
  bool m_bRestrictedVision = false;
  bool m_bBodyInterest = false;
  uint32_t m_uTrackedId = kBHNoTarget;
  // Standing on a valid route node: equal threats then go to the nearer.
  bool m_bOnRouteNode = false;
  // The agent's perception flag: without it reports and sightings are not taken.
  bool m_bPerceives = true;
};

class BH_AIPerceptionMemory {
 public:
  BH_AIPerceptionMemory() = default;
  BH_AIPerceptionMemory(const BH_AIPerceptionMemory&) = delete;
  BH_AIPerceptionMemory& operator=(const BH_AIPerceptionMemory&) = delete;

  // Back to a new soldier's memory: every record empty, calm.
  void Reset();
  void Update(float dt, uint32_t owner, BH_AIPerceptionWorld& world, const BH_AISenseState& state = {});
  // A report of the class about the source; see BH_AIStimulusTable for the classes.
  void ReportStimulus(uint32_t owner, uint32_t source, int32_t reportClass, const BH_AIPerceptionWorld& world);
  // A sighting another sense hands over (its source, value, age and direct flag): taken
  // into the seen records when the source is an enemy character not seen yet, alerting
  // the soldier to combat.
  void ReportSighting(uint32_t owner, const Zell_Stimulus& stimulus, const BH_AIPerceptionWorld& world,
                      const BH_AISenseState& state = {});
  // Copies the target (else the focus, else nothing) into `out` and tells what it is.
  int32_t ClassifyStimulus(Zell_Stimulus* out, const BH_AIPerceptionWorld& world, uint32_t owner) const;
  // Whether the soldier has a clear line to the character.
  bool CanSee(uint32_t owner, uint32_t source, const BH_AIPerceptionWorld& world) const;
  // Forgets everything seen and reported, the target, the focus and the other targets.
  void ForgetAll();
  // Sets the alert level, never lowering it from combat.
  void RaiseAlert(int32_t level);
  // A stimulus another's senses hand over (a squad-mate's sighting): the memory is
  // alerted to where it came from. Whether its source becomes the target is the memory's
  // own choosing when it next weighs what it perceived, so the target is left.
  void AddStimulus(const Kovan_Vector3& position);

  const BH_AIStimulusTable& GetReports() const { return m_xReports; }
  BH_AIVisionSensor& GetVision() { return m_xVision; }
  const BH_AIVisionSensor& GetVision() const { return m_xVision; }
  // Every seen character but the target, when more than one is seen.
  const std::vector<Zell_Stimulus>& GetOtherTargets() const { return m_axOtherTargets; }
  // Whether the last frame's sight had a clear line to a character of interest.
  bool HadLineOfSight() const { return m_bLineOfSight; }
  const Zell_Stimulus* NewestReported() const { return m_xReports.NewestReported(); }
  int32_t GetUnderFireCount() const { return m_iUnderFireCount; }
  float GetUnderFireTimer() const { return m_fUnderFireTimer; }

  int32_t m_iAlarmLevel = 0;
  int32_t m_iAlertLevel = kBHAlertCalm;
  Kovan_Vector3 m_xStimulusPosition;
  bool m_bAlerted = false;
  uint32_t m_uPrimaryTarget = kBHNoTarget;
  uint32_t m_uSecondaryTarget = kBHNoTarget;
  bool m_bTargetConfirmed = false;
  // Where the primary target was last perceived.
  Kovan_Vector3 m_xRememberedTargetPosition;
  // What the memory last took as its target; its source (or second id) names the actor.
  Zell_Stimulus m_xCurrentTarget;
  // The most important heard or reported stimulus.
  Zell_Stimulus m_xFocus;
  // The memory's own slower weighing of what it perceived, twice a second.
  int32_t m_iSensingTicks = 0;
  // Time since the alert was last refreshed.
  float m_fRefreshTime = 0.0f;

 private:
  // The walk of the held reports a new one makes; true when one of them blocks it.
  bool WalkReports(uint32_t source, int32_t reportClass);
  void SelectTargets(const BH_AISensedCharacter& owner, const BH_AIPerceptionWorld& world,
                     const BH_AISenseState& state);
  void SelectFocus(const BH_AISensedCharacter& owner);
  void SetTarget(const Zell_Stimulus& target);

  BH_AIVisionSensor m_xVision{this};
  std::vector<Zell_Stimulus> m_axOtherTargets;
  bool m_bLineOfSight = false;

  BH_AIStimulusTable m_xReports;
  float m_fUnderFireTimer = 0.0f;
  int32_t m_iUnderFireCount = 0;
};
