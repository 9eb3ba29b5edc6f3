#include "persistence/DatabaseKey.h"

#include <openssl/evp.h>

#include <cctype>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace kestrin {

namespace {
std::string cachedFor;
std::string cachedRaw;

// What is wrong with the key text, without a word of the text itself; empty when it has the
// form "0x" and 32 hexadecimal digits (either case).
std::string FormProblem(const std::string& key) {
  if (key.empty()) return "it is empty";
  if (key.size() < 2 || key[0] != '0' || (key[1] != 'x' && key[1] != 'X')) return "it does not begin with 0x";
  if (key.size() != 34) return "it has " + std::to_string(key.size() - 2) + " characters after 0x instead of 32";
  for (size_t i = 2; i < key.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(key[i])))
      return "character " + std::to_string(i + 1) + " is not a hexadecimal digit";
  return {};
}

// The setting as written. A settings file that does not parse may have held the key, so no
// key is taken at all then: the packaged one would not open the player's file.
std::string Setting() {
  if (std::string problem = Settings::Problem(); !problem.empty())
    throw Error("The settings cannot be read: " + problem + ".");
  const char* form = "\"0x\" followed by 32 hexadecimal digits";
  if (!Settings::Has("database_key"))
    throw Error(std::string("The database_key setting is missing; it must be ") + form + ".");
  std::string key = Settings::Get("database_key");
  if (std::string problem = FormProblem(key); !problem.empty())
    throw Error("The database_key setting (from " + Settings::Source("database_key") + ") must be " + form + ", but " +
                problem + ".");
  return key;
}

// 0X and upper-case digits name the same key as their lower-case form.
std::string Normalized(std::string key) {
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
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
  std::string key = Normalized(Setting());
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
