/*
 * Follows a daily activity from its hub icon to the answer of the service. ShowDayly() makes an
 * activity current and offers it or shows that its uses are spent; onDaylyPost() checks the limit
 * and the room for a reward, then posts, and the answer updates the role, the use count, the
 * notices and the reward popup. The sign-in goes through its own calendar page instead of a
 * message box. The fixtures put records straight into the session's manager, mostly before opening
 * the hub, since a new hub builds its icons from them.
 */
#include "CardData.h"
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/MessageBox3.h"
#include "CommonUI/RewardItem.h"
#include "CommonUI/RoleInfoView.h"
#include "CommonUI/Transferring.h"
#include "Dayly/DaylyData_Sign.h"
#include "Dayly/DaylyManager.h"
#include "Dayly/DaylySign.h"
#include "Dayly/DaylySignIcon.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/files/FileUtils.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/LayerColor.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Above the last step the hub begins: no tutorial rule applies.
const int kPastTutorial = 55;

class DaylyManagerTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // The tutorial is past its last step because its rules would otherwise take part in what
        // the hub shows and accepts.
        login(UserDataAnswer::hero(), kPastTutorial);
        session().m_showWelcome = false;
        manager = boost::make_shared<DaylyManager>();
        // The tests and the hub must share this manager, so that records pushed here are the ones
        // the hub's icons and page work on.
        session().m_daylyManager = manager;
        // Fixed balances from which the expected values in the tables below are worked out.
        role()->m_diamond = 500;
        role()->m_money = 1000;
        role()->m_enegy = 30;
    }

    RolePtr role() { return session().getLocalRole(); }

    // A new hub as the running scene, entered.
    MainScene* openHub()
    {
        engine::Scene* s = MainScene::scene();
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        // The new scene is entered in a frame, so the hub can be found only after it.
        driver.frame();
        // Exactly one hub may be shown: one from an earlier call has to be gone by now.
        const std::vector<MainScene*> hubs = screens.shown<MainScene>();
        EXPECT_EQ(1u, hubs.size());
        return hubs.size() == 1 ? hubs[0] : nullptr;
    }

    DaylyDataPtr activity(int type, int base, int times, int vip3Add = 0)
    {
        DaylyDataPtr d = boost::make_shared<DaylyData>(type);
        d->m_baseTime = base;
        d->m_times = times;
        // Index 2 holds the allowance of VIP level 3. The record is appended, so tests that run
        // several cases clear the list first.
        d->m_vipAdd[2] = vip3Add;
        manager->m_daylys.push_back(d);
        return d;
    }

    // The shipped sign-in calendar with days signed and uses made.
    DaylyData_SignPtr signIn(int signedDays, int times)
    {
        TiXmlElement* row = GameRes::resFindDaylyData(DaylyManager::SIGN);
        EXPECT_NE(nullptr, row);
        // The user entry is null here, so the signed days and uses are set by hand below. The
        // rewards come from the Rules of the shipped row.
        DaylyData_SignPtr sign = boost::dynamic_pointer_cast<DaylyData_Sign>(
            DaylyManager::CreateDaylyDataByRule(DaylyManager::SIGN,
                                                row ? row->FirstChildElement("Rules") : nullptr,
                                                nullptr));
        sign->m_signedDay = signedDays;
        sign->m_times = times;
        // One use, so a record with times 0 can still be signed and one with times 1 is used up.
        sign->m_baseTime = 1;
        manager->m_daylys.push_back(sign);
        return sign;
    }

    std::string text(const char* key) { return GameRes::resGetUIMessage(key); }

    std::vector<std::string> posts()
    {
        std::vector<std::string> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "daylyPost")
            {
                EXPECT_EQ("10001", r.field("uid"));
                // Compares the whole body, so an added field or another order fails as well.
                EXPECT_EQ("uid=10001&daylyId=" + r.field("daylyId"), r.body);
                out.push_back(r.field("daylyId"));
            }
        }
        return out;
    }

    // The floating notices on the hub.
    std::vector<std::string> notices(MainScene* hub)
    {
        std::vector<std::string> out;
        for (engine::Node* child : hub->getChildren())
        {
            engine::Label* label = dynamic_cast<engine::Label*>(child);
            // The hub has other children too, so a notice is told from them by its font. Its z
            // order is checked on the way.
            if (label != nullptr && label->getFontName() == DaylyManager::NOTICE_FONT)
            {
                EXPECT_EQ(DaylyManager::NOTICE_Z, label->getZOrder());
                out.push_back(label->getString());
            }
        }
        return out;
    }

    void closeBoxes()
    {
        for (MessageBox2* box : screens.shown<MessageBox2>())
        {
            box->removeFromParentAndCleanup(true);
        }
        for (MessageBox3* box : screens.shown<MessageBox3>())
        {
            box->removeFromParentAndCleanup(true);
        }
    }

    static std::string answer(const std::string& inner)
    {
        // The inner text is inserted as it is. A reward document has to be escaped by the caller,
        // because the client reads it as the text of one element.
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DaylyPostResult>" + inner +
               "</DaylyPostResult>";
    }

    DaylyManagerPtr manager;
};

// An activity can be used while its uses are below the base time plus the allowance of the
// player's VIP level. With base 1 and an allowance of 2 at VIP 3 the limit is 3: two uses still
// open the confirmation, three give the limit box. At the top of the int range the sum has to stop
// at the maximum; if it wrapped to a negative limit, the activity would count as used up.
TEST_F(DaylyManagerTest, TheLimitAndThePricesOfAnActivity)
{
    struct Case
    {
        int type, base, times, vip, vip3Add;
        const char* shown; // the confirmation's text, or "" for the limit box
    };
    // Digging costs 2 diamonds times uses plus one: 2 uses make 6, 4 uses make 10. Energy costs 20
    // times uses plus one: 20, 40, 60. Beyond the int range the price is clamped: -2000000000 uses
    // would give -3999999998 and show the smallest int. With 1073741824 uses the energy price is
    // 21474836500, which would wrap to 20 in 32 bits.
    const Case cases[] = {
        {DaylyManager::DIG, 1, 0, 0, 0, "Dig for gold: 2 diamonds for 10000 gold?"},
        {DaylyManager::DIG, 1, 1, 0, 0, ""},
        // VIP 3 adds its allowance of 2: three uses.
        {DaylyManager::DIG, 1, 2, 3, 2, "Dig for gold: 6 diamonds for 10000 gold?"},
        {DaylyManager::DIG, 1, 3, 3, 2, ""},
        // Allowance of a level the player does not have.
        {DaylyManager::DIG, 1, 1, 0, 2, ""},
        {DaylyManager::DIG, 5, 4, 0, 0, "Dig for gold: 10 diamonds for 10000 gold?"},
        {DaylyManager::BUY_ENEGY, 3, 0, 0, 0, "Buy energy: 20 diamonds for 80 energy?"},
        {DaylyManager::BUY_ENEGY, 3, 1, 0, 0, "Buy energy: 40 diamonds for 80 energy?"},
        {DaylyManager::BUY_ENEGY, 3, 2, 0, 0, "Buy energy: 60 diamonds for 80 energy?"},
        // A row without "baseTime": never usable without an allowance.
        {DaylyManager::DIG, -1, 0, 0, 0, ""},
        {DaylyManager::BUY_ENEGY, -1, 0, 3, 0, ""},
        // Uses and allowances from answers and data at the int limits: the
        // limit and the price saturate.
        {DaylyManager::DIG, 1, -2000000000, 0, 0,
         "Dig for gold: -2147483648 diamonds for 10000 gold?"},
        {DaylyManager::BUY_ENEGY, 3, INT_MIN, 0, 0,
         "Buy energy: -2147483648 diamonds for 80 energy?"},
        {DaylyManager::DIG, INT_MAX, INT_MAX - 1, 3, 2,
         "Dig for gold: 2147483647 diamonds for 10000 gold?"},
        {DaylyManager::BUY_ENEGY, INT_MAX, 1073741824, 0, 0,
         "Buy energy: 2147483647 diamonds for 80 energy?"},
    };
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    for (const Case& c : cases)
    {
        manager->m_daylys.clear();
        manager->m_vip = c.vip;
        DaylyDataPtr d = activity(c.type, c.base, c.times, c.vip3Add);
        manager->ShowDayly(d, hub);
        // The activity becomes current even when its limit is reached and just the limit box comes
        // up.
        EXPECT_EQ(c.type, manager->getCurrent());
        const std::string expected = *c.shown != '\0' ? c.shown : text("DaylyTimeMax");
        EXPECT_EQ(std::vector<std::string>{expected}, screens.messageBoxes()) << c.times;
        // Tells the two boxes apart by class as well as by text: the confirmation is a
        // MessageBox3, the limit box is not.
        EXPECT_EQ(*c.shown != '\0' ? 1u : 0u, screens.shown<MessageBox3>().size()) << c.times;
        closeBoxes();
    }
    // No activity: none current, nothing shown.
    manager->ShowDayly(DaylyDataPtr(), hub);
    EXPECT_EQ(-1, manager->getCurrent());
    EXPECT_TRUE(screens.messageBoxes().empty());
    ASSERT_TRUE(screens.deliverAnswers());
    // Showing an activity sends nothing; a post needs the confirmation.
    EXPECT_TRUE(posts().empty());
}

TEST_F(DaylyManagerTest, DiggingGoldThroughTheConfirmationOnTheHub)
{
    // Added before the hub opens, so that the new hub has an icon for it.
    activity(DaylyManager::DIG, 3, 0);
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    ASSERT_EQ(1u, hub->getDaylyIcons().size());
    // The energy of 99 in this answer is bait: digging must leave the role's energy at 30.
    m_web.setGameAnswer("daylyPost", answer("<result>1</result><diamond>498</diamond>"
                                            "<gold>11000</gold><enegy>99</enegy>"));
    driver.tapNode(hub->getDaylyIcons()[0]);
    driver.frame();
    ASSERT_EQ(1u, screens.shown<MessageBox3>().size());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();
    // The wait overlay stays up from the post until its answer is delivered.
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"2"}, posts());
    EXPECT_EQ(nullptr, Transferring::current());
    // Only gold and diamonds change.
    EXPECT_EQ(498, role()->m_diamond);
    EXPECT_EQ(11000, role()->m_money);
    EXPECT_EQ(30, role()->m_enegy);
    // The answer carries no count of uses, so the client raises its own by one.
    EXPECT_EQ(1, manager->m_daylys[0]->m_times);
    EXPECT_EQ(std::vector<std::string>{"+10000 gold"}, notices(hub));
    EXPECT_EQ("11000", hub->getHead()->getGold()->getString());
    // The answer has no reward element, so no popup may open.
    EXPECT_EQ(nullptr, RewardItem::current());
    // The notice rises and fades, then leaves the hub.
    for (int i = 0; i < 60; ++i)
    {
        driver.frame();
    }
    EXPECT_TRUE(notices(hub).empty());
}

TEST_F(DaylyManagerTest, TheAnswersOfTheEnergyPurchaseAndOfDigging)
{
    // Diamond, money, enegy and times are the values expected after the answer, starting from 500,
    // 1000, 30 and 0.
    struct Case
    {
        int type;
        std::string body;
        int diamond, money, enegy, times;
        std::string box;    // interface key, "" for none
        std::string notice; // "" for none
    };
    // Result 1 applies the values and counts a use; the codes from -1 to -5 show a box and count
    // none. An unknown code such as 7, or an answer without a result, does nothing at all: the
    // gold of 5 in the last row is not taken.
    const Case cases[] = {
        {DaylyManager::BUY_ENEGY,
         "<result>1</result><diamond>480</diamond><gold>1000</gold><enegy>110</enegy>", 480, 1000,
         110, 1, "", "Energy +40"},
        {DaylyManager::DIG, "<result>1</result><diamond>498</diamond><gold>11000</gold>", 498,
         11000, 30, 1, "", "+10000 gold"},
        // Values the answer lacks stay as they were.
        {DaylyManager::BUY_ENEGY, "<result>1</result><diamond>480</diamond>", 480, 1000, 30, 1, "",
         "Energy +40"},
        {DaylyManager::BUY_ENEGY, "<result>-1</result><diamond>0</diamond>", 500, 1000, 30, 0,
         "TaskDoneError-1", ""},
        {DaylyManager::DIG, "<result>-2</result>", 500, 1000, 30, 0, "TaskDoneError1", ""},
        {DaylyManager::DIG, "<result>-3</result>", 500, 1000, 30, 0, "DaylyTimeMax", ""},
        {DaylyManager::BUY_ENEGY, "<result>-4</result>", 500, 1000, 30, 0, "DiamendNotEnough", ""},
        // Full energy: the purchase sets it to the top, digging leaves it.
        {DaylyManager::BUY_ENEGY, "<result>-5</result>", 500, 1000, 200, 0, "EnegyIsMax", ""},
        {DaylyManager::DIG, "<result>-5</result>", 500, 1000, 30, 0, "EnegyIsMax", ""},
        {DaylyManager::DIG, "<result>7</result>", 500, 1000, 30, 0, "", ""},
        {DaylyManager::DIG, "<gold>5</gold>", 500, 1000, 30, 0, "", ""},
    };
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    for (const Case& c : cases)
    {
        manager->m_daylys.clear();
        // A base time of 9 keeps the limit out of play, so the outcome depends on the answer
        // alone.
        DaylyDataPtr d = activity(c.type, 9, 0);
        role()->m_diamond = 500;
        role()->m_money = 1000;
        role()->m_enegy = 30;
        // This is called for making the activity current. The box it opens is closed and the post
        // made directly, without a tap on the confirmation.
        manager->ShowDayly(d, hub);
        closeBoxes();
        m_web.setGameAnswer("daylyPost", answer(c.body));
        manager->onDaylyPost(hub);
        ASSERT_TRUE(screens.deliverAnswers());
        EXPECT_EQ(nullptr, Transferring::current()) << c.body;
        EXPECT_EQ(c.diamond, role()->m_diamond) << c.body;
        EXPECT_EQ(c.money, role()->m_money) << c.body;
        EXPECT_EQ(c.enegy, role()->m_enegy) << c.body;
        EXPECT_EQ(c.times, d->m_times) << c.body;
        const std::vector<std::string> boxes =
            c.box.empty() ? std::vector<std::string>() : std::vector<std::string>{text(c.box.c_str())};
        EXPECT_EQ(boxes, screens.messageBoxes()) << c.body;
        const std::vector<std::string> shown =
            c.notice.empty() ? std::vector<std::string>() : std::vector<std::string>{c.notice};
        EXPECT_EQ(shown, notices(hub)) << c.body;
        EXPECT_EQ(nullptr, RewardItem::current()) << c.body;
        closeBoxes();
        // Walks a copy of the children, because removing a label changes the hub's own list during
        // the loop.
        for (engine::Node* child : std::vector<engine::Node*>(hub->getChildren()))
        {
            engine::Label* label = dynamic_cast<engine::Label*>(child);
            if (label != nullptr && label->getFontName() == DaylyManager::NOTICE_FONT)
            {
                // Notices outlast the case that raised them, so they are removed to keep them out
                // of the next case's count.
                label->removeFromParentAndCleanup(true);
            }
        }
    }
    // A failed transfer changes nothing and closes the overlay.
    manager->m_daylys.clear();
    DaylyDataPtr d = activity(DaylyManager::DIG, 9, 0);
    manager->ShowDayly(d, hub);
    closeBoxes();
    // No answer body arrives at all, so neither a box nor a use may result, but the overlay has to
    // close or it would block the screen.
    m_web.setFailTransfer(true);
    manager->onDaylyPost(hub);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(nullptr, Transferring::current());
    EXPECT_EQ(0, d->m_times);
    EXPECT_TRUE(screens.messageBoxes().empty());
}

TEST_F(DaylyManagerTest, TheRewardsOfAnAnswerAreAppliedAndQueued)
{
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    DaylyDataPtr d = activity(DaylyManager::DIG, 9, 0);
    manager->ShowDayly(d, hub);
    closeBoxes();
    // The hero may own some of this item already, so the gain is measured against the count
    // before.
    const int potions = role()->m_itemManager ? role()->m_itemManager->findItemNum(1) : 0;
    // An item, then the money of a sibling reward.
    m_web.setGameAnswer(
        "daylyPost",
        answer("<result>1</result><diamond>498</diamond><gold>1000</gold><reward>" +
               FakeWebService::xmlEscape(
                   "<rewards><reward RewardType=\"3\" RewardId=\"1\" RewardValue=\"2\"/>"
                   "<reward RewardType=\"2\" RewardValue=\"50\"/></rewards>") +
               "</reward>"));
    manager->onDaylyPost(hub);
    ASSERT_TRUE(screens.deliverAnswers());
    // The answer's gold is the new balance and is set first; the reward is then added to it: 1000
    // + 50 = 1050.
    EXPECT_EQ(1050, role()->m_money);
    ASSERT_TRUE(role()->m_itemManager);
    EXPECT_EQ(potions + 2, role()->m_itemManager->findItemNum(1));
    ASSERT_NE(nullptr, RewardItem::current());
    // The popup hangs on the hub that made the post.
    EXPECT_EQ(hub, RewardItem::current()->getParent());
}

TEST_F(DaylyManagerTest, TheRoomANextSignInRewardNeeds)
{
    // The shipped calendar: day 2 an item, day 4 a card, day 1 gold.
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    ItemManagerPtr bag = role()->m_itemManager;
    ASSERT_TRUE(bag);
    // Item ids from 1001 on, a new one per turn, so that each takes a cell of its own instead of
    // joining a stack, until none is free.
    for (int id = 1; ItemScene::getFreeSlots(bag) > 0; ++id)
    {
        bag->addItem(1000 + id, 1);
    }
    // Adds a full capacity of cards on top of those the hero has, so there is no place left for
    // another.
    for (int i = 0; i < CardManager::CAPACITY; ++i)
    {
        session().GetCardManager()->AddLocalCard(boost::make_shared<CardData>());
    }
    struct Case
    {
        int signedDays;
        const char* refusal; // "" when posted
    };
    // The reward looked at is that of the day after the signed ones: 1 signed means day 2, an
    // item, and 3 signed means day 4, a card. With 0 signed it is gold, which needs no room
    // although bag and cards are full.
    const Case cases[] = {
        {1, "DaylyDoneError1"},
        {3, "DaylyDoneError2"},
        {0, ""},
        // Past the calendar there is no reward to make room for.
        {7, ""},
    };
    for (const Case& c : cases)
    {
        manager->m_daylys.clear();
        signIn(c.signedDays, 0);
        // Sets the activity to be posted directly, without opening the sign-in page.
        manager->m_confirming = DaylyManager::SIGN;
        m_web.clearRequests();
        manager->onDaylyPost(hub);
        ASSERT_TRUE(screens.deliverAnswers());
        const bool posted = *c.refusal == '\0';
        EXPECT_EQ(posted ? 1u : 0u, posts().size()) << c.signedDays;
        const std::vector<std::string> boxes =
            posted ? std::vector<std::string>() : std::vector<std::string>{text(c.refusal)};
        EXPECT_EQ(boxes, screens.messageBoxes()) << c.signedDays;
        closeBoxes();
        // The answer to a post may have opened a reward popup; it is closed before the next case.
        RewardItem* popup = RewardItem::current();
        if (popup != nullptr)
        {
            popup->removeFromParentAndCleanup(true);
        }
    }
}

TEST_F(DaylyManagerTest, ARewardOfAnotherClassOrAMissingRowNeedsNoRoomOrSendsNothing)
{
    // A downloaded table: the sign-in gives an item of class 1 only, and
    // digging has no row.
    std::ofstream(data.writableCopy("dayly.xml"))
        << "<daylys><dayly id=\"1\" baseTime=\"1\"><Rules>"
           "<reward RewardType=\"3\" RewardId=\"1\" RewardValue=\"1\" RewardClass=\"1\"/>"
           "</Rules></dayly><dayly id=\"3\" baseTime=\"1\"/></daylys>";
    // The tables are already in memory, so the file written above takes effect only with this
    // reload.
    ASSERT_TRUE(GameRes::loadRes(true));
    ASSERT_EQ(nullptr, GameRes::resFindDaylyData(DaylyManager::DIG));
    // The reward in the table is for class 1. The hero must be of another one, so that the reward
    // is not for him and the full bag does not matter.
    ASSERT_NE(1, role()->m_party);
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    ItemManagerPtr bag = role()->m_itemManager;
    ASSERT_TRUE(bag);
    for (int id = 1; ItemScene::getFreeSlots(bag) > 0; ++id)
    {
        bag->addItem(1000 + id, 1);
    }
    DaylyData_SignPtr sign = boost::make_shared<DaylyData_Sign>();
    sign->m_baseTime = 1;
    manager->m_daylys.push_back(sign);
    manager->m_confirming = DaylyManager::SIGN;
    manager->onDaylyPost(hub);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"1"}, posts());
    EXPECT_TRUE(screens.messageBoxes().empty());

    m_web.clearRequests();
    DaylyDataPtr dig = activity(DaylyManager::DIG, 9, 0);
    manager->m_confirming = DaylyManager::DIG;
    manager->onDaylyPost(hub);
    // Checked before any answer is delivered: without a row the call ends early, and an overlay
    // opened here would have no answer to close it.
    EXPECT_EQ(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(0, dig->m_times);
    EXPECT_TRUE(screens.messageBoxes().empty());
}

// Free cells and card places may be below zero; only a reward of an item
// (or a card) for the hero needs one. Digging and the energy purchase grant
// neither; the shipped calendar gives gold on day 1, an item on day 2 and a
// card on day 4.
TEST_F(DaylyManagerTest, OnlyARewardOfAnItemOrACardNeedsRoomHoweverFullTheBag)
{
    MainScene* hub = openHub();
    ASSERT_NE(nullptr, hub);
    // The number of unlocked cells is static in ItemScene and would carry over to other tests, so
    // it is put back at the end.
    const int unlockedBefore = ItemScene::getItemAvailableSlot();
    struct Case
    {
        int activity;
        int signedDays;
        int freeCells;
        int cardRoom;
        const char* refusal; // "" when posted
    };
    // Each kind of room matters to its own kind of reward alone. Day 2, an item, is posted with
    // one free cell although the cards are two over; day 4, a card, is posted with one card place
    // although the bag is three cells over.
    const Case cases[] = {
        {DaylyManager::DIG, 0, -3, -2, ""},
        {DaylyManager::DIG, 0, 0, 0, ""},
        {DaylyManager::DIG, 0, 2, 1, ""},
        {DaylyManager::BUY_ENEGY, 0, -3, -2, ""},
        {DaylyManager::BUY_ENEGY, 0, 0, 0, ""},
        {DaylyManager::SIGN, 0, -3, -2, ""},
        {DaylyManager::SIGN, 1, -3, 5, "DaylyDoneError1"},
        {DaylyManager::SIGN, 1, 0, 5, "DaylyDoneError1"},
        {DaylyManager::SIGN, 1, 1, -2, ""},
        {DaylyManager::SIGN, 3, 5, -2, "DaylyDoneError2"},
        {DaylyManager::SIGN, 3, 5, 0, "DaylyDoneError2"},
        {DaylyManager::SIGN, 3, -3, 1, ""},
    };
    for (const Case& c : cases)
    {
        // Names the case in the failure messages of this turn, since the checks below do not print
        // it themselves.
        SCOPED_TRACE(std::to_string(c.activity) + " day " + std::to_string(c.signedDays) +
                     " cells " + std::to_string(c.freeCells) + " cards " +
                     std::to_string(c.cardRoom));
        manager->m_daylys.clear();
        if (c.activity == DaylyManager::SIGN)
        {
            signIn(c.signedDays, 0);
        }
        else
        {
            activity(c.activity, 3, 0);
        }
        const int stacks = static_cast<int>(role()->m_itemManager->m_items.size());
        // The free cells are the unlocked ones less the stacks held, so the bag is left alone and
        // the unlocked number moved. With 5 stacks and -3 free cells, 2 cells are unlocked.
        ItemScene::assignItemAvailableSlot(stacks + c.freeCells);
        CardManagerPtr cards = boost::make_shared<CardManager>();
        // A card room of -2 adds two cards beyond the capacity, which AddLocalCard accepts.
        for (int i = 0; i < CardManager::CAPACITY - c.cardRoom; ++i)
        {
            cards->AddLocalCard(boost::make_shared<CardData>());
        }
        // A new manager per case, so the hero's own cards and those of the case before do not
        // count.
        session().m_cardManager = cards;
        manager->m_confirming = c.activity;
        m_web.clearRequests();
        manager->onDaylyPost(hub);
        ASSERT_TRUE(screens.deliverAnswers());
        const bool posted = *c.refusal == '\0';
        EXPECT_EQ(posted ? std::vector<std::string>{std::to_string(c.activity)}
                         : std::vector<std::string>(),
                  posts());
        EXPECT_EQ(posted ? std::vector<std::string>() : std::vector<std::string>{text(c.refusal)},
                  screens.messageBoxes());
        closeBoxes();
    }
    ItemScene::assignItemAvailableSlot(unlockedBefore);
}

// Adds the sign-in page to the fixture. Tests put the sign-in record into the manager before
// openPage(), because the page is reached through the first icon of the hub opened there.
// stamped() then reads the state of the calendar back from the page's icons.
class DaylySignTest : public DaylyManagerTest
{
protected:
    // The page opened from the sign-in icon of a new hub.
    DaylySign* openPage(MainScene*& hub)
    {
        hub = openHub();
        if (hub == nullptr || hub->getDaylyIcons().empty())
        {
            // Reports by hand and returns null, since ASSERT cannot leave a function with a return
            // value; the callers assert on the page.
            ADD_FAILURE() << "no hub icons";
            return nullptr;
        }
        driver.tapNode(hub->getDaylyIcons()[0]);
        driver.frame();
        // The hub keeps its open page under a general type; the cast gives null if the first icon
        // opened something else or nothing.
        DaylySign* page = dynamic_cast<DaylySign*>(hub->getDaylyPage());
        EXPECT_NE(nullptr, page);
        if (page != nullptr)
        {
            EXPECT_EQ(hub, page->getOwner());
            EXPECT_EQ(hub, page->getParent());
        }
        return page;
    }

    static std::vector<bool> stamped(const DaylySign& page)
    {
        std::vector<bool> out;
        for (DaylySignIcon* icon : page.getIcons())
        {
            // An icon shows exactly one of its two sprites, the stamp or the cover. This is
            // checked on each read, so the returned flag describes both.
            EXPECT_NE(icon->getIsFinishSpr()->isVisible(), icon->getIsEnabledSpr()->isVisible());
            out.push_back(icon->getIsFinishSpr()->isVisible());
        }
        return out;
    }
};

TEST_F(DaylySignTest, TheCalendarShowsEachDayAtItsPlace)
{
    signIn(3, 0);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(7u, page->getIcons().size());
    struct Day
    {
        float x, y;
        const char* number;
        const char* picture; // frame or texture name; "" for the layout's
    };
    // Six days fill a row, 60 apart: x runs from -13 to -13 + 5 * 60 = 287. The seventh starts the
    // next row at -13, with y lower by 60: 175 - 60 = 115.
    const Day days[] = {
        {-13, 175, "1000", "jinbi.png"},
        {47, 175, "1", "item/energy_card.png"},
        {107, 175, "200", "ui/commonui/reward5.png"},
        // A card keeps the layout's picture.
        {167, 175, "1", "ui/dayly/kapai.png"},
        {227, 175, "2000", "jinbi.png"},
        {287, 175, "1", "item/box_lucky_card.png"},
        {-13, 115, "1", "item/ticket2_card.png"},
    };
    for (size_t i = 0; i < page->getIcons().size(); ++i)
    {
        DaylySignIcon* icon = page->getIcons()[i];
        EXPECT_EQ(page, icon->getParent());
        EXPECT_FLOAT_EQ(0.8f, icon->getScale());
        EXPECT_FLOAT_EQ(days[i].x, icon->getPosition().x) << i;
        EXPECT_FLOAT_EQ(days[i].y, icon->getPosition().y) << i;
        EXPECT_EQ("Day " + std::to_string(i + 1), icon->getDayLB()->getString());
        EXPECT_EQ(days[i].number, icon->getNumberLB()->getString()) << i;
        engine::Sprite* picture = icon->getIconSpr();
        // A picture may be a frame of a sprite sheet or a texture of its own, found by its full
        // path. Either match is accepted, so the table need not say which it is.
        const bool frame = picture->isFrameDisplayed(findFrame(days[i].picture));
        const bool texture =
            picture->getTexture() != nullptr &&
            picture->getTexture() ==
                findTexture2D(FileUtils::getInstance().fullPathForFilename(days[i].picture));
        EXPECT_TRUE(frame || texture) << i;
    }
    // The rewards the calendar does not hold: diamonds have their picture,
    // an item without a row keeps the one shown.
    DaylySignIcon* icon = page->getIcons()[4];
    Reward diamonds;
    diamonds.RewardType = 5;
    diamonds.RewardValue = 30;
    icon->setDay(5, diamonds);
    EXPECT_TRUE(icon->getIconSpr()->isFrameDisplayed(findFrame("shuijing_B.png")));
    EXPECT_EQ("30", icon->getNumberLB()->getString());
    Reward unknown;
    unknown.RewardType = 3;
    unknown.RewardId = 999;
    // The same icon was given the diamonds just before, so their picture is the one that has to
    // stay.
    icon->setDay(5, unknown);
    EXPECT_TRUE(icon->getIconSpr()->isFrameDisplayed(findFrame("shuijing_B.png")));
    // Three days signed: stamped; the others covered.
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false, false}), stamped(*page));
    // The three signed days are the calendar's progress; the button goes by the uses, 0 of 1 here.
    EXPECT_TRUE(page->getSignButton()->isEnabled());
}

TEST_F(DaylySignTest, SigningStampsExactlyTheNextDay)
{
    DaylyData_SignPtr sign = signIn(0, 0);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    ASSERT_EQ(7u, page->getIcons().size());
    // The balance of 2000 is set first and the reward of 1000 added to it, which gives the 3000
    // checked below.
    m_web.setGameAnswer("daylyPost", answer("<result>1</result><diamond>500</diamond>"
                                            "<gold>2000</gold><reward>" +
                                            FakeWebService::xmlEscape(
                                                "<reward RewardType=\"2\" RewardValue=\"1000\"/>") +
                                            "</reward>"));
    // A tap beside the buttons stays on the page.
    driver.tap(engine::Point(10, 10));
    driver.frame();
    EXPECT_EQ(page, hub->getDaylyPage());
    ASSERT_TRUE(screens.tap("btnSign", page));
    // The tap alone posts; unlike digging, the sign-in has no confirmation box in between.
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{"1"}, posts());
    EXPECT_EQ(1, sign->m_signedDay);
    EXPECT_EQ(1, sign->m_times);
    EXPECT_EQ(3000, role()->m_money);
    EXPECT_EQ((std::vector<bool>{true, false, false, false, false, false, false}), stamped(*page));
    // The one use of the base time is spent, so the button is switched off by the answer.
    EXPECT_FALSE(page->getSignButton()->isEnabled());
    // The stamp grows in from 2.0 and opacity 0 (the frame that delivered
    // the answer has begun it).
    engine::Sprite* stamp = page->getIcons()[0]->getIsFinishSpr();
    // Bounds instead of exact values, because the animation has already moved on a little from its
    // start.
    EXPECT_GT(stamp->getScale(), 1.5f);
    EXPECT_LE(stamp->getScale(), 2.0f);
    EXPECT_LT(stamp->getOpacity(), 64);
    // Enough frames for the stamp to reach its final scale of 0.5 and full opacity.
    for (int i = 0; i < 30; ++i)
    {
        driver.frame();
    }
    EXPECT_FLOAT_EQ(0.5f, stamp->getScale());
    EXPECT_EQ(255, stamp->getOpacity());
    // The hub's count is rebuilt: no use left, no count.
    ASSERT_EQ(1u, hub->getDaylyIcons().size());
    EXPECT_TRUE(notices(hub).empty());

    // Used up: another tap sends nothing.
    m_web.clearRequests();
    // Switches the button on again and calls the handler directly, to show that the limit is
    // tested behind the button too.
    page->getSignButton()->setEnabled(true);
    page->onSign(nullptr, 0);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(posts().empty());

    // Back closes the page.
    page->getBackButton()->setEnabled(true);
    ASSERT_TRUE(screens.tap("btnBack", page));
    driver.frame();
    EXPECT_EQ(nullptr, hub->getDaylyPage());
}

TEST_F(DaylySignTest, ASignInItemRewardShowsTheRewardPopup)
{
    // One day is signed, so the next reward is the item of day 2 and the second icon is stamped.
    DaylyData_SignPtr sign = signIn(1, 0);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    m_web.setGameAnswer("daylyPost",
                        answer("<result>1</result><diamond>500</diamond><gold>1000</gold><reward>" +
                               FakeWebService::xmlEscape(
                                   "<reward RewardType=\"3\" RewardId=\"3\" RewardValue=\"1\"/>") +
                               "</reward>"));
    ASSERT_TRUE(screens.tap("btnSign", page));
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ((std::vector<bool>{true, true, false, false, false, false, false}), stamped(*page));
    ASSERT_NE(nullptr, RewardItem::current());
    // The popup belongs to the hub, not to the page from which the sign-in was made.
    EXPECT_EQ(hub, RewardItem::current()->getParent());
}

TEST_F(DaylySignTest, ADaySignInUsedUpOpensDisabled)
{
    // The use count equals the base time of 1, so the page has to open with its button off.
    DaylyData_SignPtr sign = signIn(2, 1);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    EXPECT_FALSE(page->getSignButton()->isEnabled());
    // Calls the handler past the disabled button; it has to refuse by itself.
    page->onSign(nullptr, 0);
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(posts().empty());
    EXPECT_EQ(2, sign->m_signedDay);
}

TEST_F(DaylySignTest, WithoutACalendarThePageShowsNoDays)
{
    // A plain record: the sign-in row without rules.
    DaylyDataPtr plain = activity(DaylyManager::SIGN, 1, 0);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    EXPECT_TRUE(page->getIcons().empty());
    EXPECT_FALSE(page->getSignButton()->isEnabled());
    page->onSign(nullptr, 0);
    // The step that stamps a day after a sign-in must also cope with a page without icons.
    page->onSignRecord();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_TRUE(posts().empty());
}

TEST_F(DaylySignTest, SigningPastTheCalendarOrWithThePageClosedEndsNothing)
{
    // Every day signed: the use counts, no day is stamped.
    DaylyData_SignPtr sign = signIn(7, 0);
    // Two uses: the first is spent with the page open, the second with the page closed.
    sign->m_baseTime = 2;
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(screens.tap("btnSign", page));
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(1, sign->m_times);
    // The calendar has no eighth icon, so the stamps stay as they were while the use is counted.
    EXPECT_EQ(std::vector<bool>(7, true), stamped(*page));

    // The page closed while its sign-in is under way: only the count rises.
    // Its back button is under the wait overlay until that closes.
    page->getSignButton()->setEnabled(true);
    ASSERT_TRUE(screens.tap("btnSign", page));
    // The overlay lies over the button and takes this tap, so the page is still open after the
    // next frame.
    ASSERT_TRUE(screens.tap("btnBack", page));
    driver.frame();
    EXPECT_NE(nullptr, hub->getDaylyPage());
    // Takes the overlay away while the request is still running, so that the page can be closed
    // before its answer arrives.
    Transferring::onTransferringClosed();
    ASSERT_TRUE(screens.tap("btnBack", page));
    driver.frame();
    EXPECT_EQ(nullptr, hub->getDaylyPage());
    // The answer now finds no page to stamp. The post was made through the manager, so the use
    // still counts.
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(2, sign->m_times);
    EXPECT_EQ(std::vector<std::string>(2, "1"), posts());
}

TEST_F(DaylySignTest, UnderTheOpenPageTheHubsButtonsTakeNothing)
{
    signIn(3, 0);
    MainScene* hub = nullptr;
    DaylySign* page = openPage(hub);
    ASSERT_NE(nullptr, page);
    engine::Director& director = engine::Director::getInstance();
    // This reports that the tap was made, not that the button took it; the scene stack below shows
    // that no shop was opened.
    ASSERT_TRUE(screens.tap("btnShopView", hub));
    driver.frame();
    EXPECT_EQ(1u, director.getSceneStack().size());
    EXPECT_NE(nullptr, hub->getDaylyPage());
    // The page's own button still answers; then the hub's shop opens.
    ASSERT_TRUE(screens.tap("btnBack", page));
    driver.frame();
    EXPECT_EQ(nullptr, hub->getDaylyPage());
    ASSERT_TRUE(screens.tap("btnShopView", hub));
    driver.frame();
    // The shop is pushed on top of the hub, so the stack grows from 1 to 2 once the button is
    // reachable again.
    EXPECT_EQ(2u, director.getSceneStack().size());
}

} // namespace
