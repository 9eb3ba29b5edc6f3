#include "platform/services/GameServices.h"

namespace kestrin {

namespace {
std::shared_ptr<GameServicesProvider>& Current() {
  static std::shared_ptr<GameServicesProvider> provider = std::make_shared<NullGameServices>();
  return provider;
}
}  // namespace

GameServicesProvider& GameServices::Provider() { return *Current(); }

void GameServices::Install(std::shared_ptr<GameServicesProvider> provider) {
  Current() = provider ? std::move(provider) : std::make_shared<NullGameServices>();
}

}  // namespace kestrin
