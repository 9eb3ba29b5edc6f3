#pragma once
// Players and their tokens. A token is 32 random bytes in hex, given once to the player's token
// file (owner-only); the store keeps a salted hash, compared in constant time. No token is
// ever printed or logged.
#include <string>

#include "server/Store.h"

namespace kestrin::server {

// 1 to 32 of A-Z a-z 0-9, blank, _ - . ; no blank at either end.
bool ValidPlayerName(const std::string& name);

class Accounts {
 public:
  explicit Accounts(Store& store) : store(store) {}
  // Creates the player and writes its token to `tokenFile` (which must not exist yet). Throws
  // with the reason (a taken name, a file that exists or cannot be written); on failure nothing
  // is left behind.
  PlayerRecord AddPlayer(const std::string& name, const std::string& tokenFile, int64_t now);
  // The player when the token is theirs.
  std::optional<PlayerRecord> Verify(const std::string& name, const std::string& token);
  // A development sign-in: the player by that name, created without a token when new.
  PlayerRecord FindOrCreate(const std::string& name, int64_t now);

 private:
  Store& store;
};

}  // namespace kestrin::server
