// kestrin-tool match: the match messages' wire text, so the format can be checked from
// outside. `encode KIND JSON` prints the message for a record (members not given keep their
// initial values); `decode TEXT` prints the record a message carries, or why a game drops it.
#include <cstdio>
#include <string>
#include <vector>

#include "ToolCommands.h"
#include "multiplayer/MatchWire.h"

namespace kestrin {
namespace {

int Usage(int code) {
  std::fprintf(code ? stderr : stdout,
               "Usage: kestrin-tool match encode G|P|R JSON   print the wire text of a record\n"
               "       kestrin-tool match decode TEXT         print the record as JSON, or exit 1 with why it is "
               "dropped\n");
  return code;
}

int RunMatch(const std::vector<std::string>& args) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) return Usage(0);
  if (args.size() == 3 && args[0] == "encode") {
    if (args[1].size() != 1 || std::string("GPR").find(args[1][0]) == std::string::npos) {
      std::fprintf(stderr, "kestrin-tool match: KIND is G, P or R, not '%s'.\n",
                   matchwire::Escaped(args[1], 40).c_str());
      return 2;
    }
    matchwire::Decoded d = matchwire::DecodeBody(args[1][0], args[2], true);
    if (!d.record) {
      std::fprintf(stderr, "kestrin-tool match: %s.\n", d.reason.c_str());
      return 1;
    }
    std::printf("%s\n", matchwire::Encode(*d.record).c_str());
    return 0;
  }
  if (args.size() == 2 && args[0] == "decode") {
    matchwire::Decoded d = matchwire::Decode(args[1]);
    if (!d.record) {
      std::fprintf(stderr, "kestrin-tool match: dropped: %s.\n", d.reason.c_str());
      return 1;
    }
    std::printf("{\"kind\":\"%c\",\"record\":%s}\n", matchwire::KindOf(*d.record), matchwire::Body(*d.record).c_str());
    return 0;
  }
  return Usage(2);
}

const bool registered = tool::Register("match", "encode or decode a match message", RunMatch);

}  // namespace
}  // namespace kestrin
