/*
 * Runs the spurt one frame at a time: the model is made on the first frame that has an animation,
 * stepped, and its marker read, and only then is the effect spawned or moved there. The model and
 * the effect handle last from frame to frame until Stop or the destructor lets them go.
 */
#include "game/characters/BH_KillBlood.h"

#include "engine/anim/Kovan_Animation_HierarchyInstance.h"
#include "engine/core/Kovan_Hash.h"
#include "engine/fx/Kovan_PFX_Effect.h"
#include "engine/fx/Kovan_PFX_EffectTable.h"
#include "game/characters/BH_KillMoveModel.h"

namespace {

// Drawn in every viewport.
constexpr uint16_t kSpawnFlags = kKovanPFXViewportBits;

}  // namespace

BH_KillBlood::BH_KillBlood() = default;

BH_KillBlood::~BH_KillBlood() { Stop(); }

bool BH_KillBlood::Update(uint32_t animation, uint32_t effect, const Kovan_Vector3& at, const Kovan_Matrix33& turn,
                          float dt, uint32_t source) {
  if (animation == 0) return false;
  // The animation counts only while the model is being made; another one passed later changes
  // nothing until Stop has dropped the model.
  if (m_pxModel == nullptr) {
    m_pxModel = BH_KillMoveModel_Make("KillBlood", "Blood Spurt Group", "Blood Spurt Anim", animation);
    if (m_pxModel == nullptr) return false;
  }
  BH_KillMoveModel_Step(*m_pxModel, at, turn, dt);
  // Without the marker the model still shows, so the answer is true, but the effect is left alone
  // this frame.
  if (!ReadMarker()) return true;
  FollowWithEffect(effect, source);
  return true;
}

bool BH_KillBlood::ReadMarker() {
  return m_pxModel->GetMarkerTransform(Kovan_Hash_NameNoCase("blood"), &m_xPoint, &m_xOrientation, true);
}

// An effect that has died is spawned again while the move lasts.
void BH_KillBlood::FollowWithEffect(uint32_t effect, uint32_t source) {
  m_bSpraying = (m_pxModel->GetEventFlags() & kBHKillBloodSprayEvent) != 0;
  if (m_uEffect == 0 && effect != 0) {
    m_uEffect = Kovan_PFX_SpawnEffect(m_xPoint, m_xOrientation, effect, nullptr, kSpawnFlags, source);
  }
  Kovan_PFX_EffectTable& table = Kovan_PFX_GetEffectTable();
  // A failed placement leaves here, before the result of FindAlive is used.
  if (m_uEffect == 0 || !table.SetEffectTransform(&m_uEffect, m_xPoint, m_xOrientation)) return;
  // Between sprays the emission is scaled to 0 and the effect kept, so the same effect takes up
  // again at the next event.
  table.FindAlive(m_uEffect)->SetEmissionScale(m_bSpraying ? 1.0f : 0.0f);
}

void BH_KillBlood::Stop() {
  m_pxModel.reset();
  if (m_uEffect != 0) Kovan_PFX_GetEffectTable().KillEffect(&m_uEffect);
  m_uEffect = 0;
  m_bSpraying = false;
}
