#ifndef GAME_CLIENT_GAMESCENE_H
#define GAME_CLIENT_GAMESCENE_H

#include "engine/nodes/Layer.h"

namespace engine
{
class Object;
class Scene;
} // namespace engine

class RSP_EnterScene;

// The developer's start menu: plain text items that start each kind of
// battle on the battle server directly, the scene walk, the login screen
// and the skill screen. Always on a new in-process transport.
class GameScene : public engine::Layer
{
public:
    // A new scene holding the menu.
    static engine::Scene* scene();
    // A new menu, autoreleased; null when it cannot be built.
    static GameScene* node();

    ~GameScene() override;

    void onEnter() override;
    void onExit() override;
    bool init() override;

    virtual void menuBattleCallback(engine::Object* sender);
    virtual void menuExitCallback(engine::Object* sender);
    virtual void menuServerCallback(engine::Object* sender);
    virtual void menuClientCallback(engine::Object* sender);
    virtual void menuHotSeatCallback(engine::Object* sender);
    virtual void menuLogin(engine::Object* sender);
    virtual void menuSinglePlayCallback(engine::Object* sender);
    virtual void menuSceneTest(engine::Object* sender);
    virtual void onEnterScene(RSP_EnterScene* event);

    // 1 before the first hot-seat battle, then 3, 5, 7...: after the first,
    // one more player enters the new server before the battle's creator.
    static int s_hotSeatPid;
    // How long "Join" waits for the relay's connection and the admission,
    // in ms of real time (10 s; tests shorten it).
    static int s_joinWaitMs;
};

#endif
