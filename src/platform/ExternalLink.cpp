/*
 * Open passes an address to SDL only after IsSafe accepts it; refusals and SDL errors are logged
 * and come back as false.
 */
#include "platform/ExternalLink.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/Settings.h"

namespace kestrin {

bool ExternalLink::IsSafe(const std::string& url) {
  static const std::string scheme = "https://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0 || url.size() > 2000) return false;
  if (url[scheme.size()] == '/' || url[scheme.size()] == '.') return false;
  // Unsigned, so bytes above 0x7f pass; as signed chars they would be negative and caught by c <=
  // ' '.
  for (unsigned char c : url)
    if (c <= ' ' || c == 0x7f || c == '"' || c == '\'' || c == '\\' || c == '<' || c == '>' || c == '`') return false;
  return true;
}

bool ExternalLink::Open(const std::string& url) {
  if (!IsSafe(url)) {
    Log::Warning("ExternalLink: refused a link that is not a plain https:// address.");
    return false;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::Warning(std::string("ExternalLink: the browser could not be opened: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool ExternalLink::OpenSetting(const std::string& key) { return Open(Settings::Get(key)); }

}  // namespace kestrin
