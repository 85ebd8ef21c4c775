/*
 * Decides when the animation tables are freed and turns weapon records into text for the log. At a
 * level start the report walks the items category, and an item that names an animation set goes
 * through BH_AnimTables_DescribeWeapon, which fetches its record and formats one line per table. A
 * level end leaves the typed stance rows in place, so the next level start or the shutdown has to
 * free them.
 */
#include "game/characters/BH_AnimTables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/app/log/Kovan_RepeatedLines.h"
#include "engine/core/props/Kovan_PropertyDatabase.h"
#include "game/characters/BH_StanceAnims.h"
#include "game/characters/BH_WeaponAnims.h"

namespace {

// The buffer holds just the fixed-size head. The names are appended as a string, so their length
// has no limit here.
std::string Line(uint32_t weaponKey, const char* table, int32_t filled, int32_t of,
                 const std::string& names) {
  char head[96];
  std::snprintf(head, sizeof(head), "anim tables: weapon 0x%08x %s (%d of %d):", weaponKey, table, filled,
                of);
  return head + names;
}

template <typename Table>
std::string TableLine(uint32_t weaponKey, const char* label, const Table* table, int32_t of) {
  std::string names;
  int32_t filled = 0;
  // A null table skips the loop and still gives a line, with 0 filled.
  for (int32_t entry = 0; table != nullptr && entry < table->Count(); ++entry) {
    if (table->Get(entry) == 0) continue;
    // The one increment both counts the entry and picks the separator: a space before the first
    // name, a comma before later ones.
    names += std::string(filled++ == 0 ? " " : ", ") + Table::GetEntryName(entry);
  }
  return Line(weaponKey, label, filled, of, names);
}

std::string LocomotionLine(uint32_t weaponKey, const BH_WeaponAnimRecord& record) {
  std::string names;
  int32_t built = 0;
  for (int32_t stance = 0; stance < kBHLocomotionStances; ++stance) {
    for (int32_t speed = 0; speed < kBHLocomotionSpeeds; ++speed) {
      // The names and the count come from the first block of the locomotion array, index 0, alone.
      if (record.m_axLocomotion[0][stance][speed] == nullptr) continue;
      names += std::string(built++ == 0 ? " " : ", ") + BH_WeaponAnims_LocomotionName(stance, speed);
    }
  }
  return Line(weaponKey, "locomotion", built, kBHLocomotionStances * kBHLocomotionSpeeds, names);
}

// The entries' names make lines of thousands of characters: only on request.
bool TracesNames() {
  const char* trace = std::getenv("KOVAN_TRACE_ANIM_TABLES");
  return trace != nullptr && std::strcmp(trace, "1") == 0;
}

bool NamesAnimations(const Kovan_PropertySet& item) {
  for (uint32_t key : {kBHWeaponLocomotionKey, kBHWeaponCoverKey, kBHWeaponTurretKey}) {
    if (item.FindEntry(key, true) != nullptr) return true;
  }
  return false;
}

}  // namespace

void BH_AnimTables_StartLevel() {
  BH_TypedStanceAnims_Free();
  BH_AnimTables_ReportWeapons();
}

void BH_AnimTables_EndLevel() {
  BH_WeaponAnims_FreeAll();
  BH_StanceAnims_FreeAll();
}

void BH_AnimTables_Shutdown() {
  BH_AnimTables_EndLevel();
  BH_TypedStanceAnims_Free();
}

std::vector<std::string> BH_AnimTables_DescribeWeapon(uint32_t weaponKey) {
  const BH_WeaponAnimRecord* record = BH_WeaponAnims_Get(weaponKey);
  if (record == nullptr) return {};
  return {LocomotionLine(weaponKey, *record),
          TableLine(weaponKey, "cover", record->m_pxCover.get(), kBHCoverEntryCount),
          TableLine(weaponKey, "turret", record->m_pxTurret.get(), kBHTurretEntryCount)};
}

int32_t BH_AnimTables_ReportWeapons() {
  int32_t reported = 0;
  const int32_t count = Kovan_PropertySet_CountInCategory(kBHItemsCategory);
  for (int32_t i = 0; i < count; ++i) {
    const Kovan_PropertySet* item = Kovan_PropertySet_GetInCategory(kBHItemsCategory, i);
    if (item == nullptr || !NamesAnimations(*item)) continue;
    // Without the trace the line is cut just after the bracket that closes the counts: "cover (3
    // of 9): A, B, C" prints as "cover (3 of 9)". The cut relies on the "):" that Line writes, so
    // the two must change together.
    for (const std::string& line : BH_AnimTables_DescribeWeapon(item->GetSetHash()))
      Kovan_Log_PrintRepeated("%s", TracesNames() ? line.c_str() : line.substr(0, line.find("):") + 1).c_str());
    ++reported;
  }
  std::fflush(stdout);
  return reported;
}
