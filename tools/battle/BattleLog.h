#ifndef TOOLS_BATTLE_BATTLELOG_H
#define TOOLS_BATTLE_BATTLELOG_H

#include "BoardView.h"

#include <map>
#include <ostream>
#include <set>
#include <string>

class GameApp;
class NTF_BattleBegin;
class NTF_BattleEnd;
class NTF_ChangeTurn;
class NTF_BBAnalysis;
class NTF_UseSkill;
class NTF_SelectTarget;
class NTF_Sommon;
class NTF_AddEffect;
class NTF_RemoveEffect;
class NTF_TrigerEffect;
class EV_ManaChange;
class EV_Attack;
class EV_CreatureDie;
class EV_RoleDie;
class EV_PropertyChange;
class RSP_RoleReady;
class RSP_JoinBattle;

class Role;

// Writes one readable line for every server event of a battle that the
// client receives, and remembers what the host needs to drive the battle.
// The first line names both sides' heroes with their hit points, attack and
// mana, the second the settings; nothing follows the winner.
class BattleLog
{
public:
    BattleLog(std::ostream& out, const std::string& settings, bool showBoard);

    // Installs the handlers on the application's server-event dispatch.
    void install(GameApp& app);

    // The hero of side 1, once a ready notice named it; 0 before.
    int heroOid() const { return m_heroOid; }
    bool ended() const { return m_ended; }
    // The winner's object id; 0 for none.
    int winnerOid() const { return m_winnerOid; }
    int turns() const { return m_turns; }
    int events() const { return m_events; }

    void onJoin(RSP_JoinBattle* e);
    void onRoleReady(RSP_RoleReady* e);
    void onBegin(NTF_BattleBegin* e);
    void onTurn(NTF_ChangeTurn* e);
    void onMove(NTF_BBAnalysis* e);
    void onMana(EV_ManaChange* e);
    void onSkill(NTF_UseSkill* e);
    void onSelectTarget(NTF_SelectTarget* e);
    void onAttack(EV_Attack* e);
    void onSommon(NTF_Sommon* e);
    void onAddEffect(NTF_AddEffect* e);
    void onRemoveEffect(NTF_RemoveEffect* e);
    void onTrigerEffect(NTF_TrigerEffect* e);
    void onProperty(EV_PropertyChange* e);
    void onCreatureDie(EV_CreatureDie* e);
    void onRoleDie(EV_RoleDie* e);
    void onEnd(NTF_BattleEnd* e);

    // "Name#oid", or "#oid" for a fighter not seen yet.
    std::string who(int oid) const;
    static std::string skillName(int skillId);
    static std::string effectName(int effectId);
    // A change of a named property in words, as "cannot attack" or
    // "attack bonus is now 5".
    static std::string propertyChange(const std::string& name, const std::string& value);

private:
    std::ostream& line();
    std::string hero(Role& role) const;
    // The first report of a death; false when it was told already.
    bool firstDeath(int oid);

    std::ostream& m_out;
    // Where lines go once the winner is known.
    std::ostream m_discard;
    std::string m_settings;
    bool m_showBoard;
    BoardView m_board;
    std::map<int, std::string> m_names;
    std::set<int> m_dead;
    int m_heroOid;
    bool m_ended;
    int m_winnerOid;
    int m_turns;
    int m_events;
};

#endif
