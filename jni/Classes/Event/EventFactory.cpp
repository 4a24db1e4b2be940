/*
 * Maps event ids to prototypes and creates events by calling create() on the match. Registration
 * must come first: an unregistered id gives an empty pointer.
 */
#include "EventFactory.h"

EventFactory& EventFactory::getInstance()
{
    // Never destroyed: prototypes stay registered until the process ends.
    static EventFactory* instance = new EventFactory;
    return *instance;
}

bool EventFactory::registerEvent(GameEvent* prototype)
{
    if (prototype == NULL)
    {
        return false;
    }
    // A second prototype with the same id replaces the first.
    m_prototypes[prototype->getId()] = prototype;
    return true;
}

GameEventPtr EventFactory::createEvent(unsigned short id) const
{
    std::map<unsigned short, GameEvent*>::const_iterator it = m_prototypes.find(id);
    if (it == m_prototypes.end() || it->second == NULL)
    {
        return GameEventPtr();
    }
    return it->second->create();
}
