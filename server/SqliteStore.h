#pragma once
// The store in one SQLite file (WAL, every write in a transaction, values only ever bound).
// One connection, used from one thread at a time; another process may read the file meanwhile.
#include <memory>
#include <string>

#include "server/Store.h"

struct sqlite3;

namespace kestrin::server {

class SqliteStore : public Store {
 public:
  // Opens (creating when missing) `path`; readOnly opens an existing file for reading only.
  explicit SqliteStore(const std::string& path, bool readOnly = false);
  ~SqliteStore() override;
  static std::string FileIn(const std::string& dataDir) { return dataDir + "/services.db"; }

  bool AddPlayer(const PlayerRecord& player) override;
  std::optional<PlayerRecord> FindPlayer(const std::string& name) override;
  std::optional<PlayerRecord> FindPlayer(int64_t row) override;
  std::vector<PlayerRecord> Players() override;
  Submitted SubmitScore(const std::string& board, int64_t player, int64_t score, int64_t at) override;
  std::vector<ScoreEntry> Top(const std::string& board, int limit) override;
  std::optional<ScoreEntry> Own(const std::string& board, int64_t player) override;
  int64_t BoardSize(const std::string& board) override;
  std::vector<std::string> BoardsWithScores() override;
  int64_t BoardsOf(int64_t player, const std::string& prefix) override;
  std::pair<int64_t, bool> Unlock(int64_t player, const std::string& achievement, int64_t at) override;
  std::vector<std::pair<std::string, int64_t>> Unlocked(int64_t player) override;
  std::vector<SavedGameMeta> SavedGames(int64_t player, int limit) override;
  std::pair<OpenOutcome, SavedGameMeta> OpenSavedGame(int64_t player, const std::string& name, OpenMode mode,
                                                      int64_t at) override;
  std::optional<SavedGameMeta> Commit(int64_t player, const std::string& name, const std::string& description,
                                      const std::vector<uint8_t>& bytes, int64_t at) override;
  std::optional<std::pair<SavedGameMeta, std::vector<uint8_t>>> Read(int64_t player, const std::string& name) override;
  bool DeleteSavedGame(int64_t player, const std::string& name) override;
  bool PaySurvey(int64_t player, const std::string& survey, int64_t quantity, int64_t at) override;
  std::vector<LedgerEntry> Ledger(int64_t player) override;

 private:
  class Statement;
  class Transaction;
  void Exec(const char* sql);
  sqlite3* db = nullptr;
  std::string path;
};

}  // namespace kestrin::server
