#pragma once

#include <map>

namespace engine
{

class Touch;

// The engine's entries for its host: the host's render thread calls them
// for every frame, for the touches on its view and for the back key, and
// when the application goes to the background and comes back. Touches are
// at view coordinates: pixels of the host's view from its top-left corner.
class HostEntries
{
public:
    static HostEntries& getInstance();

    // The running application's frame: its Tickables, then the director's
    // main loop with the real time since the last frame. Nothing without an
    // application. Returns the frames the director has run so far.
    unsigned int renderFrame();

    void touchBegan(int id, float x, float y);
    void touchMoved(int id, float x, float y);
    void touchEnded(int id, float x, float y);
    void touchCancelled(int id, float x, float y);
    void backKey();

    // The application's background and foreground callbacks.
    void pause();
    void resume();

    // How many touches are down.
    std::size_t touchCount() const { return m_touches.size(); }

private:
    HostEntries() = default;
    ~HostEntries();
    HostEntries(const HostEntries&) = delete;
    HostEntries& operator=(const HostEntries&) = delete;

    // The touch of that id at the view point, made when it is new.
    Touch* update(int id, float x, float y);
    void finish(int id);

    std::map<int, Touch*> m_touches;
};

} // namespace engine
