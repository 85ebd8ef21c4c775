#pragma once
// A client character's face: one blend group and player per mouth shape (viseme) and one
// for the eyes, built once on its model. While the character speaks a line with a lip-sync
// track, the track's phoneme weights (summed per viseme) drive the viseme groups, 0.05 s
// ahead of the voice; a line whose voice has not begun playing drives nothing. Once warm a
// frame allocates nothing.

#include <cstdint>
#include <vector>

#include "engine/audio/lipsync/Kovan_LipSync.h"

class Kovan_Animation_HierarchyInstance;
class Kovan_Animation_Player;
class Kovan_Animation_Transition;

inline constexpr int32_t kBHFaceMostVisemes = 12;
inline constexpr int32_t kBHFacePhonemeCount = 40;
inline constexpr int32_t kBHFaceEyes = -1;

// Rebuilds the audio layer's phoneme table with the 40 phonemes in their fixed order; the
// visemes are numbered in the order they first appear (11 of them).
void BH_CharacterFace_RegisterPhonemes();
// Installs the animation system's instance-destroyed hook: a character whose model goes
// loses its face's rig (built again on its next bind).
void BH_CharacterFace_InstallHook();

class BH_CharacterFace {
 public:
  // Once, when the model exists; false when there is none (tried again on the next bind).
  bool Build(Kovan_Animation_HierarchyInstance* instance);
  // The lip-sync step of `speaker` at `seconds` of game time.
  void Update(uint32_t speaker, float seconds);
  // The model went: the rig is gone with it.
  void Forget();

  bool IsBuilt() const { return m_bBuilt; }
  bool IsOn(const Kovan_Animation_HierarchyInstance& instance) const { return m_pxInstance == &instance; }
  bool IsLipSyncActive() const { return m_bLipSyncActive; }
  int32_t GetVisemeCount() const { return m_iVisemeCount; }
  // The weight of the viseme's group (0 without one).
  float GetVisemeWeight(int32_t viseme) const;
  // The viseme's player on the model, or the eyes' for kBHFaceEyes; null without one.
  Kovan_Animation_Player* FindPlayer(int32_t viseme) const;

 private:
  struct Layer {
    uint32_t m_uGroup = 0;
    uint32_t m_uPlayer = 0;
  };
  // The instance keeps the groups and players; the face holds their handles.
  Kovan_Animation_Transition* FindWeight(int32_t viseme) const;
  Layer AddLayer(uint32_t group, const char* player, uint32_t animation);
  void Drive(int32_t viseme, float weight, uint8_t request);

  Kovan_Animation_HierarchyInstance* m_pxInstance = nullptr;
  Layer m_axVisemes[kBHFaceMostVisemes];
  Layer m_xEyes;
  int32_t m_iVisemeCount = 0;
  // The key's weights per viseme, kept between frames.
  std::vector<Kovan_LipSyncGroupWeight> m_axWeights;
  bool m_bLipSyncActive = false;
  bool m_bBuilt = false;
};
