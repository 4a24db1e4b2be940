/*
 * Checks the registration panel: the switch to and from the login panel, its boxes, the order of
 * its checks, the request it sends and what each answer leads to. Every test starts on this panel,
 * reached from a fresh login screen. An accepted registration logs the new account in by itself
 * and continues with the same data requests as a login by hand, up to role creation. Tests that
 * depend on a certain answer set it before they press the button.
 */
#include "CommonUI/Transferring.h"
#include "LoginFixture.h"
#include "LoginScene/CreateRoleScene.h"
#include "engine/widgets/EditBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Tells the tests that the automatic login has gone through, as it does for a login by hand.
const char* const kLoginSound = "soundeff/soundeff_0004.wav";

class LoginRegisterTest : public LoginFixture
{
protected:
    // The base opens the login screen, whose button leads here. A test that calls openLogin again
    // is back on the login panel and has to repeat the switch.
    void SetUp() override
    {
        LoginFixture::SetUp();
        toRegistration();
    }

    // Holds for every later registration until it is called again; the newest answer replaces the
    // one before.
    void answerRegistration(const std::string& body)
    {
        FakeWebService::Answer a;
        a.body = body;
        m_web.addRoute("magic.asmx", "registAccount", a);
    }
};

// Each switch leaves one panel, at its place, below the title.
TEST_F(LoginRegisterTest, SwitchingPanelsKeepsOnePanelBelowTheTitle)
{
    // The tests begin on the registration panel, so even steps go back to the login and odd ones
    // return. Four steps run each direction twice, which would show a panel left behind by an
    // earlier switch.
    for (int step = 0; step < 4; ++step)
    {
        const bool registering = step % 2 == 1;
        if (registering)
        {
            toRegistration();
        }
        else
        {
            toAccount();
        }
        EXPECT_EQ(registering ? 0u : 1u, screens.shown<LoginFrame>().size()) << step;
        EXPECT_EQ(registering ? 1u : 0u, screens.shown<LoginRegister>().size()) << step;
        // The casts give both sides of the conditional the same type, as the two panel classes do
        // not convert to each other.
        engine::Node* panel = registering ? static_cast<engine::Node*>(registration())
                                          : static_cast<engine::Node*>(frame());
        EXPECT_EQ(login, panel->getParent()) << step;
        EXPECT_EQ(LoginScene::PANEL_POSITION, panel->getPosition()) << step;
        ASSERT_NE(nullptr, login->getTopic());
        // The last child is drawn on top, so a new panel that was simply appended would cover the
        // title.
        EXPECT_EQ(login->getTopic(), login->getChildren().back()) << step;
    }
}

TEST_F(LoginRegisterTest, TheFourBoxesAreBuiltInTheirPlaces)
{
    struct Box
    {
        engine::EditBox* box;
        const char* placeholderKey;
        bool password;
        engine::Point at;
    };
    // The boxes run from top to bottom in the order in which their entries are checked.
    const Box boxes[] = {
        {registration()->getAccountBox(), "UserName", false, engine::Point(-10, 100)},
        {registration()->getPasswordBox(), "Password", true, engine::Point(-10, 57)},
        {registration()->getPassword2Box(), "Password2", true, engine::Point(-10, 13)},
        {registration()->getEmailBox(), "EmailAddress", false, engine::Point(-10, -30)},
    };
    for (const Box& b : boxes)
    {
        ASSERT_NE(nullptr, b.box) << b.placeholderKey;
        EXPECT_EQ(registration(), b.box->getParent());
        EXPECT_EQ(GameRes::resGetUIMessage(b.placeholderKey), b.box->getPlaceHolder());
        EXPECT_EQ(b.at, b.box->getPosition());
        EXPECT_EQ(engine::Size(232, 55), b.box->getContentSize());
        EXPECT_EQ(b.password ? engine::EditBox::InputFlag::PASSWORD
                             : engine::EditBox::InputFlag::NONE,
                  b.box->getInputFlag());
    }
}

// The first failing check shows its box; nothing is sent.
TEST_F(LoginRegisterTest, TheChecksRunInTheirOrder)
{
    struct Case
    {
        const char* account;
        const char* password;
        const char* password2;
        const char* email;
        const char* key;
    };
    // Each row passes the checks before its own and may fail later ones: the second also has
    // unlike passwords and no email, yet only the missing password is reported. "pw" against "pW"
    // shows that case counts. The last two rows each lack one mark, first the at sign, then the
    // point.
    const Case cases[] = {
        {"", "", "", "", "RegistError2"},
        {"ann", "", "x", "", "RegistError3"},
        {"ann", "pw", "pW", "", "RegistError4"},
        {"ann", "pw", "", "a@b.c", "RegistError4"},
        {"ann", "pw", "pw", "", "RegistError5"},
        {"ann", "pw", "pw", "ann.example.com", "RegistError6"},
        {"ann", "pw", "pw", "ann@example", "RegistError6"},
    };
    for (const Case& c : cases)
    {
        registerAccount(c.account, c.password, c.password2, c.email);
        EXPECT_EQ(texts({c.key}), takeMessages()) << c.key << " " << c.email;
        // No request is cleared inside the loop, so one sent by an earlier case would fail here
        // too.
        EXPECT_TRUE(m_web.requests().empty()) << c.key;
    }
}

// The two marks may stand anywhere, in any order.
TEST_F(LoginRegisterTest, AnEmailWithAnAtSignAndAPointAnywherePasses)
{
    // The check looks only for the presence of both marks, so even "@." and ".@" are sent.
    for (const char* email : {"ann@example.com", "a.b@c", "@.", ".@"})
    {
        m_web.clearRequests();
        registerAccount("ann", "pw", "pw", email);
        const std::vector<FakeWebService::Request> sent = requestsOf("registAccount");
        ASSERT_EQ(1u, sent.size()) << email;
        EXPECT_EQ(email, sent[0].field("email"));
        if (std::string(email) == "a.b@c")
        {
            // The whole body, fields in their order.
            EXPECT_EQ("account=ann&psw=pw&email=a.b%40c&plantform=tavex&langurage=zh",
                      sent[0].body);
        }
        takeMessages();
        // The answer may have led away from the panel, so each email starts again on a new one.
        openLogin();
        toRegistration();
    }
}

TEST_F(LoginRegisterTest, TheRegistrationCarriesTheEntriesAndTheBuildSettingsEachAsOneField)
{
    // The answer 2 neither logs in nor shows a box, so the registration stays the only request to
    // look at.
    answerRegistration(FakeWebService::xmlString("2"));
    registerAccount("a&b=c", "p&psw=q", "p&psw=q", "x@y.z&email=w");
    const std::vector<FakeWebService::Request> sent = requestsOf("registAccount");
    ASSERT_EQ(1u, sent.size());
    // Three entries and two build settings. An unencoded & in any entry would raise this number,
    // as "email=w" in the last one would become a field of its own.
    EXPECT_EQ(5u, sent[0].fields.size());
    EXPECT_EQ("a&b=c", sent[0].field("account"));
    EXPECT_EQ("p&psw=q", sent[0].field("psw"));
    EXPECT_EQ("x@y.z&email=w", sent[0].field("email"));
    EXPECT_EQ("tavex", sent[0].field("plantform"));
    EXPECT_EQ("zh", sent[0].field("langurage"));
}

// Only 0 logs in and only 1 says so; any other answer closes the overlay and
// leaves the panel idle.
TEST_F(LoginRegisterTest, OnlyAWholeResultActs)
{
    struct Case
    {
        std::string body;
        std::vector<std::string> messages;
        bool logsIn;
    };
    // The accepted answer has to come last, because it logs in and takes the panel away. "0x" is
    // there because a number reader that stops at the first wrong character would take it for 0.
    const Case cases[] = {
        {FakeWebService::xmlString("1"), texts({"RegistError1"}), false},
        {FakeWebService::xmlString("2"), {}, false},
        {FakeWebService::xmlString(""), {}, false},
        {FakeWebService::xmlString("0x"), {}, false},
        {FakeWebService::malformedBody(), {}, false},
        {FakeWebService::xmlString("0"), {}, true},
    };
    for (const Case& c : cases)
    {
        m_web.clearRequests();
        answerRegistration(c.body);
        registerAccount("ann", "pw", "pw", "a@b.c");
        // Whatever the answer is, even an unreadable one, the overlay must go, or the player could
        // not use the panel again.
        EXPECT_EQ(nullptr, Transferring::current()) << c.body;
        EXPECT_EQ(c.messages, takeMessages()) << c.body;
        EXPECT_EQ(c.logsIn ? 1u : 0u, requestsOf("login").size()) << c.body;
        // After a login the panel can no longer be relied on, so the loop ends before the check
        // below.
        if (c.logsIn)
        {
            break;
        }
        // The very same panel is still shown, so the player can correct the entry and try again.
        EXPECT_EQ(registration(), screens.shown<LoginRegister>().front());
    }
}

// The new account logs in: the hero and the scene record are fetched, the
// daily data waits for the hero; a new account goes on to role creation.
TEST_F(LoginRegisterTest, AnAcceptedAccountLogsInAndGoesOnToRoleCreation)
{
    rememberAccount("kept");
    // The effect list covers earlier tests as well, so the login's own sound is found as a
    // difference.
    const long before = played(kLoginSound);
    registerAccount("ann", "pw&1", "pw&1", "a@b.c");
    // There is no daily data request in the list, since this account has no hero yet.
    const std::vector<std::string> expected = {"registAccount", "login", "getUserData",
                                               "getSceneRecord"};
    EXPECT_EQ(expected, methods());
    const std::vector<FakeWebService::Request> logins = requestsOf("login");
    ASSERT_EQ(1u, logins.size());
    EXPECT_EQ("ann", logins[0].field("account"));
    // The password typed for the registration is passed on unchanged to the login, its & included.
    EXPECT_EQ("pw&1", logins[0].field("psw"));
    EXPECT_EQ("10001", session().m_uid);
    EXPECT_EQ(1, played(kLoginSound) - before);
    // Unlike a login from the login panel, the one after a registration does not store the
    // account, so the marker is still there.
    EXPECT_EQ("kept", rememberedAccount());
    // The new scene takes over with this frame; before it the login scene would still be shown.
    driver.frame();
    EXPECT_EQ(1u, screens.shown<CreateRoleScene>().size());
    EXPECT_TRUE(screens.shown<LoginScene>().empty());
}

// The registration has succeeded here, but the login after it is judged by its own answer and
// shows the same box as a refusal on the login panel.
TEST_F(LoginRegisterTest, ARefusedLoginAfterTheRegistrationShowsItsBox)
{
    FakeWebService::Answer refused;
    refused.body = FakeWebService::xmlString("");
    m_web.addRoute("magic.asmx", "login", refused);
    registerAccount("ann", "pw", "pw", "a@b.c");
    // The list ends with the login, so no user data is asked for after a refusal.
    EXPECT_EQ((std::vector<std::string>{"registAccount", "login"}), methods());
    EXPECT_EQ(texts({"LoginError1"}), takeMessages());
    EXPECT_EQ(nullptr, Transferring::current());
}

} // namespace
