#pragma once
// The console's fade commands of the foliage ("BotanicalsFade") and the carpet
// ("CarpetFade"): without an argument they print the value, with one in 0..1 they store
// it; anything else is refused and the value stays. Only "above 0" is ever tested, so a
// fade between the ends draws like 1.

// The command's step on the value it owns; the messages go to the console.
bool Kovan_FoliageFade_Command(float* fade, float value, bool noArgument, bool help);

// Both commands joined to the console, and taken out again (both values back to 1).
void Kovan_FoliageFade_Register();
void Kovan_FoliageFade_Unregister();
