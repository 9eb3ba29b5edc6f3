/*
 * Creates player records whose sign-in secret is a random token, and checks a presented token
 * against the stored salted hash. Creation hashes a fresh token under a fresh salt, writes the
 * token to its file and only then adds the record to the store, so a failed insert is undone by
 * removing the file. Checking repeats the hash with the stored salt. Development sign-ins share
 * the store but leave salt and hash empty, which the check turns away.
 */
#include "server/Accounts.h"

#include <fcntl.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace kestrin::server {

namespace {
std::vector<uint8_t> RandomBytes(size_t n) {
  std::vector<uint8_t> out(n);
  if (RAND_bytes(out.data(), static_cast<int>(n)) != 1) throw std::runtime_error("no random bytes for a token");
  return out;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The salt goes in before the token; adding and checking must keep that order or stored hashes
// stop matching. The buffer starts at the largest digest size and is cut to the 32 bytes SHA-256
// yields.
std::vector<uint8_t> HashToken(const std::vector<uint8_t>& salt, const std::string& token) {
  std::vector<uint8_t> out(EVP_MAX_MD_SIZE);
  unsigned int length = 0;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  bool ok = ctx && EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr) == 1 &&
            EVP_DigestUpdate(ctx, salt.data(), salt.size()) == 1 &&
            EVP_DigestUpdate(ctx, token.data(), token.size()) == 1 && EVP_DigestFinal_ex(ctx, out.data(), &length) == 1;
  EVP_MD_CTX_free(ctx);
  if (!ok) throw std::runtime_error("token hash failed");
  out.resize(length);
  return out;
}

void WriteOwnerOnly(const std::string& path, const std::string& text) {
  // O_EXCL makes an existing file, or a symbolic link at that name, an error, so no earlier token
  // is overwritten.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) {
    int e = errno;
    throw std::runtime_error("cannot create the token file " + path + ": " +
                             (e == EEXIST ? std::string("it exists already") : std::strerror(e)));
  }
  // The umask can take bits away from the mode given to open; this sets exactly owner read and
  // write.
  bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  size_t done = 0;
  while (ok && done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // Kept before close and unlink, which may change errno, so the message can give the write or
  // sync failure.
  int e = errno;
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(path.c_str());
    throw std::runtime_error("cannot write the token file " + path + ": " + std::strerror(e));
  }
}
}  // namespace

bool ValidPlayerName(const std::string& name) {
  if (name.empty() || name.size() > 32 || name.front() == ' ' || name.back() == ' ') return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '_' ||
              c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

PlayerRecord Accounts::AddPlayer(const std::string& name, const std::string& tokenFile, int64_t now) {
  if (!ValidPlayerName(name))
    throw std::invalid_argument("a player name is 1 to 32 of A-Z a-z 0-9, blank, _ - . (no blank at either end)");
  if (store.FindPlayer(name)) throw std::invalid_argument("there is a player named '" + name + "' already");
  std::string token = Hex(RandomBytes(32));
  PlayerRecord p;
  p.name = name;
  p.salt = RandomBytes(16);
  p.hash = HashToken(p.salt, token);
  p.created = now;
  WriteOwnerOnly(tokenFile, token + "\n");
  try {
    // The name can be taken between the lookup above and this insert, so a false result counts as
    // a duplicate and the token file is removed again.
    if (!store.AddPlayer(p)) throw std::invalid_argument("there is a player named '" + name + "' already");
  } catch (...) {
    ::unlink(tokenFile.c_str());
    throw;
  }
  return *store.FindPlayer(name);
}

std::optional<PlayerRecord> Accounts::Verify(const std::string& name, const std::string& token) {
  auto p = store.FindPlayer(name);
  // A player made by a development sign-in has no token to match.
  if (!p || p->salt.empty() || p->hash.empty()) return std::nullopt;
  auto hash = HashToken(p->salt, token);
  // CRYPTO_memcmp reads the same number of bytes from both sides, so the lengths must agree first.
  if (hash.size() != p->hash.size() || CRYPTO_memcmp(hash.data(), p->hash.data(), hash.size()) != 0)
    return std::nullopt;
  return p;
}

PlayerRecord Accounts::FindOrCreate(const std::string& name, int64_t now) {
  if (auto p = store.FindPlayer(name)) return *p;
  PlayerRecord p;
  p.name = name;
  p.created = now;
  store.AddPlayer(p);
  return *store.FindPlayer(name);
}

}  // namespace kestrin::server
