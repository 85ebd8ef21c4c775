#pragma once
// The letterbox of cutscenes: two black bars that narrow the screen to a target aspect
// ratio (2.35 at start). With screen aspect a and target r, b = (r / a - 1) / 2 and each
// bar takes b / (2b + 1) of the screen height.

using Kovan_LetterboxDrawer = void (*)(float barFraction);

void Kovan_Letterbox_SetAspect(float width, float height);
float Kovan_Letterbox_GetBarFraction();
float Kovan_Letterbox_GetScale();
// Null restores the built-in bars.
void Kovan_Letterbox_SetDrawer(Kovan_LetterboxDrawer drawer);
void Kovan_Letterbox_Draw();
