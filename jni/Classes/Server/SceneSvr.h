#ifndef GAME_SERVER_SCENESVR_H
#define GAME_SERVER_SCENESVR_H

#include "EventOperator.h"
#include "ISubSystem.h"

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>
#include <string>
#include <vector>

class REQ_EnterScene;
class REQ_SceneMove;
class SEV_StartPveBattle;
class SceneData;

// The scene service: a player walks a line of blocks, and arriving on a
// monster block starts a battle against the computer, fed into the server
// as the player's own create and start requests.
class SceneSvr : public ISubSystem
{
public:
    // What a scene battle is created and started with.
    enum
    {
        MONSTER_LEVEL = 1,
        MONSTER_POWER = 0, // the monster's cards keep their data
        STAGE_CODE = 0     // no stage: a random deal
    };

    SceneSvr();
    // Walks may outlive the service: they stop notifying it.
    ~SceneSvr() override;

    std::string getName() override { return "Scene"; }
    void onInstall() override;
    void tick(unsigned long) override {}

    // Gives the sender's hero a new walk, at its start block.
    void handle_REQ_EnterScene(REQ_EnterScene* e);
    // Moves the sender's hero one block forward.
    void handle_REQ_SceneMove(REQ_SceneMove* e);
    void onPlayerStartBattle(SEV_StartPveBattle* e);

    // The dispatcher every walk of this service notifies.
    EventOperator& getOperator() { return m_operator; }

private:
    SceneSvr(const SceneSvr&) = delete;
    SceneSvr& operator=(const SceneSvr&) = delete;

    // The player's hero is in a battle that has started and not ended.
    bool inBattle(int playerId) const;

    EventOperator m_operator;
    // The walks that notify m_operator.
    std::vector<boost::weak_ptr<SceneData>> m_walks;
};

typedef boost::shared_ptr<SceneSvr> SceneSvrPtr;

#endif
