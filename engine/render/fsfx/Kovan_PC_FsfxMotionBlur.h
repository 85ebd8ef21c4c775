#pragma once
// The camera's motion blur through the "FSFX_SM30_MotionBlur" effect: a lagging copy of the
// view matrix stands for last frame's camera, each pixel's world point is rebuilt from the
// scene depths and reprojected through it into a half-size velocity map, and the picture
// is smeared along that map in three half-size draws and blended back. Only the camera's
// own movement blurs; a jump or a sharp turn starts the lag again. The arithmetic is in
// docs/FullScreenEffects.md.
//
// Main thread only.

#include <cstdint>

// How fast the lagging view follows the camera for a blur amount (20 / amount, with the
// amount held above 1e-5).
float Kovan_PC_MotionBlur_FollowRate(float blurAmount);

// Ends the lag when the render camera turned (|dot| of the orientations' quaternions below
// 0.9) or moved more than 1 since the last check; keeps the camera for the next one.
void Kovan_PC_MotionBlur_CheckCameraCut();
// Moves the lagging view towards the current one at the rate (the current view itself
// when the lag had ended).
void Kovan_PC_MotionBlur_SmoothView(float rate);
// False until a view is kept, and again after a cut.
bool Kovan_PC_MotionBlur_HasHistory();
void Kovan_PC_MotionBlur_GetHistory(float out[4][4]);
// Forgets the lagging view and the camera (a new level, a test's start).
void Kovan_PC_MotionBlur_ClearHistory();

// The noise texels (64 x 64 bytes, rows top to bottom) the velocities are jittered with.
const uint8_t* Kovan_PC_MotionBlur_Noise();

// Installs the pass and its routines, registers "Render.MotionBlur.Enabled" and makes the
// noise from the global random generator; Remove takes them away again.
void Kovan_PC_Fsfx_InstallMotionBlurPass();
void Kovan_PC_Fsfx_RemoveMotionBlurPass();
// Unbinds the console variables from the element that drew last (its definition may go).
void Kovan_PC_Fsfx_ResetMotionBlur();
