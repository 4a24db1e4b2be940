#pragma once

#include "CombatTypes.h"
#include <map>
#include <string>

// Registry from XML element name to an action prototype. Filled by the
// action classes' static initialisers before any data is read.
class ActionFactory
{
public:
    static ActionFactory& getInstance();

    // Stores the prototype under its getName(), replacing an earlier one; the
    // factory owns it from then on. False for a null prototype.
    bool registerEvent(SkillAction* prototype);
    // A new action of that kind, or empty when the name is not registered.
    static SkillActionPtr createIns(const std::string& name);

    // Reads every child element of the list element, in document order, as an
    // action and appends it to the list. An unregistered element name is an
    // invariant failure; the reading stops there with false. A null list
    // element reads nothing and gives true.
    static bool importList(TiXmlElement* listElement, SkillActionPtrVr& actions);

    std::map<std::string, SkillAction*> m_prototypes;

private:
    ActionFactory() {}
    ActionFactory(const ActionFactory&) = delete;
    ActionFactory& operator=(const ActionFactory&) = delete;
};
