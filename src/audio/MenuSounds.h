#pragma once
// The menu sounds every screen plays: click on opening, bad on closing or refusing,
// good on confirming, the purchase sound on buying.
namespace kestrin::MenuSounds {

void Click();
void Bad();
void Good();
void Purchase();

}  // namespace kestrin::MenuSounds
