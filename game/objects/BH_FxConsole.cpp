/*
 * Answers a console command by walking the objective slots from 0 upwards, matching a slot's guid
 * against the client objective list and printing the text of the first match. The table pairs the
 * command's name with its handler, and the getter hands that table out.
 */
#include "game/objects/BH_FxConsole.h"

#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/world/entity/Kovan_Entity.h"
#include "game/objects/BH_Objective.h"

namespace {

const Kovan_ObjectiveClientEntity* FirstCurrentObjective() {
  for (uint32_t slot = 0; slot < kBHObjectiveSlots; ++slot) {
    const uint32_t guid = BH_Objective_GetCurrent(slot);
    if (guid == kKovanGuidNone) continue;
    for (int32_t i = 0; i < Kovan_ObjectiveList_Count(); ++i) {
      const Kovan_ObjectiveClientEntity* objective = Kovan_ObjectiveList_At(i);
      // A guid without a client object in the list does not end the search: the outer loop goes
      // on, so a later slot can supply the text.
      if (objective != nullptr && objective->GetGuid() == guid) return objective;
    }
  }
  return nullptr;
}

constexpr BH_ConsoleTableRow kFxTable[] = {
    BH_Row_Text(u"BH.ObjectiveText", BH_Fx_PrintObjectiveText),
    BH_Row_End(),
};

}  // namespace

bool BH_Fx_PrintObjectiveText(const char*, bool noArgument, bool help) {
  if (help || !noArgument) return true;
  const Kovan_ObjectiveClientEntity* objective = FirstCurrentObjective();
  const char16_t* text = objective != nullptr ? objective->GetText() : nullptr;
  if (text != nullptr) Kovan_Console_Printf(u"%s", text);
  return true;
}

const BH_ConsoleTableRow* BH_ConsoleTable_GetFx() { return kFxTable; }
