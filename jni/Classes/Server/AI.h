#ifndef GAME_SERVER_AI_H
#define GAME_SERVER_AI_H

#include "CombatTypes.h"
#include "EventOperator.h"
#include "IRoleController.h"

#include <boost/weak_ptr.hpp>

#include <boost/shared_ptr.hpp>

class ServerLogic;
class NTF_ChangeTurn;
class NTF_SelectTarget;
class ColorAdvice;
typedef boost::shared_ptr<ColorAdvice> ColorAdvicePtr;

// The computer opponent: a controller of a hero that lives inside the game
// server. It hears about the battle through the events its hero passes on
// and answers by feeding requests into the server; its board moves it
// plays on the battle directly and announces to every player itself.
class AI : public IRoleController
{
public:
    explicit AI(ServerLogic* logic);

    int getType() override { return 1; }
    int getPID() override { return -1; }
    // Hands the event to the opponent's own dispatcher; events it has no
    // handler for are ignored.
    void notify(const boost::shared_ptr<GameEvent>& event) override;
    // Becomes the hero's main controller.
    void controlRole(const RolePtr& role) override;
    // Lets go of the hero; the handlers stay but find no hero.
    void resetRole() override;
    // Becomes the hero's back-up controller; the hero then owns it.
    void backcontrolRole(const RolePtr& role);

    // One computer step: a skill when one can be cast, then the best board
    // move, then the moves the move earned.
    virtual void run(const BattlePtr& battle, const TeamPtr& team, const RolePtr& role);
    // The odds-table variant; the battles carry no tables, so it plays as run.
    virtual void run_(const BattlePtr& battle, const TeamPtr& team, const RolePtr& role);

    // Installs the opponent's handlers afresh.
    void install();

    void onEventS2CChangeTurn(NTF_ChangeTurn* e);
    void onEventS2CSelectTarget(NTF_SelectTarget* e);

    // How much the hero wants each colour for its skills' costs.
    static ColorAdvicePtr buildAdvice(Role& role);

    RolePtr getRole() const { return m_role.lock(); }

    // Plays up to turnsPerCall() of the server's queued computer turns, in
    // order; the server's tick calls it for the turns that one call left.
    // Nothing while a computer turn is being played.
    static void playQueuedTurns(ServerLogic* logic);

protected:
    ServerLogic* m_logic; // not owned
    EventOperator m_operator;
    // Weak: a hero owns its back-up controller, so a strong link back to
    // the hero would keep both alive for ever.
    boost::weak_ptr<Role> m_role;

private:
    // Casts the skill the hero picks when it can be cast.
    void castSkill(const BattlePtr& battle, const RolePtr& role);
    // Plays the best swap; false when the board has none to offer.
    bool boardMove(const BattlePtr& battle, const RolePtr& role);
    // The turn of the named hero, if it is still due; run from the server's
    // queue of computer turns.
    static void playQueuedTurn(ServerLogic* logic, int battleId, int roleOid, bool fromTick);
    // Pops and plays up to `count` queued turns; the caller is playing.
    static void drainQueuedTurns(ServerLogic* logic, int count, bool fromTick);
    void playTurn(const BattlePtr& battle);
};

typedef boost::shared_ptr<AI> AIPtr;

#endif
