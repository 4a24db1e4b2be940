#pragma once

#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/ScopedGameData.h"
#include "support/ScreenDriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A screen at the screens' priority that counts the touches it gets, and
// opens the exit box from its back key.
class CountingScreen : public engine::Layer
{
public:
    static CountingScreen* create()
    {
        CountingScreen* s = new CountingScreen;
        s->init();
        s->autorelease();
        return s;
    }
    bool init() override
    {
        engine::Layer::init();
        setTouchPriority(10);
        setSwallowsTouches(true);
        setTouchEnabled(true);
        setKeypadEnabled(true);
        return true;
    }
    bool onTouchBegan(engine::Touch*, engine::TouchEvent*) override
    {
        ++touches;
        return true;
    }
    void onBackKey() override { ExitBox::onSetExit(this, true); }

    int touches = 0;
};

// The headless engine with the shipped assets and the common widgets'
// loaders, running a scene that holds one counting screen.
class PopupTest : public ::testing::Test
{
protected:
    PopupTest()
        : screens(driver)
    {
        ClientLogic::registerLayoutLoaders();
        scene = engine::Scene::create();
        screen = CountingScreen::create();
        scene->addChild(screen);
        engine::Director::getInstance().runWithScene(scene);
        driver.frame();
        engine::AudioEngine::getInstance().clear();
    }

    std::vector<std::string> effects() const
    {
        return engine::AudioEngine::getInstance().getPlayedEffects();
    }

    engine::TestDriver driver;
    ScopedGameData data;
    ScreenDriver screens;
    engine::Scene* scene = nullptr;
    CountingScreen* screen = nullptr;
};
