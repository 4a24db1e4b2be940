#pragma once

#include "engine/base/Geometry.h"

#include <map>

namespace engine
{

class Node;
class Touch;

// Drives the headless engine from a test: resets it to a fresh state with a
// 960 x 640 window, steps frames, and injects touches and the back key at
// design coordinates (engine coordinates, y upwards).
class TestDriver
{
public:
    static const float FRAME;

    // Resets the engine.
    TestDriver();
    // Resets the engine again, dropping what the test left.
    ~TestDriver();

    // Every scene, timer, action, delegate, cached picture and recorded
    // sound, box and log line gone; the pool drained.
    static void resetEngine();

    // One frame of dt seconds: the application's frame when there is an
    // application, else the director's main loop.
    void frame(float dt = FRAME);
    void frames(int count, float dt = FRAME);
    // Frames of FRAME seconds, the last one shortened, until exactly
    // `seconds` have passed.
    void advance(float seconds);
    double getTime() const { return m_time; }

    void touchBegan(const Point& location, int id = 0);
    void touchMoved(const Point& location, int id = 0);
    void touchEnded(const Point& location, int id = 0);
    void touchCancelled(int id = 0);
    // Began and ended at the same place.
    void tap(const Point& location, int id = 0);
    // A tap at the centre of the node's bounding box, in design coordinates.
    void tapNode(const Node* node, int id = 0);
    // The touch in progress with that id, or null.
    Touch* getTouch(int id = 0) const;

    void backKey();

private:
    TestDriver(const TestDriver&) = delete;
    TestDriver& operator=(const TestDriver&) = delete;

    Touch* update(int id, const Point& location);
    void finish(int id);

    std::map<int, Touch*> m_touches;
    double m_time = 0;
};

} // namespace engine
