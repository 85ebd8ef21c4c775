#pragma once
// The procedural sky: the level's sky colour under two layers, each a haze that is
// thickest at the horizon and a sun round its direction, seen along every pixel's view
// direction. It is drawn on the renderer's full-screen quad in the "Skybox" effect's
// technique 1, at the far end of the depth range, so it shows only where nothing nearer
// was drawn. On the graphics stand-in its own routines draw it. Main thread only.
//
// A layer's colour along a direction d (normalised; up is -y, the world's y points down):
//   elevation e = max(-d.y, 0); below the horizon a mirrored layer is seen as at the
//   direction reflected above it, any other layer shows its full haze there;
//   haze h = (1 - e) ^ haze gradient power: colour moves towards the haze colour by h;
//   sun s = max(d . sun direction, 0) ^ sun gradient power: the sun colour times s added.
// Layer 1 is applied over the sky colour, then layer 2; the result is clamped to 0..1.

class Kovan_PC_Effect;
struct Kovan_RenderCamera;
struct Kovan_SkyProcedural;

// The colour seen along `direction` (world space, any length above 0), channels 0..1.
void Kovan_ProceduralSky_Colour(const Kovan_SkyProcedural& sky, const float (&direction)[3], float (&out)[3]);

// The routines, with a device.
void Kovan_ProceduralSky_Init();
void Kovan_ProceduralSky_Shutdown();
// Sets the sky's parameters on the effect and draws it; false when it could not (no
// device, routines or quad, or the effect has no technique 1).
bool Kovan_ProceduralSky_Draw(Kovan_PC_Effect& effect, const Kovan_RenderCamera& camera);
