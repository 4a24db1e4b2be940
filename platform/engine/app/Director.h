#pragma once

#include "engine/base/Geometry.h"

#include <vector>

namespace engine
{

class Scene;
class View;

enum class TransitionType
{
    NONE,
    CROSS_FADE,
    // The new scene slides in from the left (or right) edge over the old.
    SLIDE_IN_LEFT,
    SLIDE_IN_RIGHT
};

// Runs the scenes. Replace, push and pop change the scene stack at once;
// the scene on stage changes at the start of the next frame, so a switch
// asked for from a callback never tears down the tree that runs it.
//
// During a transition both scenes are on stage: the new scene entered when
// the transition began and is the running scene, and the old one stays on
// stage, its actions and scheduled calls still running, until the
// transition ends and it exits. Touches are not dispatched during a
// transition. A switch asked for during a transition ends it first.
class Director
{
public:
    static Director& getInstance();

    // The GL view; none until the launch hands it over.
    void setView(View* view) { m_view = view; }
    View* getView() const { return m_view; }

    // The design size when the view has one, else the frame size.
    Size getWinSize() const;
    // Design view space (y downwards) to engine coordinates (y upwards),
    // and back.
    Point convertToGL(const Point& viewPoint) const;
    Point convertToUI(const Point& glPoint) const;

    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    void replaceScene(Scene* scene, TransitionType type, float duration);
    void pushScene(Scene* scene);
    // Popping the last scene ends the director.
    void popScene();

    Scene* getRunningScene() const { return m_runningScene; }
    std::size_t getSceneCount() const { return m_stack.size(); }
    const std::vector<Scene*>& getSceneStack() const { return m_stack; }

    bool isInTransition() const { return m_outScene != nullptr; }
    TransitionType getTransitionType() const { return m_transitionType; }
    float getTransitionDuration() const { return m_transitionDuration; }
    float getTransitionElapsed() const { return m_transitionElapsed; }
    Scene* getOutgoingScene() const { return m_outScene; }

    // While paused no scheduled call, action or transition advances.
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }

    // Takes every scene off stage and drops them in the next frame.
    void end();
    bool isEnded() const { return m_ended; }

    // Drops the pictures and sprite frames that nothing uses.
    void purgeCachedData();

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setDisplayStats(bool display) { m_displayStats = display; }
    bool isDisplayStats() const { return m_displayStats; }

    // One frame with dt seconds of real time: the pending scene switch, the
    // scheduled calls, the actions, the transition, drawing (through the
    // current renderer), and last the autorelease pool.
    void mainLoop(float dt);
    unsigned int getTotalFrames() const { return m_totalFrames; }

    // Drops every scene at once and forgets the end (test set-up).
    void reset();

private:
    Director() = default;
    ~Director() = default;
    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    void setNextScene(Scene* scene, TransitionType type, float duration);
    void applyNextScene();
    void advanceTransition(float dt);
    void finishTransition();
    void drawScenes();
    void leave(Scene* scene);
    bool inStack(const Scene* scene) const;
    void purge();

    View* m_view = nullptr;
    std::vector<Scene*> m_stack;
    Scene* m_runningScene = nullptr;
    Scene* m_nextScene = nullptr;
    TransitionType m_nextType = TransitionType::NONE;
    float m_nextDuration = 0;

    Scene* m_outScene = nullptr;
    TransitionType m_transitionType = TransitionType::NONE;
    float m_transitionDuration = 0;
    float m_transitionElapsed = 0;

    bool m_paused = false;
    bool m_skipNextDelta = false;
    bool m_purgeNext = false;
    bool m_ended = false;
    double m_animationInterval = 1.0 / 60;
    bool m_displayStats = false;
    unsigned int m_totalFrames = 0;
};

} // namespace engine
