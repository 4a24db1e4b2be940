#include "Battle.h"

#include "SerializableObjFactory.h"
#include "StreamOperators.h"
#include "Team.h"
#include <cassert>

const float Battle::MOVE_SECONDS = 35.0f;

bool Battle::registerCreator()
{
    return SerializableObjFactory::getInstance().registerObj(new Battle);
}

bool Battle::m_initCreator_ = Battle::registerCreator();

Battle::Battle()
    : m_id(0)
    , m_creatorPid(0)
    , m_mode(0)
{
    resetState();
}

Battle::Battle(int id, int creatorPid)
    : m_id(id)
    , m_creatorPid(creatorPid)
    , m_mode(0)
{
    resetState();
}

void Battle::resetState()
{
    m_round = 1;
    m_curSide = 1;
    m_curRoleIndex = 0;
    m_running = false;
    m_ended = false;
    m_firstSide = 0;
    m_listener = 0;
    m_timer = MOVE_SECONDS;
    m_gemActions.clear();
}

void Battle::writeTo(OutputStream& os) const
{
    os << m_id << m_creatorPid << m_team1 << m_team2 << m_mode;
}
void Battle::readFrom(InputStream& is)
{
    is >> m_id >> m_creatorPid >> m_team1 >> m_team2 >> m_mode;
}
void Battle::runAnalysis(int, CCAnalysisRequest&)
{
    moveBegin();
}
void Battle::endAnalysisS(int, CCAnalysisPtrVrVr&)
{
    assert(false);
}
void Battle::endAnalysisC(int, CCAnalysisPtr&)
{
    assert(false);
}
void Battle::addRole(int, const RolePtr&)
{
    assert(false);
}
void Battle::registEventHandle(BattleEventListener* listener)
{
    m_listener = listener;
}
void Battle::initBattle()
{
    assert(false);
}
void Battle::endBattle()
{
    assert(false);
}
void Battle::rebindBattle()
{
    assert(false);
}
void Battle::moveBegin()
{
    assert(false);
}
void Battle::moveEnd()
{
    assert(false);
}
void Battle::nextRound()
{
    assert(false);
}
void Battle::tick(unsigned long)
{
    assert(false);
}
int Battle::checkFirstTeam()
{
    assert(false);
    return 0;
}

TeamPtr Battle::getTeam(int side)
{
    if (side == 1)
        return m_team1;
    if (side == 2)
        return m_team2;
    return TeamPtr();
}

TeamPtr Battle::getCurrentTeam()
{
    return getTeam(m_curSide);
}
RolePtr Battle::getCurrentRole()
{
    assert(false);
    return RolePtr();
}
RolePtr Battle::findRole(int)
{
    assert(false);
    return RolePtr();
}
RolePtr Battle::findPlayerRole(int)
{
    assert(false);
    return RolePtr();
}
CreaturePtr Battle::findCreature(int, bool)
{
    assert(false);
    return CreaturePtr();
}
TeamPtr Battle::getEnemyTeam(int)
{
    assert(false);
    return TeamPtr();
}
RolePtr Battle::getEnemyRole(int, int)
{
    assert(false);
    return RolePtr();
}
void Battle::broadcast(const GameEventPtr& event)
{
    if (m_team1)
        m_team1->broadcast(event);
    if (m_team2)
        m_team2->broadcast(event);
}
void Battle::postEvent(const GameEventPtr&)
{
    assert(false);
}
bool Battle::sommon(const CreaturePtr&, Role*, int)
{
    assert(false);
    return false;
}
void Battle::creatureAttack()
{
    assert(false);
}
void Battle::onActiveGemEffect()
{
    assert(false);
}
void Battle::onRemoveGemEffect()
{
    assert(false);
}
void Battle::cleanupDieCreature()
{
    assert(false);
}

CBejeweledBoardS& Battle::getBoard()
{
    assert(m_board);
    return *m_board;
}

void Battle::announceTurnOrPass()
{
    assert(false);
}
void Battle::duel(const CreaturePtr&, const CreaturePtr&)
{
    assert(false);
}
void Battle::strike(const CreaturePtr&, const CreaturePtr&)
{
    assert(false);
}
