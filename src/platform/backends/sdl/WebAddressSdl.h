#pragma once
// SDL's desktop opener for WebAddress::Open, installed when the window backend starts.
namespace kestrin {

void UseSdlWebAddresses();

}  // namespace kestrin
