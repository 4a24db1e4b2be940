#pragma once

#include "CombatTypes.h"
#include <list>
#include <string>

// A lasting effect on a fighter or a whole side: stacks with their own
// remaining rounds, and the actions run on activation, per round and at death.
class SkillEffect
{
public:
    SkillEffect();

    // Fills the effect from an effect.xml row; false for a null row or an
    // unknown action element.
    bool import(TiXmlElement* row);
    // Adds one stack (or renews the oldest one when full); with a source
    // instance, takes over the source's stacks. Runs the activation actions
    // on the carrier when one is given.
    void onActive(Creature* carrier, const SkillEffectPtr& source);
    // Drops the expired stacks and undoes their activation actions.
    void onRemove(Creature* carrier);
    // One round passes: round actions run, every stack ages by one.
    void timePass(int rounds);
    bool isEnd() const;
    // Erases the stacks that ran out; true while stacks are left.
    bool removePassMutiple();
    // Drops the oldest stack; true while stacks are left.
    bool removeFirstMutiple();
    // Every stack runs out.
    void setEnd();
    void onCreatureDie(Creature* dying);
    int isAura() const { return m_isAura; }
    bool isGood() const { return (isBuff & 1) != 0; }

    int id;
    std::string m_name;
    std::string desc;
    int m_duration;
    std::list<int> m_stacks;
    std::string pic;
    int m_count;
    int max_count;
    bool removeWhenAttack;
    int m_casterId;
    int m_casterAp;
    int m_casterAd;
    int isBuff;
    int m_isAura;
    int m_addAnimation;
    int m_triggerAnimation;
    std::string addsoundeff;
    std::string triggersoundeff;
    SkillActionPtrVr m_activeActions;
    SkillActionPtrVr m_roundActions;
    SkillActionPtrVr m_deathActions;
    Creature* m_owner;

private:
    void runActions(SkillActionPtrVr& actions, Creature* carrier, bool undo);
};
