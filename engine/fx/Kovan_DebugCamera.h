#pragma once
// The debug fly camera: flies the current render camera by the free-camera action map
// (engine/app/input) for inspecting levels. Movement runs along the camera's own axes
// at a speed the fast, faster and slow channels choose; pitch (limited to 85 degrees
// either way, invertible), yaw and roll turn at one rate, and the level channel puts the
// roll back to 0. The map is evaluated after its channels are read, so a frame moves by
// the input of the frame before. Nothing happens while a global action map is pushed (a
// menu has the keys then). Main thread only.

inline constexpr float kKovanDebugCameraSpeed = 5.0f;  // units per second
inline constexpr float kKovanDebugCameraFastSpeed = 20.0f;
inline constexpr float kKovanDebugCameraSlowSpeed = 2.0f;
inline constexpr float kKovanDebugCameraTurnRate = 2.0f;  // radians per second per unit
inline constexpr float kKovanDebugCameraPitchLimit = 85.0f * 0.017453292f;

// One step on the engine clock's real frame time; returns 0.
int Kovan_DebugCamera_Update();
// The same step over `seconds`.
void Kovan_DebugCamera_Step(float seconds);
// The caller sets the inversion from the player's invert-look option before a step; the
// invert channel also flips it, every frame it is held.
void Kovan_DebugCamera_SetPitchInverted(bool inverted);
bool Kovan_DebugCamera_IsPitchInverted();
