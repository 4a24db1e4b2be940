#ifndef GAME_CLIENT_SELECTCONTROL_H
#define GAME_CLIENT_SELECTCONTROL_H

#include "SelectActionType.h"

#include <vector>

class ActiveSelection;

namespace engine
{
class Touch;
class TouchEvent;
} // namespace engine

// The battle screen's target selection over its touchable widgets. While a
// skill waits for its target it lights the widgets that qualify and sends
// the one touched as REQ_SelectTargetOk; touching the locked widget again
// cancels. Otherwise a touch goes to the widget touched: one of the
// player's own side during its turn may lock itself (a skill button starts
// its use so), any other is shown in detail.
//
// Idle: no target awaited, no lock. Locked: a widget locked itself.
// Waiting: a target is awaited (masks not 0), with or without a lock.
// reset() leads back to idle from any state.
//
// The widgets belong to the battle layer's layout; the control only points
// to them, in registration order, which decides between widgets that one
// touch hits.
class SelectControl
{
public:
    SelectControl();

    // A null widget is ignored.
    void addSelection(ActiveSelection* selection);
    // Waits for a target of that select-type mask among the sides of the
    // team mask, and lights the widgets that qualify.
    void setSelectControl(int selectType, int teamMask, SelectActionType action);
    // True when the touch is claimed; the layer then hands it to the board
    // view, as a stone pick while the select type is the stone's.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    // Stops waiting, shows every widget plainly and releases the lock.
    void reset();
    // The first widget whose type shares a bit with the mask and whose team
    // and id are the given ones; null when none.
    ActiveSelection* findSelection(int typeMask, int team, int id) const;
    int getCurrentSelectType() const { return m_selectType; }
    // Forgets the widgets and the lock without calling them.
    void clearUp();

    bool isWaiting() const { return m_selectType != 0 || m_teamMask != 0; }
    int getTeamMask() const { return m_teamMask; }
    ActiveSelection* getLockedSelection() const { return m_lockedSelection; }
    const std::vector<ActiveSelection*>& getSelections() const { return m_selections; }

private:
    bool pickTarget(engine::Touch* touch, int heroOid, int heroSide);
    bool touchWidget(engine::Touch* touch, int heroSide, int turnSide);

    int m_selectType;
    int m_teamMask;
    // Echoed in the answer; set by every request.
    SelectActionType m_action;
    ActiveSelection* m_lockedSelection;
    std::vector<ActiveSelection*> m_selections;
};

#endif
