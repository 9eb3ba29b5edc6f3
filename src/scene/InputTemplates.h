#pragma once
// Object templates of the throw input: the thrower figure.

namespace kestrin {

// Registers "Player": body, arm, hand with the held disc, the throw record, the disc
// placeholder for the preview, the flight line and the preview point with its focus.
void RegisterInputTemplates();

}  // namespace kestrin
