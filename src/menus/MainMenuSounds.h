#pragma once
// The menu sounds every screen action plays: click on opening, "bad" on closing or refusing,
// "good" on confirming, the purchase sound on buying. Silent before the audio manager exists.
#include "audio/KestrinAudio.h"

namespace kestrin::menusound {

inline void Click() {
  if (auto* a = KestrinAudio::Instance()) a->PlayMenuClick();
}
inline void Bad() {
  if (auto* a = KestrinAudio::Instance()) a->PlayMenuBad();
}
inline void Good() {
  if (auto* a = KestrinAudio::Instance()) a->PlayMenuGood();
}
inline void Purchase() {
  if (auto* a = KestrinAudio::Instance()) a->PlayPurchase();
}

}  // namespace kestrin::menusound
