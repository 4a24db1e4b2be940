/*
 * Posts an explosion event for the stone that targetId finds on the board of the caster's battle.
 * The board is only read here, and exec returns without an event when the caster, battle, stone or
 * its table is absent.
 */
#include "ExplodeStoneAction.h"

#include "Battle.h"
#include "CBejeweledBoardS.h"
#include "Creature.h"
#include "EV_ExplodeStone.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ExplodeStoneAction::ExplodeStoneAction()
{
}

void ExplodeStoneAction::exec(Creature* caster, SkillActionContex&, int, int targetId, bool)
{
    if (!caster || !caster->m_battle)
        return;
    Battle* battle = caster->m_battle;
    const CBejeweledBoardS& board = battle->getBoard();
    int x = 0;
    int y = 0;
    if (!board.seekBejeweledXY(targetId, x, y))
        return;
    const CBejeweledSPtr& stone = board.getBejeweled(x, y);
    if (!stone || !stone->getTable())
        return;

    // A square explosive stays as it is; a plain stone becomes the square
    // explosive of its colour; anything else cannot explode this way.
    int type = stone->getTable()->m_nTID;
    // Types 8 to 13 become 1 to 6, so 10 turns into 3, while 7 and types above 13 post nothing.
    if (type >= 8 && type <= 13)
        type -= 7;
    else if (type < 1 || type > 6)
        return;

    EV_ExplodeStonePtr explode(new EV_ExplodeStone);
    explode->casterOid = caster->m_oid;
    // The event carries the mapped type; the stone on the board keeps its own.
    explode->stone.reset(new CCXYZTO(x, y, 0, type, stone->m_nOID));
    battle->postEvent(explode);
}

bool ExplodeStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ExplodeStoneAction::create() const
{
    return SkillActionPtr(new ExplodeStoneAction);
}
