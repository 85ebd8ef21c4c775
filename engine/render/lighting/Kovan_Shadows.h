#pragma once
// The shadow passes' master switch (on by default): while it is off no pass draws
// shadows. The graphics options' shadow group writes it.

bool& Kovan_Shadows_Enabled();
