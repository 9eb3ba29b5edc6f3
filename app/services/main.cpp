// kestrin-services: the game's own services provider (docs/services-protocol.md), and the
// commands that look into its store.
#include <openssl/evp.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/Accounts.h"
#include "server/Server.h"
#include "server/SqliteStore.h"

using kestrin::server::Accounts;
using kestrin::server::Server;
using kestrin::server::ServerConfig;
using kestrin::server::ServerOptions;
using kestrin::server::SqliteStore;
using nlohmann::json;

namespace {

const char* kUsage =
    "Usage:\n"
    "  kestrin-services [serve] [--data-dir D] [--listen ADDR:PORT] [--port-file F] [--config F]\n"
    "                   [--tls-cert PEM --tls-key PEM] [--insecure-dev]\n"
    "                   [--verify-with CMD [--verify-jobs N] [--verify-timeout SECONDS]]\n"
    "  kestrin-services add-player NAME --token-file F [--data-dir D]\n"
    "  kestrin-services dump [--data-dir D]\n"
    "  kestrin-services top BOARD [--limit N] [--data-dir D]\n"
    "  kestrin-services achievements NAME [--data-dir D]\n"
    "\n"
    "  --listen ADDR:PORT  127.0.0.1:0 by default (port 0 picks one); any address but loopback needs TLS\n"
    "  --port-file F       write the port there once listening\n"
    "  --config F          leaderboards, achievements, videos and surveys (docs/services-protocol.md)\n"
    "  --insecure-dev      sign anyone in by name alone, for tests and development\n"
    "  --verify-with CMD   check every replay a submission carries with CMD FILE: CMD is split on blanks\n"
    "                      (a program path and fixed arguments, no shell), e.g. \"kestrin-tool replay verify\"\n"
    "                      given as a path; it prints {\"throws\": N} or exits 1 to refuse the replay\n"
    "  --verify-jobs N     checks run at once (default 2, 1 to 64)\n"
    "  --verify-timeout S  seconds one replay's check may take (default 60, 1 to 3600)\n"
    "  --data-dir D        the store's folder (default: $XDG_DATA_HOME/kestrin-services)\n";

// Thrown for a mistake in the command line. It does not derive from std::exception, so main can
// tell it from a failure at work: this one prints the usage and ends with 2, the other prints only
// its message and ends with 1.
struct Usage {
  std::string message;
};

// An empty variable counts as unset. With HOME=/srv/games and no XDG_DATA_HOME the result is
// /srv/games/.local/share/kestrin-services. Main calls this only without --data-dir, so a missing
// home folder matters only then.
std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/kestrin-services";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/kestrin-services";
  throw Usage{"no --data-dir and no home folder to keep the store in"};
}

// The time is UTC, which is what the Z at the end says. gmtime_r fills the caller's own struct
// instead of a shared one, which matters because LogLine is handed to a server that has a thread
// of its own.
std::string Stamp() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return text;
}

void LogLine(const std::string& line) { std::fprintf(stderr, "%s kestrin-services: %s\n", Stamp().c_str(), line.c_str()); }

// Each byte becomes two lowercase digits, the high half first: 0xAF is written "af". The 32 bytes
// of a SHA-256 digest make 64 characters.
std::string Sha256(const std::vector<uint8_t>& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &n, EVP_sha256(), nullptr);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    out += hex[digest[i] >> 4];
    out += hex[digest[i] & 15];
  }
  return out;
}

// The store of an existing data folder, opened for reading only.
SqliteStore OpenForReading(const std::string& dataDir) {
  std::string file = SqliteStore::FileIn(dataDir);
  // Tested before the store is opened, so a mistyped folder gives an error that names it.
  if (!std::filesystem::is_regular_file(file)) throw std::runtime_error("there is no services store in " + dataDir);
  return SqliteStore(file, true);
}

// The one place where a row number becomes the id that is shown: row 7 is "pl7". add-player, dump
// and top all use it, so their output can be matched up.
std::string PlayerId(int64_t row) { return "pl" + std::to_string(row); }

// Copies only the flags that were given, so the others keep the defaults of ServerOptions, then
// starts the server and blocks until a stop signal arrives.
int Serve(const std::map<std::string, std::string>& flags, const std::string& dataDir) {
  ServerOptions options;
  options.dataDir = dataDir;
  if (flags.count("--listen")) options.listen = flags.at("--listen");
  if (flags.count("--port-file")) options.portFile = flags.at("--port-file");
  if (flags.count("--tls-cert")) options.tlsCert = flags.at("--tls-cert");
  if (flags.count("--tls-key")) options.tlsKey = flags.at("--tls-key");
  if (flags.count("--config")) options.config = ServerConfig::Load(flags.at("--config"));
  options.insecureDev = flags.count("--insecure-dev") > 0;
  options.log = LogLine;
  // The length is tested before std::stoi is called, so a long row of digits cannot overflow it,
  // and the digits-only test refuses signs and blanks. The fallback is for an absent flag; a bad
  // value throws.
  auto number = [&](const char* flag, int low, int high, int fallback) {
    if (!flags.count(flag)) return fallback;
    const std::string& text = flags.at(flag);
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(text) < low || std::stoi(text) > high)
      throw Usage{std::string(flag) + " takes " + std::to_string(low) + " to " + std::to_string(high)};
    return std::stoi(text);
  };
  if (flags.count("--verify-with")) {
    options.verify.command = kestrin::server::SplitCommand(flags.at("--verify-with"));
    // The store for the limit is in milliseconds, so the default of 60 becomes 60000. The largest
    // value, 3600, gives 3600000, which fits in an int.
    options.verify.parallel = number("--verify-jobs", 1, 64, 2);
    options.verify.timeoutMs = number("--verify-timeout", 1, 3600, 60) * 1000;
  } else if (flags.count("--verify-jobs") || flags.count("--verify-timeout")) {
    throw Usage{"--verify-jobs and --verify-timeout go with --verify-with"};
  }
  // Signals wait for this thread alone; the server's own thread never sees them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // The block has to come before the server is made, because a new thread inherits the mask of the
  // one that starts it. Otherwise a SIGTERM could reach the server's thread and end the process
  // without Stop. A signal that arrives during the start stays pending until sigwait takes it.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  Server server(options);
  int received = 0;
  // Either signal ends the wait and leads to the same orderly stop, so the number received is not
  // looked at.
  sigwait(&stopSignals, &received);
  LogLine("stopping");
  server.Stop();
  return 0;
}

int AddPlayer(const std::vector<std::string>& args, const std::map<std::string, std::string>& flags,
              const std::string& dataDir) {
  // Both checks come before the folder is created, so a mistake in the command line leaves nothing
  // on the disk.
  if (args.size() != 1) throw Usage{"add-player takes one NAME"};
  if (!flags.count("--token-file")) throw Usage{"add-player needs --token-file F"};
  std::filesystem::create_directories(dataDir);
  // Opened for writing, unlike in the commands that only look: this one may be run on a folder
  // that has no store yet.
  SqliteStore store(SqliteStore::FileIn(dataDir));
  Accounts accounts(store);
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  auto player = accounts.AddPlayer(args[0], flags.at("--token-file"), now);
  // Only the path of the token file is printed, so the token itself does not end up in a terminal
  // or a log.
  std::printf("added player %s (%s); token written to %s\n", player.name.c_str(), PlayerId(player.row).c_str(),
              flags.at("--token-file").c_str());
  return 0;
}

// Shared by top, with the user's limit, and dump, with 1000. Starting from json::array() makes a
// board without scores print as [] and not as null.
json TopJson(SqliteStore& store, const std::string& board, int limit) {
  json entries = json::array();
  for (auto& e : store.Top(board, limit))
    entries.push_back({{"rank", e.rank}, {"name", e.name}, {"playerId", PlayerId(e.player)}, {"score", e.score}, {"at", e.at}});
  return entries;
}

int Dump(const std::string& dataDir) {
  SqliteStore store = OpenForReading(dataDir);
  // The sections are created with their types up front, so one that gets no entries prints as {}
  // or [] and a reader finds the same keys in every dump.
  json out = {{"players", json::array()}, {"leaderboards", json::object()}, {"achievements", json::object()},
              {"savedGames", json::object()}, {"surveyLedger", json::object()}};
  auto players = store.Players();
  for (auto& p : players) {
    out["players"].push_back({{"name", p.name}, {"playerId", PlayerId(p.row)}, {"created", p.created}, {"hasToken", !p.hash.empty()}});
    json unlocked = json::array();
    for (auto& [id, at] : store.Unlocked(p.row)) unlocked.push_back({{"id", id}, {"at", at}});
    // Keyed by name and added only when there is something to show. A player without achievements
    // is still listed under "players"; saved games and the survey ledger below work the same way.
    if (!unlocked.empty()) out["achievements"][p.name] = unlocked;
    json games = json::array();
    for (auto& m : store.SavedGames(p.row, 1000)) {
      // The list gives only the details of a game, so its bytes are read separately for the
      // digest. If that read finds nothing, the entry stays and its sha256 is empty.
      auto game = store.Read(p.row, m.name);
      games.push_back({{"name", m.name}, {"description", m.description}, {"modified", m.modified}, {"size", m.size},
                       {"sha256", game ? Sha256(game->second) : ""}});
    }
    if (!games.empty()) out["savedGames"][p.name] = games;
    json ledger = json::array();
    for (auto& e : store.Ledger(p.row)) ledger.push_back({{"survey", e.survey}, {"quantity", e.quantity}, {"at", e.at}});
    if (!ledger.empty()) out["surveyLedger"][p.name] = ledger;
  }
  for (auto& board : store.BoardsWithScores()) out["leaderboards"][board] = TopJson(store, board, 1000);
  std::printf("%s\n", out.dump(2).c_str());
  return 0;
}

int Top(const std::vector<std::string>& args, const std::map<std::string, std::string>& flags, const std::string& dataDir) {
  if (args.size() != 1) throw Usage{"top takes one BOARD"};
  int limit = 10;
  if (flags.count("--limit")) {
    const std::string& text = flags.at("--limit");
    // Four digits at most put the upper end at 9999 without a test of its own, and keep std::stoi
    // within range.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos || std::stoi(text) < 1)
      throw Usage{"--limit takes 1 to 9999"};
    limit = std::stoi(text);
  }
  SqliteStore store = OpenForReading(dataDir);
  // The total comes from BoardSize and is not cut by the limit: a board with 250 scores and the
  // default limit reports 250 next to 10 entries.
  std::printf("%s\n", json{{"board", args[0]}, {"total", store.BoardSize(args[0])}, {"entries", TopJson(store, args[0], limit)}}.dump(2).c_str());
  return 0;
}

int Achievements(const std::vector<std::string>& args, const std::string& dataDir) {
  if (args.size() != 1) throw Usage{"achievements takes one player NAME"};
  SqliteStore store = OpenForReading(dataDir);
  auto player = store.FindPlayer(args[0]);
  // An unknown name is an error with exit code 1, which sets it apart from a known player with
  // nothing unlocked, for whom an empty list is printed.
  if (!player) throw std::runtime_error("there is no player named '" + args[0] + "'");
  json unlocked = json::array();
  for (auto& [id, at] : store.Unlocked(player->row)) unlocked.push_back({{"id", id}, {"at", at}});
  std::printf("%s\n", json{{"player", player->name}, {"achievements", unlocked}}.dump(2).c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  if (!words.empty() && (words[0] == "--help" || words[0] == "-h")) {
    std::printf("%s", kUsage);
    return 0;
  }
  std::string command = "serve";
  // The command may be left out. rfind with position 0 only tests whether the word starts with
  // "--", so "--listen ..." as the first word is kept as an option and the command stays "serve".
  if (!words.empty() && words[0].rfind("--", 0) != 0) {
    command = words[0];
    words.erase(words.begin());
  }
  try {
    // This list only says which options take a value. It is shared by all the commands, and each
    // reads the flags it needs from the map.
    static const std::vector<std::string> valued = {"--data-dir", "--listen", "--port-file", "--config", "--tls-cert",
                                                    "--tls-key", "--token-file", "--limit", "--verify-with",
                                                    "--verify-jobs", "--verify-timeout"};
    std::map<std::string, std::string> flags;
    std::vector<std::string> args;
    for (size_t i = 0; i < words.size(); ++i) {
      const std::string& w = words[i];
      if (w == "--insecure-dev") {
        flags[w] = "";
      } else if (std::find(valued.begin(), valued.end(), w) != valued.end()) {
        // An empty value is refused here once, so the commands can rely on a flag in the map
        // having a text. If an option is repeated, the last value stays.
        if (i + 1 >= words.size() || words[i + 1].empty()) throw Usage{w + " needs a value"};
        flags[w] = words[++i];
      } else if (w.rfind("--", 0) == 0) {
        throw Usage{"unknown option " + w};
      } else {
        args.push_back(w);
      }
    }
    // Asked for after all the words have been read, so an unknown option is reported before a
    // missing home folder.
    std::string dataDir = flags.count("--data-dir") ? flags.at("--data-dir") : DefaultDataDir();
    if (command == "serve") {
      if (!args.empty()) throw Usage{"serve takes no arguments"};
      return Serve(flags, dataDir);
    }
    if (command == "add-player") return AddPlayer(args, flags, dataDir);
    if (command == "dump") return Dump(dataDir);
    if (command == "top") return Top(args, flags, dataDir);
    if (command == "achievements") return Achievements(args, dataDir);
    throw Usage{"unknown command '" + command + "'"};
  } catch (const Usage& u) {
    std::fprintf(stderr, "kestrin-services: %s\n%s", u.message.c_str(), kUsage);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kestrin-services: %s\n", e.what());
    return 1;
  }
}
