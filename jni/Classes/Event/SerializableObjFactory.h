#ifndef GAME_EVENT_SERIALIZABLEOBJFACTORY_H
#define GAME_EVENT_SERIALIZABLEOBJFACTORY_H

#include "SerializableObj.h"

#include <map>
#include <string>

// The table from class name to the prototype of each record class.
class SerializableObjFactory
{
public:
    static SerializableObjFactory& getInstance();

    // Stores the prototype under its name (a later one replaces an earlier
    // one, which stays allocated); false for a null pointer.
    bool registerObj(SerializableObj* prototype);
    // A fresh record of that class, or empty for an unknown name.
    SerializableObjPtr createObj(const std::string& name) const;

private:
    SerializableObjFactory() {}
    SerializableObjFactory(const SerializableObjFactory&) = delete;
    SerializableObjFactory& operator=(const SerializableObjFactory&) = delete;

    // Prototypes live until the process ends.
    std::map<std::string, SerializableObj*> m_creators;
};

#endif
