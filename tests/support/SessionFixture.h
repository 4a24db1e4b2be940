/*
 * Gives session tests an application that has finished starting, and puts shared state back
 * afterwards. SetUp prepares clock, stamps, host and file list before the application runs, since
 * its start-up requests depend on them, then swaps in an empty scene and forgets those requests.
 * Tests usually call login() next, act through screens and session(), and read methods() to see
 * what was sent.
 */
#pragma once

#include "ClientLogic.h"
#include "CommonUI/Tutorial.h"
#include "EntranceSetting.h"
#include "GameApp.h"
#include "GameRes.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/base/TimeOfDay.h"
#include "engine/files/UserDefault.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Scene.h"
#include "support/FakeWebServiceTest.h"
#include "support/ScopedGameData.h"
#include "support/ScreenDriver.h"
#include "support/UserDataAnswer.h"

#include <ctime>
#include <memory>
#include <string>
#include <vector>

// A launched application on the headless engine with the in-process
// transport, its session pointed at the fake web service and the start-up
// chain ended, the engine clock set, and a screen layer on the running
// scene. login() writes the user-data answer, logs in as user 10001 and
// delivers the answer; the tutorial starts at the step the test chooses.
class SessionFixture : public FakeWebServiceTest
{
protected:
    // 2013-06-01 08:00:00 UTC; tests fix the time zone.
    static constexpr std::time_t kNow = 1370073600;

    SessionFixture()
        : screens(driver)
    {
    }

    void SetUp() override
    {
        FakeWebServiceTest::SetUp();
        setenv("TZ", "UTC", 1);
        tzset();
        engine::TimeOfDay::getInstance().set(kNow);
        clearStamps();
        Tutorial::retTutorialStep();
        EntranceSetting::getInstance().set(m_web.host());
        // Offers the service the same checksums that the loaded data has, so the start-up check
        // finds the files listed as they are.
        for (const auto& entry : GameRes::m_fieMd5Map)
        {
            m_web.listDataFile(entry.first, entry.second);
        }
        app.reset(new GameApp);
        app->run();
        // On failure this leaves SetUp at once, with screen still null.
        ASSERT_TRUE(screens.deliverAnswers());
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        engine::Director& director = engine::Director::getInstance();
        if (director.getRunningScene() != nullptr)
        {
            director.replaceScene(scene);
        }
        else
        {
            director.runWithScene(scene);
        }
        driver.frame();
        // Start-up requests are dropped, so methods() begins with the test's own.
        m_web.clearRequests();
    }
    void TearDown() override
    {
        // Answers still on their way are delivered while the application exists. The result is
        // ignored, so a timeout here does not fail the test.
        screens.deliverAnswers();
        if (Tutorial::current() != nullptr)
        {
            Tutorial::current()->removeFromParentAndCleanup(true);
        }
        // The application goes before the static state below is reset, so nothing it does while
        // ending can leave values behind for the next test.
        app.reset();
        Tutorial::retTutorialStep();
        EntranceSetting::getInstance().reset();
        ClientLogic::s_myDomain.clear();
        ClientLogic::s_timeAccumulator = 0;
        GameRes::m_serverDataMd5.clear();
        GameRes::m_fileCheckState.clear();
        GameRes::s_DataCheckState = GameRes::CHECK_NONE;
        clearStamps();
        engine::TimeOfDay::getInstance().useSystemClock();
        FakeWebServiceTest::TearDown();
    }

    static void clearStamps()
    {
        engine::UserDefault& store = engine::UserDefault::getInstance();
        store.setStringForKey("svrLastUpdateTime", "");
        store.setStringForKey("cliLastUpdateTime", "");
    }

    ClientLogic& session() { return *GameApp::DC(); }

    void login(const UserDataAnswer& answer, int tutorialStep = 0)
    {
        // The answer has to be in place before updateRole() sends the request for it.
        m_web.setGameAnswer("getUserData", answer.xml());
        session().m_uid = "10001";
        session().updateRole();
        ASSERT_TRUE(screens.deliverAnswers());
        Tutorial::retTutorialStep();
        // Set after the answer has been delivered, so that handling the answer cannot overwrite
        // the chosen step.
        Tutorial::setTutorialStep(tutorialStep);
        m_web.clearRequests();
    }

    std::vector<std::string> methods() const
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            out.push_back(r.method);
        }
        return out;
    }

    // The order matters: screens keeps a reference to driver, and app, declared after data, is
    // destroyed before the data folders are restored.
    engine::TestDriver driver;
    ScopedGameData data;
    ScreenDriver screens;
    std::unique_ptr<GameApp> app;
    engine::Layer* screen = nullptr;
};
