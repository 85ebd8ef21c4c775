#pragma once
// Batches of debug lines, drawn with the quad batches when the frame flushes: one 2D
// batch per display head (at most 16) for screen lines and at most one 3D batch for
// world lines, 1024 vertices each. They follow the device: made with it, emptied on each
// reset (made again when the head count changed), freed with it.

#include <cstdint>

inline constexpr uint32_t kKovanDebugLineVertices = 1024;
inline constexpr uint32_t kKovanDebugLine2DBatches = 16;

struct Kovan_PC_DebugVertex2D {
  float x, y, z, rhw;
  uint32_t colour;
};
struct Kovan_PC_DebugVertex3D {
  float x, y, z;
  uint32_t colour;
};
struct Kovan_PC_DebugLine2D {
  float start[2], end[2];
  uint32_t startColour, endColour;
};
struct Kovan_PC_DebugLine3D {
  float start[3], end[3];
  uint32_t startColour, endColour;
};

void Kovan_PC_DebugLines_Create();
void Kovan_PC_DebugLines_Destroy();
void Kovan_PC_DebugLines_Recreate();
void Kovan_PC_DebugLines_Reset();
uint32_t Kovan_PC_DebugLines_Count2D();
uint32_t Kovan_PC_DebugLines_Count3D();
// Vertices waiting in a batch (head's 2D batch, or the 3D one).
uint32_t Kovan_PC_DebugLines_Used2D(uint32_t head);
uint32_t Kovan_PC_DebugLines_Used3D();

void Kovan_PC_DebugLine2D_Set(Kovan_PC_DebugLine2D* line, const float start[2], const float end[2],
                              uint32_t startColour, uint32_t endColour);
void Kovan_PC_DebugLine2D_ToVertices(const Kovan_PC_DebugLine2D& line, Kovan_PC_DebugVertex2D out[2], float originX,
                                     float originY);
void Kovan_PC_DebugLine3D_Set(Kovan_PC_DebugLine3D* line, const float start[3], const float end[3],
                              uint32_t startColour, uint32_t endColour);
void Kovan_PC_DebugLine3D_ToVertices(const Kovan_PC_DebugLine3D& line, Kovan_PC_DebugVertex3D out[2]);
// Adds a screen line to the head's batch or a world line to the 3D batch; a full batch is
// drawn first. False without batches.
bool Kovan_PC_DebugLines_Add2D(uint32_t head, const Kovan_PC_DebugLine2D& line);
bool Kovan_PC_DebugLines_Add3D(const Kovan_PC_DebugLine3D& line);
// Draws and empties the head's batches (the 3D one with head 0).
void Kovan_PC_DebugLines_Flush(uint32_t head);
void Kovan_PC_DrawLines2D(const Kovan_PC_DebugVertex2D* vertices, uint32_t count);
void Kovan_PC_DrawLines3D(const Kovan_PC_DebugVertex3D* vertices, uint32_t count);

// Installs the create, reset, destroy and flush entries of the render services.
void Kovan_PC_DebugLines_InstallServices();
