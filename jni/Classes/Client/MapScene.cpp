/*
 * Shows one centred picture while the layer is on the stage, and turns a touch into a scene-move
 * request when the session is in local mode. onEnter builds the picture and switches touches on;
 * onExit drops all children again, so a later entry does not stack a second picture on the first.
 */
#include "MapScene.h"

#include "ClientLogic.h"
#include "CommonUI/TouchPriority.h"
#include "GameApp.h"
#include "REQ_SceneMove.h"
#include "engine/app/Director.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/TextureCache.h"

#include <boost/make_shared.hpp>

const char* const MapScene::PICTURE = "scene/scene_test.png";

MapScene* MapScene::node()
{
    MapScene* layer = new MapScene;
    if (!layer->init())
    {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

MapScene::MapScene()
{
    // Set before onEnter enables touches, so the priority and swallowing are already in place by
    // then.
    setTouchPriority(touchpriority::kMapScene);
    setSwallowsTouches(true);
    // Inside a constructor a virtual call runs this class's own version.
    onInstall();
}

MapScene::~MapScene()
{
}

void MapScene::onEnter()
{
    engine::Layer::onEnter();
    // If the picture cannot be loaded it is left out, and touches work all the same.
    engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(PICTURE);
    if (engine::Sprite* picture =
            texture != nullptr ? engine::Sprite::createWithTexture(texture) : nullptr)
    {
        const engine::Size window = engine::Director::getInstance().getWinSize();
        picture->setPosition(window.width / 2, window.height / 2);
        addChild(picture);
    }
    setTouchEnabled(true);
}

void MapScene::onExit()
{
    removeAllChildrenWithCleanup(true);
    onUninstall();
    engine::Layer::onExit();
}

void MapScene::registerWithTouchDispatcher()
{
    // Targeted, at the program's lowest priority number, swallowing.
    engine::Layer::registerWithTouchDispatcher();
}

bool MapScene::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    const ClientLogicPtr session = GameApp::DC();
    GameApp* app = GameApp::App();
    if (session && session->m_localMode && app != nullptr)
    {
        app->sentToServer(boost::make_shared<REQ_SceneMove>());
    }
    // The touch is claimed even when no request was sent.
    return true;
}

void MapScene::onTouchMoved(engine::Touch*, engine::TouchEvent*)
{
}

void MapScene::onTouchEnded(engine::Touch*, engine::TouchEvent*)
{
}

void MapScene::onInstall()
{
}

void MapScene::onUninstall()
{
}
