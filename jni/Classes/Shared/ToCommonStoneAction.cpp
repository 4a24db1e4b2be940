/*
 * Finds the stone whose id is targetId and posts an event that turns it into stone 14. exec only
 * reads the board; the event carries the change.
 */
#include "ToCommonStoneAction.h"

#include "Battle.h"
#include "CBejeweledBoardS.h"
#include "Creature.h"
#include "EV_ChangeStone.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ToCommonStoneAction::ToCommonStoneAction()
{
}

void ToCommonStoneAction::exec(Creature* caster, SkillActionContex&, int, int targetId, bool)
{
    if (!caster || !caster->m_battle)
        return;
    Battle* battle = caster->m_battle;
    const CBejeweledBoardS& board = battle->getBoard();
    int x = 0;
    int y = 0;
    // The search fills x and y; an id that is not on the board ends the action.
    if (!board.seekBejeweledXY(targetId, x, y))
        return;
    const CBejeweledSPtr& stone = board.getBejeweled(x, y);
    if (!stone)
        return;

    // Whatever the stone was, it becomes the plain wildcard.
    const int wildcard = 14;
    EV_ChangeStonePtr change(new EV_ChangeStone);
    change->casterOid = caster->m_oid;
    // The cell pairs the position and the new type with the existing stone's id.
    change->cells.push_back(CCXYZTOPtr(new CCXYZTO(x, y, 0, wildcard, stone->m_nOID)));
    battle->postEvent(change);
}

bool ToCommonStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    return true;
}

SkillActionPtr ToCommonStoneAction::create() const
{
    return SkillActionPtr(new ToCommonStoneAction);
}
