/*
 * Checks a web address and hands it to the installed opener or, without one, to the desktop's;
 * both are function-local statics that the setters replace.
 */
#include "platform/WebAddress.h"

#include "platform/Log.h"

namespace kestrin {

namespace {
std::function<bool(const std::string&)>& Opener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
std::function<bool(const std::string&)>& DesktopOpener() {
  static std::function<bool(const std::string&)> opener;
  return opener;
}
}  // namespace

bool WebAddress::Acceptable(const std::string& address) {
  const std::string scheme = "https://";
  // The size test refuses a bare scheme with nothing after it; the comparison is case-sensitive,
  // so a scheme in capitals is refused too.
  if (address.size() <= scheme.size() || address.compare(0, scheme.size(), scheme) != 0) return false;
  // Unsigned, so bytes from 0x80 up are not taken for negative values below the space.
  for (unsigned char c : address)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

bool WebAddress::Open(const std::string& address) {
  if (!Acceptable(address)) {
    // The address may come from a player's settings file: say that it was refused, not what it was.
    Log::Warning("A web address that is not https:// was not opened.");
    return false;
  }
  if (Opener()) return Opener()(address);
  if (DesktopOpener()) return DesktopOpener()(address);
  Log::Warning("No desktop to open a web address on.");
  return false;
}

void WebAddress::SetOpener(std::function<bool(const std::string&)> opener) { Opener() = std::move(opener); }

void WebAddress::SetDesktopOpener(std::function<bool(const std::string&)> opener) {
  DesktopOpener() = std::move(opener);
}

}  // namespace kestrin
