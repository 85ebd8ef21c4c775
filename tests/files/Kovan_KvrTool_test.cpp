#include "tools/kvrtool/Kovan_KvrTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

class Kovan_KvrToolTest : public Kovan_ContentRootTest {
 protected:
  int Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "kvrtool");
    std::vector<const char*> argv;
    for (const std::string& argument : arguments) {
      argv.push_back(argument.c_str());
    }
    m_sOutput.clear();
    m_sError.clear();
    return Kovan_KvrTool_Run(static_cast<int>(argv.size()), argv.data(), &m_sOutput, &m_sError);
  }
  std::string Path(const char* name) const { return m_sRoot + "/" + name; }
  Kovan_Bytes Plain() const {
    return Kovan_ContainerWriter_MakePlain(Kovan_ChunkStreamBuilder()
                                               .AddChunk("FNFO", 3, 0, Kovan_Test_SkewedBytes(5000, 31))
                                               .AddChunk("TEXT", 1, 0, Kovan_Bytes(20, 'x'))
                                               .Finish());
  }
  std::string m_sOutput;
  std::string m_sError;
};

class Kovan_KvrToolFormTest : public Kovan_KvrToolTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(Kovan_KvrToolFormTest, PackThenUnpackGivesTheInputByteForByte) {
  const Kovan_Bytes plain = Plain();
  WriteFile("in.kvr", plain);
  ASSERT_EQ(Run({"pack", GetParam(), Path("in.kvr"), Path("packed.kvr")}), 0) << m_sError;
  ASSERT_EQ(Run({"unpack", Path("packed.kvr"), Path("out.kvr")}), 0) << m_sError;
  EXPECT_EQ(ReadRealFile(Path("out.kvr")), plain);
  ASSERT_EQ(Run({"list", Path("packed.kvr")}), 0) << m_sError;
  EXPECT_EQ(m_sOutput, "FNFO 5016 3\nTEXT 36 1\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, Kovan_KvrToolFormTest, ::testing::Values("--plain", "--huffman", "--zlib"));

TEST_F(Kovan_KvrToolTest, BadInputExitsWithOneLineAndLeavesNoOutput) {
  WriteText("notkovan.bin", "hello there");
  Kovan_Bytes cut = Plain();
  cut.resize(100);  // the first chunk claims more bytes than remain
  WriteFile("cut.kvr", cut);
  Kovan_Bytes damaged = Kovan_ContainerWriter_MakeZlib(Plain());
  damaged.resize(damaged.size() / 2);
  WriteFile("damaged.kvr", damaged);
  const std::vector<std::vector<std::string>> commands = {
      {"pack", "--huffman", Path("notkovan.bin"), Path("out.kvr")},
      {"pack", "--lzma", Path("cut.kvr"), Path("out.kvr")},
      {"pack", "--zlib", Path("missing.kvr"), Path("out.kvr")},
      {"unpack", Path("damaged.kvr"), Path("out.kvr")},
      {"unpack", Path("notkovan.bin"), Path("out.kvr")},
      {"list", Path("cut.kvr")},
      {"frobnicate"},
      {},
  };
  for (const std::vector<std::string>& command : commands) {
    EXPECT_EQ(Run(command), 1);
    EXPECT_FALSE(m_sError.empty());
    EXPECT_EQ(m_sError.find('\n'), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.kvr")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_sRoot), {}), 3);
}

}  // namespace
