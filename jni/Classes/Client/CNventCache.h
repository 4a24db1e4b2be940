#ifndef GAME_CLIENT_CNVENTCACHE_H
#define GAME_CLIENT_CNVENTCACHE_H

#include "BoardRecords.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_PropertyChange.h"
#include "NTF_AddEffect.h"
#include "NTF_RemoveEffect.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "ProssChangeTurn.h"

#include <boost/shared_ptr.hpp>

class CBejeweledC;

// What an entry of the battle event queue plays.
enum emNventCacheType
{
    NCT_NONE = 0,
    NCT_INIT = 1,
    NCT_SOMMON = 2,
    NCT_USESKILL = 3,
    NCT_ADDEFFECT = 4,
    NCT_TRIGEREFFECT = 5,
    NCT_REMOVEEFFECT = 6,
    NCT_CHANGETURN = 7,
    NCT_ATTACK = 8,
    NCT_CREATUREDIE = 9,
    NCT_PROPERTYCHANGE = 10,
    NCT_ANALYSIS = 11,
    NCT_REPLACE = 13,
    NCT_BATTLEEND = 15
};

// One entry of the battle event queue: a server event, the first board or
// the player's own swap, shown when every earlier entry has ended. Only the
// fields of its type are filled.
class CNventCache
{
public:
    CNventCache()
        : m_emType(NCT_NONE)
        , m_pBejeweledA(nullptr)
        , m_pBejeweledB(nullptr)
        , m_xyA(0, 0)
        , m_xyB(0, 0)
        , m_nWinner(0)
    {
    }

    emNventCacheType m_emType;
    // The two gems of a local swap, looked up from their cells when it
    // starts; not owned.
    CBejeweledC* m_pBejeweledA;
    CBejeweledC* m_pBejeweledB;
    CCXY m_xyA;
    CCXY m_xyB;
    CBBInitPtr m_pBBInit;
    ProssChangeTurnPtr m_pChangeTurn;
    NTF_SommonPtr m_pSommon;
    NTF_AddEffectPtr m_pAddEffect;
    NTF_RemoveEffectPtr m_pRemoveEffect;
    NTF_UseSkillPtr m_pUseSkill;
    NTF_TrigerEffectPtr m_pTrigerEffect;
    EV_AttackPtr m_pAttack;
    EV_CreatureDiePtr m_pCreatureDie;
    EV_PropertyChangePtr m_pPropertyChange;
    // The step groups of one board analysis, shared with its notice.
    CCAnalysisPtrVrVr m_vtAnalysis;
    // The winner's hero id, 0 when nobody won.
    int m_nWinner;
};

typedef boost::shared_ptr<CNventCache> CNventCachePtr;

#endif
