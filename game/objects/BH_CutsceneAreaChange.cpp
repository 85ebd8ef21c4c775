/*
 * Switches the character's area for the span of a cutscene event and undoes the switch afterwards.
 * Fire remembers the current area and sets the applied bit; Update and Stop look at that bit and
 * leave the way back to Revert, which clears it.
 */
#include "game/objects/BH_CutsceneAreaChange.h"

#include <new>

#include "engine/cutscene/Kovan_Cutscene.h"
#include "engine/cutscene/Kovan_CutsceneBody.h"
#include "game/world/BH_AreaChange.h"

namespace {

uint32_t NoCharacterArea() { return 0; }

const BH_CutsceneAreaLink kDefaultLink{NoCharacterArea, BH_Game_ChangeArea};
const BH_CutsceneAreaLink* g_pxLink = &kDefaultLink;

}  // namespace

void BH_CutsceneAreaChange_SetLink(const BH_CutsceneAreaLink* link) {
  // The pointer itself is kept, so the link must outlive its use here.
  g_pxLink = link != nullptr ? link : &kDefaultLink;
}

void BH_CutsceneEvent_AreaChange::Fire(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Fire(cutscene);
  // An event fired too late is skipped: at time 10 with offset 5, a Fire at 15 changes nothing,
  // while an applied event is reverted by the first Update past 15.
  if (cutscene.GetTime() >= EndTime()) return;
  const uint32_t current = g_pxLink->CurrentArea();
  if (current == 0) return;
  m_uPreviousArea = current;
  g_pxLink->ChangeArea(m_uArea, m_uPreviousArea, (m_uAreaFlags & kBHAreaChangeAtOnce) != 0);
  m_uAreaFlags |= kBHAreaChangeApplied;
}

void BH_CutsceneEvent_AreaChange::Update(Kovan_Cutscene& cutscene) {
  Kovan_CutsceneEvent::Update(cutscene);
  if (IsApplied() && cutscene.GetTime() > EndTime()) Revert();
}

void BH_CutsceneEvent_AreaChange::Stop() {
  if (IsApplied()) Revert();
}

// Only while the character still stands in an area; otherwise the event stays applied.
void BH_CutsceneEvent_AreaChange::Revert() {
  if (g_pxLink->CurrentArea() == 0) return;
  g_pxLink->ChangeArea(m_uPreviousArea, m_uArea, (m_uAreaFlags & kBHAreaChangeBackAtOnce) != 0);
  m_uAreaFlags &= ~kBHAreaChangeApplied;
}

void BH_CutsceneEvent_AreaChange::WriteTypeFields(Kovan_CutsceneOut& out) const {
  // The applied bit is masked out, so flags 5 are written as 1; ReadTypeFields takes the fields in
  // this order.
  out.F32(m_fTimeOffset).U32(m_uArea).U32(m_uAreaFlags & ~kBHAreaChangeApplied);
}

bool BH_CutsceneEvent_AreaChange::ReadTypeFields(Kovan_CutsceneIn& in) {
  m_fTimeOffset = in.F32();
  m_uArea = in.U32();
  m_uAreaFlags = in.U32() & ~kBHAreaChangeApplied;
  return true;
}

Kovan_CutsceneEvent* BH_Hooks_CreateCutsceneEvent(int32_t kind, Kovan_Cutscene* cutscene) {
  if (kind != kBHCutsceneEventAreaChange) return nullptr;
  return new (std::nothrow) BH_CutsceneEvent_AreaChange(cutscene);
}
