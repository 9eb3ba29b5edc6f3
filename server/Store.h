#pragma once
// What the services server keeps between runs, behind one small interface so the store can move
// (SQLite for one machine, a shared database for many players) without the hub knowing. Every
// call is one transaction: it happens whole or not at all, and failures are exceptions.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestrin::server {

struct PlayerRecord {
  int64_t row = 0;
  std::string name;
  std::vector<uint8_t> salt, hash;  // empty for a player made by a development sign-in
  int64_t created = 0;
};

struct ScoreEntry {
  int64_t rank = 0;
  int64_t player = 0;
  std::string name;
  int64_t score = 0;
  int64_t at = 0;
};

struct SavedGameMeta {
  std::string name, description;
  int64_t modified = 0;
  int64_t size = 0;
  bool committed = false;
};

struct LedgerEntry {
  std::string survey;
  int64_t quantity = 0;
  int64_t at = 0;
};

enum class OpenMode { Existing, CreateNew, Any };
enum class OpenOutcome { Opened, Created, Missing, Exists };

class Store {
 public:
  virtual ~Store() = default;

  // False when the name is taken.
  virtual bool AddPlayer(const PlayerRecord& player) = 0;
  virtual std::optional<PlayerRecord> FindPlayer(const std::string& name) = 0;
  virtual std::optional<PlayerRecord> FindPlayer(int64_t row) = 0;
  virtual std::vector<PlayerRecord> Players() = 0;

  struct Submitted {
    int64_t best = 0;
    bool improved = false;
  };
  // Keeps the player's lowest score on the board.
  virtual Submitted SubmitScore(const std::string& board, int64_t player, int64_t score, int64_t at) = 0;
  // The lowest `limit` entries, ranked; equal scores share a rank, earlier first.
  virtual std::vector<ScoreEntry> Top(const std::string& board, int limit) = 0;
  virtual std::optional<ScoreEntry> Own(const std::string& board, int64_t player) = 0;
  virtual int64_t BoardSize(const std::string& board) = 0;
  virtual std::vector<std::string> BoardsWithScores() = 0;
  // The boards whose id starts with `prefix` that hold a score of the player.
  virtual int64_t BoardsOf(int64_t player, const std::string& prefix) = 0;

  // The time of the first unlock, and whether this call made it.
  virtual std::pair<int64_t, bool> Unlock(int64_t player, const std::string& achievement, int64_t at) = 0;
  virtual std::vector<std::pair<std::string, int64_t>> Unlocked(int64_t player) = 0;

  // Committed games, newest first.
  virtual std::vector<SavedGameMeta> SavedGames(int64_t player, int limit) = 0;
  virtual std::pair<OpenOutcome, SavedGameMeta> OpenSavedGame(int64_t player, const std::string& name, OpenMode mode,
                                                              int64_t at) = 0;
  // Description, bytes and time in one transaction; nullopt when the name was never opened.
  virtual std::optional<SavedGameMeta> Commit(int64_t player, const std::string& name, const std::string& description,
                                              const std::vector<uint8_t>& bytes, int64_t at) = 0;
  // A committed game's metadata and bytes.
  virtual std::optional<std::pair<SavedGameMeta, std::vector<uint8_t>>> Read(int64_t player,
                                                                             const std::string& name) = 0;
  virtual bool DeleteSavedGame(int64_t player, const std::string& name) = 0;

  // Records the payment unless this survey has already paid this player; true when it did now.
  virtual bool PaySurvey(int64_t player, const std::string& survey, int64_t quantity, int64_t at) = 0;
  virtual std::vector<LedgerEntry> Ledger(int64_t player) = 0;
};

}  // namespace kestrin::server
