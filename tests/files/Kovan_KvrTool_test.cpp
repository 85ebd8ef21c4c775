/*
 * Drives the command-line tool in-process, with argument lists in place of a shell, and checks its
 * exit codes, its captured text and the files it leaves on disk. The fixture writes inputs into
 * the temporary content root, Run passes the arguments on and keeps the output and error text in
 * members, and the tests compare those with expected strings. Good input makes a round trip
 * through each container form listed. Bad input must give exit code 1, a one-line reason and no
 * new directory entry.
 */
#include "tools/kvrtool/Kovan_KvrTool.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/files/Kovan_FilesTestSupport.h"
#include "tools/container/Kovan_ContainerWriter.h"

namespace {

class Kovan_KvrToolTest : public Kovan_ContentRootTest {
 protected:
  // Puts the program name at index 0, as main would receive it, so an empty list becomes an
  // argument count of 1. The pointers in argv point into the strings of arguments, so the insert
  // must come before they are collected, and the vector must stay unchanged until the call
  // returns.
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
  // The literals in the tests depend on these sizes: payloads of 5000 and 20 bytes are listed as
  // 5016 and 36.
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
  // Each listed size is the payload plus 16 bytes. The packed file is what gets listed, so the
  // same text is expected whichever form it was packed in.
  EXPECT_EQ(m_sOutput, "FNFO 5016 3\nTEXT 36 1\n");
}

INSTANTIATE_TEST_SUITE_P(Forms, Kovan_KvrToolFormTest, ::testing::Values("--plain", "--huffman", "--zlib"));

TEST_F(Kovan_KvrToolTest, BadInputExitsWithOneLineAndLeavesNoOutput) {
  WriteText("notkovan.bin", "hello there");
  Kovan_Bytes cut = Plain();
  cut.resize(100);  // the first chunk claims more bytes than remain
  WriteFile("cut.kvr", cut);
  // Half of a zlib container keeps its start intact, so this is a truncated compressed input,
  // unlike notkovan.bin, which is plain text from its first byte.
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
    // Not even a trailing newline is accepted.
    EXPECT_EQ(m_sError.find('\n'), std::string::npos);
  }
  EXPECT_FALSE(std::filesystem::exists(Path("out.kvr")));
  // The three inputs written above are all that may remain, which also catches a temporary file
  // left under another name.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_sRoot), {}), 3);
}

// Bad arguments: each exits 1 with one line that names the file and says why.
struct BadArgumentCase {
  const char* m_pcName;
  std::vector<std::string> m_asArguments;  // "@" stands for the content root
  std::string m_sMessage;                  // the same
};

const BadArgumentCase kBadArguments[] = {
    {"InputIsAFolder",
     {"pack", "--zlib", "@/folder", "@/out.kvr"},
     "cannot read @/folder: not a regular file"},
    {"MissingInput",
     {"unpack", "@/missing.kvr", "@/out.kvr"},
     "cannot read @/missing.kvr: No such file or directory"},
    {"OutputFolderMissing",
     {"unpack", "@/in.kvr", "@/nowhere/out.kvr"},
     "cannot write @/nowhere/out.kvr: No such file or directory"},
    {"OutputFolderIsAFile",
     {"pack", "--huffman", "@/in.kvr", "@/in.kvr/out.kvr"},
     "cannot write @/in.kvr/out.kvr: Not a directory"},
    {"OutputIsAFolder", {"unpack", "@/in.kvr", "@/folder"}, "cannot write @/folder: not a regular file"},
    {"ListWithoutTheEndWord",
     {"list", "@/unended.kvr"},
     "@/unended.kvr: the chunk stream ends without its end-of-chunks word at offset 5060"},
    {"InputOfFourGiB",
     {"pack", "--zlib", "@/huge.kvr", "@/out.kvr"},
     "cannot read @/huge.kvr: 4 GiB or more (the container forms hold sizes below 4 GiB)"},
};

class Kovan_KvrToolBadArgumentTest : public Kovan_KvrToolTest,
                                     public ::testing::WithParamInterface<BadArgumentCase> {
 protected:
  // The root's name is unknown until SetUp has run, so the table holds a placeholder. With the
  // root /tmp/kovan_files_ab12cd, "@/out.kvr" becomes "/tmp/kovan_files_ab12cd/out.kvr".
  std::string WithRoot(const std::string& text) const {
    std::string result;
    for (char c : text) result += c == '@' ? m_sRoot : std::string(1, c);
    return result;
  }
};

TEST_P(Kovan_KvrToolBadArgumentTest, ExitsOneWithTheReason) {
  WriteFile("in.kvr", Plain());
  // The listed chunks add up to 5016 + 36 = 5052 bytes, and the expected message puts the end at
  // 5060, so a change to Plain() also changes the offset in the table.
  Kovan_Bytes unended = Plain();
  unended.resize(unended.size() - 4);  // the end word
  WriteFile("unended.kvr", unended);
  std::filesystem::create_directory(Path("folder"));
  // A sparse file: 4 GiB long, nothing on the disk.
  ASSERT_EQ(truncate(WriteFile("huge.kvr", {}).c_str(), off_t{1} << 32), 0);
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().m_asArguments) arguments.push_back(WithRoot(argument));
  EXPECT_EQ(Run(arguments), 1);
  EXPECT_EQ(m_sError, WithRoot(GetParam().m_sMessage));
  EXPECT_FALSE(std::filesystem::exists(Path("out.kvr")));
  EXPECT_TRUE(std::filesystem::is_directory(Path("folder")));
  // The four entries are in.kvr, unended.kvr, folder and huge.kvr.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_sRoot), {}), 4);  // no temporary left
}

// GoogleTest accepts just letters, digits and underscores in these names, which rules out using
// the paths or messages.
INSTANTIATE_TEST_SUITE_P(Arguments, Kovan_KvrToolBadArgumentTest, ::testing::ValuesIn(kBadArguments),
                         [](const auto& info) { return std::string(info.param.m_pcName); });

}  // namespace
