#pragma once
// Every sound of the game, by resource name ("SFX/Chains", "Music/HoleMusic3").
#include <functional>
#include <string>
#include <vector>

#include "Synth.h"

namespace sfx {

struct Sound {
  std::string name;
  std::function<Stereo()> render;
};

std::vector<Sound> Effects();
// Seven seamless loops: the menu, five hole tracks and the results.
std::vector<Sound> MusicLoops();

}  // namespace sfx
