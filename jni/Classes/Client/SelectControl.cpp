/*
 * Decides what a touch on the battle screen's widgets means, using two masks and one locked widget
 * as its state. setSelectControl stores the masks and lights the matching widgets; the next touch
 * goes to pickTarget, which sends the choice or cancels, and both end in reset. With both masks 0
 * the touch goes to touchWidget, which may set the lock. The widgets are held as plain pointers,
 * so they must outlive their use here or be dropped with clearUp.
 */
#include "SelectControl.h"

#include "ActiveSelection.h"
#include "Battle.h"
#include "ClientLogic.h"
#include "GameApp.h"
#include "REQ_SelectTargetOk.h"
#include "Role.h"
#include "engine/input/Touch.h"

#include <boost/make_shared.hpp>

namespace
{
// The widget's content rectangle, around its anchor point, holds the touch.
bool isHit(const ActiveSelection* widget, const engine::Touch* touch)
{
    // The point is relative to the anchor, so the box begins at minus the anchor's share of the
    // size: 100 by 40 anchored at 0.5, 0.5 spans x from -50 to 50 and y from -20 to 20.
    const engine::Point at = widget->convertTouchToNodeSpaceAR(touch);
    const engine::Size& size = widget->getContentSize();
    const engine::Point& anchor = widget->getAnchorPoint();
    const engine::Rect box(-size.width * anchor.x, -size.height * anchor.y, size.width,
                           size.height);
    return box.containsPoint(at);
}

// Types and teams are compared as bits: 2 matches the mask 6, and a mask of 0 matches nothing.
bool shares(int value, int mask)
{
    return (value & mask) != 0;
}
} // namespace

SelectControl::SelectControl()
    : m_selectType(0)
    , m_teamMask(0)
    , m_action(0)
    , m_lockedSelection(nullptr)
{
}

void SelectControl::addSelection(ActiveSelection* selection)
{
    if (selection != nullptr)
    {
        m_selections.push_back(selection);
    }
}

// Each widget is set anew, so those lit by an earlier request go dark when they no longer match.
// The lock stays, which lets the locked widget cancel the wait.
void SelectControl::setSelectControl(int selectType, int teamMask, SelectActionType action)
{
    m_selectType = selectType;
    m_teamMask = teamMask;
    m_action = action;
    for (ActiveSelection* widget : m_selections)
    {
        if (shares(widget->getType(), selectType) && shares(widget->getTeam(), teamMask))
        {
            widget->activeSelect();
        }
        else
        {
            widget->disactiveSelect();
        }
    }
}

// Without a current hero there is no side to judge by, and the touch is not claimed.
bool SelectControl::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    ClientLogicPtr session = DC();
    RolePtr hero = session ? session->getCurrentRole() : RolePtr();
    if (!hero)
    {
        return false;
    }
    if (isWaiting())
    {
        return pickTarget(touch, hero->m_oid, hero->m_side);
    }
    // Without its battle the hero has no turn.
    const int turnSide = hero->m_battle != nullptr ? hero->m_battle->m_curSide : 0;
    return touchWidget(touch, hero->m_side, turnSide);
}

// The first widget that cancels or qualifies ends the search. One that is hit but does not qualify
// is passed over, so another under the same touch can still be picked.
bool SelectControl::pickTarget(engine::Touch* touch, int heroOid, int heroSide)
{
    for (ActiveSelection* widget : m_selections)
    {
        // The cancel comes first, also for a locked widget that qualifies.
        if (widget->getTeam() == heroSide && widget == m_lockedSelection && isHit(widget, touch))
        {
            // The widget hears of the cancel while it still holds the lock; reset then releases
            // it.
            widget->cancleLock();
            reset();
            return true;
        }
        if (widget->isValid() && shares(widget->getType(), m_selectType) &&
            shares(widget->getTeam(), m_teamMask) && isHit(widget, touch))
        {
            boost::shared_ptr<REQ_SelectTargetOk> pick = boost::make_shared<REQ_SelectTargetOk>();
            pick->roleOid = heroOid;
            pick->kind = widget->getType();
            pick->actionType = m_action;
            pick->targetId = widget->getId();
            pick->side = widget->getTeam();
            if (GameApp* app = GameApp::App())
            {
                app->sentToServer(pick);
            }
            // The wait ends with the pick, even when there is no app to send it.
            reset();
            return true;
        }
    }
    // A stone is picked on the board.
    return m_selectType == SELECTION_STONE;
}

bool SelectControl::touchWidget(engine::Touch* touch, int heroSide, int turnSide)
{
    for (ActiveSelection* widget : m_selections)
    {
        if (!isHit(widget, touch))
        {
            continue;
        }
        // onToucheBegin is asked only after both side checks pass, so a widget touched out of turn
        // is just viewed.
        if (widget->getTeam() == heroSide && widget->getTeam() == turnSide &&
            widget->onToucheBegin())
        {
            m_lockedSelection = widget;
            widget->activeLock();
        }
        else
        {
            widget->onView();
        }
        return true;
    }
    // A touch that hits no widget is claimed too.
    return true;
}

// The masks are cleared before the widgets are called, so isWaiting is already false for them.
// m_action keeps its old value until the next request.
void SelectControl::reset()
{
    m_selectType = 0;
    m_teamMask = 0;
    for (ActiveSelection* widget : m_selections)
    {
        widget->disactiveSelect();
    }
    if (m_lockedSelection != nullptr)
    {
        m_lockedSelection->disactiveLock();
        m_lockedSelection = nullptr;
    }
}

ActiveSelection* SelectControl::findSelection(int typeMask, int team, int id) const
{
    for (ActiveSelection* widget : m_selections)
    {
        if (shares(widget->getType(), typeMask) && widget->getTeam() == team &&
            widget->getId() == id)
        {
            return widget;
        }
    }
    return nullptr;
}

void SelectControl::clearUp()
{
    m_lockedSelection = nullptr;
    m_selections.clear();
}
