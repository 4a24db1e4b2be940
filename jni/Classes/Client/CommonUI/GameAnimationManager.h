#ifndef GAME_CLIENT_COMMONUI_GAMEANIMATIONMANAGER_H
#define GAME_CLIENT_COMMONUI_GAMEANIMATIONMANAGER_H

#include <map>

#include <tinyxml.h>

// The client's table of animations and effects, read from the shipped
// "data/animations.xml" and indexed by animation id.
class GameAnimationManager
{
public:
    static GameAnimationManager& getInstance();

    // Reads the shipped file again and rebuilds the index.
    void load();

    // The element that describes an animation, or null for an unknown id.
    const TiXmlElement* findAnimationData(int id) const;

private:
    GameAnimationManager() {}
    GameAnimationManager(const GameAnimationManager&) = delete;
    GameAnimationManager& operator=(const GameAnimationManager&) = delete;

    TiXmlDocument m_doc;
    std::map<int, TiXmlElement*> m_animations;
};

#endif
