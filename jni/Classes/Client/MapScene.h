#ifndef GAME_CLIENT_MAPSCENE_H
#define GAME_CLIENT_MAPSCENE_H

#include "engine/nodes/Layer.h"

// A bare layer for trying the battle server's scene walk: one test picture,
// and every touch asks the server to walk the player one block on.
class MapScene : public engine::Layer
{
public:
    static const char* const PICTURE;

    // A new layer, autoreleased; null when it cannot be built.
    static MapScene* node();

    ~MapScene() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void registerWithTouchDispatcher() override;
    virtual void onInstall();
    virtual void onUninstall();

private:
    MapScene();
};

#endif
