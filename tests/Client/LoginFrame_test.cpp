/*
 * Checks the login panel from its boxes to the scene a successful login ends in. Most tests type
 * an entry, press the button and compare the requests, message boxes and remembered account; one
 * stops before the answers to look at the overlay. A login that yields a user id goes on to fetch
 * the user, daily and scene data, and the scene record then decides between map and hub. The fake
 * web service must have its answers before the button is pressed.
 */
#include "CommonUI/Transferring.h"
#include "LevelSelect/LevelScene.h"
#include "LoginFixture.h"
#include "MainScene/MainScene.h"
#include "engine/app/Director.h"
#include "engine/base/Logger.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/UserDataAnswer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The effect expected once for each login that yields a user id.
const char* const kLoginSound = "soundeff/soundeff_0004.wav";

class LoginFrameTest : public LoginFixture
{
};

TEST_F(LoginFrameTest, TheBoxesAreBuiltAsTheScreensShowThem)
{
    struct Box
    {
        engine::EditBox* box;
        const char* placeholderKey;
        bool password;
        engine::Point at;
    };
    const Box boxes[] = {
        {frame()->getAccountBox(), "UserName", false, engine::Point(-10, 62)},
        {frame()->getPasswordBox(), "Password", true, engine::Point(-10, -7)},
    };
    for (const Box& b : boxes)
    {
        ASSERT_NE(nullptr, b.box) << b.placeholderKey;
        EXPECT_EQ(frame(), b.box->getParent());
        EXPECT_EQ(GameRes::resGetUIMessage(b.placeholderKey), b.box->getPlaceHolder());
        EXPECT_EQ("\xBA\xDA\xCC\xE5", b.box->getFontName());
        EXPECT_FLOAT_EQ(24, b.box->getFontSize());
        EXPECT_EQ(engine::Size(232, 55), b.box->getContentSize());
        // With the anchor at (0, 0) the positions are lower left corners: the account box at (-10,
        // 62) reaches to (222, 117), and the password box from y -7 to 48, which leaves 14 between
        // them.
        EXPECT_EQ(engine::Point(0, 0), b.box->getAnchorPoint());
        EXPECT_EQ(b.at, b.box->getPosition());
        EXPECT_EQ(b.password ? engine::EditBox::InputFlag::PASSWORD
                             : engine::EditBox::InputFlag::NONE,
                  b.box->getInputFlag());
        ASSERT_NE(nullptr, b.box->getBackground());
        EXPECT_EQ(engine::Size(232, 55), b.box->getBackground()->getPreferredSize());
        // The fixture opens the panel with no account remembered, so the account box has nothing
        // to be filled with either.
        EXPECT_TRUE(b.box->getText().empty());
    }
}

// The remembered account fills the account box of every new panel; the
// password box always starts empty.
TEST_F(LoginFrameTest, ARememberedAccountFillsTheAccountBoxOnly)
{
    for (const std::string account : {"ann", ""})
    {
        // The order matters: the panel takes over the account when it is built, and a later change
        // would not reach its box.
        rememberAccount(account);
        openLogin();
        EXPECT_EQ(account, frame()->getAccountBox()->getText());
        EXPECT_TRUE(frame()->getPasswordBox()->getText().empty());
    }
}

// The account is checked first; nothing is sent or stored for an empty field.
TEST_F(LoginFrameTest, EmptyFieldsShowTheirBoxAndSendNothing)
{
    struct Case
    {
        const char* account;
        const char* password;
        const char* key;
    };
    const Case cases[] = {
        {"", "", "LoginError2"},
        {"", "secret", "LoginError2"},
        {"ann", "", "LoginError3"},
    };
    // A marker value: if a failed check stored the typed account after all, this would be
    // overwritten. logIn sets both boxes, so the prefilled marker does not stand in for the case's
    // account.
    rememberAccount("kept");
    openLogin();
    for (const Case& c : cases)
    {
        logIn(c.account, c.password);
        EXPECT_EQ(texts({c.key}), takeMessages()) << c.account << "/" << c.password;
        EXPECT_TRUE(m_web.requests().empty());
        EXPECT_EQ("kept", rememberedAccount());
        // The overlay must not come up for a failed check, since no answer would arrive to close
        // it.
        EXPECT_EQ(nullptr, Transferring::current());
    }
}

TEST_F(LoginFrameTest, ARefusedLoginShowsItsBoxAndTheAccountIsRememberedForTheNextPanel)
{
    FakeWebService::Answer refused;
    refused.body = FakeWebService::xmlString("");
    // This route takes the place of the usual login answer, so it has to be set before the button
    // is pressed.
    m_web.addRoute("magic.asmx", "login", refused);
    logIn("ann", "wrong");

    // The refusal ends the sequence: none of the data requests follows the login.
    EXPECT_EQ(std::vector<std::string>{"login"}, methods());
    EXPECT_EQ(texts({"LoginError1"}), takeMessages());
    EXPECT_EQ(nullptr, Transferring::current());
    // The account is stored when the login is sent, so even a refused one is remembered.
    EXPECT_EQ("ann", rememberedAccount());
    // The next panel, after a visit to the registration.
    toRegistration();
    toAccount();
    EXPECT_EQ("ann", frame()->getAccountBox()->getText());
    EXPECT_TRUE(frame()->getPasswordBox()->getText().empty());
}

// The overlay covers the screen while the login is under way, and the
// account is stored right after sending.
TEST_F(LoginFrameTest, TheLoginGoesOutUnderTheOverlayAndTheAccountIsStoredAtOnce)
{
    // The boxes are filled by hand because logIn would also deliver the answers, and the overlay
    // is there only before they arrive.
    frame()->getAccountBox()->setText("ann");
    frame()->getPasswordBox()->setText("pw");
    ASSERT_TRUE(press(frame(), "Log in"));
    ASSERT_NE(nullptr, Transferring::current());
    EXPECT_EQ(login, Transferring::current()->getParent());
    EXPECT_EQ("ann", rememberedAccount());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
}

// Form encoding keeps every character inside its field, and a long entry
// goes whole; the password appears in no log line.
TEST_F(LoginFrameTest, EntriesArriveAsOneFieldEachWhateverTheyHold)
{
    const std::string longAccount(300, 'a');
    // Sent without encoding, the account "a&psw=x" would break into an account "a" and a second
    // psw field. The long pair shows that 300 characters are not cut, and the final & that the end
    // is kept too.
    const std::vector<std::pair<std::string, std::string>> entries = {
        {"a&psw=x", "p=1&account=b"},
        {longAccount, std::string(300, 'p') + "&"},
    };
    for (const auto& entry : entries)
    {
        m_web.clearRequests();
        // The log is emptied so that only lines from this round are searched for its password.
        engine::Logger::getInstance().clear();
        openLogin();
        logIn(entry.first, entry.second);
        const std::vector<FakeWebService::Request> sent = requestsOf("login");
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(1u, sent[0].fields.count("account"));
        EXPECT_EQ(1u, sent[0].fields.count("psw"));
        // Exactly two fields: a character that escaped its field would show up as a third one or
        // as a doubled name.
        EXPECT_EQ(2u, sent[0].fields.size());
        EXPECT_EQ(entry.first, sent[0].field("account"));
        EXPECT_EQ(entry.second, sent[0].field("psw"));
        for (const engine::Logger::Line& line : engine::Logger::getInstance().getLines())
        {
            EXPECT_EQ(std::string::npos, line.text.find(entry.second)) << line.text;
        }
        driver.frames(2);
    }
}

// The order of the requests is part of the check, since the list is compared as a whole.
TEST_F(LoginFrameTest, AUserIdRequestsTheThreeDataInOrderAndPlaysTheSound)
{
    // Other tests may have played the effect already, so only the difference counts.
    const long before = played(kLoginSound);
    logIn("ann", "pw");
    const std::vector<std::string> expected = {"login", "getUserData", "getUserDayly",
                                               "getSceneRecord"};
    EXPECT_EQ(expected, methods());
    // The whole body, fields in their order.
    EXPECT_EQ("account=ann&psw=pw", m_web.requests()[0].body);
    // The id comes from the fake service's usual login answer and is kept in the session.
    EXPECT_EQ("10001", session().m_uid);
    EXPECT_EQ(1, played(kLoginSound) - before);
    EXPECT_TRUE(takeMessages().empty());
}

// The whole road by account: the panel's login, the three answers, then
// the map walk at the saved position or the hub.
TEST_F(LoginFrameTest, ALoginArrivesAtTheMapWalkOrTheHub)
{
    struct Case
    {
        int mapid;
        bool map;
        int difficulty, scene, level;
    };
    // The position is read in groups of two digits from the right: 20304 gives level 04, scene 03
    // and difficulty 2. With 0 there is no saved position, so the hub opens, scene 8 and level 9
    // stay as they were and only the difficulty goes from 7 to 1.
    const Case cases[] = {
        {20304, true, 2, 3, 4},
        {10101, true, 1, 1, 1},
        // A new hub starts on the normal difficulty.
        {0, false, 1, 8, 9},
    };
    // Gives the account an existing hero, which the road to the map or the hub needs; without one
    // a login can end in role creation.
    m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
    for (const Case& c : cases)
    {
        openLogin();
        // These values differ from the expected map positions, so a position that was never
        // applied cannot pass by chance.
        session().m_difficulty = 7;
        session().m_sceneId = 8;
        session().m_levelId = 9;
        sceneRecordAt(c.mapid);
        logIn("ann", "pw");
        engine::Director& director = engine::Director::getInstance();
        // The scene change starts with the next frame, so the transition can be seen only after
        // it.
        driver.frame();
        ASSERT_TRUE(director.isInTransition()) << c.mapid;
        EXPECT_FLOAT_EQ(1.2f, director.getTransitionDuration());
        // 1.5 seconds is longer than the 1.2 of the transition, so the login scene is gone by the
        // time the shown scenes are counted.
        driver.advance(1.5f);
        EXPECT_EQ(c.map ? 1u : 0u, screens.shown<LevelScene>().size()) << c.mapid;
        EXPECT_EQ(c.map ? 0u : 1u, screens.shown<MainScene>().size()) << c.mapid;
        EXPECT_TRUE(screens.shown<LoginScene>().empty()) << c.mapid;
        EXPECT_EQ(c.difficulty, session().m_difficulty) << c.mapid;
        EXPECT_EQ(c.scene, session().m_sceneId) << c.mapid;
        EXPECT_EQ(c.level, session().m_levelId) << c.mapid;
    }
}

} // namespace
