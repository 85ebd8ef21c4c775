/*
 * Assembles RIFF files in memory from chunk descriptions. The general writer lays out the header
 * and chunks, the format functions build "fmt " bodies, and the PCM function joins both into a
 * complete file. Size words normally follow from the data, but a description can override them
 * without changing the bytes that are stored.
 */
#include "tools/audio/Kovan_WaveWriter.h"

namespace {

constexpr uint32_t kPcmFieldBytes = 16;
constexpr uint32_t kAdpcmFixedBytes = 22;

// Shorter ids are filled up with spaces and longer ones cut, so the field is four bytes in each
// case.
void FourCharacters(Kovan_ByteWriter& out, const std::string& id) {
  for (size_t i = 0; i < 4; ++i) out.U8(i < id.size() ? static_cast<uint8_t>(id[i]) : static_cast<uint8_t>(' '));
}

void PcmFields(Kovan_ByteWriter& out, uint16_t formatTag, uint16_t channels, uint32_t sampleRate,
               uint16_t bitsPerSample) {
  // Bits are rounded up to whole bytes per channel: 12 bits take 2 bytes, and 4 bits take 1.
  // Stereo at 16 bits gives a block of 4 and, at 44100 Hz, 176400 bytes per second.
  const auto blockAlign = static_cast<uint16_t>(channels * ((bitsPerSample + 7) / 8));
  out.U16(formatTag).U16(channels).U32(sampleRate).U32(sampleRate * blockAlign).U16(blockAlign).U16(bitsPerSample);
}

}  // namespace

Kovan_Bytes Kovan_WaveWriter_Write(const Kovan_WaveFileDesc& desc) {
  Kovan_ByteWriter chunks;
  for (const Kovan_WaveChunkDesc& chunk : desc.m_axChunks) {
    FourCharacters(chunks, chunk.m_sId);
    chunks.U32(static_cast<uint32_t>(chunk.m_iSize >= 0 ? chunk.m_iSize : static_cast<int64_t>(chunk.m_xBody.size())));
    chunks.Raw(chunk.m_xBody);
  }
  // The chunks were gathered first because the RIFF size precedes them and depends on their
  // length.
  Kovan_ByteWriter out;
  FourCharacters(out, "RIFF");
  // The extra 4 counts the form type, which lies inside the RIFF size; the first 8 bytes do not.
  // An 18-byte format and 8 data bytes give 26 + 16 + 4 = 46.
  out.U32(static_cast<uint32_t>(desc.m_iRiffSize >= 0 ? desc.m_iRiffSize : static_cast<int64_t>(chunks.Size() + 4)));
  FourCharacters(out, desc.m_sForm);
  out.Raw(chunks.Bytes());
  return out.Bytes();
}

Kovan_Bytes Kovan_WaveWriter_FormatBody(uint16_t formatTag, uint16_t channels, uint32_t sampleRate,
                                        uint16_t bitsPerSample, uint32_t size) {
  Kovan_ByteWriter out;
  PcmFields(out, formatTag, channels, sampleRate, bitsPerSample);
  // The extra size counts what follows its own word: 0 for size 18, 2 for size 20. At size 17 the
  // word does not fit and one zero byte fills the rest.
  if (size >= kPcmFieldBytes + 2) out.U16(static_cast<uint16_t>(size - kPcmFieldBytes - 2));
  if (size > out.Size()) out.Zeros(size - out.Size());
  Kovan_Bytes bytes = out.Bytes();
  // Takes effect for sizes below 16, where the PCM fields are cut short.
  bytes.resize(size);
  return bytes;
}

Kovan_Bytes Kovan_WaveWriter_AdpcmFormatBody(uint16_t channels, uint32_t sampleRate, uint16_t declaredCoefficients,
                                             uint16_t storedCoefficients) {
  Kovan_ByteWriter out;
  PcmFields(out, 2, channels, sampleRate, 4);
  // The extra size follows the stored pairs, not the declared number: seven stored pairs give 4 +
  // 28 = 32.
  out.U16(static_cast<uint16_t>(kAdpcmFixedBytes - 18 + 4 * storedCoefficients));  // extra size
  out.U16(512);                                                                      // samples per block
  out.U16(declaredCoefficients);
  // Each coefficient is a pair of words: (0, 0), (256, 0), (512, 0) and so on.
  for (uint16_t i = 0; i < storedCoefficients; ++i) out.U16(static_cast<uint16_t>(256 * i)).U16(0);
  return out.Bytes();
}

Kovan_Bytes Kovan_WaveWriter_Pcm(uint16_t channels, uint32_t sampleRate, uint16_t bitsPerSample,
                                 const Kovan_Bytes& samples) {
  Kovan_WaveFileDesc desc;
  desc.m_axChunks.push_back({"fmt ", Kovan_WaveWriter_FormatBody(1, channels, sampleRate, bitsPerSample, 18)});
  desc.m_axChunks.push_back({"data", samples});
  return Kovan_WaveWriter_Write(desc);
}

Kovan_Bytes Kovan_WaveWriter_Samples16(const std::vector<int16_t>& samples) {
  Kovan_ByteWriter out;
  // The cast keeps the bit pattern, so -1 is stored as 0xFFFF.
  for (int16_t sample : samples) out.U16(static_cast<uint16_t>(sample));
  return out.Bytes();
}
