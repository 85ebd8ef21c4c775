#pragma once
// Writers of RIFF wave files as the content stores them: "RIFF", the form type, then
// chunks back to back with no pad byte after odd sizes. Beside well-formed PCM waves they
// write any format tag and size, ADPCM coefficient tables, "XWMA" forms with "dpds" and
// chunks of any id, so that tests can build every case the reader must accept or refuse.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/chunks/Kovan_ChunkWriter.h"

struct Kovan_WaveChunkDesc {
  std::string m_sId;  // four characters
  Kovan_Bytes m_xBody;
  // The size word written; the body's size when negative (a broken size otherwise).
  int64_t m_iSize = -1;
};

struct Kovan_WaveFileDesc {
  std::string m_sForm = "WAVE";
  std::vector<Kovan_WaveChunkDesc> m_axChunks;
  // The RIFF size word; computed from the chunks when negative.
  int64_t m_iRiffSize = -1;
};

Kovan_Bytes Kovan_WaveWriter_Write(const Kovan_WaveFileDesc& desc);

// A "fmt " body of exactly `size` bytes (at least 16): the PCM fields, then the extra
// size (size - 18 when it fits) and zeros.
Kovan_Bytes Kovan_WaveWriter_FormatBody(uint16_t formatTag, uint16_t channels, uint32_t sampleRate,
                                        uint16_t bitsPerSample, uint32_t size);
// An ADPCM "fmt " body of 22 + 4 x `storedCoefficients` bytes whose coefficient word says
// `declaredCoefficients`.
Kovan_Bytes Kovan_WaveWriter_AdpcmFormatBody(uint16_t channels, uint32_t sampleRate, uint16_t declaredCoefficients,
                                             uint16_t storedCoefficients);

// A whole PCM wave: 18-byte "fmt ", then "data" with the samples as given.
Kovan_Bytes Kovan_WaveWriter_Pcm(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                                 const Kovan_Bytes& samples);
// 16-bit samples, little-endian.
Kovan_Bytes Kovan_WaveWriter_Samples16(const std::vector<int16_t>& samples);
