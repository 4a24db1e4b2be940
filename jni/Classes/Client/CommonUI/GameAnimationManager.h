#ifndef GAME_CLIENT_COMMONUI_GAMEANIMATIONMANAGER_H
#define GAME_CLIENT_COMMONUI_GAMEANIMATIONMANAGER_H

#include <map>
#include <string>

#include <tinyxml.h>

namespace engine
{
class IntervalAction;
class Node;
class Sprite;
class TimelineManager;
} // namespace engine

// The client's table of animations and effects, read from the shipped
// "data/animations.xml" and indexed by animation id, and the ready-made
// uses of it: a looping glow behind a node, an effect or a rising text
// played once.
class GameAnimationManager
{
public:
    // Tag of the glow child that LightEffectOnBack puts behind a node.
    static const int LIGHT_EFFECT_TAG = 1999;

    static GameAnimationManager& getInstance();

    // Reads the shipped file again and rebuilds the index.
    void load();

    // The element that describes an animation, or null for an unknown id.
    const TiXmlElement* findAnimationData(int id) const;

    // The action of an animation, autoreleased, never null. A "fixAnim"
    // starts its timeline on the given manager and lasts as long; a "pngs"
    // or "plist" animates the sprite that runs it. A "plist" scales the
    // given sprite and sets the loop flag when the effect is meant to loop.
    // An unknown id or type, or a "fixAnim" without a manager, is a delay of
    // 0 s.
    engine::IntervalAction* getAnimation(int id, engine::TimelineManager* timelineManager,
                                         engine::Sprite* sprite, bool* loopFlag);

    // Shows the animation looping behind the node's centre, in one child
    // tagged LIGHT_EFFECT_TAG that later calls reuse.
    void LightEffectOnBack(int id, engine::Node* node, float scale, int z);
    // Hides that child, when there is one.
    void HideLightEffect(engine::Node* node);
    // Plays the animation once at an offset from the node's centre.
    void PlayEffectOnce(engine::Node* node, int id, float dx, float dy);
    // A text that rises from an offset of the node's centre and fades.
    void PlayMovingTextOnce(engine::Node* node, const std::string& text, float dx, float dy,
                            float size);
    // Takes the child off its parent (else off the node), with clean-up.
    static void removeChildCallBack(engine::Node* node, engine::Node* child);

private:
    GameAnimationManager() {}
    GameAnimationManager(const GameAnimationManager&) = delete;
    GameAnimationManager& operator=(const GameAnimationManager&) = delete;

    engine::IntervalAction* pngsAnimation(const TiXmlElement* data);
    engine::IntervalAction* plistAnimation(const TiXmlElement* data, engine::Sprite* sprite,
                                           bool* loopFlag);

    TiXmlDocument m_doc;
    std::map<int, TiXmlElement*> m_animations;
};

#endif
