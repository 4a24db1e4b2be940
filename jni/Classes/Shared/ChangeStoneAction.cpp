/*
 * Picks up to m_num different random cells whose stones are to become m_type, and posts them to
 * the caster's battle as a single EV_ChangeStone event; the board is only read here. import
 * supplies both numbers, and with m_num below 1 exec does nothing. Each pick begins with a scan of
 * the whole board, because the retry loop can end only if some cell still qualifies.
 */
#include "ChangeStoneAction.h"

#include "Battle.h"
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "Creature.h"
#include "EV_ChangeStone.h"
#include "SkillActionContex.h"
#include <cassert>
#include <tinyxml.h>

ChangeStoneAction::ChangeStoneAction()
    : m_type(0)
    , m_num(0)
{
}

namespace
{

bool listed(const CCXYZTOPtrVr& cells, int x, int y)
{
    for (const CCXYZTOPtr& cell : cells)
    {
        if (cell->x == x && cell->y == y)
            return true;
    }
    return false;
}

// Whether the cell may be drawn next: it holds a stone, is not listed yet
// and, after the first cell, is not of the type already.
bool qualifies(const CBejeweledBoardS& board, const CCXYZTOPtrVr& cells, int x, int y, int type)
{
    const CBejeweledSPtr& stone = board.getBejeweled(x, y);
    if (!stone || !stone->getTable() || listed(cells, x, y))
        return false;
    return cells.empty() || stone->getTable()->m_nTID != type;
}

bool anyQualifies(const CBejeweledBoardS& board, const CCXYZTOPtrVr& cells, int type)
{
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            if (qualifies(board, cells, x, y, type))
                return true;
        }
    }
    return false;
}

} // namespace

void ChangeStoneAction::exec(Creature* caster, SkillActionContex&, int, int, bool)
{
    if (m_num < 1 || !caster || !caster->m_battle)
        return;
    Battle* battle = caster->m_battle;
    const CBejeweledBoardS& board = battle->getBoard();
    BoardRandom& random = BoardRandom::getInstance();

    CCXYZTOPtrVr cells;
    for (int n = 0; n < m_num; ++n)
    {
        // The draw ends with the cells found when no further cell can qualify.
        if (!anyQualifies(board, cells, m_type))
            break;
        int x = 0;
        int y = 0;
        do
        {
            // y is drawn before x, and a rejected pair uses up two draws as well, so this order
            // decides which cells a given random sequence yields.
            y = static_cast<int>(random.draw() % BB_SIZE_Y);
            x = static_cast<int>(random.draw() % BB_SIZE_X);
        } while (!qualifies(board, cells, x, y, m_type));
        // The record carries the new type and the id of the stone now in the cell. Once it is in
        // the list, listed rejects the cell and the type test applies to later picks.
        cells.push_back(CCXYZTOPtr(new CCXYZTO(x, y, 0, m_type, board.getBejeweled(x, y)->m_nOID)));
    }
    if (cells.empty())
        return;

    EV_ChangeStonePtr change(new EV_ChangeStone);
    change->casterOid = caster->m_oid;
    change->cells = cells;
    battle->postEvent(change);
}

bool ChangeStoneAction::import(TiXmlElement* element)
{
    if (!element)
    {
        assert(false);
        return false;
    }
    element->QueryIntAttribute("type", &m_type);
    element->QueryIntAttribute("num", &m_num);
    return true;
}

SkillActionPtr ChangeStoneAction::create() const
{
    return SkillActionPtr(new ChangeStoneAction);
}
