#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace engine
{

class Tickable;

enum class LanguageType
{
    ENGLISH,
    CHINESE
};

enum class TargetPlatform
{
    LINUX,
    ANDROID
};

// The application the host runs: its launch, background and foreground
// callbacks, the list of Tickables and the frame. There is at most one; it
// registers itself when constructed.
class Application
{
public:
    // Milliseconds passed to every Tickable each frame.
    static constexpr unsigned long TICK_MS = 16;

    Application();
    virtual ~Application();

    // The live application, or null.
    static Application* getCurrent();

    // Runs the launch callback; the host then renders frames.
    int run();
    void enterBackground() { applicationDidEnterBackground(); }
    void enterForeground() { applicationWillEnterForeground(); }

    // Null is ignored; duplicates are kept.
    void addTickable(Tickable* tickable);
    // Removes the first entry with the same name.
    void removeTickable(Tickable* tickable);
    const std::vector<Tickable*>& getTickables() const { return m_tickables; }

    // One rendered frame: each Tickable ticks with 16, then the director's
    // main loop runs with the real time since the last frame.
    void renderFrame();
    // The same with a given frame time, in seconds.
    void renderFrame(float dt);

    virtual void setAnimationInterval(double interval);
    virtual LanguageType getCurrentLanguage() { return LanguageType::CHINESE; }
    virtual TargetPlatform getTargetPlatform() { return TargetPlatform::LINUX; }

protected:
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;

private:
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    std::vector<Tickable*> m_tickables;
    bool m_haveLastFrame = false;
    std::chrono::steady_clock::time_point m_lastFrame;
};

} // namespace engine
