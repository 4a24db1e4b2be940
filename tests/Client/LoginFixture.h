/*
 * Puts a fresh login screen on the running application and gives tests the means to act as a
 * player and look at the outcome. A typical helper fills the boxes of a panel, presses a button by
 * its title and delivers the web answers; others then read the requests, message boxes and sounds.
 * The panels are asked from the login scene on each use, because switching between login and
 * registration builds new ones. A fatal assertion in a helper ends only that helper, so the test
 * goes on after it.
 */
#pragma once

#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "GameRes.h"
#include "LoginScene/LoginFrame.h"
#include "LoginScene/LoginRegister.h"
#include "LoginScene/LoginScene.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/files/UserDefault.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "support/FakeWebService.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// A fresh login screen on the launched application, its overlay closed as
// the entrance answer closes it, no account remembered; helpers type into
// the panels' boxes and press their buttons as a player would.
class LoginFixture : public SessionFixture
{
protected:
    // The account is reset before the screen opens, because a new login panel reads it when it is
    // built.
    void SetUp() override
    {
        SessionFixture::SetUp();
        rememberAccount("");
        openLogin();
    }
    // The stored setting outlives the test, so it is reset again for whichever test runs next.
    void TearDown() override
    {
        rememberAccount("");
        SessionFixture::TearDown();
    }

    // Uses the login panel's own key, so tests see the very value the panel reads and writes.
    static void rememberAccount(const std::string& account)
    {
        engine::UserDefault::getInstance().setStringForKey(LoginFrame::LAST_ACCOUNT, account);
    }
    static std::string rememberedAccount()
    {
        return engine::UserDefault::getInstance().getStringForKey(LoginFrame::LAST_ACCOUNT, "");
    }

    // May be called again within a test to start over. Each call replaces the scene and renews the
    // login pointer, so panels and boxes taken before it must not be used.
    void openLogin()
    {
        engine::Scene* scene = LoginScene::scene();
        ASSERT_NE(nullptr, scene);
        engine::Director::getInstance().replaceScene(scene);
        // A replaced scene takes over with the next frame; until then the new LoginScene is not
        // among the shown nodes.
        driver.frame();
        ASSERT_EQ(1u, screens.shown<LoginScene>().size());
        login = screens.shown<LoginScene>()[0];
        Transferring::onTransferringClosed();
        driver.frame();
        // Drops whatever opening the screen has sent, so a test's request list begins with its own
        // actions.
        m_web.clearRequests();
    }

    // Taps the panel's button of that title; false when there is none.
    bool press(engine::Node* panel, const std::string& title)
    {
        if (panel == nullptr)
        {
            return false;
        }
        // Only direct children of the panel are searched, and the first button with the title
        // wins.
        for (engine::Node* child : panel->getChildren())
        {
            engine::ControlButton* button = dynamic_cast<engine::ControlButton*>(child);
            // An edit box can pass the cast to a button as well, so it is ruled out to keep the
            // tap off the text fields.
            if (button != nullptr && dynamic_cast<engine::EditBox*>(child) == nullptr &&
                button->getTitleForState(engine::ControlButton::STATE_NORMAL) == title)
            {
                // The tap may replace the panel and its children, so the loop must not go on after
                // it.
                driver.tapNode(button);
                return true;
            }
        }
        return false;
    }

    // A pointer from here lasts only until the next panel switch.
    LoginFrame* frame() const { return login->getLoginFrame(); }
    LoginRegister* registration() const { return login->getLoginRegister(); }

    // Returns after the answers are in, so a test that must look at the moment between sending and
    // answer presses the button itself. The delivery has to succeed even if a failed check sent
    // nothing.
    void logIn(const std::string& account, const std::string& password)
    {
        ASSERT_NE(nullptr, frame());
        frame()->getAccountBox()->setText(account);
        frame()->getPasswordBox()->setText(password);
        ASSERT_TRUE(press(frame(), "Log in"));
        ASSERT_TRUE(screens.deliverAnswers());
    }

    // Starts from the login panel; the frame lets the switch finish before the new panel is asked
    // for.
    void toRegistration()
    {
        ASSERT_TRUE(press(frame(), "Register"));
        driver.frame();
        ASSERT_NE(nullptr, registration());
    }

    void toAccount()
    {
        ASSERT_TRUE(press(registration(), "Back"));
        driver.frame();
        ASSERT_NE(nullptr, frame());
    }

    // Needs the registration panel to be up. All four boxes are overwritten, so repeated calls
    // carry nothing over from the last entry.
    void registerAccount(const std::string& account, const std::string& password,
                         const std::string& password2, const std::string& email)
    {
        ASSERT_NE(nullptr, registration());
        registration()->getAccountBox()->setText(account);
        registration()->getPasswordBox()->setText(password);
        registration()->getPassword2Box()->setText(password2);
        registration()->getEmailBox()->setText(email);
        ASSERT_TRUE(press(registration(), "Register"));
        ASSERT_TRUE(screens.deliverAnswers());
    }

    // The interface texts of these keys, as the boxes show them.
    static std::vector<std::string> texts(const std::vector<std::string>& keys)
    {
        std::vector<std::string> out;
        for (const std::string& key : keys)
        {
            out.push_back(GameRes::resGetUIMessage(key));
        }
        return out;
    }

    // The boxes shown, then closed as OK would close them.
    std::vector<std::string> takeMessages()
    {
        // The texts are read before the boxes go, and since the boxes are removed, a second call
        // reports only newer ones.
        const std::vector<std::string> shown = screens.messageBoxes();
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
        driver.frame();
        return shown;
    }

    // Counts since the effect list began, not since the test began, so callers subtract a count
    // taken earlier.
    long played(const std::string& sound) const
    {
        const std::vector<std::string> all = engine::AudioEngine::getInstance().getPlayedEffects();
        return static_cast<long>(std::count(all.begin(), all.end(), sound));
    }

    // Requests of one method, in arrival order.
    std::vector<FakeWebService::Request> requestsOf(const std::string& method) const
    {
        // Returns copies, which stay valid after the request list is cleared.
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                out.push_back(r);
            }
        }
        return out;
    }

    // A scene record at that map position.
    void sceneRecordAt(int mapid)
    {
        // Must be set before the login, which fetches the record. For example, 20304 stands for
        // difficulty 2, scene 3 and level 4.
        FakeWebService::Answer a;
        a.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<NewDataSet><Table><mapid>" +
                 std::to_string(mapid) +
                 "</mapid><step>0</step><totalStep>0</totalStep>"
                 "</Table></NewDataSet>";
        m_web.addRoute("magic.asmx", "getSceneRecord", a);
    }

    // Null until openLogin has run; points into the scene tree and is not owned here.
    LoginScene* login = nullptr;
};
