#pragma once
// The game's tuning values, debug switches and HUD state values that nothing in the game
// owns a field for yet: designers tune them and the HUD pages read them by name. They are
// declared as two constant tables (one registered once at game init, one at every level
// load, dropped by the reset between levels) and their values live here, seeded with
// each row's default the first time the row is registered, so a value set from the
// console survives the per-level group's registration again.

#include <cstdint>

// Unsigned variables are int variables with a non-negative range.
enum class BH_TuningType : uint8_t { Bool, Int, Float };

struct BH_TuningRow {
  const char16_t* m_pName;
  BH_TuningType m_eType;
  double m_dDefault;
  double m_dMinimum;  // unused for bools
  double m_dMaximum;
  bool m_bReadOnly;  // the game writes it, the console may not
};

union BH_TuningValue {
  bool b;
  int32_t i;
  float f;
};

// Registers the rows in order with the console at `scope`; a name already registered
// (by the code that owns it) keeps its first registration. `values` holds one value per
// row and is seeded from the defaults when `seeded` is false.
void BH_Tuning_Register(const BH_TuningRow* rows, BH_TuningValue* values, int32_t count, int32_t scope,
                        bool& seeded);

void BH_TuningVars_RegisterPermanent();
void BH_ConsoleVars_RegisterPerLevel();
