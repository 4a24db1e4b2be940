#ifndef GAME_CLIENT_COMMONUI_STARGRADE_H
#define GAME_CLIENT_COMMONUI_STARGRADE_H

#include "engine/base/Color.h"

#include <string>

// The star grades 1 to 5 of items and cards: one colour ladder, and the
// numbered pictures ("<prefix><grade>.png") of their frames.
namespace stargrade
{
const int kGrades = 5;

inline bool isGrade(int star)
{
    return star >= 1 && star <= kGrades;
}

// The colour of a grade; only for isGrade(star).
inline engine::Color3B colour(int star)
{
    static const engine::Color3B kColours[kGrades] = {
        {255, 255, 255}, {0, 255, 0}, {28, 134, 238}, {164, 0, 200}, {255, 127, 0}};
    return kColours[star - 1];
}

inline std::string framePicture(const char* prefix, int star)
{
    return prefix + std::to_string(star) + ".png";
}
} // namespace stargrade

#endif
