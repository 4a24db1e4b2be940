#ifndef GAME_CLIENT_DAMAGEDATA_H
#define GAME_CLIENT_DAMAGEDATA_H

#include <string>

// One hit waiting to be shown on a creature card.
struct DamageData
{
    DamageData()
        : m_damage(0)
        , m_hitAnimation(0)
    {
    }
    DamageData(int damage, int hitAnimation, const std::string& hitSound)
        : m_damage(damage)
        , m_hitAnimation(hitAnimation)
        , m_hitSound(hitSound)
    {
    }

    // Below 0: healing.
    int m_damage;
    // Played on the hit card; 0 for none.
    int m_hitAnimation;
    // Empty: the default hit sounds.
    std::string m_hitSound;
};

#endif
