/*
 * Builds skill actions from XML by element name. The definitions at the end put one prototype of
 * each kind into the map during static initialisation; importList later walks a list element, has
 * createIns make a new action from the matching prototype, and lets that action read its own
 * element. Since the registrations share a source with the lookup, a program that links createIns
 * gets them as well.
 */
#include "ActionFactory.h"

#include "AddAttackEffectAction.h"
#include "AddAttackToAction.h"
#include "AddEffectAction.h"
#include "AddPropertyAction.h"
#include "AddTeamEffectAction.h"
#include "AttackAction.h"
#include "ChangeStoneAction.h"
#include "CleanDebuffAction.h"
#include "ControlCreatureAction.h"
#include "DamageAction.h"
#include "DamageAllAction.h"
#include "DamageMasterAction.h"
#include "ExplodeStoneAction.h"
#include "GetManaAction.h"
#include "GroupAttackAction.h"
#include "HealAction.h"
#include "ManaBurnAction.h"
#include "RadomCastSpellAction.h"
#include "SkillAction.h"
#include "SommonAction.h"
#include "StealSkillAction.h"
#include "TeamHealAction.h"
#include "ToCommonStoneAction.h"
#include <cassert>
#include <tinyxml.h>

ActionFactory& ActionFactory::getInstance()
{
    // Created on the first call, so registration works however early it runs in static
    // initialisation. The instance is never deleted, so the prototypes stay usable while other
    // static objects are destroyed at exit.
    static ActionFactory* instance = new ActionFactory;
    return *instance;
}

bool ActionFactory::registerEvent(SkillAction* prototype)
{
    if (!prototype)
        return false;
    // A new name gets a null slot, and deleting null does nothing. Registering the same pointer
    // twice must not delete it, hence the comparison. The argument has to come from new, because a
    // later prototype of the same name deletes it.
    SkillAction*& slot = m_prototypes[prototype->getName()];
    if (slot != prototype)
        delete slot;
    slot = prototype;
    return true;
}

SkillActionPtr ActionFactory::createIns(const std::string& name)
{
    ActionFactory& factory = getInstance();
    // Uses find rather than operator[], so asking for an unknown name adds no empty slot to the
    // map.
    std::map<std::string, SkillAction*>::const_iterator it = factory.m_prototypes.find(name);
    if (it == factory.m_prototypes.end() || !it->second)
        return SkillActionPtr();
    return it->second->create();
}

bool ActionFactory::importList(TiXmlElement* listElement, SkillActionPtrVr& actions)
{
    if (!listElement)
        return true;
    for (TiXmlElement* child = listElement->FirstChildElement(); child;
         child = child->NextSiblingElement())
    {
        SkillActionPtr action = createIns(child->ValueStr());
        if (!action)
        {
            // Stops a build with asserts on; with NDEBUG the caller gets false, and actions read
            // before stay in the list. Example: if the second of three children is unknown, the
            // first has been appended and the third is not read.
            assert(false);
            return false;
        }
        // Reads into the new action, so the prototype keeps its initial state for the next one.
        action->import(child);
        actions.push_back(action);
    }
    return true;
}

// Every action kind, registered in this order while the program starts.
bool SommonAction::flag_reg = ActionFactory::getInstance().registerEvent(new SommonAction);
// The flag exists so that its initialiser runs the registration. Within one source file these run
// from top to bottom, so if two kinds returned the same getName(), the lower one would replace the
// upper.
bool DamageAction::flag_reg = ActionFactory::getInstance().registerEvent(new DamageAction);
bool AddEffectAction::flag_reg = ActionFactory::getInstance().registerEvent(new AddEffectAction);
bool AddTeamEffectAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new AddTeamEffectAction);
bool AddPropertyAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new AddPropertyAction);
bool AddAttackToAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new AddAttackToAction);
bool AttackAction::flag_reg = ActionFactory::getInstance().registerEvent(new AttackAction);
bool ChangeStoneAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new ChangeStoneAction);
bool DamageMasterAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new DamageMasterAction);
bool TeamHealAction::flag_reg = ActionFactory::getInstance().registerEvent(new TeamHealAction);
bool HealAction::flag_reg = ActionFactory::getInstance().registerEvent(new HealAction);
bool DamageAllAction::flag_reg = ActionFactory::getInstance().registerEvent(new DamageAllAction);
bool ManaBurnAction::flag_reg = ActionFactory::getInstance().registerEvent(new ManaBurnAction);
bool ControlCreatureAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new ControlCreatureAction);
bool StealSkillAction::flag_reg = ActionFactory::getInstance().registerEvent(new StealSkillAction);
bool RadomCastSpellAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new RadomCastSpellAction);
bool ToCommonStoneAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new ToCommonStoneAction);
bool ExplodeStoneAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new ExplodeStoneAction);
bool GroupAttackAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new GroupAttackAction);
bool AddAttackEffectAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new AddAttackEffectAction);
bool GetManaAction::flag_reg = ActionFactory::getInstance().registerEvent(new GetManaAction);
// A new action kind needs a definition like these; without a registration, importList fails on its
// element.
bool CleanDebuffAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new CleanDebuffAction);
