/*
 * Maps class names to prototypes and makes new records by asking the matching prototype to create
 * one.
 */
#include "SerializableObjFactory.h"

// The instance is built on the first call, so record classes can register from static initialisers
// in whatever order their files run.
SerializableObjFactory& SerializableObjFactory::getInstance()
{
    // Never destroyed: prototypes stay registered until the process ends.
    static SerializableObjFactory* instance = new SerializableObjFactory;
    return *instance;
}

bool SerializableObjFactory::registerObj(SerializableObj* prototype)
{
    if (prototype == nullptr)
    {
        return false;
    }
    m_creators[prototype->getName()] = prototype;
    return true;
}

SerializableObjPtr SerializableObjFactory::createObj(const std::string& name) const
{
    std::map<std::string, SerializableObj*>::const_iterator it = m_creators.find(name);
    if (it == m_creators.end() || it->second == nullptr)
    {
        return SerializableObjPtr();
    }
    return it->second->create();
}
