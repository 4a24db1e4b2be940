#ifndef GAME_CLIENT_COMMONUI_POPUPSOUND_H
#define GAME_CLIENT_COMMONUI_POPUPSOUND_H

#include "engine/audio/AudioEngine.h"

// The sounds of the popups.
namespace popupsound
{
// A box comes up.
const char* const kShow = "soundeff/soundeff_0003.wav";
// A button of a box is pressed.
const char* const kClick = "soundeff/soundeff_0001.wav";

inline void play(const char* sound)
{
    engine::AudioEngine::getInstance().playEffect(sound);
}
} // namespace popupsound

#endif
