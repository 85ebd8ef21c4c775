#pragma once
// BH_Behaviour_Type3014: the game's gamescene child of type 3014, of which only the place
// in the tree, the answer to the actor and the record are here; what it does belongs to
// the game behaviours still to come. It has chosen a link until it finishes without one.
//
// Record: version word (4), the behaviour record, node id, a flag, two words, a point, a
// flag, a word, a signed word, a float, four flags, a signed word. Other versions read
// nothing more.

#include <cstdint>

#include "engine/core/math/Kovan_Vector.h"
#include "game/ai/BH_AIBehaviourTypes.h"
#include "game/ai/BH_GamesceneChild.h"


class BH_Behaviour_Type3014 : public BH_GamesceneChild {
 public:
  explicit BH_Behaviour_Type3014(Zell_Agent* agent) : BH_GamesceneChild(kBHBehaviourAtNode, agent) {}

  void Load(Kovan_Stream& stream) override;
  void Save(Kovan_Stream& stream) const override;
  bool HasChosenLink() const override {
    return !(HasFlags(kZellBehaviourFinished) && m_uSecondId == kBHGamesceneNone);
  }
  uint32_t GetChosenLink() override { return m_uSecondId; }

  uint32_t GetNodeId() const { return m_uNodeId; }
  const Kovan_Vector3& GetPoint() const { return m_xPoint; }

 private:
  uint32_t m_uNodeId = kBHGamesceneNone;
  uint32_t m_uSecondId = kBHGamesceneNone;
  bool m_bFirstFlag = false;
  int32_t m_aiWords[2] = {};
  Kovan_Vector3 m_xPoint;
  bool m_bSecondFlag = false;
  uint32_t m_uWord = 0xFFFFFFFFu;
  int32_t m_iSignedWord = 0;
  float m_fValue = 0.0f;
  bool m_abFlags[4] = {};
  int32_t m_iLastWord = 0;
};
