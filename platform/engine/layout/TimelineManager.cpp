/*
 * Stores keyframe tracks and plays them as node actions. Timelines are added first, then tracks,
 * whose key texts are checked once on entry and parsed again at playback. runTimeline puts each
 * node at its first key and queues a sequence of steps between neighbouring keys. The property
 * number selects the parser, the setter and the action tag, so these must stay in step when a
 * property is added.
 */
#include "engine/layout/TimelineManager.h"

#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Logger.h"
#include "engine/layout/NodeLoader.h"
#include "engine/nodes/Node.h"

namespace engine
{

namespace
{
// The values double as offsets from ACTION_TAG, giving each property its own tag, 0x7100 for
// position up to 0x7103 for opacity.
enum Property
{
    POSITION,
    SCALE,
    ROTATION,
    OPACITY
};

int propertyOf(const std::string& name)
{
    if (name == "position")
        return POSITION;
    if (name == "scale")
        return SCALE;
    if (name == "rotation")
        return ROTATION;
    if (name == "opacity")
        return OPACITY;
    return -1;
}

bool parseScale(const std::string& text, Point& value)
{
    float s;
    // A single number sets both axes: "2" becomes (2, 2), while "2,3" fails here and is read as a
    // point.
    if (NodeLoader::parseFloat(text, s))
    {
        value = Point(s, s);
        return true;
    }
    return NodeLoader::parsePoint(text, value);
}

// Must accept exactly what apply and step can parse, since those two ignore the parsers' results
// and rely on addTrack having called this.
bool valid(int property, const std::string& text)
{
    Point p;
    float f;
    switch (property)
    {
    case POSITION:
        return NodeLoader::parsePoint(text, p);
    case SCALE:
        return parseScale(text, p);
    case ROTATION:
        return NodeLoader::parseFloat(text, f);
    case OPACITY:
        return NodeLoader::parseFloat(text, f) && f >= 0 && f <= 255;
    }
    return false;
}

void apply(Node* node, int property, const std::string& text)
{
    Point p;
    float f = 0;
    switch (property)
    {
    case POSITION:
        NodeLoader::parsePoint(text, p);
        node->setPosition(p);
        break;
    case SCALE:
        parseScale(text, p);
        node->setScaleX(p.x);
        node->setScaleY(p.y);
        break;
    case ROTATION:
        NodeLoader::parseFloat(text, f);
        node->setRotation(f);
        break;
    case OPACITY:
        NodeLoader::parseFloat(text, f);
        node->setOpacity(static_cast<uint8_t>(f));
        break;
    }
}

FiniteTimeAction* step(int property, const std::string& from, const std::string& to, float d)
{
    Point p;
    float a = 0, b = 0;
    switch (property)
    {
    case POSITION:
        NodeLoader::parsePoint(to, p);
        return MoveTo::create(d, p);
    case SCALE:
        parseScale(to, p);
        return ScaleTo::create(d, p.x, p.y);
    case ROTATION:
        NodeLoader::parseFloat(from, a);
        NodeLoader::parseFloat(to, b);
        // Turning by the difference keeps direction and full turns: keys 350 and 370 turn by 20
        // degrees, and 0 to 720 makes two whole turns.
        return RotateBy::create(d, b - a);
    default:
        NodeLoader::parseFloat(to, b);
        return FadeTo::create(d, static_cast<uint8_t>(b));
    }
}
} // namespace

TimelineManager* TimelineManager::create()
{
    TimelineManager* m = new TimelineManager;
    m->autorelease();
    return m;
}

TimelineManager::~TimelineManager()
{
    // Mirrors the retain in addTrack, so the root must be set before tracks are added and stay the
    // same; otherwise retains and releases would not match.
    for (auto& entry : m_timelines)
        for (Track& t : entry.second.tracks)
            if (t.node != m_root)
                t.node->release();
}

void TimelineManager::addTimeline(const std::string& name, float duration)
{
    // A repeated name changes nothing, so the first duration and any tracks already added stay.
    if (!m_timelines.count(name))
        m_timelines[name] = Timeline{duration < 0 ? 0 : duration, {}};
}

bool TimelineManager::addTrack(const std::string& timeline, Node* node, const std::string& property,
                               const std::vector<Key>& keys)
{
    auto it = m_timelines.find(timeline);
    int prop = propertyOf(property);
    if (it == m_timelines.end() || !node || prop < 0 || keys.empty())
        return false;
    // All keys are checked before anything is retained or stored, so a refused track leaves no
    // trace. Equal times are allowed and give a step of zero length.
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (!valid(prop, keys[i].value) || keys[i].time < 0 ||
            (i > 0 && keys[i].time < keys[i - 1].time))
            return false;
    if (node != m_root)
        node->retain();
    it->second.tracks.push_back(Track{node, prop, keys});
    return true;
}

float TimelineManager::getTimelineDuration(const std::string& name) const
{
    auto it = m_timelines.find(name);
    return it == m_timelines.end() ? -1 : it->second.duration;
}

std::vector<std::string> TimelineManager::getTimelineNames() const
{
    std::vector<std::string> names;
    for (auto& entry : m_timelines)
        names.push_back(entry.first);
    return names;
}

bool TimelineManager::runTimeline(const std::string& name)
{
    auto it = m_timelines.find(name);
    if (it == m_timelines.end())
    {
        logWarning("timeline not found: %s", name.c_str());
        return false;
    }
    m_last = name;
    for (const Track& t : it->second.tracks)
    {
        int tag = ACTION_TAG + t.property;
        // Stops the action an earlier run left on this property, even one from another timeline;
        // otherwise both would drive the same value. Actions on the node's other properties go on.
        t.node->stopActionByTag(tag);
        apply(t.node, t.property, t.keys.front().value);
        std::vector<FiniteTimeAction*> steps;
        // The first value is already applied, so a late first key only adds a wait. Keys at 0.5, 1
        // and 2 seconds give a delay of 0.5, then steps of 0.5 and 1.
        if (t.keys.front().time > 0)
            steps.push_back(DelayTime::create(t.keys.front().time));
        for (std::size_t i = 1; i < t.keys.size(); ++i)
            steps.push_back(step(t.property, t.keys[i - 1].value, t.keys[i].value,
                                 t.keys[i].time - t.keys[i - 1].time));
        // A single key at time 0 needs no action; the value applied above is the whole effect.
        if (steps.empty())
            continue;
        Sequence* s = Sequence::create(steps);
        s->setTag(tag);
        t.node->runAction(s);
    }
    return true;
}

} // namespace engine
