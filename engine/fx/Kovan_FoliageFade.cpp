/*
 * Joins two console commands to the fade values that the botanical and carpet code own. Each
 * handler reads the current value, lets one shared step check and change a local copy, and writes
 * the copy back. Register and Unregister are a pair, and unregistering also makes both kinds of
 * foliage visible again.
 */
#include "engine/fx/Kovan_FoliageFade.h"

#include "engine/app/console/Kovan_ConsoleCommand.h"
#include "engine/app/console/Kovan_ConsolePrint.h"
#include "engine/fx/Kovan_Botanical.h"
#include "engine/fx/Kovan_Carpet.h"

namespace {

constexpr char16_t kFoliageCommand[] = u"BotanicalsFade";
constexpr char16_t kCarpetCommand[] = u"CarpetFade";

bool FoliageFade(float value, bool noArgument, bool help) {
  float fade = Kovan_Botanical_GetFade();
  const bool done = Kovan_FoliageFade_Command(&fade, value, noArgument, help);
  // Written back even after help or a refusal, which is harmless because the copy then still holds
  // the value just read.
  Kovan_Botanical_SetFade(fade);
  return done;
}

bool CarpetFade(float value, bool noArgument, bool help) {
  float fade = Kovan_Carpet_GetFade();
  const bool done = Kovan_FoliageFade_Command(&fade, value, noArgument, help);
  Kovan_Carpet_SetFade(fade);
  return done;
}

}  // namespace

bool Kovan_FoliageFade_Command(float* fade, float value, bool noArgument, bool help) {
  if (help) {
    Kovan_Console_PrintfA("Sets the fade value 0.0->1.0");
    Kovan_Console_PrintfA("Only 0.0 & 1.0 currently supported");
    return true;
  }
  if (!noArgument) {
    // Phrased as a negated range test so that a NaN, which fails both comparisons, is refused too.
    if (!(value >= 0.0f && value <= 1.0f)) {
      Kovan_Console_PrintfA("failed to set fade to %f, allowed range is 0.0f -> 1.0f",
                            static_cast<double>(value));
      return false;
    }
    *fade = value;
    Kovan_Console_PrintfA("Fade set %f", static_cast<double>(value));
  }
  Kovan_Console_PrintfA("Current fade is %f", static_cast<double>(*fade));
  return true;
}

void Kovan_FoliageFade_Register() {
  Kovan_Console_RegisterCommandFloat({kFoliageCommand, FoliageFade, 0, 0});
  Kovan_Console_RegisterCommandFloat({kCarpetCommand, CarpetFade, 0, 0});
}

void Kovan_FoliageFade_Unregister() {
  Kovan_Console_UnregisterCommand(kFoliageCommand);
  Kovan_Console_UnregisterCommand(kCarpetCommand);
  Kovan_Botanical_SetFade(1.0f);
  Kovan_Carpet_SetFade(1.0f);
}
