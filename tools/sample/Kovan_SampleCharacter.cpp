#include "tools/sample/Kovan_SampleCharacter.h"

#include <cmath>

#include "engine/core/Kovan_Hash.h"
#include "tools/anim/Kovan_AnimChunkWriter.h"
#include "tools/characters/Kovan_CharacterPropertyWriter.h"
#include "tools/characters/Kovan_HumanRecordWriter.h"
#include "tools/render/Kovan_RenderSample.h"

namespace {

constexpr uint32_t kActorCategory = 0x766161D2;
constexpr uint16_t kMsgStartMove = 161;
constexpr uint32_t kLandingMove = 0xaf2a668d;
constexpr uint32_t kHeldAnimationMove = 0x56d90ada;
// The first move starts shortly after the character is enabled; the swing lasts a second.
constexpr float kFirstMoveDelay = 0.5f;
constexpr float kSecondMoveDelay = 2.5f;

constexpr int32_t kBones = 2;
constexpr int kKeys = 5;

uint32_t H(const char* name) { return Kovan_Hash_NameNoCase(name); }

// One second of the second bone swinging a quarter turn about z and back, the root
// standing still: the moves end with it.
Kovan_Animation_Template Swing() {
  Kovan_Animation_Template swing;
  swing.m_xName.Assign(kKovanSampleCharacterSwing);
  swing.m_iTrackCount = kBones;
  swing.m_fLength = 1.0f;
  swing.m_bHasRootTrack = true;
  swing.m_axTracks.resize(kBones + 1);
  for (int32_t track = 0; track <= kBones; ++track) {
    Kovan_Animation_Track& keys = swing.m_axTracks[static_cast<size_t>(track)];
    keys.m_bSinglePosition = true;
    keys.m_axPositions.push_back({0.0f, 0.0f, 0.0f});
    for (int k = 0; k < kKeys; ++k) {
      const float t = static_cast<float>(k) / (kKeys - 1);
      Kovan_Quaternion turn;
      turn.SetAxisAngle(track == 1 ? 0.7853982f * std::sin(3.1415927f * t) : 0.0f, {0.0f, 0.0f, 1.0f});
      keys.m_axKeys.push_back({turn, t});
    }
  }
  swing.PackTracks();
  return swing;
}

// The move's start: its name and no flags, then both animations; `hold` adds the held
// animation's hold word.
Kovan_Bytes MoveStart(uint32_t move, uint32_t animation, bool hold) {
  Kovan_ByteWriter out;
  out.U32(move).U32(0).U32(animation).U32(animation);
  if (hold) out.U32(0);
  return out.Bytes();
}

}  // namespace

void Kovan_SampleCharacter_AddChunks(Kovan_ChunkWriter& chunks) { Kovan_AnimWriter_AddHcan(chunks, Swing()); }

Kovan_PropertyCategoryDesc Kovan_SampleCharacter_Properties() {
  Kovan_CharacterSkinDesc skin;
  skin.m_auModels[0] = H(kKovanSampleTwoBonesModel);
  return Kovan_CharacterProperties_Skin(H(kKovanSampleCharacterSet), skin);
}

Kovan_Bytes Kovan_SampleCharacter_Record(Kovan_ActorRecordDesc actor) {
  Kovan_EntityRecordDesc& entity = actor.m_xServer.m_xPhysics.m_xEntity;
  entity.m_uSetHash = H(kKovanSampleCharacterSet);
  entity.m_uCategoryHash = kActorCategory;
  Kovan_HumanRecordDesc human;
  human.m_xCharacter.m_xActor = actor;
  return Kovan_BasicHumanRecord_Write(human, 0);
}

std::vector<Kovan_EventActionDesc> Kovan_SampleCharacter_MoveActions(uint32_t guid) {
  const uint32_t swing = H(kKovanSampleCharacterSwing);
  return {Kovan_EventActionDesc{kMsgStartMove, guid, kFirstMoveDelay, 1.0f, 0, MoveStart(kLandingMove, swing, false)},
          Kovan_EventActionDesc{kMsgStartMove, guid, kSecondMoveDelay, 1.0f, 0,
                                MoveStart(kHeldAnimationMove, swing, true)}};
}
