// kvrtool: packs, unpacks and lists resource containers (see Kovan_KvrTool.h).

#include <cstdio>
#include <string>

#include "tools/kvrtool/Kovan_KvrTool.h"

int main(int argc, char** argv) {
  std::string output;
  std::string error;
  const int code = Kovan_KvrTool_Run(argc, argv, &output, &error);
  fputs(output.c_str(), stdout);
  if (code != 0) {
    fprintf(stderr, "kvrtool: %s\n", error.c_str());
  }
  return code;
}
