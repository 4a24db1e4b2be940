/*
 * Plays no sound but records each request in order, so that it can be read back. Beside the
 * records, m_music and m_musicPaused follow the state of the background music.
 */
#include "engine/audio/AudioEngine.h"

namespace engine
{

AudioEngine& AudioEngine::getInstance()
{
    static AudioEngine audio;
    return audio;
}

unsigned int AudioEngine::playEffect(const std::string& file, bool loop)
{
    m_records.push_back(Record{"effect", file, loop});
    // clear() does not reset the counter, so ids go on rising across it.
    return m_nextEffectId++;
}

void AudioEngine::pauseAllEffects()
{
    m_records.push_back(Record{"pauseEffects", "", false});
}

void AudioEngine::resumeAllEffects()
{
    m_records.push_back(Record{"resumeEffects", "", false});
}

void AudioEngine::stopAllEffects()
{
    m_records.push_back(Record{"stopEffects", "", false});
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop)
{
    m_records.push_back(Record{"music", file, loop});
    m_music = file;
    m_musicPaused = false;
}

void AudioEngine::stopBackgroundMusic()
{
    // Recorded before the name is cleared, so the entry tells which music was stopped.
    m_records.push_back(Record{"stopMusic", m_music, false});
    m_music.clear();
    m_musicPaused = false;
}

void AudioEngine::pauseBackgroundMusic()
{
    m_records.push_back(Record{"pauseMusic", m_music, false});
    // A pause without music is recorded but leaves the state unpaused.
    if (!m_music.empty())
        m_musicPaused = true;
}

void AudioEngine::resumeBackgroundMusic()
{
    m_records.push_back(Record{"resumeMusic", m_music, false});
    m_musicPaused = false;
}

void AudioEngine::end()
{
    m_records.push_back(Record{"end", "", false});
    m_music.clear();
    m_musicPaused = false;
}

std::vector<std::string> AudioEngine::getPlayedEffects() const
{
    std::vector<std::string> out;
    // An effect played twice is listed twice; music and the pause, resume and stop entries are
    // left out.
    for (const Record& r : m_records)
        if (r.what == "effect")
            out.push_back(r.file);
    return out;
}

void AudioEngine::clear()
{
    m_records.clear();
    m_music.clear();
    m_musicPaused = false;
}

} // namespace engine
