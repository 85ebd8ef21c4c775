// zlib and container reading figures on one generated 64 MiB chunk-stream-like scene:
// zlib's own one-call inflate with an 8 KiB window, a plain memcpy, the deflate ratio
// and speed, and the same data read through the file layer as a plain, a Huffman and a
// zlib container (MiB/s of decompressed output).
//
// zlib_bench --dump RAW [DEFLATED] writes the raw stream (and its deflated form). The
// input is by default the reference program's own scene (the anchors' zlib_bench --dump),
// so that the figures stand beside the reference's on the very same bytes; with
// KOVAN_BENCH_ZLIB_INPUT=FILE every figure is measured on the bytes of FILE instead, and
// without either the generated stream is used (bench/README.md).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/files/Kovan_File.h"
#include "platform/files/Kovan_PlatformPath.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

constexpr size_t kSceneSize = 64u * 1024u * 1024u;
constexpr uint64_t kSceneSeed = 0x5EED2026u;
constexpr const char* kExpectedSha256 = "e7801ad9f1fea0984cd23ed086d87a27aed0824b90ea73682af8dd3f84c41a4f";

// xoshiro256** seeded through SplitMix64.
class Random {
 public:
  explicit Random(uint64_t seed) {
    for (uint64_t& word : m_auState) {
      seed += 0x9E3779B97F4A7C15ull;
      uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      word = z ^ (z >> 31);
    }
  }
  uint64_t Next() {
    const uint64_t result = Rotate(m_auState[1] * 5, 7) * 9;
    const uint64_t shifted = m_auState[1] << 17;
    m_auState[2] ^= m_auState[0];
    m_auState[3] ^= m_auState[1];
    m_auState[1] ^= m_auState[2];
    m_auState[0] ^= m_auState[3];
    m_auState[2] ^= shifted;
    m_auState[3] = Rotate(m_auState[3], 45);
    return result;
  }
  // Uniform in [low, high].
  uint32_t Range(uint32_t low, uint32_t high) {
    return low + static_cast<uint32_t>(Next() % (high - low + 1));
  }
  // A pick from [0, count) that favours small values.
  uint32_t Skewed(uint32_t count) {
    const uint32_t a = Range(0, count - 1);
    const uint32_t b = Range(0, count - 1);
    return a < b ? a : b;
  }

 private:
  static uint64_t Rotate(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  uint64_t m_auState[4];
};

const char* const kTags[12] = {"TERR", "MESH", "SCRP", "TEXT", "FONT", "ENTI",
                               "BLUE", "SKYB", "PHYS", "ANIM", "SNDB", "MATL"};

struct Vocabulary {
  std::vector<std::string> m_asWords;
  std::vector<std::string> m_asPhrases;
};

Vocabulary MakeVocabulary(Random* random) {
  static const char kLetters[] = "etaoinshrdlucmfwypvbgkqjxz";
  Vocabulary vocabulary;
  for (int i = 0; i < 512; ++i) {
    std::string word;
    const uint32_t length = random->Range(2, 10);
    for (uint32_t c = 0; c < length; ++c) {
      word.push_back(kLetters[random->Skewed(26)]);
    }
    vocabulary.m_asWords.push_back(word);
  }
  for (int i = 0; i < 128; ++i) {
    std::string phrase;
    const uint32_t words = random->Range(2, 6);
    for (uint32_t w = 0; w < words; ++w) {
      phrase += (w > 0 ? " " : "") + vocabulary.m_asWords[random->Skewed(512)];
    }
    vocabulary.m_asPhrases.push_back(phrase);
  }
  return vocabulary;
}

void AppendU32(std::vector<uint8_t>* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

void AppendTextSegment(Random* random, const Vocabulary& vocabulary, std::vector<uint8_t>* body) {
  static const char kSeparators[3] = {' ', '=', '\n'};
  const uint32_t tokens = random->Range(4, 43);
  for (uint32_t t = 0; t < tokens; ++t) {
    const std::string& token = random->Range(0, 2) == 0 ? vocabulary.m_asPhrases[random->Skewed(128)]
                                                        : vocabulary.m_asWords[random->Skewed(512)];
    body->insert(body->end(), token.begin(), token.end());
    body->push_back(static_cast<uint8_t>(kSeparators[random->Range(0, 2)]));
  }
}

void AppendIntegerSegment(Random* random, std::vector<uint8_t>* body) {
  const uint32_t count = random->Range(8, 127);
  const bool wide = random->Range(0, 1) == 1;
  const bool drifting = random->Range(0, 1) == 1;
  const uint32_t span = random->Range(4, 128);
  uint32_t value = random->Range(0, 1000);
  for (uint32_t i = 0; i < count; ++i) {
    value = drifting ? value + random->Range(0, 3) : random->Range(0, span - 1);
    body->push_back(static_cast<uint8_t>(value));
    body->push_back(static_cast<uint8_t>(value >> 8));
    if (wide) {
      body->push_back(static_cast<uint8_t>(value >> 16));
      body->push_back(static_cast<uint8_t>(value >> 24));
    }
  }
}

void AppendRandomSegment(Random* random, std::vector<uint8_t>* body) {
  const uint32_t count = random->Range(32, 255);
  for (uint32_t i = 0; i < count; ++i) {
    body->push_back(static_cast<uint8_t>(random->Next()));
  }
}

std::vector<uint8_t> MakeScene() {
  Random random(kSceneSeed);
  const Vocabulary vocabulary = MakeVocabulary(&random);
  std::vector<uint8_t> stream;
  stream.reserve(kSceneSize + 20000);
  for (uint32_t record = 0; stream.size() < kSceneSize; ++record) {
    const uint32_t bodySize = random.Range(256, 16383);
    std::vector<uint8_t> body;
    while (body.size() < bodySize) {
      const uint32_t kind = random.Range(0, 99);
      if (kind < 45) {
        AppendTextSegment(&random, vocabulary, &body);
      } else if (kind < 85) {
        AppendIntegerSegment(&random, &body);
      } else {
        AppendRandomSegment(&random, &body);
      }
    }
    body.resize(bodySize);
    const char* tag = kTags[random.Range(0, 11)];
    stream.insert(stream.end(), tag, tag + 4);
    AppendU32(&stream, bodySize);
    AppendU32(&stream, random.Range(1, 4));
    AppendU32(&stream, static_cast<uint32_t>(record * 2654435761u));
    stream.insert(stream.end(), body.begin(), body.end());
  }
  stream.resize(kSceneSize);
  return stream;
}

// SHA-256, to check that the scene is the agreed one.
std::string Sha256(const std::vector<uint8_t>& data) {
  static const uint32_t k[64] = {
      0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
      0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
      0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
      0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
      0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
      0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
      0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
      0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
  uint32_t h[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                   0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::vector<uint8_t> message = data;
  const uint64_t bits = static_cast<uint64_t>(data.size()) * 8;
  message.push_back(0x80);
  while (message.size() % 64 != 56) {
    message.push_back(0);
  }
  for (int i = 7; i >= 0; --i) {
    message.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  auto rotr = [](uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
  for (size_t block = 0; block < message.size(); block += 64) {
    uint32_t w[64];
    for (int i = 0; i < 16; ++i) {
      const uint8_t* p = &message[block + 4 * i];
      w[i] = uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
    }
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t v[8];
    std::copy(h, h + 8, v);
    for (int i = 0; i < 64; ++i) {
      const uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
      const uint32_t choose = (v[4] & v[5]) ^ (~v[4] & v[6]);
      const uint32_t t1 = v[7] + s1 + choose + k[i] + w[i];
      const uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
      const uint32_t majority = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
      std::copy_backward(v, v + 7, v + 8);
      v[4] += t1;
      v[0] = t1 + s0 + majority;
    }
    for (int i = 0; i < 8; ++i) {
      h[i] += v[i];
    }
  }
  char text[65];
  for (int i = 0; i < 8; ++i) {
    snprintf(text + 8 * i, 9, "%08x", h[i]);
  }
  return text;
}

// The bytes of the file the environment names; a file that cannot be read, is empty or
// is too large for one zlib call ends the program with a message.
std::vector<uint8_t> ReadInput(const char* path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::vector<uint8_t> bytes;
  if (size > 0 && size <= 0xFFFFFFF0) {
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), size);
  }
  if (!in || bytes.empty()) {
    fprintf(stderr, "zlib_bench: cannot use %s as input (unreadable, empty or 4 GiB and more)\n", path);
    exit(1);
  }
  return bytes;
}

// The reference program of the anchors' build folder (run.sh's default unless
// ANCHORS_BUILD_DIR names another).
std::string ReferenceProgram() {
  const char* build = getenv("ANCHORS_BUILD_DIR");
  if (build != nullptr && *build != 0) return std::string(build) + "/zlib_bench";
  const char* cache = getenv("XDG_CACHE_HOME");
  const char* home = getenv("HOME");
  if (cache != nullptr && *cache != 0) return std::string(cache) + "/anchors-build/zlib_bench";
  return home != nullptr ? std::string(home) + "/.cache/anchors-build/zlib_bench" : std::string();
}

// The reference's own scene bytes, as its --dump writes them; empty when the reference
// is not built or does not write them.
std::vector<uint8_t> ReferenceScene() {
  const std::string program = ReferenceProgram();
  if (program.empty() || access(program.c_str(), X_OK) != 0) return {};
  char path[] = "/tmp/kovan_zlib_scene_XXXXXX";
  const int file = mkstemp(path);
  if (file < 0) return {};
  close(file);
  const std::string command = "'" + program + "' --dump '" + path + "' >/dev/null 2>&1";
  std::vector<uint8_t> bytes;
  if (system(command.c_str()) == 0) {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  unlink(path);
  return bytes;
}

// In order: the file the environment names, the reference's bytes, the generated stream
// (with a note, since its figures then compare this zlib with itself, not with the
// reference's scene).
const std::vector<uint8_t>& Scene() {
  static const std::vector<uint8_t> scene = [] {
    const char* input = getenv("KOVAN_BENCH_ZLIB_INPUT");
    if (input != nullptr && *input != 0) return ReadInput(input);
    std::vector<uint8_t> reference = ReferenceScene();
    if (!reference.empty()) return reference;
    fprintf(stderr, "zlib_bench: the reference's zlib_bench was not found (%s); using the generated stream\n",
            ReferenceProgram().c_str());
    return MakeScene();
  }();
  return scene;
}

std::vector<uint8_t> Deflate(const std::vector<uint8_t>& input) {
  z_stream stream{};
  deflateInit2(&stream, 6, Z_DEFLATED, 13, 8, Z_DEFAULT_STRATEGY);
  std::vector<uint8_t> out(deflateBound(&stream, static_cast<uLong>(input.size())));
  stream.next_in = const_cast<Bytef*>(input.data());
  stream.avail_in = static_cast<uInt>(input.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

const std::vector<uint8_t>& Deflated() {
  static const std::vector<uint8_t> deflated = Deflate(Scene());
  return deflated;
}

void SetMiBPerSecond(benchmark::State& state, size_t bytesPerIteration) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytesPerIteration));
}

void zlib_inflate_w13_mbps(benchmark::State& state) {
  const std::vector<uint8_t>& deflated = Deflated();
  std::vector<uint8_t> out(Scene().size(), 1);
  for (auto _ : state) {
    state.PauseTiming();
    z_stream stream{};
    inflateInit2(&stream, 13);
    stream.next_in = const_cast<Bytef*>(deflated.data());
    stream.avail_in = static_cast<uInt>(deflated.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    state.ResumeTiming();
    const int result = inflate(&stream, Z_FINISH);
    state.PauseTiming();
    if (result != Z_STREAM_END || stream.total_out != Scene().size() || out != Scene()) {
      state.SkipWithError("inflate did not give the scene back");
    }
    inflateEnd(&stream);
    state.ResumeTiming();
  }
  SetMiBPerSecond(state, Scene().size());
}
BENCHMARK(zlib_inflate_w13_mbps)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void memcpy_mbps(benchmark::State& state) {
  const std::vector<uint8_t>& scene = Scene();
  std::vector<uint8_t> out(Scene().size(), 1);
  for (auto _ : state) {
    memcpy(out.data(), scene.data(), scene.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  SetMiBPerSecond(state, Scene().size());
}
BENCHMARK(memcpy_mbps)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(25)
    ->ReportAggregatesOnly(true);

void zlib_deflate_l6_w13_mbps(benchmark::State& state) {
  size_t compressed = 0;
  for (auto _ : state) {
    compressed = Deflate(Scene()).size();
  }
  SetMiBPerSecond(state, Scene().size());
  state.counters["zlib_ratio_percent"] =
      100.0 * static_cast<double>(compressed) / static_cast<double>(Scene().size());
  state.counters["input_bytes"] = static_cast<double>(Scene().size());
  state.counters["scene_sha256_matches"] = Sha256(Scene()) == kExpectedSha256 ? 1 : 0;
}
BENCHMARK(zlib_deflate_l6_w13_mbps)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The scene as a plain container in each form, in a content folder of its own.
class ContainerFiles {
 public:
  ContainerFiles() {
    char pattern[] = "/tmp/kovan_zlib_bench_XXXXXX";
    m_sRoot = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    const Kovan_Bytes plain = Kovan_ContainerWriter_MakePlain(Scene());
    Write("plain.kvr", plain);
    Write("huffman.kvr", Kovan_ContainerWriter_MakeHuffman(plain));
    Write("zlib.kvr", Kovan_ContainerWriter_MakeZlib(plain));
    Kovan_Platform_SetCurrentDirectory(m_sRoot.c_str());
    Kovan_File_Init();
  }
  ~ContainerFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(m_sRoot, ignored);
  }

 private:
  void Write(const char* name, const Kovan_Bytes& bytes) {
    std::ofstream out(m_sRoot + "/" + name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  std::string m_sRoot;
};

void ReadContainer(benchmark::State& state, const char* name) {
  static ContainerFiles files;
  const uint32_t piece = static_cast<uint32_t>(state.range(0));
  std::vector<uint8_t> out(piece);
  size_t total = 0;
  for (auto _ : state) {
    const int32_t index = Kovan_File_Open(name);
    if (!Kovan_File_ReadHeader(index)) {
      state.SkipWithError("container header refused");
      break;
    }
    total = 0;
    for (uint32_t left = Kovan_File_GetSize(index) - 8; left > 0;) {
      const uint32_t take = left < piece ? left : piece;
      Kovan_File_Read(index, out.data(), static_cast<int32_t>(take));
      left -= take;
      total += take;
    }
    Kovan_File_Close(index);
  }
  SetMiBPerSecond(state, total);
}

void file_layer_plain_mbps(benchmark::State& state) { ReadContainer(state, "plain.kvr"); }
void file_layer_huffman_mbps(benchmark::State& state) { ReadContainer(state, "huffman.kvr"); }
void file_layer_zlib_mbps(benchmark::State& state) { ReadContainer(state, "zlib.kvr"); }
BENCHMARK(file_layer_plain_mbps)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(file_layer_huffman_mbps)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(file_layer_zlib_mbps)
    ->Arg(4096)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

bool WriteBytes(const char* path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && strcmp(argv[1], "--dump") == 0) {
    const bool written = WriteBytes(argv[2], Scene()) && (argc < 4 || WriteBytes(argv[3], Deflated()));
    printf("scene sha256 %s (%s)\n", Sha256(Scene()).c_str(),
           Sha256(Scene()) == kExpectedSha256 ? "matches" : "differs from the agreed scene");
    return written ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
