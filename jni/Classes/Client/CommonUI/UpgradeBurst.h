#ifndef GAME_CLIENT_COMMONUI_UPGRADEBURST_H
#define GAME_CLIENT_COMMONUI_UPGRADEBURST_H

#include "engine/base/Object.h"
#include "engine/base/Geometry.h"

#include <string>

namespace engine
{
class Node;
}

// What a screen shows when an upgrade or a composition succeeds: particles
// at a point and an outlined text rising from it, then fading; the text's
// last step calls the screen's removal callback with the text.
namespace upgradeburst
{
void show(engine::Node* screen, const engine::Point& at, const std::string& text,
          engine::SEL_CallFuncND removeText);
} // namespace upgradeburst

#endif
