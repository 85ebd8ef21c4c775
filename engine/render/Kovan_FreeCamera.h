#pragma once
// The free-flying camera: the current view's camera flown by the free-camera action map
// (engine/app/input), which it evaluates itself. It moves in camera space by the
// forward, sideways and vertical channels at a speed the fast, fastest and slow
// channels scale, turns by the pitch (limited, invertible) and yaw channels and rolls by
// the roll channel, which the level channel puts back to 0. Nothing happens while a
// global action map is pushed (a menu has the keys then).
//
// Main thread only.

inline constexpr float kKovanFreeCameraSpeed = 4.0f;        // units per second
// Radians per second per unit of a turning axis (the mouse's axes are rates: 512 counts
// a second are one unit, so 512 counts turn the camera by this much).
inline constexpr float kKovanFreeCameraTurnRate = 2.5f;
inline constexpr float kKovanFreeCameraRollRate = 1.0f;     // radians per second
inline constexpr float kKovanFreeCameraPitchLimit = 1.5f;   // radians either way

// One step of `seconds`.
void Kovan_FreeCamera_Update(float seconds);
// The pitch inversion back to off (restarts and tests).
void Kovan_FreeCamera_Reset();
