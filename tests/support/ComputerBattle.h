#ifndef GAME_TESTS_SUPPORT_COMPUTERBATTLE_H
#define GAME_TESTS_SUPPORT_COMPUTERBATTLE_H

// One battle against a monster, played from the client side as a host
// plays it: the session of a launched GameApp selects a hero, creates and
// starts the battle and hands the hero to the computer, so the two
// computer opponents play it out on the in-process server. Header only, so
// that benchmarks can use it too. The host is a GameApp, or anything with its
// sentToServer, tick and installRemoteEventHandle and a server().

#include "Battle.h"
#include "BattleSvr.h"
#include "BoardRandom.h"
#include "EV_Attack.h"
#include "EV_CreatureDie.h"
#include "EV_ManaChange.h"
#include "EV_PropertyChange.h"
#include "EV_RoleDie.h"
#include "EventCallback.h"
#include "GameApp.h"
#include "GameRes.h"
#include "IO.h"
#include "LocalNetWork.h"
#include "MemoryFactory.h"
#include "NTF_AddEffect.h"
#include "NTF_BBAnalysis.h"
#include "NTF_BattleBegin.h"
#include "NTF_BattleEnd.h"
#include "NTF_ChangeTurn.h"
#include "NTF_RemoveEffect.h"
#include "NTF_SelectTarget.h"
#include "NTF_Sommon.h"
#include "NTF_TrigerEffect.h"
#include "NTF_UseSkill.h"
#include "OutputStream.h"
#include "REQ_BackControl.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "RSP_JoinBattle.h"
#include "RSP_RoleReady.h"
#include "Role.h"
#include "ServerLogic.h"
#include "StreamOperators.h"

#include <functional>

namespace testsupport
{

// Deals and draws from lrand48, seeded with the seed (and the numbers after
// it for later deals), as the battle tool does.
class SeededClock : public BoardRandom::Source
{
public:
    explicit SeededClock(long seed)
        : m_seed(seed)
    {
    }
    long now() override { return m_seed; }

private:
    long m_seed;
};

struct ComputerBattleSetup
{
    int heroRow = 0; // 0: a fresh hero
    int monsterRow = 101;
    int stageCode = 0;
    // Frames of 16 ms after the hand-over before giving up.
    int maxFrames = 20000;
    // Write every event received as a frame once more, to count its bytes.
    bool countBytes = false;
};

class ComputerBattle
{
public:
    // Called for every server event the client receives, with the stack
    // address where it arrived.
    std::function<void(GameEvent&, const char* stack)> onEvent;

    explicit ComputerBattle(const ComputerBattleSetup& setup)
        : m_setup(setup)
    {
    }

    // The server behind the application's in-process transport.
    static ServerLogicPtr server(GameApp& app)
    {
        LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app.getNetWork());
        return local ? local->serverLogic : ServerLogicPtr();
    }
    template <typename Host> static ServerLogicPtr server(Host& host) { return host.server(); }

    // Selects, creates and starts; the battle is on the server afterwards.
    template <typename Host> void start(Host& app)
    {
        install(app);
        RolePtr hero(new Role);
        if (m_setup.heroRow != 0)
        {
            hero->import(GameRes::resFindRoleData(m_setup.heroRow));
            hero->recover(-1);
        }
        boost::shared_ptr<REQ_SelectRole> select(new REQ_SelectRole);
        select->role = hero;
        app.sentToServer(select);
        boost::shared_ptr<REQ_CreateBattle> create(new REQ_CreateBattle);
        create->mode = 0;
        create->roleDataId = m_setup.monsterRow;
        app.sentToServer(create);
        m_battle = server(app)->getBattleSvr()->findBattleWithPlayer(DC()->m_playerId);
        boost::shared_ptr<REQ_StartBattle> begin(new REQ_StartBattle);
        begin->stageCode = m_setup.stageCode;
        app.sentToServer(begin);
    }

    // Hands the hero to the computer and ticks until the battle is over.
    template <typename Host> void handOver(Host& app)
    {
        if (heroOid != 0)
        {
            boost::shared_ptr<REQ_BackControl> host(new REQ_BackControl);
            host->roleOid = heroOid;
            app.sentToServer(host);
        }
        for (int frame = 0; frame < m_setup.maxFrames && !ended; ++frame)
        {
            app.tick(16);
        }
    }

    template <typename Host> void play(Host& app)
    {
        start(app);
        handOver(app);
    }

    // The battle on the server, held from its creation on.
    const BattlePtr& battle() const { return m_battle; }

    int heroOid = 0;
    bool ended = false;
    int winnerOid = 0;
    int turns = 0;
    int events = 0;
    long bytes = 0; // with countBytes only
    std::vector<int> deadHeroes;

private:
    template <typename E> void on(E* e)
    {
        char here = 0;
        ++events;
        if (m_setup.countBytes)
        {
            IOPtr pipe = MemoryFactory::createMemory();
            OutputStream os(pipe);
            os << GameEventPtr(e, [](GameEvent*) {});
            bytes += pipe->available();
        }
        note(e);
        if (onEvent)
        {
            onEvent(*e, &here);
        }
    }
    void note(GameEvent*) {}
    void note(RSP_RoleReady* e)
    {
        if (e->side == 1 && heroOid == 0)
        {
            heroOid = e->roleOid;
        }
    }
    void note(NTF_ChangeTurn*) { ++turns; }
    void note(EV_RoleDie* e) { deadHeroes.push_back(e->oid); }
    void note(NTF_BattleEnd* e)
    {
        ended = true;
        winnerOid = e->winnerOid;
    }

    template <typename E, typename Host> void watch(Host& app)
    {
        app.installRemoteEventHandle(EventCallback(this, &ComputerBattle::template on<E>));
    }

    template <typename Host> void install(Host& app)
    {
        watch<RSP_JoinBattle>(app);
        watch<RSP_RoleReady>(app);
        watch<NTF_BattleBegin>(app);
        watch<NTF_ChangeTurn>(app);
        watch<NTF_BBAnalysis>(app);
        watch<EV_ManaChange>(app);
        watch<NTF_UseSkill>(app);
        watch<NTF_SelectTarget>(app);
        watch<EV_Attack>(app);
        watch<NTF_Sommon>(app);
        watch<NTF_AddEffect>(app);
        watch<NTF_RemoveEffect>(app);
        watch<NTF_TrigerEffect>(app);
        watch<EV_PropertyChange>(app);
        watch<EV_CreatureDie>(app);
        watch<EV_RoleDie>(app);
        watch<NTF_BattleEnd>(app);
    }

    ComputerBattleSetup m_setup;
    BattlePtr m_battle;
};

} // namespace testsupport

#endif
