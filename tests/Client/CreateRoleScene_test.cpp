/*
 * Takes an account without a hero through role creation, from the answer that opens the screen to
 * the map, the hub or the first tutorial battle. The fixture opens the screen the way the game
 * does, by fetching user data, and then clears the recorded requests so that a test sees only its
 * own. Tests set the service's next answers first, press the create button and deliver the
 * answers; what follows is read from the requests, the message boxes and the running scene. An
 * answer stays set until another replaces it, so the user data has to be switched to a hero before
 * a successful creation fetches it.
 */
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "EV_ReceiveRoleData.h"
#include "EV_ReceiveSceneData.h"
#include "LevelSelect/LevelScene.h"
#include "LoginFixture.h"
#include "LoginScene/CreateRoleScene.h"
#include "MainScene/MainScene.h"
#include "LocalNetWork.h"
#include "NTF_BattleBegin.h"
#include "REQ_CreateBattle.h"
#include "REQ_SelectRole.h"
#include "REQ_StartBattle.h"
#include "Role.h"
#include "ServerLogic.h"
#include "engine/app/Director.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Texture2D.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Scale9Sprite.h"
#include "support/EventRecorder.h"
#include "support/UserDataAnswer.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <boost/pointer_cast.hpp>

#include <string>
#include <vector>

namespace
{

// Class 4 gives soundeff/roleeff/role4_kaichang.mp3.
std::string voice(int roleClass)
{
    return "soundeff/roleeff/role" + std::to_string(roleClass) + "_kaichang.mp3";
}

bool endsWith(const std::string& text, const std::string& tail)
{
    // The length is compared first because the subtraction is unsigned: for a text of 5 and a tail
    // of 7 characters it would wrap to a huge position and compare would throw.
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Role creation for user 10001, an account without a hero, opened as the
// user-data answer opens it.
class CreateRoleSceneTest : public LoginFixture
{
protected:
    void SetUp() override
    {
        LoginFixture::SetUp();
        session().m_uid = "10001";
        session().updateRole();
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        // Guards the index in the next line. A fatal failure in SetUp also keeps the test body
        // from running, so the tests may use create without a check.
        ASSERT_EQ(1u, screens.shown<CreateRoleScene>().size());
        create = screens.shown<CreateRoleScene>()[0];
        m_web.clearRequests();
    }

    void pressCreate(const std::string& name)
    {
        // The text is put straight into the box, without the keyboard, so any characters can be
        // tried. The button is looked up under create, not on the whole screen.
        create->getNameBox()->setText(name);
        ASSERT_TRUE(screens.tap("btnCreateRole", create));
    }

    void answerCreate(const std::string& text)
    {
        m_web.setGameAnswer("createRole", FakeWebService::xmlString(text));
    }

    // Not owned: it is valid only while its scene lives, and a test that opens the screen anew has
    // to fetch it again.
    CreateRoleScene* create = nullptr;
    // The battle requests the in-process server received; they outlive the
    // application, which keeps their handlers.
    std::vector<std::string> battleLog;
    testsupport::EventRecorder<REQ_SelectRole> selected{&battleLog, "select"};
    testsupport::EventRecorder<REQ_CreateBattle> created{&battleLog, "create"};
    testsupport::EventRecorder<REQ_StartBattle> started{&battleLog, "start"};
};

// Only a whole answer without a hero opens role creation; a broken one
// leaves the screen that shows.
TEST_F(CreateRoleSceneTest, OnlyAnAnswerWithoutAHeroOpensRoleCreation)
{
    struct Case
    {
        std::string body;
        int status;
        bool opens;
    };
    // An empty data set and one with unrelated elements both mean that there is no hero. A broken
    // or empty body does not, and neither does a good body under status 500; opening the screen
    // then could offer a second hero to a player who has one.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<NewDataSet />", 200, true},
        {"<?xml version=\"1.0\"?>\n<NewDataSet><Other/></NewDataSet>", 200, true},
        {FakeWebService::malformedBody(), 200, false},
        {"", 200, false},
        {"<?xml version=\"1.0\"?>\n<NewDataSet />", 500, false},
    };
    for (const Case& c : cases)
    {
        // Every case starts from a plain scene, so a creation screen left by the case before
        // cannot be taken for a new one.
        engine::Scene* elsewhere = engine::Scene::create();
        elsewhere->addChild(engine::Layer::create());
        engine::Director::getInstance().replaceScene(elsewhere);
        driver.frame();
        FakeWebService::Answer answer;
        answer.body = c.body;
        answer.status = c.status;
        // The whole answer is registered as a route because the status has to be set as well as
        // the body.
        m_web.addRoute("magic.asmx", "getUserData", answer);
        session().updateRole();
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        EXPECT_EQ(c.opens ? 1u : 0u, screens.shown<CreateRoleScene>().size()) << c.body;
        EXPECT_EQ(c.opens, elsewhere != engine::Director::getInstance().getRunningScene())
            << c.body;
    }
}

TEST_F(CreateRoleSceneTest, TheScreenOpensOnTheFirstClassWithTheNameBox)
{
    EXPECT_EQ(create, engine::Director::getInstance().getRunningScene()->getChildren().front());
    EXPECT_EQ(1, create->getSelectedClass());
    engine::EditBox* name = create->getNameBox();
    ASSERT_NE(nullptr, name);
    EXPECT_EQ(create, name->getParent());
    EXPECT_EQ(engine::Point(365, 75), name->getPosition());
    EXPECT_EQ(engine::Size(232, 55), name->getContentSize());
    EXPECT_EQ(GameRes::resGetUIMessage("UserName"), name->getPlaceHolder());
    EXPECT_EQ("\xBA\xDA\xCC\xE5", name->getFontName());
    ASSERT_NE(nullptr, name->getBackground());
    // The background exists but is fully transparent, so the edit box shows only its text over the
    // screen's own picture.
    EXPECT_EQ(0, name->getBackground()->getOpacity());
    for (int i = 1; i <= 3; ++i)
    {
        ASSERT_NE(nullptr, create->getClassDesc(i)) << i;
        EXPECT_EQ(engine::Size(260, 200), create->getClassDesc(i)->getDimensions()) << i;
    }
    EXPECT_TRUE(create->isKeypadEnabled());
    ASSERT_NE(nullptr, create->getSelector());
    EXPECT_NE(nullptr,
              create->getSelector()->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG));
    // The opening plays the first class's voice exactly once, without a press.
    EXPECT_EQ(1, played(voice(1)));
}

// Every press shows its class and plays its voice, also a second time.
TEST_F(CreateRoleSceneTest, EachClassButtonShowsItsClassAndReplaysItsVoice)
{
    struct Case
    {
        int roleClass;
        const char* picture;
        const char* namePicture;
    };
    // Class 3 comes twice in a row to show that pressing the selected class again replays its
    // voice. Class 1, selected at the opening, comes only after another class, so its picture has
    // to change back.
    const Case cases[] = {
        {3, "monster/renyu_b.png", "n_fashi_zi.png"},
        {3, "monster/renyu_b.png", "n_fashi_zi.png"},
        {1, "monster/datianshi_b.png", "n_tianyouzhe_zi.png"},
        {2, "monster/meimo_b.png", "n_shushi_zi.png"},
        {4, "monster/yaojing_b.png", "n_deluyi_zi.png"},
        {5, "monster/youling_b.png", "n_wushi_zi.png"},
    };
    for (const Case& c : cases)
    {
        const std::string button = "class" + std::to_string(c.roleClass);
        // Counted before the press and compared as a difference, since the opening and earlier
        // rows have already played some of these sounds.
        const long before = played(voice(c.roleClass));
        const long clicks = played("soundeff/soundeff_0002.wav");
        engine::Node* item = screens.find(button, create);
        ASSERT_NE(nullptr, item) << button;
        ASSERT_TRUE(screens.tap(button, create));
        EXPECT_EQ(c.roleClass, create->getSelectedClass());
        EXPECT_EQ(1, played(voice(c.roleClass)) - before) << button;
        EXPECT_EQ(1, played("soundeff/soundeff_0002.wav") - clicks) << button;
        // The button's position is relative to its parent, so it is turned into world coordinates
        // before it is compared with the selector's.
        EXPECT_EQ(item->getParent()->convertToWorldSpace(item->getPosition()),
                  create->getSelector()->getPosition());
        ASSERT_NE(nullptr, create->getRole()->getTexture());
        // Only the end of the path is compared, which keeps the test independent of the folder the
        // resources are loaded from.
        EXPECT_TRUE(endsWith(create->getRole()->getTexture()->getPath(), c.picture)) << button;
        const std::string n = std::to_string(c.roleClass);
        EXPECT_EQ(GameRes::resGetUIMessage("Class" + n + "Desc1"),
                  create->getClassDesc(1)->getString());
        EXPECT_EQ(GameRes::resGetUIMessage("Class" + n + "Desc2"),
                  create->getClassDesc(2)->getString());
        EXPECT_EQ(GameRes::resGetUIMessage("ClassSkillDesc" + n),
                  create->getClassDesc(3)->getString());
        EXPECT_EQ(GameRes::resGetUIMessage("ClassSkillName" + n),
                  create->getClassSkillName()->getString());
    }
}

// The name goes as typed, one field whatever it holds, under the overlay.
TEST_F(CreateRoleSceneTest, TheNameIsSentAsTypedInOneField)
{
    answerCreate("9");
    ASSERT_TRUE(screens.tap("class4", create));
    // The empty name shows that the client sends it and leaves the refusal to the service. The
    // other two hold & and =, which separate fields in a form body; unescaped, "a&name=b" would
    // arrive as two name fields.
    for (const std::string name : {"", "a&name=b", "Ann Lee=1"})
    {
        m_web.clearRequests();
        pressCreate(name);
        // Checked between the press and the answer: the overlay blocks the screen while the
        // request is under way, and it must be gone once the answer is in.
        EXPECT_NE(nullptr, Transferring::current());
        EXPECT_EQ(create, Transferring::current()->getParent());
        ASSERT_TRUE(screens.deliverAnswers());
        const std::vector<FakeWebService::Request> sent = requestsOf("createRole");
        ASSERT_EQ(1u, sent.size());
        // Exactly uid, name and _class; a name that broke out of its field would raise this count
        // or the count of name fields.
        EXPECT_EQ(3u, sent[0].fields.size());
        EXPECT_EQ(1u, sent[0].fields.count("name"));
        EXPECT_EQ(name, sent[0].field("name"));
        EXPECT_EQ("10001", sent[0].field("uid"));
        // Class 4 was chosen before the loop and stays selected through all three attempts.
        EXPECT_EQ("4", sent[0].field("_class"));
        EXPECT_EQ(nullptr, Transferring::current());
    }
}

// Refusals show their box on the screen, which stays usable; 0 fetches the
// hero, the daily data and the scene record.
TEST_F(CreateRoleSceneTest, TheServiceAnswerDecidesWhatFollows)
{
    struct Case
    {
        const char* result;
        const char* key;
    };
    // The results 1 to 3 have a text of their own. An unknown number and an empty answer show no
    // box, but they must not pass for success either.
    const Case cases[] = {
        {"1", "CreateRoleError1"},
        {"2", "CreateRoleError2"},
        {"3", "CreateRoleError3"},
        {"4", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases)
    {
        m_web.clearRequests();
        answerCreate(c.result);
        pressCreate("Ann");
        ASSERT_TRUE(screens.deliverAnswers());
        // After a refusal nothing is fetched; the creation request stands alone.
        EXPECT_EQ(std::vector<std::string>{"createRole"}, methods()) << c.result;
        const std::vector<MessageBox2*> boxes = screens.shown<MessageBox2>();
        if (c.key != nullptr)
        {
            ASSERT_EQ(1u, boxes.size()) << c.result;
            EXPECT_EQ(create, boxes[0]->getParent());
        }
        EXPECT_EQ(c.key != nullptr ? texts({c.key}) : std::vector<std::string>(), takeMessages())
            << c.result;
        // The same screen is still there, which lets the next row press its button again.
        EXPECT_EQ(create, screens.shown<CreateRoleScene>().front());
    }
    m_web.clearRequests();
    answerCreate("0");
    pressCreate("Ann");
    ASSERT_TRUE(screens.deliverAnswers());
    // The hero comes first, then the daily data and the scene record, each asked for once.
    const std::vector<std::string> expected = {"createRole", "getUserData", "getUserDayly",
                                               "getSceneRecord"};
    EXPECT_EQ(expected, methods());
    // The whole body, fields in their order.
    EXPECT_EQ("uid=10001&name=Ann&_class=1", m_web.requests()[0].body);
}

// An answer or a notice that comes after the player has left the screen
// does nothing.
TEST_F(CreateRoleSceneTest, AfterLeavingTheScreenAnswersAndNoticesAreDropped)
{
    // The delay holds the answer back until the screen has been replaced, so it arrives for a
    // screen that is gone.
    m_web.setSlowAnswer(std::chrono::milliseconds(100));
    pressCreate("Ann");
    engine::Scene* elsewhere = engine::Scene::create();
    elsewhere->addChild(engine::Layer::create());
    engine::Director::getInstance().replaceScene(elsewhere);
    driver.frame();
    // Affects later requests only in the sense that none of them waits; the creation request is
    // already on its way.
    m_web.setSlowAnswer(std::chrono::milliseconds(0));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"createRole"}, methods());
    EXPECT_TRUE(screens.messageBoxes().empty());
    // Sent by hand because these two notices are what makes a living creation screen move on. One
    // that was still listening would change the scene or ask for more.
    session().notify(boost::make_shared<EV_ReceiveRoleData>());
    session().notify(boost::make_shared<EV_ReceiveSceneData>());
    driver.frame();
    EXPECT_EQ(elsewhere, engine::Director::getInstance().getRunningScene());
    EXPECT_EQ(std::vector<std::string>{"createRole"}, methods());
}

TEST_F(CreateRoleSceneTest, TheBackKeyShowsOneExitBox)
{
    // Through the engine's key dispatch, as the phone's back key comes.
    driver.backKey();
    driver.frame();
    driver.backKey();
    driver.frame();
    ASSERT_EQ(1u, screens.shown<ExitBox>().size());
    EXPECT_EQ(create, screens.shown<ExitBox>()[0]->getParent());
}

// With the hero made, the screen leaves for the saved map position or the
// hub once the hero and the scene record are in.
TEST_F(CreateRoleSceneTest, AMadeHeroGoesToTheSavedMapOrTheHub)
{
    struct Case
    {
        int mapid;
        const char* tutorialStep;
        bool map;
        int difficulty, scene, level;
    };
    // The map position packs difficulty, scene and level: 2 * 10000 + 3 * 100 + 5 = 20305 is taken
    // apart into 2, 3 and 5. Position 0 with tutorial step 4 leads to the hub, which sets the
    // difficulty to 1 and leaves scene 8 and level 9 as they were.
    const Case cases[] = {
        {2 * 10000 + 3 * 100 + 5, "0", true, 2, 3, 5},
        // A new hub starts on the normal difficulty.
        {0, "4", false, 1, 8, 9},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(1u, screens.shown<CreateRoleScene>().size());
        // Fetched anew for each row, because the screen of the row before went away with its
        // scene.
        create = screens.shown<CreateRoleScene>()[0];
        // Values that no saved position here contains, so it shows which of the three were written
        // and which were left alone.
        session().m_difficulty = 7;
        session().m_sceneId = 8;
        session().m_levelId = 9;
        // Set before the press: creation succeeds first and the hero is fetched afterwards, so the
        // answer must hold one by then.
        m_web.setGameAnswer("getUserData",
                            UserDataAnswer::hero().set("tutorialStep", c.tutorialStep).xml());
        sceneRecordAt(c.mapid);
        answerCreate("0");
        pressCreate("Ann");
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        engine::Director& director = engine::Director::getInstance();
        // Looked at after a single frame, while the fade of 1.2 seconds is still running; the 1.5
        // seconds below carry it past its end, so only the new scene is counted.
        ASSERT_TRUE(director.isInTransition()) << c.mapid;
        EXPECT_EQ(engine::TransitionType::CROSS_FADE, director.getTransitionType());
        EXPECT_FLOAT_EQ(1.2f, director.getTransitionDuration());
        driver.advance(1.5f);
        EXPECT_EQ(c.map ? 1u : 0u, screens.shown<LevelScene>().size()) << c.mapid;
        EXPECT_EQ(c.map ? 0u : 1u, screens.shown<MainScene>().size()) << c.mapid;
        EXPECT_EQ(c.difficulty, session().m_difficulty) << c.mapid;
        EXPECT_EQ(c.scene, session().m_sceneId) << c.mapid;
        EXPECT_EQ(c.level, session().m_levelId) << c.mapid;
        // The next case starts on a fresh screen.
        m_web.setGameAnswer("getUserData", "<?xml version=\"1.0\"?>\n<NewDataSet />");
        // An answer without a hero opens role creation again, the same way as in SetUp, and the
        // cleared requests give the next row a fresh start.
        session().updateRole();
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        m_web.clearRequests();
    }
}

// A hero without a map position and before the tutorial walks the
// tutorial's first step, whose battle the battle server begins.
TEST_F(CreateRoleSceneTest, ANewHeroWalksIntoTheTutorialsFirstBattle)
{
    // Listens on the client for the battle's begin, while the three recorders of the fixture are
    // installed on the in-process server.
    testsupport::EventRecorder<NTF_BattleBegin> begun;
    app->installRemoteEventHandle(begun.callback());
    LocalNetWorkPtr local = boost::dynamic_pointer_cast<LocalNetWork>(app->getNetWork());
    ASSERT_TRUE(local != nullptr);
    local->serverLogic->installRemoteEventHandle(selected.callback());
    local->serverLogic->installRemoteEventHandle(created.callback());
    local->serverLogic->installRemoteEventHandle(started.callback());
    m_web.setGameAnswer("userMove",
                        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<root><StepEvent>"
                        "<CurrentStep>1</CurrentStep><EventType>1</EventType><EventID>2</EventID>"
                        "<Level>4</Level><Power>30</Power></StepEvent></root>");
    // The hero keeps the standard tutorial step, and the record below gives no map position. Both
    // are needed: a position would lead to the map, and a later step such as 4 would lead to the
    // hub.
    m_web.setGameAnswer("getUserData", UserDataAnswer::hero().xml());
    sceneRecordAt(0);
    answerCreate("0");
    pressCreate("Ann");
    ASSERT_TRUE(screens.deliverAnswers());
    // The web answers are in by now; the frames give the battle requests and the battle screen
    // time to follow.
    driver.frames(10);
    // The battle screen's tutorial step is saved.
    ASSERT_TRUE(screens.deliverAnswers());

    // After the three fetches the screen itself enters the map and makes the first move, with no
    // tap from the player. The save comes last because it is the battle screen that starts the
    // tutorial step.
    const std::vector<std::string> expected = {"createRole",     "getUserData",  "getUserDayly",
                                               "getSceneRecord", "userEnterMap", "userMove",
                                               "saveTutorial"};
    EXPECT_EQ(expected, methods());
    const std::vector<FakeWebService::Request> enter = requestsOf("userEnterMap");
    ASSERT_EQ(1u, enter.size());
    EXPECT_EQ("10001", enter[0].field("uid"));
    EXPECT_EQ("1", enter[0].field("diff"));
    // 1 * 10000 + 1 * 100 + 1: normal difficulty, first scene, first level. The battle's stage
    // code below is the same number.
    EXPECT_EQ("10101", enter[0].field("mapid"));
    // The battle screen, once up, starts the tutorial's first step.
    EXPECT_EQ(1, Tutorial::getTutorialStep());
    EXPECT_EQ(12, session().m_sceneRecord.totalStep);
    EXPECT_EQ(1, session().m_sceneRecord.step);
    EXPECT_EQ(2, session().m_sceneRecord.stepEvent.EventID);
    EXPECT_EQ(1, session().m_levelId);
    EXPECT_EQ(nullptr, Transferring::current());
    // The new hero against the step event's monster, on the first map's level 1.
    const std::string player = std::to_string(session().m_playerId);
    EXPECT_EQ((std::vector<std::string>{"select " + player, "create " + player, "start " + player}),
              battleLog);
    ASSERT_EQ(1u, selected.seen.size());
    RolePtr hero = boost::dynamic_pointer_cast<Role>(selected.seen[0].role);
    ASSERT_TRUE(hero != nullptr);
    // The role handed to the battle server has to be the hero just fetched, not a blank one.
    EXPECT_EQ(session().getLocalRole()->m_name, hero->m_name);
    ASSERT_EQ(1u, created.seen.size());
    EXPECT_EQ(BattleMode_Monster, created.seen[0].mode);
    // The monster's data id is the event's id, 2; its level 4 and power 30 are also those of the
    // move's answer set above.
    EXPECT_EQ(2, created.seen[0].roleDataId);
    EXPECT_EQ(4, created.seen[0].level);
    EXPECT_EQ(30, created.seen[0].power);
    EXPECT_TRUE(created.seen[0].role == nullptr);
    ASSERT_EQ(1u, started.seen.size());
    EXPECT_EQ(10101, started.seen[0].stageCode);
    ASSERT_EQ(1u, begun.seen.size());
    // The notice must carry the battle itself, as the battle screen needs it.
    ASSERT_TRUE(begun.seen[0].battle != nullptr);
    // Taken out while the recorder still exists: it ends with this function, the application does
    // not.
    app->uninstallRemoteEventHandle(begun.callback());
}

} // namespace
