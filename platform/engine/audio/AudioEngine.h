#pragma once

#include <string>
#include <vector>

namespace engine
{

// Sound effects and background music. There is no sound device: every
// request is recorded so that tests can see what was played.
class AudioEngine
{
public:
    struct Record
    {
        std::string what; // "effect", "music", "stopMusic", "pauseMusic", "resumeMusic",
                          // "pauseEffects", "resumeEffects", "stopEffects", "end"
        std::string file;
        bool loop;
    };

    static AudioEngine& getInstance();

    unsigned int playEffect(const std::string& file, bool loop = false);
    void pauseAllEffects();
    void resumeAllEffects();
    void stopAllEffects();

    void playBackgroundMusic(const std::string& file, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const { return !m_music.empty() && !m_musicPaused; }
    // The music file now playing or paused; empty when stopped.
    const std::string& getBackgroundMusic() const { return m_music; }

    void end();

    const std::vector<Record>& getRecords() const { return m_records; }
    // The effect files played, in order.
    std::vector<std::string> getPlayedEffects() const;
    void clear();

private:
    AudioEngine() = default;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    std::vector<Record> m_records;
    std::string m_music;
    bool m_musicPaused = false;
    unsigned int m_nextEffectId = 1;
};

} // namespace engine
