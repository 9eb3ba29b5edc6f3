#include "persistence/DatabaseKey.h"

#include <openssl/evp.h>

#include <cctype>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace kestrin {

namespace {
std::string cachedFor;
std::string cachedRaw;

bool WellFormed(const std::string& key) {
  if (key.size() != 34 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return false;
  for (size_t i = 2; i < key.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(key[i]))) return false;
  return true;
}

std::string Setting() {
  std::string key = Settings::Get("database_key");
  if (!WellFormed(key))
    throw Error("The database_key setting is missing or is not \"0x\" followed by 32 hexadecimal digits.");
  return key;
}
}  // namespace

std::string DatabaseKey::Derive(const std::string& keyText) {
  static const char salt[] = "Kestrin pwk.mzt";
  unsigned char raw[32];
  if (PKCS5_PBKDF2_HMAC(keyText.data(), static_cast<int>(keyText.size()), reinterpret_cast<const unsigned char*>(salt),
                        sizeof salt - 1, 64000, EVP_sha256(), sizeof raw, raw) != 1)
    throw Error("The database key could not be derived.");
  static const char* digits = "0123456789abcdef";
  std::string text = "x'";
  for (unsigned char b : raw) {
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  text += "'";
  return text;
}

const std::string& DatabaseKey::RawKey() {
  std::string key = Setting();
  if (key != cachedFor || cachedRaw.empty()) {
    cachedRaw = Derive(key);
    cachedFor = key;
  }
  return cachedRaw;
}

std::string DatabaseKey::Passphrase() { return Setting(); }

void DatabaseKey::Reset() {
  cachedFor.clear();
  cachedRaw.clear();
}

}  // namespace kestrin
