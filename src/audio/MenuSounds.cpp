/*
 * Forwards each menu sound to the current KestrinAudio and stays silent when there is none, so
 * screens need not check for the manager themselves.
 */
#include "audio/MenuSounds.h"

#include "audio/KestrinAudio.h"

namespace kestrin::MenuSounds {

void Click() {
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayMenuClick();
}
void Bad() {
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayMenuBad();
}
void Good() {
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayMenuGood();
}
void Purchase() {
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayPurchase();
}

}  // namespace kestrin::MenuSounds
