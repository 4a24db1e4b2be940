#pragma once

#include "CombatTypes.h"
#include <string>

class SkillActionContex;

// One step of a skill, effect, creature ability or gem effect. Concrete kinds
// register a prototype with ActionFactory under their XML element name.
class SkillAction
{
public:
    virtual ~SkillAction() {}

    // Runs the action for the caster; with undo set, takes back an earlier run
    // (only the kinds that can be undone look at it).
    virtual void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
                      bool undo) = 0;
    // Reads the parameters from the element's attributes; an absent attribute
    // keeps its default. A null element is an invariant failure.
    virtual bool import(TiXmlElement* element) = 0;
    virtual std::string getName() const = 0;
    // A fresh instance of the same kind with its defaults.
    virtual SkillActionPtr create() const = 0;
};
