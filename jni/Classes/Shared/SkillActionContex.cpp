/*
 * Lets an action ask for an id and attack values without knowing whether a skill or a lasting
 * effect runs it. The context holds a plain pointer to its source and must not outlive it.
 */
#include "SkillActionContex.h"

#include "Skill.h"
#include "SkillEffect.h"

SkillActionContex::SkillActionContex()
    : m_kind(KIND_NONE)
    , m_skill(0)
    , m_effect(0)
{
}

SkillActionContex::SkillActionContex(Skill* skill)
    : m_kind(KIND_SKILL)
    , m_skill(skill)
    , m_effect(0)
{
}

SkillActionContex::SkillActionContex(SkillEffect* effect)
    : m_kind(KIND_EFFECT)
    , m_skill(0)
    , m_effect(effect)
{
}

int SkillActionContex::getSkillIndex() const
{
    if (m_kind == KIND_SKILL && m_skill)
        return m_skill->id;
    if (m_kind == KIND_EFFECT && m_effect)
        return m_effect->id;
    return 0;
}

// Read from the source at call time, so a later change of m_castAp or m_casterAp shows through an
// existing context.
int SkillActionContex::getAp() const
{
    if (m_kind == KIND_SKILL && m_skill)
        return m_skill->m_castAp;
    if (m_kind == KIND_EFFECT && m_effect)
        return m_effect->m_casterAp;
    return 0;
}

int SkillActionContex::getAd() const
{
    if (m_kind == KIND_SKILL && m_skill)
        return m_skill->m_castAd;
    if (m_kind == KIND_EFFECT && m_effect)
        return m_effect->m_casterAd;
    return 0;
}
