#pragma once
// The database key. The setting "database_key" holds "0x" and 32 hexadecimal digits. It is
// stretched once per process (PBKDF2-HMAC-SHA256, 64000 iterations, salt "Kestrin pwk.mzt",
// 32 bytes; "0X" and upper-case digits are lowered first) and the result handed to SQLCipher as a raw key, so opening a
// connection costs no key derivation while the file stays enciphered. The key is never logged.
#include <string>

namespace kestrin {

class DatabaseKey {
 public:
  // The raw-key text for the key operation: x'<64 hex digits>'. Fails when the setting is
  // missing or not of the expected form (the message never contains the value).
  static const std::string& RawKey();
  // The setting itself as written, as a passphrase: how files keyed by the plain key text are
  // read.
  static std::string Passphrase();
  // Forget the derived key (after the setting changes).
  static void Reset();
  // The derivation alone, for a key text of the right form.
  static std::string Derive(const std::string& keyText);
};

}  // namespace kestrin
