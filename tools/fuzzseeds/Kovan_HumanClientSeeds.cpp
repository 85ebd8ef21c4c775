#include "tools/fuzzseeds/Kovan_HumanClientSeeds.h"

#include <cstdint>

#include "tools/characters/Kovan_HumanRecordWriter.h"

namespace {

Kovan_Bytes Selected(uint8_t selector, const Kovan_Bytes& payload) {
  Kovan_Bytes bytes{selector};
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  return bytes;
}

Kovan_Bytes Record() {
  Kovan_HumanStateDesc state;
  state.m_uUseTarget = 100765;
  state.m_iEquipmentMode = 2;
  state.m_aiEquipmentSlots[7] = 1;
  state.m_uStateBits = 0x1A3;
  state.m_uPostureMode = 3;
  state.m_uAllegiance = 2;
  return Kovan_HumanState_Write(state);
}

}  // namespace

Kovan_SeedFiles Kovan_HumanClientSeeds_Messages() {
  Kovan_LadderGrabDesc rope;
  rope.m_uState = 1;
  rope.m_afTop[1] = -6.0f;
  rope.m_bRope = true;
  return {{"snapshot", Selected(0, Record())},
          {"announcement", Selected(1, Record())},
          {"other_type", Selected(2, Record())},
          {"rope_grab", Selected(3, Kovan_LadderGrab_Write(rope))},
          {"climb", Selected(4, Kovan_ClimbRecord_Write(6, 0.5f, 0.75f))},
          {"climb_frame", Selected(4, Kovan_ClimbRecord_Write(7, 0.25f, -1.0f, 48))},
          {"speech", Selected(5, {31, 0, 0, 0})}};
}
