/*
 * Copies the back buffer into a lockable surface, turns its pixels into bottom-up 24-bit rows and
 * writes them behind a bitmap header. SaveScreenshot picks the path, WriteBackBufferBmp reads the
 * device and then writes the file, and the row conversion works on plain memory, so it needs no
 * device.
 */
#include "engine/render/Kovan_PC_Screenshot.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/files/Kovan_TempFileOutputStream.h"
#include "engine/render/Kovan_PC_Device.h"
#include "platform/files/Kovan_PlatformPath.h"

namespace {

// The three bitmap bytes (blue, green, red) of one pixel; false for a format the
// bitmap writer does not read.
bool PixelToBgr(const uint8_t* pixel, D3DFORMAT format, uint8_t* bgr) {
  // Channels are stored low byte first, so the 32-bit formats already have blue, green, red order
  // and the fourth byte is dropped.
  switch (format) {
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
      bgr[0] = pixel[0];
      bgr[1] = pixel[1];
      bgr[2] = pixel[2];
      return true;
    case D3DFMT_R5G6B5: {
      const uint32_t p = static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8);
      // Scaling by shifting up leaves the low bits zero: full 5-bit blue gives 31 * 8 = 248 and
      // full 6-bit green 63 * 4 = 252, so white is slightly below 255.
      bgr[0] = static_cast<uint8_t>((p & 0x1F) * 8);
      bgr[1] = static_cast<uint8_t>(((p & 0x7E0) >> 5) * 4);
      bgr[2] = static_cast<uint8_t>(((p & 0xF800) >> 11) * 8);
      return true;
    }
    case D3DFMT_X1R5G5B5: {
      const uint32_t p = static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8);
      bgr[0] = static_cast<uint8_t>((p & 0x1F) * 8);
      bgr[1] = static_cast<uint8_t>(((p & 0x3E0) >> 5) * 8);
      bgr[2] = static_cast<uint8_t>(((p & 0x7C00) >> 10) * 8);
      return true;
    }
    default:
      return false;
  }
}

// Meaningful only for formats PixelToBgr accepts; anything that is not 16-bit counts as 4 bytes.
uint32_t SourceBytesPerPixel(D3DFORMAT format) {
  return format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5 ? 2 : 4;
}

// Writes 14 bytes of file header and 40 of image header, which together must equal
// kKovanBmpHeaderSize, the offset given for the pixels.
void WriteBmpHeader(Kovan_Stream& out, uint32_t width, uint32_t height, uint32_t imageSize) {
  out.WriteUInt16(0x4D42);
  out.WriteUInt32(kKovanBmpHeaderSize + imageSize);
  out.WriteUInt16(0);
  out.WriteUInt16(0);
  out.WriteUInt32(kKovanBmpHeaderSize);
  out.WriteUInt32(40);
  out.WriteUInt32(width);
  out.WriteUInt32(height);  // positive: rows stored bottom-up
  out.WriteUInt16(1);
  out.WriteUInt16(24);
  out.WriteUInt32(0);
  out.WriteUInt32(imageSize);
  for (int i = 0; i < 4; ++i) out.WriteUInt32(0);
}

// A lockable copy of back buffer 0 of swap chain 0, converted to bitmap rows; false on
// any device failure or an unsupported format. Every resource taken is released.
bool ReadBackBufferRows(uint32_t* width, uint32_t* height, std::vector<uint8_t>* rows) {
  IDirect3DDevice9* device = Kovan_PC_GetD3DDevice();
  if (device == nullptr) return false;
  IDirect3DSurface9* backBuffer = nullptr;
  if (FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)) || backBuffer == nullptr)
    return false;
  D3DSURFACE_DESC desc;
  // Each later step runs only if ok still holds, so desc and copy are not used after a failure,
  // while control still reaches the releases below.
  bool ok = SUCCEEDED(backBuffer->GetDesc(&desc));
  IDirect3DSurface9* copy = nullptr;
  // The back buffer itself may not be lockable, so a render target is made with the lockable flag
  // (the 1) and without multisampling, which lets StretchRect resolve into it.
  ok = ok && SUCCEEDED(device->CreateRenderTarget(desc.Width, desc.Height, desc.Format, D3DMULTISAMPLE_NONE,
                                                  0, 1, &copy, nullptr));
  ok = ok && SUCCEEDED(device->StretchRect(backBuffer, nullptr, copy, nullptr, D3DTEXF_POINT));
  D3DLOCKED_RECT locked;
  const bool isLocked = ok && SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY));
  if (isLocked) {
    *width = desc.Width;
    *height = desc.Height;
    rows->assign(static_cast<size_t>(Kovan_PC_BmpRowStride(desc.Width)) * desc.Height, 0);
    // A failed conversion must still unlock, which is why isLocked is kept apart from ok.
    ok = Kovan_PC_ConvertToBmpRows(static_cast<const uint8_t*>(locked.pBits), locked.Pitch, desc.Format,
                                   desc.Width, desc.Height, rows->data());
    copy->UnlockRect();
  } else {
    ok = false;
  }
  if (copy != nullptr) copy->Release();
  backBuffer->Release();
  return ok;
}

}  // namespace

// A width of 5 needs 15 bytes and gives 16; a width of 4 needs 12 and stays 12.
uint32_t Kovan_PC_BmpRowStride(uint32_t width) { return (width * 3 + 3) & ~3u; }

bool Kovan_PC_ConvertToBmpRows(const uint8_t* bits, int32_t pitch, D3DFORMAT format, uint32_t width,
                               uint32_t height, uint8_t* output) {
  uint8_t probe[4] = {};
  uint8_t bgr[3];
  // Tries the format on a dummy pixel first, so an unsupported one is refused before output is
  // touched and the loop can ignore the result.
  if (!PixelToBgr(probe, format, bgr)) return false;
  const uint32_t stride = Kovan_PC_BmpRowStride(width);
  const uint32_t bytesPerPixel = SourceBytesPerPixel(format);
  for (uint32_t r = 0; r < height; ++r) {
    // Steps by pitch, not by width, because locked rows may carry extra bytes at the end.
    const uint8_t* source = bits + static_cast<ptrdiff_t>(pitch) * (height - 1 - r);
    uint8_t* row = output + static_cast<size_t>(stride) * r;
    for (uint32_t x = 0; x < width; ++x) PixelToBgr(source + x * bytesPerPixel, format, row + x * 3);
    std::memset(row + width * 3, 0, stride - width * 3);
  }
  return true;
}

bool Kovan_PC_WriteBackBufferBmp(const char* path) {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rows;
  // Read before opening: a device failure then never touches the file system.
  if (!ReadBackBufferRows(&width, &height, &rows)) return false;
  Kovan_TempFileOutputStream out;
  if (!out.Open(path, false)) return false;
  // The size of rows is stride times height, padding included, so the header agrees with the data
  // that follows.
  WriteBmpHeader(out, width, height, static_cast<uint32_t>(rows.size()));
  out.Write(rows.size(), rows.data());
  return out.Commit();
}

bool Kovan_PC_SaveScreenshot(uint32_t number) {
  // Keeps the number to four digits, so the name is 13 characters and fits the buffer with its
  // terminator.
  if (number > kKovanScreenshotMaxNumber) return false;
  const std::string documents = Kovan_Platform_GetDocumentsFolder();
  if (documents.empty()) return false;
  const std::string folder = documents + "/Screenshots";
  // The documents folder itself may not exist yet on a fresh account.
  mkdir(documents.c_str(), 0777);
  // A folder left by an earlier screenshot is fine; any other error ends the save.
  if (mkdir(folder.c_str(), 0777) != 0 && errno != EEXIST) return false;
  char name[16];
  std::snprintf(name, sizeof name, "Kovan%04u.bmp", number);
  return Kovan_PC_WriteBackBufferBmp((folder + "/" + name).c_str());
}
