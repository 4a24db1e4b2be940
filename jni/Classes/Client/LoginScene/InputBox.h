#ifndef GAME_CLIENT_LOGINSCENE_INPUTBOX_H
#define GAME_CLIENT_LOGINSCENE_INPUTBOX_H

#include <string>

namespace engine
{
class EditBox;
} // namespace engine

// The text fields of the login, registration and role-creation screens.
namespace inputbox
{
// A 232 x 55 field on the "shurukuang.png" nine-slice background, in the
// font "黑体" (by its GBK name) of size 24 in white, anchored at its
// bottom-left corner, showing the interface text of placeholderKey while
// empty; a password field hides its characters. A hidden background is
// laid at opacity 0 (the screen's picture shows through). Autoreleased.
engine::EditBox* make(const std::string& placeholderKey, bool password,
                      bool hiddenBackground = false);
} // namespace inputbox

#endif
