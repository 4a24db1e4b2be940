#pragma once

class Skill;
class SkillEffect;

// On whose behalf an action runs: nothing, a skill or a lasting effect.
class SkillActionContex
{
public:
    enum
    {
        KIND_NONE = 0,
        KIND_SKILL = 1,
        KIND_EFFECT = 2
    };

    SkillActionContex();
    explicit SkillActionContex(Skill* skill);
    explicit SkillActionContex(SkillEffect* effect);

    // Id of the skill or effect; 0 without one.
    int getSkillIndex() const;
    // Ability power and attack captured by the skill or effect; 0 without one.
    int getAp() const;
    int getAd() const;

    int m_kind;
    Skill* m_skill;
    SkillEffect* m_effect;
};
