#include "SkillEffect.h"

#include <cassert>

SkillEffect::SkillEffect()
    : id(0)
    , m_name("testEffect")
    , m_duration(0)
    , m_count(0)
    , max_count(1)
    , removeWhenAttack(false)
    , m_casterId(0)
    , m_casterAp(0)
    , m_casterAd(0)
    , isBuff(0)
    , m_isAura(0)
    , m_addAnimation(0)
    , m_triggerAnimation(0)
    , m_owner(0)
{
}

bool SkillEffect::import(TiXmlElement*)
{
    assert(false);
    return false;
}

void SkillEffect::onActive(Creature*, const SkillEffectPtr&)
{
    assert(false);
}

void SkillEffect::onRemove(Creature*)
{
    assert(false);
}

void SkillEffect::timePass(int)
{
    assert(false);
}

bool SkillEffect::isEnd() const
{
    assert(false);
    return false;
}

bool SkillEffect::removePassMutiple()
{
    assert(false);
    return false;
}

bool SkillEffect::removeFirstMutiple()
{
    assert(false);
    return false;
}

void SkillEffect::setEnd()
{
    for (std::list<int>::iterator it = m_stacks.begin(); it != m_stacks.end(); ++it)
        *it = 0;
}

void SkillEffect::onCreatureDie(Creature*)
{
    assert(false);
}

void SkillEffect::runActions(SkillActionPtrVr&, Creature*, bool)
{
    assert(false);
}
