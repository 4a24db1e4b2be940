#pragma once

#include "engine/base/Object.h"

#include <map>
#include <string>
#include <vector>

namespace engine
{

class Node;

// The named timelines of one layout document. A timeline has tracks, each
// animating one property of one node of the document between keyframes;
// running it sets every track's first value at once and then runs actions
// through the later keyframes (they play while the nodes are on stage).
// Properties: "position" (x,y), "scale" (s or sx,sy), "rotation"
// (degrees) and "opacity" (0-255). The manager holds a reference on each
// animated node except the document's root.
class TimelineManager : public Object
{
public:
    struct Key
    {
        float time;
        std::string value;
    };

    static constexpr int ACTION_TAG = 0x7100;

    static TimelineManager* create();
    ~TimelineManager() override;

    void setRootNode(Node* root) { m_root = root; }
    Node* getRootNode() const { return m_root; }

    void addTimeline(const std::string& name, float duration);
    // False when the timeline, the property or a key value is unknown.
    bool addTrack(const std::string& timeline, Node* node, const std::string& property,
                  const std::vector<Key>& keys);
    void setAutoPlayTimeline(const std::string& name) { m_autoPlay = name; }
    const std::string& getAutoPlayTimeline() const { return m_autoPlay; }

    bool hasTimeline(const std::string& name) const { return m_timelines.count(name) > 0; }
    // Seconds; -1 for an unknown timeline.
    float getTimelineDuration(const std::string& name) const;
    std::vector<std::string> getTimelineNames() const;

    // False (and nothing runs) for an unknown timeline.
    bool runTimeline(const std::string& name);
    // The timeline started last, empty before any.
    const std::string& getLastTimeline() const { return m_last; }

private:
    struct Track
    {
        Node* node;
        int property;
        std::vector<Key> keys;
    };
    struct Timeline
    {
        float duration;
        std::vector<Track> tracks;
    };

    TimelineManager() = default;

    Node* m_root = nullptr;
    std::map<std::string, Timeline> m_timelines;
    std::string m_autoPlay;
    std::string m_last;
};

} // namespace engine
