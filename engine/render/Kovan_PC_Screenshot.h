#pragma once
// Saves the back buffer as an uncompressed 24-bit bitmap, rows bottom-up, that any image
// reader opens. The file goes through the safe writer: it replaces the target only when
// it is complete, so a failure leaves no partial file and keeps an earlier one whole.

#include <cstdint>

#include "platform/gfx/Kovan_D3D9Types.h"

constexpr uint32_t kKovanScreenshotMaxNumber = 9999;
constexpr uint32_t kKovanBmpHeaderSize = 54;

// Writes "Screenshots/Kovan0000.bmp" (the number in four digits) under the documents
// folder, creating the folder; false above 9999 or when the write fails.
bool Kovan_PC_SaveScreenshot(uint32_t number);
// Back buffer 0 of swap chain 0 to the path; false on a device failure, a format other
// than those below, or a failed write (the path is then as it was).
bool Kovan_PC_WriteBackBufferBmp(const char* path);

// Bytes per bitmap row for a width: three per pixel, rounded up to a multiple of four.
uint32_t Kovan_PC_BmpRowStride(uint32_t width);
// Converts locked pixels of a supported format (A8R8G8B8, X8R8G8B8, R5G6B5, X1R5G5B5)
// to bitmap rows: output row r from surface row height - 1 - r, blue, green, red, the
// padding zero. output holds BmpRowStride(width) * height bytes. False for any other
// format.
bool Kovan_PC_ConvertToBmpRows(const uint8_t* bits, int32_t pitch, D3DFORMAT format, uint32_t width,
                               uint32_t height, uint8_t* output);
