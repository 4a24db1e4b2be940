/*
 * Logs a hero in with user data built from small XML helpers, runs the equipment screen against a
 * fake web service, and checks labels, buttons, cells and the hero's own data afterwards. A test
 * opens the screen as the running scene, taps a node or calls a handler, lets the waiting replies
 * in with deliverAnswers, and then compares screen and role. Replies are prepared before the
 * action that asks for them, and changed data tables are reloaded before a screen is opened. The
 * gem page number is static in EquipmentScene and outlives a screen, so both fixtures put it back
 * to 1. The second fixture builds on the first and differs in the pieces and the bag it logs in
 * with.
 */
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "Equipment.h"
#include "EquipmentScene/EquipmentGemEffectSingle.h"
#include "EquipmentScene/EquipmentGemEffectView.h"
#include "EquipmentScene/EquipmentGemReplace.h"
#include "EquipmentScene/EquipmentGemSingle.h"
#include "EquipmentScene/EquipmentGemTips.h"
#include "EquipmentScene/EquipmentGems.h"
#include "EquipmentScene/EquipmentMaterials.h"
#include "EquipmentScene/EquipmentScene.h"
#include "Item.h"
#include "ItemManager.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "engine/widgets/ScrollView.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace
{

// Above every step the screen begins.
const int kPastTutorial = 55;

// A bag stack as the user data carries it; effects as (id, value).
std::string item(int id, int num, const std::vector<std::pair<int, int>>& effects = {})
{
    // Without effects the gemEffects element is left out altogether. item(4, 12) gives <Item
    // itemIndex="4" num="12"></Item>, while item(201, 2, {{1, 5}}) has one gemEffect with id 1 and
    // attr 5 inside.
    std::string xml = "<Item itemIndex=\"" + std::to_string(id) + "\" num=\"" +
                      std::to_string(num) + "\">";
    if (!effects.empty())
    {
        xml += "<gemEffects>";
        for (const auto& e : effects)
        {
            xml += "<gemEffect gemEffectId=\"" + std::to_string(e.first) + "\" gemEffectAttr=\"" +
                   std::to_string(e.second) + "\"/>";
        }
        xml += "</gemEffects>";
    }
    return xml + "</Item>";
}

// The gems text goes in unchanged as child markup, so it has to be a whole element such as worn()
// returns. Pieces are joined with + and have no element around them; UserDataAnswer takes the
// joined text.
std::string piece(int part, int level, int power, const std::string& gems = "")
{
    return "<Equipment part=\"" + std::to_string(part) + "\" level=\"" + std::to_string(level) +
           "\" power=\"" + std::to_string(power) + "\">" + gems + "</Equipment>";
}

// A worn gem of the bag's item id in slot index (0-based).
std::string worn(int slotIndex, int id)
{
    // The nested item has count 1 and no effects. The values in the effects list come from the
    // bag's stack of the same id, so a test that wants a worn gem to count must put that id in the
    // bag too. Index 0 here is slot 1 for getGems and getSlotGem, which count from 1.
    return "<gems><gem slot=\"" + std::to_string(slotIndex) + "\">" + item(id, 1) +
           "</gem></gems>";
}

// Base for the tests on pieces, levels, powers and materials. The three pieces differ in level and
// power on purpose: 3 and 1, 2 and 2, 10 and 3, so a label filled from the wrong piece shows a
// wrong number.
class EquipmentSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // A test that paged forward would otherwise hand its page number to the next one, since a
        // new screen doesn't reset it.
        EquipmentScene::setGemPage(1);
        UserDataAnswer answer = UserDataAnswer::hero();
        // Attack level 3 power 1; life level 2 power 2; ability level 10
        // (no cost row) at the last power.
        answer.equipment = piece(0, 3, 1) + piece(1, 2, 2) + piece(2, 10, 3);
        // These counts cover what the life piece needs for power 3, ten of item 4 and two of item
        // 6, leaving 2 and 0. Item 5 isn't needed there, so its 3 should still be in the bag after
        // a smithing.
        answer.items = item(4, 12) + item(5, 3) + item(6, 2);
        login(answer, kPastTutorial);
        session().m_showWelcome = false;
    }

    void TearDown() override
    {
        // Put back here as well, so that tests outside these fixtures also find page 1.
        EquipmentScene::setGemPage(1);
        SessionFixture::TearDown();
    }

    // Asks the session on each call, so after a second login in the same test it gives the role
    // the session holds by then. It dereferences the pointer and so needs a login first.
    Role& hero() { return *session().getLocalRole(); }
    // Index 0 is attack, 1 life and 2 ability. A reference comes back, so a test can insert or
    // reset a gem directly without a request.
    Equipment& part(int p) { return *hero().m_equipments[p]; }

    // A new screen as the running scene, entered.
    EquipmentScene* open()
    {
        // Fatal gtest assertions work only in functions that return void, so this one records
        // failures with EXPECT and returns null. Callers must check the result with ASSERT_NE
        // before they use it.
        engine::Scene* s = EquipmentScene::scene();
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        // One frame has to pass between the replacement and the search, so that the new scene is
        // the one being shown.
        driver.frame();
        // Exactly one screen may be shown. When a test opens a second one, the first must be gone
        // by now, and pointers taken from it must not be used any more.
        const std::vector<EquipmentScene*> shown = screens.shown<EquipmentScene>();
        EXPECT_EQ(1u, shown.size());
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // Chooses a tab by tapping it.
    void choose(const std::string& tab)
    {
        // ASSERT leaves only this helper, not the test that called it. A tab that can't be tapped
        // is reported as a failure, but the calling test goes on with the old tab.
        ASSERT_TRUE(screens.tap(tab));
        driver.frame();
    }

    static std::string text(EquipmentScene* s, const std::string& label)
    {
        return s->getLabel(label)->getString();
    }

    // Cells are numbered from 1, so element 0 of the result is cell 1. An empty cell gives id 0,
    // which keeps the result at GEM_CELLS entries and makes gaps visible.
    static std::vector<int> bagCells(EquipmentScene* s)
    {
        std::vector<int> ids;
        for (int n = 1; n <= EquipmentScene::GEM_CELLS; ++n)
        {
            ids.push_back(s->getGemSingle(n)->getItemId());
        }
        return ids;
    }

    // Waiting answers are delivered before the requests are read, so the hero may already have
    // changed when this returns. It goes through the whole request record: an earlier request of
    // the same method is in the result too, in the order recorded.
    std::vector<std::string> requestsOf(const std::string& method)
    {
        screens.deliverAnswers();
        std::vector<std::string> parts;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == method)
            {
                parts.push_back(r.field("part"));
            }
        }
        return parts;
    }

    // Looks through the whole list of recorded effects. A test that wants to know which action
    // made a sound clears the audio engine right before that action.
    static bool played(const std::string& sound)
    {
        const std::vector<std::string> effects =
            engine::AudioEngine::getInstance().getPlayedEffects();
        return std::find(effects.begin(), effects.end(), sound) != effects.end();
    }

    // Puts the XML declaration in front, so bodies in the tests begin at their root element. Tests
    // that never call this, such as the walk from the hub, work with the reply the fake service
    // makes up by itself.
    void answer(const std::string& method, const std::string& body)
    {
        m_web.setGameAnswer(method, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n" + body);
    }
};

// Goes through the three piece tabs and compares the shown figures with ones worked out from the
// role, so the test doesn't depend on the hero's base values.
TEST_F(EquipmentSceneTest, APieceShowsItsLevelsCostAndLevelUpPreview)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    Role& r = hero();
    struct Case
    {
        const char* tab;
        int part;
        const char* lv;
        const char* lvTo;
        const char* cost;
        int now;
        int next;
    };
    // The preview is in whole numbers and multiplies before it divides. With a base of 50 the step
    // is 50 * 4 / 100 = 2, whereas 4 / 100 first would give 0. Attack and life grow by this share
    // of their base, ability by a flat 2.
    const Case cases[] = {
        {"menuItem0", 0, "3", "4", "400", r.getDamage(0, 1.0f),
         r.getDamage(0, 1.0f) + r.getBaseAd() * 4 / 100},
        {"menuItem1", 1, "2", "3", "200", r.getMaxHp(), r.getMaxHp() + r.getBaseMaxHp() * 4 / 100},
        // No cost row for level 10.
        {"menuItem2", 2, "10", "11", "0", r.getAp(), r.getAp() + 2},
    };
    // The tab name is added to each check, because a failure inside the loop would otherwise not
    // say which piece it was about.
    for (const Case& c : cases)
    {
        choose(c.tab);
        EXPECT_EQ(c.part, s->getSelectItem()) << c.tab;
        EXPECT_EQ(c.lv, text(s, "lv")) << c.tab;
        EXPECT_EQ(c.lvTo, text(s, "lvTo")) << c.tab;
        EXPECT_EQ(c.cost, text(s, "cost")) << c.tab;
        EXPECT_EQ(std::to_string(c.now), text(s, "equipmentEff")) << c.tab;
        EXPECT_EQ(std::to_string(c.next), text(s, "equipmentEffTo")) << c.tab;
        EXPECT_EQ(text(s, "name"), text(s, "name2")) << c.tab;
    }
    EXPECT_EQ("1000", text(s, "gold"));
    EXPECT_EQ("20", text(s, "diamond"));

    // Without a cost row the level-up is still asked for.
    ASSERT_TRUE(screens.tap("btnUpgrade"));
    // The last tab chosen was menuItem2, so the request names part 2. Comparing the whole list
    // also proves that one tap sent one request.
    EXPECT_EQ(std::vector<std::string>{"2"}, requestsOf("levelUpEquipMent"));
    // The whole body, fields in their order.
    for (const FakeWebService::Request& r : m_web.requests())
    {
        // Inside this loop r is a request and hides the role reference of the same name. The loop
        // alone would pass with no matching request; the check on requestsOf just before rules
        // that out.
        if (r.method == "levelUpEquipMent")
        {
            EXPECT_EQ("uid=10001&part=2", r.body);
        }
    }
}

// Checks the state before any tab is tapped, which is set while the screen is built and not by the
// tab handlers.
TEST_F(EquipmentSceneTest, TheScreenOpensOnTheLifePieceAndTheEquipmentPage)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(1, s->getSelectItem());
    EXPECT_EQ(EquipmentScene::EQUIPMENT_PAGE, s->getShownPage());
    EXPECT_EQ("Chain Mail", text(s, "name"));
    EXPECT_EQ("n_daojukuang2.png", s->getSprite("iconFrame")->getPictureName());
    EXPECT_EQ("armour2_icon.png", s->getSprite("icon")->getPictureName());
    // Captions start dim even though piece 1 and the equipment page are already chosen. Tests that
    // tap a tab find its caption at 255 afterwards.
    for (const char* caption : {"menuItemEquipment0", "menuItemEquipment1", "menuItemEquipment2",
                                "menuItemEffect3", "menuItemEffect4"})
    {
        EXPECT_EQ(120, s->getLabel(caption)->getOpacity()) << caption;
    }
    EXPECT_TRUE(s->getButton("btnUpgrade")->isVisible());
    EXPECT_TRUE(s->getButton("btnUpgrade")->isEnabled());
    // The gem page's controls belong to the same screen and are switched rather than created when
    // the page changes, so they already exist here, hidden and disabled.
    EXPECT_FALSE(s->getButton("equipmentGemPageLeft")->isVisible());
    EXPECT_FALSE(s->getButton("equipmentGemPageLeft")->isEnabled());
    EXPECT_FALSE(s->getBound("equipmentGemEffectScrollView")->isVisible());
}

// Compares a material held in sufficient number with one that is short, in the two cells that the
// next power fills.
TEST_F(EquipmentSceneTest, TheNextPowerShowsItsMaterialsHeldAgainstNeeded)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // Life at power 2: row 203 needs 10 ore (12 held) and 2 scales (none
    // after the test takes them).
    hero().m_itemManager->SetItemNum(6, 0);
    // Opening the screen filled the cells from a bag with 2 scales. The count was changed behind
    // the screen's back, so it has to read the bag again before the cell can say 0/2.
    s->updateItemInfo();
    EXPECT_TRUE(s->getSprite("nextLevelIcon")->isVisible());
    EXPECT_EQ("Dragon Plate", text(s, "nextLevelName"));
    EXPECT_EQ("n_daojukuang3.png", s->getSprite("nextLevelIconFrame")->getPictureName());
    Role& r = hero();
    // Worked left to right in whole numbers: with a base of 100 the addition is 2 * 100 * 40 / 100
    // = 80 on top of the present maximum.
    EXPECT_EQ(std::to_string(r.getMaxHp() + 2 * r.getBaseMaxHp() * 40 / 100),
              text(s, "nextLevelEquipmentEff"));
    EquipmentMaterials* ore = s->getMaterials(1);
    EXPECT_EQ(4, ore->getItemId());
    EXPECT_EQ("12/10", ore->getNum()->getString());
    EXPECT_TRUE(ore->getNum()->isVisible());
    // A shade of 0 means that enough is held, 12 against 10. The scale cell below is shaded and
    // its count is red, 0 against 2.
    EXPECT_EQ(0, ore->getMask()->getOpacity());
    EquipmentMaterials* scale = s->getMaterials(2);
    EXPECT_EQ(6, scale->getItemId());
    EXPECT_EQ("0/2", scale->getNum()->getString());
    EXPECT_EQ(EquipmentMaterials::SHADE_OPACITY, scale->getMask()->getOpacity());
    EXPECT_EQ(engine::Color3B(255, 0, 0), scale->getNum()->getColor());
    // The row names two materials, so cell 3 has nothing to show. An empty cell has id 0 and a
    // hidden icon.
    EXPECT_EQ(0, s->getMaterials(3)->getItemId());
    EXPECT_FALSE(s->getMaterials(3)->getIcon()->isVisible());
}

TEST_F(EquipmentSceneTest, APieceAtItsLastPowerShowsNoPanelOnEitherPage)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem2");
    // The equipment page comes up twice, the second time after the gem page, because switching
    // pages shows and hides nodes again and could bring the panel back for a piece that has no
    // next power.
    for (const char* page : {"menuItem3", "menuItem4", "menuItem3"})
    {
        choose(page);
        EXPECT_FALSE(s->hasNextPower());
        for (const char* node : {"nextLevelIcon", "nextLevelIconFrame", "nextLevelName",
                                 "nextLevelEffect", "nextLevelEquipmentEff"})
        {
            EXPECT_FALSE(s->getBound(node)->isVisible()) << node << " on " << page;
        }
        for (int n = 1; n <= EquipmentScene::MATERIAL_CELLS; ++n)
        {
            EXPECT_EQ(0, s->getMaterials(n)->getItemId()) << n;
            EXPECT_FALSE(s->getMaterials(n)->getIcon()->isVisible()) << n;
        }
    }
    // The button stays usable without a next power. The request goes out for part 2, and the
    // decision is left to the service's answer.
    EXPECT_TRUE(s->getButton("btnSmithing")->isEnabled());
    ASSERT_TRUE(screens.tap("btnSmithing"));
    EXPECT_EQ(std::vector<std::string>{"2"}, requestsOf("powerUpEquipMent"));
}

TEST_F(EquipmentSceneTest, TheTabCaptionsKeepTheirCrossedFirstPair)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        const char* tab;
        const char* bright;
    };
    // Tabs 0 and 1 brighten each other's caption, while the other three brighten their own. The
    // selected state isn't crossed: the tapped tab itself is the one that reads as selected.
    const Case cases[] = {{"menuItem0", "menuItemEquipment1"},
                          {"menuItem1", "menuItemEquipment0"},
                          {"menuItem2", "menuItemEquipment2"},
                          {"menuItem3", "menuItemEffect3"},
                          {"menuItem4", "menuItemEffect4"}};
    for (const Case& c : cases)
    {
        choose(c.tab);
        EXPECT_EQ(255, s->getLabel(c.bright)->getOpacity()) << c.tab;
        EXPECT_TRUE(s->getMenuItem(c.tab)->isSelected()) << c.tab;
    }
    // The loop ended with menuItem2 and menuItem4. Pieces and pages are two separate groups, so
    // each keeps its last choice, and the ones chosen earlier in the same group are dim and
    // unselected again.
    EXPECT_EQ(120, s->getLabel("menuItemEquipment0")->getOpacity());
    EXPECT_EQ(120, s->getLabel("menuItemEffect3")->getOpacity());
    EXPECT_FALSE(s->getMenuItem("menuItem3")->isSelected());
}

TEST_F(EquipmentSceneTest, TheTutorialGoesOnOverTheScreen)
{
    // The login put the tutorial at 55, so it's taken back before the lower step 23 is set. The
    // same is done further down to get from 49 to 48, while the way up from 24 to 48 is set
    // directly. Opening the screen then moves 23 on to 24.
    Tutorial::retTutorialStep();
    Tutorial::setTutorialStep(23);
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(24, Tutorial::getTutorialStep());
    // Steps 24 and 49 have no pages in our data: each puts up an empty
    // overlay over the screen.
    ASSERT_NE(nullptr, Tutorial::current());
    // The overlay hangs on the screen itself, so it goes away together with the screen.
    EXPECT_EQ(s, Tutorial::current()->getParent());
    Tutorial* step24 = Tutorial::current();

    Tutorial::setTutorialStep(48);
    // Choosing the ability piece is what moves step 48 on to 49. The handler is called directly
    // here, with the menu item it would get from a tap.
    s->onSelectEquipment(s->getMenuItem("menuItem2"));
    EXPECT_EQ(49, Tutorial::getTutorialStep());
    ASSERT_NE(nullptr, Tutorial::current());
    // The old pointer is only compared, never followed, since the first overlay may be gone by
    // now.
    EXPECT_NE(step24, Tutorial::current());
    EXPECT_EQ(s, Tutorial::current()->getParent());
    // Another tab leaves step 48 alone.
    Tutorial::retTutorialStep();
    Tutorial::setTutorialStep(48);
    s->onSelectEquipment(s->getMenuItem("menuItem0"));
    EXPECT_EQ(48, Tutorial::getTutorialStep());
}

// Base for the tests on the gem page and the replace box. It overrides SetUp and leaves TearDown
// to its parent.
class EquipmentGemPageTest : public EquipmentSceneTest
{
protected:
    // Taps the replace button of the open box (the right one of its two).
    bool tapReplace()
    {
        // With no box, or with more than one, the loop runs over an empty list, right stays null
        // and the result is false. Callers assert on it, so a missing box ends the test at the
        // right place.
        const std::vector<EquipmentGemReplace*> boxes = screens.shown<EquipmentGemReplace>();
        engine::ControlButton* right = nullptr;
        for (engine::Node* child : boxes.size() == 1 ? boxes[0]->getChildren()
                                                     : std::vector<engine::Node*>())
        {
            engine::ControlButton* button = dynamic_cast<engine::ControlButton*>(child);
            // The buttons carry no names here, so they are told apart by position: the one with
            // the largest x wins, whatever the order of the children.
            if (button != nullptr &&
                (right == nullptr || button->getPosition().x > right->getPosition().x))
            {
                right = button;
            }
        }
        if (right == nullptr)
        {
            return false;
        }
        driver.tapNode(right);
        return true;
    }

    void SetUp() override
    {
        // Calls the set-up of SessionFixture and skips the direct parent's, so the hero is logged
        // in once, with the data below and not with the parent's.
        SessionFixture::SetUp();
        EquipmentScene::setGemPage(1);
        UserDataAnswer answer = UserDataAnswer::hero();
        // The pieces start at level 1 and power 1 without gems. The test from the hub counts on
        // this when it expects level 2 and then power 2.
        answer.equipment = piece(0, 1, 1) + piece(1, 1, 1) + piece(2, 1, 1);
        // Nine gems (items 1 to 3 carry effects too), and ore without any.
        answer.items = item(201, 2, {{1, 5}}) + item(202, 1, {{2, 3}}) + item(4, 7) +
                       item(203, 1, {{3, 4}}) + item(204, 1, {{1, 1}}) + item(205, 1, {{2, 1}}) +
                       item(206, 1, {{3, 1}}) + item(1, 1, {{1, 1}}) + item(2, 1, {{1, 1}}) +
                       item(3, 4, {{1, 1}});
        login(answer, kPastTutorial);
        session().m_showWelcome = false;
    }
};

// Nine stacks with effects meet eight cells a page, so the ninth has to move to page 2.
TEST_F(EquipmentGemPageTest, NineGemsFillTheFirstPageAndOneCellOfTheSecond)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem4");
    // The gem page swaps the controls: paging becomes usable, and the level-up button is hidden
    // and disabled.
    EXPECT_TRUE(s->getButton("equipmentGemPageLeft")->isEnabled());
    EXPECT_FALSE(s->getButton("btnUpgrade")->isEnabled());
    EXPECT_FALSE(s->getButton("btnUpgrade")->isVisible());
    EXPECT_TRUE(s->getGemSingle(1)->isVisible());
    // The order is the bag's own. Item 4 stands third in the bag but has no effects, so it's
    // passed over and leaves no gap; item 3 is the ninth gem and doesn't fit here.
    EXPECT_EQ((std::vector<int>{201, 202, 203, 204, 205, 206, 1, 2}), bagCells(s));
    EXPECT_EQ("2", s->getGemSingle(1)->getNum()->getString());
    // The total is fixed at 13 and doesn't follow the number of gems, which would fill only two
    // pages.
    EXPECT_EQ("1/13", text(s, "equipmentGemPageCount"));
    choose("equipmentGemPageRight");
    EXPECT_EQ((std::vector<int>{3, 0, 0, 0, 0, 0, 0, 0}), bagCells(s));
    EXPECT_EQ("4", s->getGemSingle(1)->getNum()->getString());
    // Pages without gems can still be reached, up to the last one, and show eight empty cells
    // each.
    for (int page = 3; page <= EquipmentScene::GEM_PAGES; ++page)
    {
        choose("equipmentGemPageRight");
        EXPECT_EQ(std::vector<int>(8, 0), bagCells(s)) << page;
        EXPECT_EQ(std::to_string(page) + "/13", text(s, "equipmentGemPageCount"));
    }
}

// A page button does more than change the page. The click sound, the closing of popups and the
// unmarking of the cells must happen even where the number can't go further.
TEST_F(EquipmentGemPageTest, PagingStopsAtBothEndsButStillClicksAndClosesThePopups)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem4");
    struct Case
    {
        int page;
        const char* button;
    };
    // The button name serves only as text for a failed check; the handlers are called directly.
    // Page 1 goes left and stays at 1. Page 13 goes left to 12, right to 13, and right once more,
    // which stays at 13.
    for (const Case& c : {Case{1, "equipmentGemPageLeft"}, Case{13, "equipmentGemPageRight"}})
    {
        EquipmentScene::setGemPage(c.page);
        // Setting the static number doesn't redraw a screen that is already open, so the gem page
        // is filled again for the new number.
        s->setEquipmentGemEffectViewAndSingle(EquipmentScene::GEM_PAGE);
        ItemTips* tips = ItemTips::Load();
        s->addChild(tips);
        // The screen closes the tooltip it has been told about. Adding it as a child alone would
        // not give the screen the pointer it clears later.
        s->setItemTips(tips);
        engine::AudioEngine::getInstance().clear();
        // Marks the first cell as selected by hand, so that the check further down can see the
        // handler take the mark off again.
        s->getGemSingle(1)->getLace()->setDisplayFrame(findFrame(EquipmentGemSingle::SELECTED));
        s->onEquipmentGemPageLeft(nullptr, 0);
        if (c.page == 13)
        {
            s->onEquipmentGemPageRight(nullptr, 0);
            s->onEquipmentGemPageRight(nullptr, 0);
        }
        EXPECT_EQ(c.page == 1 ? 1 : 13, EquipmentScene::getGemPage()) << c.button;
        EXPECT_TRUE(played("soundeff/soundeff_0001.wav"));
        EXPECT_EQ(nullptr, s->getItemTips());
        EXPECT_TRUE(screens.shown<ItemTips>().empty());
        EXPECT_EQ(EquipmentGemSingle::UNSELECTED, s->getGemSingle(1)->getLace()->getPictureName());
    }
}

// The page number outlives the screen, while the chosen piece and page type do not, so the gem tab
// has to be tapped again after reopening.
TEST_F(EquipmentGemPageTest, AReopenedScreenShowsTheGemPageLastShown)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem4");
    choose("equipmentGemPageRight");
    // The first screen is replaced here, so s is set anew; the old pointer would lead to a screen
    // that is no longer shown.
    s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem4");
    EXPECT_EQ("2/13", text(s, "equipmentGemPageCount"));
    // Item 3 is the ninth gem and therefore the first on page 2, which shows that the cells follow
    // the kept number and not just the label.
    EXPECT_EQ(3, s->getGemSingle(1)->getItemId());
}

// Each refusal must leave level and gold alone, whatever else the answer holds.
TEST_F(EquipmentSceneTest, LevelUpRefusalsShowTheirTextAndChangeNothing)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        int result;
        const char* key;
    };
    // Results 1 to 3 have a text each. Result 7 has none, so it must pass without a box, and its
    // null key makes the expected list empty.
    for (const Case& c : {Case{1, "EquipmentUpdateError1"}, Case{2, "EquipmentUpdateError2"},
                          Case{3, "EquipmentUpdateError3"}, Case{7, nullptr}})
    {
        // The refusals also carry level 9 and gold 5. Code that took the fields before looking at
        // the result would show up as a changed level or money below.
        answer("levelUpEquipMent", "<EquipmentUpResult><result>" + std::to_string(c.result) +
                                       "</result><part>1</part><level>9</level><gold>5</gold>"
                                       "</EquipmentUpResult>");
        ASSERT_TRUE(screens.tap("btnUpgrade"));
        ASSERT_TRUE(screens.deliverAnswers());
        // The waiting overlay has to go on a refusal as well, or it would stay on top of the
        // message.
        EXPECT_EQ(nullptr, Transferring::current());
        const std::vector<std::string> boxes = screens.messageBoxes();
        EXPECT_EQ(c.key != nullptr ? std::vector<std::string>{GameRes::resGetUIMessage(c.key)}
                                   : std::vector<std::string>{},
                  boxes)
            << c.result;
        EXPECT_EQ(2, part(1).level);
        EXPECT_EQ(1000, hero().m_money);
        // The box is closed before the next case, since a box left open would be counted among
        // that case's messages.
        if (!boxes.empty())
        {
            ASSERT_TRUE(screens.tap("ok"));
            driver.frame();
        }
    }
}

// The answer is chosen so that it can't be mistaken for a local calculation: from level 2 it jumps
// to 4 and not 3, and the gold is 640, not 1000 - 200 = 800.
TEST_F(EquipmentSceneTest, ALevelUpTakesTheAnswersLevelAndGoldAndShowsTheEffect)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // Read before the tap, as the level-up changes the value the later check compares with.
    const int hpBefore = hero().getMaxHp();
    answer("levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><level>4"
                               "</level><gold>640</gold></EquipmentUpResult>");
    // Emptied here so that the sound found below must come from the level-up.
    engine::AudioEngine::getInstance().clear();
    ASSERT_TRUE(screens.tap("btnUpgrade"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(4, part(1).level);
    EXPECT_EQ(640, hero().m_money);
    // The piece's bonus moved with the level.
    EXPECT_GT(hero().getMaxHp(), hpBefore);
    EXPECT_EQ("4", text(s, "lv"));
    EXPECT_EQ("640", text(s, "gold"));
    // The label is compared with the role's present value, so both the role and the screen must
    // have moved on.
    EXPECT_EQ(std::to_string(hero().getMaxHp()), text(s, "equipmentEff"));
    EXPECT_TRUE(played("soundeff/soundeff_0008.wav"));
    const std::vector<StrokeLabel*> labels = screens.shown<StrokeLabel>();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(GameRes::resGetUIMessage("EquipmentUp"), labels[0]->getLabel()->getString());
    EXPECT_EQ(engine::Color3B(255, 209, 37), labels[0]->getLabel()->getColor());
    // From the piece's picture, already on its way up.
    const engine::Point from = s->getSprite("common")->getPosition();
    // Only x is exact. Frames may have passed while the answer was delivered, so y is checked as a
    // range from the start up to, but not including, the full rise of 80.
    EXPECT_EQ(from.x, labels[0]->getPosition().x);
    EXPECT_GE(labels[0]->getPosition().y, from.y);
    EXPECT_LT(labels[0]->getPosition().y, from.y + 80);
    EXPECT_EQ(1u, screens.shown<engine::ParticleSystem>().size());
    // It rises 80 points in 0.8 s and goes.
    for (int i = 0; i < 60; ++i)
    {
        // Sixty frames should outlast the rise: at 60 frames a second they make 1 s against 0.8 s.
        driver.frame();
    }
    EXPECT_TRUE(screens.shown<StrokeLabel>().empty());
}

// A success changes the power and takes the materials on the client's side; the answer itself
// names only part, level and power.
TEST_F(EquipmentSceneTest, ASmithingTakesThePowerAndTheMaterialsOfTheNewRow)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    answer("powerUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><level>9"
                               "</level><power>3</power></EquipmentUpResult>");
    ASSERT_TRUE(screens.tap("btnSmithing"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(3, part(1).power);
    // The level 9 in the answer is not taken over. Smithing changes the power only.
    EXPECT_EQ(2, part(1).level);
    // Row 203: ten ore and two scales.
    EXPECT_EQ(2, hero().m_itemManager->findItemNum(4));
    // Two scales less two leaves none, and the stack itself disappears from the bag rather than
    // staying with count 0. Ore keeps 12 - 10 = 2, and item 5 is untouched.
    EXPECT_FALSE(hero().m_itemManager->findItem(6));
    EXPECT_EQ(3, hero().m_itemManager->findItemNum(5));
    EXPECT_EQ("Dragon Plate", text(s, "name"));
    // Power 3 was the last one, so the panel for the next power has nothing left to show.
    EXPECT_FALSE(s->hasNextPower());
    const std::vector<StrokeLabel*> labels = screens.shown<StrokeLabel>();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(GameRes::resGetUIMessage("EquipmentUp2"), labels[0]->getLabel()->getString());

    // The button still works at the last power, and the second answer is a refusal with its own
    // text.
    answer("powerUpEquipMent", "<EquipmentUpResult><result>2</result></EquipmentUpResult>");
    ASSERT_TRUE(screens.tap("btnSmithing"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("EquipmentSmithingError2")},
              screens.messageBoxes());
}

// Levels and powers come from answers: the next level shown and the rows
// looked up saturate instead of wrapping.
TEST_F(EquipmentSceneTest, LevelsAndPowersAtTheIntLimitsSaturate)
{
    // Logs in a second time over the data from SetUp. The screen must be opened after this, so
    // that it's filled from the new values.
    UserDataAnswer data = UserDataAnswer::hero();
    data.equipment = piece(0, INT_MAX, 1) + piece(1, INT_MIN, 2) + piece(2, 10, 3);
    data.items = item(4, 12) + item(5, 3) + item(6, 2);
    login(data, kPastTutorial);
    session().m_showWelcome = false;
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // INT_MAX + 1 would overflow a signed int, which C++ leaves undefined, so the next level stays
    // at 2147483647. At the other end -2147483648 + 1 = -2147483647 is an ordinary sum.
    const struct
    {
        const char* tab;
        const char* lv;
        const char* lvTo;
    } cases[] = {{"menuItem0", "2147483647", "2147483647"},
                 {"menuItem1", "-2147483648", "-2147483647"}};
    for (const auto& c : cases)
    {
        choose(c.tab);
        EXPECT_EQ(c.lv, text(s, "lv")) << c.tab;
        EXPECT_EQ(c.lvTo, text(s, "lvTo")) << c.tab;
    }

    // A power at the int maximum names no row: the answer is ignored.
    answer("powerUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><level>9"
                               "</level><power>2147483647</power></EquipmentUpResult>");
    // The life tab was the last one chosen in the loop, so this asks for part 1, the part the
    // prepared answer names.
    ASSERT_TRUE(screens.tap("btnSmithing"));
    ASSERT_TRUE(screens.deliverAnswers());
    // The power stays at 2, and the bag isn't touched either: without a row there are no materials
    // to take.
    EXPECT_EQ(2, part(1).power);
    EXPECT_EQ(3, hero().m_itemManager->findItemNum(5));
}

TEST_F(EquipmentSceneTest, MalformedSuccessAnswersLeaveTheHeroAndTheScreenAsTheyWere)
{
    // The hero wears a gem in the open first slot of the life piece.
    hero().m_itemManager->addItem(201, 1);
    // At this point gem 201 lies in the bag and the slots of the three pieces are empty. The loop
    // below relies on that when it wants each slot null after each answer.
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        const char* method;
        const char* body;
    };
    // Each answer says result 0, so none is turned away as a refusal; the fields themselves have
    // to be checked. Parts run from 0 to 2, so 3, -1, 5 and 9 are outside. Slots count from 1 in
    // these answers, so 0 is as wrong as 7. A field that is absent or not a number must stop the
    // whole answer, even if the others could be used.
    const Case cases[] = {
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><level>4</level><gold>1</gold>"
                             "</EquipmentUpResult>"},
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>3</part><level>4</level>"
                             "<gold>1</gold></EquipmentUpResult>"},
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>-1</part><level>4"
                             "</level><gold>1</gold></EquipmentUpResult>"},
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><gold>1</gold>"
                             "</EquipmentUpResult>"},
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><level>4</level>"
                             "</EquipmentUpResult>"},
        {"levelUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><level>x</level>"
                             "<gold>1</gold></EquipmentUpResult>"},
        {"powerUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part>"
                             "</EquipmentUpResult>"},
        {"powerUpEquipMent", "<EquipmentUpResult><result>0</result><power>3</power>"
                             "</EquipmentUpResult>"},
        // Power 4 has no row.
        {"powerUpEquipMent", "<EquipmentUpResult><result>0</result><part>1</part><power>4</power>"
                             "</EquipmentUpResult>"},
        {"powerUpEquipMent", "<EquipmentUpResult><result>0</result><part>5</part><power>2</power>"
                             "</EquipmentUpResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>1</part><slot>0</slot>"
                       "<gemid>201</gemid></ReplaceGemResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>1</part><slot>7</slot>"
                       "<gemid>201</gemid></ReplaceGemResult>"},
        // No stack of gem 202 in the bag.
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>1</part><slot>1</slot>"
                       "<gemid>202</gemid></ReplaceGemResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><slot>1</slot><gemid>201</gemid>"
                       "</ReplaceGemResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>1</part><gemid>201</gemid>"
                       "</ReplaceGemResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>1</part><slot>1</slot>"
                       "</ReplaceGemResult>"},
        {"replaceGem", "<ReplaceGemResult><result>0</result><part>9</part><slot>1</slot>"
                       "<gemid>201</gemid></ReplaceGemResult>"},
    };
    for (const Case& c : cases)
    {
        answer(c.method, c.body);
        const std::string method = c.method;
        if (method == "replaceGem")
        {
            // The replace request is sent by the box, so one is made and shown here. setGemReplace
            // makes it known to the screen, which closes it later.
            EquipmentGemReplace* box = EquipmentGemReplace::Load();
            s->addChild(box);
            box->setEquipmentGemReplace(201, 1);
            s->setGemReplace(box);
            box->onReplace(nullptr, 0);
        }
        else
        {
            ASSERT_TRUE(screens.tap(method == "levelUpEquipMent" ? "btnUpgrade" : "btnSmithing"));
        }
        ASSERT_TRUE(screens.deliverAnswers());
        // The three pieces are compared with their values from the login, not just the piece the
        // answer names, since a wrong part could hit another one.
        for (int p = 0; p < 3; ++p)
        {
            EXPECT_EQ(p == 0 ? 3 : p == 1 ? 2 : 10, part(p).level) << c.body;
            EXPECT_EQ(p == 0 ? 1 : p == 1 ? 2 : 3, part(p).power) << c.body;
            for (const ItemPtr& gem : part(p).m_gems)
            {
                EXPECT_FALSE(gem) << c.body;
            }
        }
        EXPECT_EQ(1000, hero().m_money) << c.body;
        EXPECT_EQ(12, hero().m_itemManager->findItemNum(4)) << c.body;
        // The screen is checked apart from the hero: the chosen piece, the level label and the
        // first slot must not show anything from an ignored answer.
        EXPECT_EQ(1, s->getSelectItem()) << c.body;
        EXPECT_EQ("2", text(s, "lv")) << c.body;
        EXPECT_EQ(0, s->getSlotGem(1)) << c.body;
        // No rising text may appear, as that would announce a success that was not taken over.
        EXPECT_TRUE(screens.shown<StrokeLabel>().empty()) << c.body;
        // Closes popups that the case may have left, so the next tap reaches the button.
        s->setAllTipsClosed();
    }
}

// Data that refer to missing rows must give empty places on the screen and not stop it.
TEST_F(EquipmentSceneTest, AHeroWithAPieceWithoutARowAndAnUnknownGemEndsNothing)
{
    UserDataAnswer data = UserDataAnswer::hero();
    // Life at power 9 has no row; gem 999 has no item row.
    data.equipment = piece(0, 1, 1) + piece(1, 1, 9, worn(0, 999));
    data.items = item(999, 1, {{1, 5}}) + item(201, 1, {{77, 2}});
    login(data, kPastTutorial);
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // Without a row for the present power there is neither a name nor a next power to show.
    EXPECT_FALSE(s->hasNextPower());
    EXPECT_EQ("", text(s, "name"));
    EXPECT_FALSE(s->getGems(1)->getIcon()->isVisible());
    // The stack of gem 999 keeps its place in the order: cell 1 stays empty with id 0, and 201
    // stands in cell 2 instead of moving up.
    choose("menuItem4");
    // The unknown gem takes no cell; the effect without a row makes no row.
    EXPECT_EQ((std::vector<int>{0, 201, 0, 0, 0, 0, 0, 0}), bagCells(s));
    // The one row is effect 1 with value 5, from the bag's stack of the worn gem 999. A gem can
    // count in this list without an item row, because only its effects are read.
    EXPECT_EQ(1u, s->getGemEffectView()->getRows().size());
    // The ability piece is missing altogether.
    choose("menuItem2");
    // Choosing a piece the hero doesn't have must work too; its first slot then shows as locked.
    EXPECT_TRUE(s->getGems(1)->isLock());
    choose("menuItem0");
    // After the missing piece, a complete one has to fill the labels again.
    EXPECT_EQ("Iron Sword", text(s, "name"));
}

TEST_F(EquipmentSceneTest, AMaterialWithoutAnItemRowLeavesItsCellEmpty)
{
    // The downloaded item table lacks the ore that row 203 needs first.
    std::ifstream shipped(std::string(GAME_SOURCE_DIR) + "/assets/data/item.xml");
    // A copy of the shipped table is written without the one item. This works on whole lines, so
    // the item must stand on a line of its own.
    std::ofstream table(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc);
    for (std::string line; std::getline(shipped, line);)
    {
        // The closing quote and the space belong to the pattern, so ids that merely begin with 4,
        // such as 40, stay in the table.
        if (line.find("<item id=\"4\" ") == std::string::npos)
        {
            table << line << "\n";
        }
    }
    // Closing writes out what is still buffered. Without it the reload could read a table that
    // ends too early.
    table.close();
    GameRes::loadRes(true);
    // Makes sure that the item is really gone. If the shipped layout changed and the filter found
    // nothing, the test would stop here and not pass or fail for another reason.
    ASSERT_EQ(nullptr, GameRes::resFindItemData(4));
    // Cleared after the reload, so the message looked for below must come from opening the screen.
    engine::Logger::getInstance().clear();
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    EXPECT_TRUE(engine::Logger::getInstance().hasLineContaining("no material item 4"));
    EXPECT_TRUE(s->hasNextPower());
    // The cell of the unknown material stays empty and the next one doesn't move up: the scales
    // remain in cell 2.
    EXPECT_EQ(0, s->getMaterials(1)->getItemId());
    EXPECT_FALSE(s->getMaterials(1)->getIcon()->isVisible());
    EquipmentMaterials* scale = s->getMaterials(2);
    EXPECT_EQ(6, scale->getItemId());
    EXPECT_EQ("2/2", scale->getNum()->getString());
    // A material that can't be shown doesn't block the button; the request still goes out for the
    // life piece.
    ASSERT_TRUE(screens.tap("btnSmithing"));
    EXPECT_EQ(std::vector<std::string>{"1"}, requestsOf("powerUpEquipMent"));
}

// The gem effects list against the worn gems, as one table.
TEST_F(EquipmentSceneTest, TheGemEffectsListSumsTheWornGems)
{
    // One expected line of the list. Only y is kept, since x is the same 140 for each row.
    struct Row
    {
        std::string name;
        std::string description;
        std::string value;
        std::string next;
        float y;
    };
    // Equipment and items are the XML for a login of its own, and height is what the view must
    // report for it.
    struct Case
    {
        const char* what;
        std::string equipment;
        std::string items;
        int height;
        std::vector<Row> rows;
    };
    // This text stands in for the description as long as a sum is below the effect's first level.
    const std::string notYet = GameRes::resGetUIMessage("EquipmentGemEffect1");
    // Effect 1 has levels at 10 and 30. A sum of 5 shows the first name with 10 as the goal, 10
    // gives "Attack +5." with goal 30, and 35 shows MAX. Two worn gems of one id read the same
    // stack twice, 5 + 5 = 10. Three rows need 3 * 85 + 10 = 265 points and start at 265 - 80 =
    // 185, then 100 and 15; with one row or none the height is 180.
    const std::vector<Case> cases = {
        {"no gem", piece(0, 1, 1), item(201, 1, {{1, 5}}), 180, {}},
        {"below the first level", piece(0, 1, 1, worn(0, 201)), item(201, 1, {{1, 5}}), 180,
         {{"Keen", notYet, "5", "10", 100}}},
        {"at the first level", piece(0, 1, 1, worn(0, 201)), item(201, 1, {{1, 10}}), 180,
         {{"Keen", "Attack +5.", "10", "30", 100}}},
        {"past the last level", piece(0, 1, 1, worn(0, 201)), item(201, 1, {{1, 35}}), 180,
         {{"Fierce", "Attack +15.", "35", "MAX", 100}}},
        {"two gems of one id", piece(0, 1, 1, worn(0, 201)) + piece(1, 1, 1, worn(0, 201)),
         item(201, 1, {{1, 5}}), 180, {{"Keen", "Attack +5.", "10", "30", 100}}},
        {"a worn gem without a stack", piece(0, 1, 1, worn(0, 202)), item(201, 1, {{1, 5}}), 180,
         {}},
        {"three effects", piece(0, 1, 1, worn(0, 201)), item(201, 1, {{1, 5}, {2, 30}, {3, 1}}),
         265,
         {{"Keen", notYet, "5", "10", 185},
          {"Stalwart", "Life +80, regains 3 a turn.", "30", "MAX", 100},
          {"Bright", notYet, "1", "20", 15}}},
    };
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // The screen is opened once and its view reused for each case, so the view has to read the
    // hero again on each call instead of keeping the one it was built with.
    EquipmentGemEffectView* view = s->getGemEffectView();
    ASSERT_NE(nullptr, view);
    for (const Case& c : cases)
    {
        UserDataAnswer data = UserDataAnswer::hero();
        data.equipment = c.equipment;
        data.items = c.items;
        login(data, kPastTutorial);
        // Twice: only the second set of rows stays.
        int height = 0;
        view->setEquipmentGemEffectView(height);
        view->setEquipmentGemEffectView(height);
        // The height comes back through the argument and is also set on the view; the two must
        // agree, as the screen sizes its scrolling by it.
        EXPECT_EQ(c.height, height) << c.what;
        EXPECT_EQ(c.height, view->getContentSize().height) << c.what;
        ASSERT_EQ(c.rows.size(), view->getRows().size()) << c.what;
        // The number of child nodes is checked as well as the list. Rows from the first call that
        // were left in the tree would still be drawn, even if the list had forgotten them.
        EXPECT_EQ(c.rows.size(), view->getChildrenCount()) << c.what;
        for (size_t k = 0; k < c.rows.size(); ++k)
        {
            EquipmentGemEffectSingle* row = view->getRows()[k];
            EXPECT_EQ(c.rows[k].name, row->getName()->getString()) << c.what << k;
            EXPECT_EQ(c.rows[k].description, row->getDescription()->getString()) << c.what << k;
            EXPECT_EQ(c.rows[k].value, row->getValue()->getString()) << c.what << k;
            EXPECT_EQ(c.rows[k].next, row->getNext()->getString()) << c.what << k;
            EXPECT_EQ(engine::Point(140, c.rows[k].y), row->getPosition()) << c.what << k;
        }
    }
    // The screen sizes its scroll view after the list.
    s->setEquipmentGemEffectViewAndSingle(EquipmentScene::GEM_PAGE);
    // The view is filled for the last case, the one with three effects, so the scroll content must
    // be 265 high too.
    engine::ScrollView* scroll =
        dynamic_cast<engine::ScrollView*>(s->getBound("equipmentGemEffectScrollView"));
    EXPECT_EQ(265, scroll->getContentSize().height);
}

TEST_F(EquipmentSceneTest, AnEffectWhoseLevelsHaveNoLevelShowsItsValueAndMax)
{
    // The stream is a temporary, so the file is written and closed at the end of this statement,
    // before the reload reads it.
    std::ofstream(data.writableCopy("gemEffect.xml"), std::ios::binary | std::ios::trunc)
        << "<gemEffects><gemEffect id=\"9\" name=\"Echo\"><levels/></gemEffect>"
           "<gemEffect id=\"8\" name=\"Mute\"/></gemEffects>";
    GameRes::loadRes(true);
    // This local variable hides the fixture's answer() helper for the rest of the test.
    UserDataAnswer answer = UserDataAnswer::hero();
    answer.equipment = piece(0, 1, 1, worn(0, 201));
    answer.items = item(201, 1, {{8, 2}, {9, 4}});
    login(answer, kPastTutorial);
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    int height = 0;
    s->getGemEffectView()->setEquipmentGemEffectView(height);
    // Effect 8 has no levels at all and gets no row.
    ASSERT_EQ(1u, s->getGemEffectView()->getRows().size());
    EquipmentGemEffectSingle* row = s->getGemEffectView()->getRows()[0];
    // Name and description belong to the level reached, not to the effect, so "Echo" doesn't
    // appear and both show a dash. The value 4 is still the sum from the worn gem, and without a
    // further level the goal reads MAX.
    EXPECT_EQ("-", row->getName()->getString());
    EXPECT_EQ("-", row->getDescription()->getString());
    EXPECT_EQ("4", row->getValue()->getString());
    EXPECT_EQ("MAX", row->getNext()->getString());
}

TEST_F(EquipmentSceneTest, AMaterialCellShadesTooFewAndKeepsItsFrameForOtherStars)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    EquipmentMaterials* cell = s->getMaterials(4);
    // The next power of the life piece doesn't use cell 4, so it's free to be filled by hand. It's
    // made visible first, then filled.
    cell->setEquipmentMaterialsVisible(true);
    // The last argument says whether enough is held, and it decides the look by itself: false
    // gives the red count and the shade, true gives white and no shade.
    cell->setEquipmentMaterials(5, "item/pelt.png", 3, "3/5", false);
    EXPECT_EQ("3/5", cell->getNum()->getString());
    EXPECT_EQ(engine::Color3B(255, 0, 0), cell->getNum()->getColor());
    EXPECT_EQ(EquipmentMaterials::SHADE_OPACITY, cell->getMask()->getOpacity());
    EXPECT_EQ("n_daojukuang3.png", cell->getIconFrame()->getPictureName());
    // No frame picture goes with 0 or 6 stars, so the cell keeps frame 3 from the call before. The
    // count and colours still have to change.
    for (int star : {0, 6})
    {
        cell->setEquipmentMaterials(5, "", star, "5/5", true);
        EXPECT_EQ("5/5", cell->getNum()->getString());
        EXPECT_EQ(engine::Color3B(255, 255, 255), cell->getNum()->getColor());
        EXPECT_EQ(0, cell->getMask()->getOpacity());
        EXPECT_EQ("n_daojukuang3.png", cell->getIconFrame()->getPictureName()) << star;
        EXPECT_EQ("pelt.png", cell->getIcon()->getPictureName());
    }
    // Hiding empties the cell, which then ignores taps.
    cell->setEquipmentMaterialsVisible(false);
    EXPECT_EQ(0, cell->getItemId());
    // Hiding also sets the frame back to 1, so the next item starts from the plain frame and not
    // from frame 3.
    EXPECT_EQ("n_daojukuang1.png", cell->getIconFrame()->getPictureName());
    driver.tapNode(cell);
    driver.frame();
    EXPECT_TRUE(screens.shown<ItemTips>().empty());
}

TEST_F(EquipmentSceneTest, AFilledMaterialCellOpensTheItemTooltipUntilTheNextTouch)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // The ore cell was filled when the screen opened, so no further set-up is needed.
    driver.tapNode(s->getMaterials(1));
    driver.frame();
    const std::vector<ItemTips*> tips = screens.shown<ItemTips>();
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(s, tips[0]->getParent());
    // The screen keeps the pointer to the tooltip, which is how the next touch finds it and closes
    // it.
    EXPECT_EQ(s->getItemTips(), tips[0]);
    EXPECT_EQ(engine::Point(480, 320), tips[0]->getPosition());
    EXPECT_EQ("Iron Ore", tips[0]->getName()->getString());
    // A touch in the corner, away from the cells, so it closes the tooltip without opening another
    // one.
    driver.tap(engine::Point(10, 10));
    driver.frame();
    EXPECT_TRUE(screens.shown<ItemTips>().empty());
    // The kept pointer must be cleared along with the removal, or it would point to a node that is
    // gone.
    EXPECT_EQ(nullptr, s->getItemTips());
}

TEST_F(EquipmentGemPageTest, GemSlotsShowTheirBackgroundGemOrLock)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    EquipmentGems* cell = s->getGems(3);
    // The arguments are the gem's id with 0 for none, whether the slot is locked, and the slot
    // number. The background picture follows the number, so slot 3 shows baoshidi3.png.
    cell->setEquipmentGems(0, false, 3);
    EXPECT_TRUE(cell->getIconBack()->isVisible());
    EXPECT_EQ("baoshidi3.png", cell->getIconBack()->getPictureName());
    EXPECT_FALSE(cell->getIcon()->isVisible());
    EXPECT_FALSE(cell->getLock()->isVisible());
    driver.tapNode(cell);
    driver.frame();
    EXPECT_TRUE(screens.shown<EquipmentGemTips>().empty());

    // The lock wins over the gem: even with id 201 neither gem nor background is shown, and a tap
    // opens nothing.
    cell->setEquipmentGems(201, true, 3);
    EXPECT_FALSE(cell->getIconBack()->isVisible());
    EXPECT_FALSE(cell->getIcon()->isVisible());
    EXPECT_TRUE(cell->getLock()->isVisible());
    driver.tapNode(cell);
    driver.frame();
    EXPECT_TRUE(screens.shown<EquipmentGemTips>().empty());

    // An open slot with a gem shows its tooltip, the effects without gaps.
    cell->setEquipmentGems(201, false, 3);
    EXPECT_TRUE(cell->getIcon()->isVisible());
    EXPECT_EQ("gem_ruby.png", cell->getIcon()->getPictureName());
    driver.tapNode(cell);
    driver.frame();
    const std::vector<EquipmentGemTips*> tips = screens.shown<EquipmentGemTips>();
    ASSERT_EQ(1u, tips.size());
    EXPECT_EQ(s->getGemTips(), tips[0]);
    EXPECT_EQ(engine::Point(480, 320), tips[0]->getPosition());
    // The 0 is what the worn gems add up to for this effect, and +5 is what this gem would bring.
    // Filling the cell by hand doesn't make the hero wear the gem, so the sum stays 0.
    EXPECT_EQ("Might0(+5)\r\n", tips[0]->getIntro()->getString());
    driver.tap(engine::Point(10, 10));
    driver.frame();
    EXPECT_TRUE(screens.shown<EquipmentGemTips>().empty());
    EXPECT_EQ(nullptr, s->getGemTips());
}

// The player doesn't choose a slot here: the gem's rank names it. Rank 2 leads to slot 2, and an
// item without a rank leads to slot 0.
TEST_F(EquipmentGemPageTest, AGemForALockedSlotIsRefusedAndRankZeroAsksForSlotZero)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    choose("menuItem4");
    // Emerald, rank 2; slot 2 is locked.
    EquipmentGemSingle* emerald = s->getGemSingle(2);
    ASSERT_EQ(202, emerald->getItemId());
    // Slot 2 is locked on a piece at power 1, so the tap ends in a message on the client and no
    // box opens. The cell must not stay marked either.
    driver.tapNode(emerald);
    driver.frame();
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("EquipmentGemReplaceError1")},
              screens.messageBoxes());
    EXPECT_TRUE(screens.shown<EquipmentGemReplace>().empty());
    EXPECT_EQ(EquipmentGemSingle::UNSELECTED, emerald->getLace()->getPictureName());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();

    // Item 1 has no rank.
    EquipmentGemSingle* potion = s->getGemSingle(7);
    ASSERT_EQ(1, potion->getItemId());
    driver.tapNode(potion);
    driver.frame();
    const std::vector<EquipmentGemReplace*> boxes = screens.shown<EquipmentGemReplace>();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0, boxes[0]->getSlot());
    EXPECT_EQ(1, boxes[0]->getPart());
    // There is no slot 0 and so no worn gem to compare with, which leaves the box without a
    // picture for it.
    EXPECT_FALSE(boxes[0]->getIcon()->isVisible());
    EXPECT_EQ(EquipmentGemSingle::SELECTED, potion->getLace()->getPictureName());
    answer("replaceGem", "<ReplaceGemResult><result>1</result></ReplaceGemResult>");
    ASSERT_TRUE(tapReplace());
    ASSERT_TRUE(screens.deliverAnswers());
    std::vector<std::string> slots;
    // Gathers slot and gem together from the sent requests. "0 1" shows that slot 0 is sent as it
    // stands, for item 1.
    for (const FakeWebService::Request& r : m_web.requests())
    {
        if (r.method == "replaceGem")
        {
            slots.push_back(r.field("slot") + " " + r.field("gemid"));
        }
    }
    EXPECT_EQ(std::vector<std::string>{"0 1"}, slots);
    // A refusal keeps the box and shows nothing; the next touch closes it.
    EXPECT_EQ(1u, screens.shown<EquipmentGemReplace>().size());
    EXPECT_TRUE(screens.messageBoxes().empty());
    driver.tap(engine::Point(10, 10));
    driver.frame();
    EXPECT_TRUE(screens.shown<EquipmentGemReplace>().empty());
    EXPECT_EQ(nullptr, s->getGemReplace());
    // Closing the box also takes the mark off the cell that opened it.
    EXPECT_EQ(EquipmentGemSingle::UNSELECTED, potion->getLace()->getPictureName());
}

TEST_F(EquipmentGemPageTest, TheReplaceBoxListsEffectsWithTheirGaps)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        const char* what;
        int wornId;
        EquipmentGemEffectView::LineStyle style;
        std::string lines;
    };
    // The worn ruby sums effect 1 to 5; the bag's item 3 carries effect 1 at 1.
    const Case cases[] = {
        {"to put in, not worn", 0, EquipmentGemEffectView::TO_PUT_IN, " Might    0(+1)\r\n"},
        {"to put in, worn", 201, EquipmentGemEffectView::TO_PUT_IN, " Might     5(+1)\r\n"},
        {"in the slot, worn", 201, EquipmentGemEffectView::IN_SLOT, " Might    5(+1)\r\n"},
        {"tips, worn", 201, EquipmentGemEffectView::TIPS, "Might5(+1)\r\n"},
    };
    // The number before the bracket is the sum over the worn gems, the one inside is what item 3
    // brings. With the ruby worn that is 5 and +1, without it 0 and +1. The styles differ only in
    // their spaces.
    for (const Case& c : cases)
    {
        // The slot is emptied first, so a ruby from the case before isn't counted in this one.
        part(0).m_gems[0].reset();
        if (c.wornId != 0)
        {
            // Puts the gem in directly, without a request or an answer, since only the text lines
            // are tested here.
            part(0).insertGem(hero().m_itemManager->findItem(c.wornId), 0);
        }
        std::string lines;
        EXPECT_TRUE(EquipmentGemEffectView::effectLines(
            3, EquipmentGemEffectView::gemEffectTotals(), c.style, lines));
        EXPECT_EQ(c.lines, lines) << c.what;
    }
    std::string none;
    // Gem 999 isn't in the bag, so there are no effects to list and the result is false.
    EXPECT_FALSE(EquipmentGemEffectView::effectLines(
        999, EquipmentGemEffectView::gemEffectTotals(), EquipmentGemEffectView::TIPS, none));

    // The box itself: the ruby for slot 1 of the life piece, which wears one.
    part(1).insertGem(hero().m_itemManager->findItem(201), 0);
    // The gem was inserted without telling the screen, so it's made to read the piece again before
    // the box is filled.
    s->updateItemInfo();
    EquipmentGemReplace* box = EquipmentGemReplace::Load();
    s->addChild(box);
    box->setEquipmentGemReplace(201, 1);
    EXPECT_EQ(1, box->getSlot());
    EXPECT_TRUE(box->getIcon()->isVisible());
    // The attack piece still wears the ruby from the last case and the life piece now has one too,
    // so the sum is 5 + 5 = 10. The box's two texts differ by one space.
    EXPECT_EQ(" Might     10(+5)\r\n", box->getIntroTo()->getString());
    EXPECT_EQ(" Might    10(+5)\r\n", box->getIntro()->getString());
    // The box was never handed to setGemReplace, so the screen doesn't know about it and it has to
    // be closed here.
    box->onEquipmentGemReplaceClosed();
}

TEST_F(EquipmentGemPageTest, AReplacedGemIsTheBagStackItselfAndTheCountStays)
{
    EquipmentScene* s = open();
    ASSERT_NE(nullptr, s);
    // Starts from the attack piece and the equipment page, so that the later checks can see the
    // successful answer switch to the gem page.
    choose("menuItem0");
    choose("menuItem3");
    EquipmentGemReplace* box = EquipmentGemReplace::Load();
    s->addChild(box);
    // The 0 goes with the chosen attack piece, and the gem is expected in the first slot of that
    // piece.
    box->setEquipmentGemReplace(201, 0);
    s->setGemReplace(box);
    engine::AudioEngine::getInstance().clear();
    box->onReplace(nullptr, 0);
    // The waiting overlay is up between the request and its answer, so this has to be checked
    // before the answer is delivered.
    EXPECT_NE(nullptr, Transferring::current());
    ASSERT_TRUE(screens.deliverAnswers());
    // Compares pointers and not contents: slot and bag must share one item object.
    EXPECT_EQ(hero().m_itemManager->findItem(201), part(0).m_gems[0]);
    // Setting a gem uses none up, so the stack keeps its count of 2, and the cell on the gem page
    // shows the same.
    EXPECT_EQ(2, hero().m_itemManager->findItemNum(201));
    EXPECT_TRUE(played("soundeff/soundeff_008.wav"));
    // The gem page shows.
    EXPECT_TRUE(s->getGemSingle(1)->isVisible());
    EXPECT_FALSE(s->getButton("btnUpgrade")->isVisible());
    EXPECT_EQ(201, s->getSlotGem(1));
    EXPECT_EQ("2", s->getGemSingle(1)->getNum()->getString());
    EXPECT_EQ(1u, s->getGemEffectView()->getRows().size());
    EXPECT_TRUE(screens.shown<EquipmentGemReplace>().empty());
    EXPECT_EQ(nullptr, s->getGemReplace());
}

// One walk through the whole feature with taps and the fake service's own replies, where each step
// builds on the hero the step before left.
TEST_F(EquipmentGemPageTest, FromTheHubByTapsLevelUpSmithAndSetAGem)
{
    engine::Scene* hubScene = MainScene::scene();
    ASSERT_NE(nullptr, hubScene);
    engine::Director::getInstance().replaceScene(hubScene);
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    ASSERT_TRUE(screens.tap("btnEquipmentView"));
    driver.frame();
    // The screen is pushed on top of the hub, which stays below it. That is what lets closing
    // return to it.
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneStack().size());
    const std::vector<EquipmentScene*> shown = screens.shown<EquipmentScene>();
    ASSERT_EQ(1u, shown.size());
    EquipmentScene* s = shown[0];

    // The service levels the life piece to 2, leaving 900 gold.
    ASSERT_TRUE(screens.tap("btnUpgrade"));
    // The reply arrives only here; before this call the tap has merely sent the request.
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(2, part(1).level);
    EXPECT_EQ(900, hero().m_money);
    EXPECT_EQ("2", text(s, "lv"));
    EXPECT_EQ("3", text(s, "lvTo"));
    EXPECT_EQ(std::to_string(hero().getMaxHp()), text(s, "equipmentEff"));

    // Then smiths it to power 2, which takes 5 ore and 3 pelts it lacks.
    hero().m_itemManager->addItem(5, 3);
    ASSERT_TRUE(screens.tap("btnSmithing"));
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(2, part(1).power);
    // The bag began with 7 ore, and 7 - 5 = 2 are left. It had no item 5 at all, which is why
    // three were added before the tap.
    EXPECT_EQ(2, hero().m_itemManager->findItemNum(4));
    EXPECT_EQ("Chain Mail", text(s, "name"));

    // The ruby goes into the open first slot.
    choose("menuItem4");
    // Cell 1 holds the ruby, the first gem in the bag, and its rank leads to slot 1.
    driver.tapNode(s->getGemSingle(1));
    driver.frame();
    ASSERT_EQ(1u, screens.shown<EquipmentGemReplace>().size());
    ASSERT_TRUE(tapReplace());
    ASSERT_TRUE(screens.deliverAnswers());
    EXPECT_EQ(201, s->getSlotGem(1));
    ASSERT_TRUE(part(1).m_gems[0]);
    // The slot is checked for a gem first, as reading itemIndex from an empty one would crash the
    // test.
    EXPECT_EQ(201, part(1).m_gems[0]->itemIndex);

    // Closing pops back to the hub; the back key asks whether to quit.
    driver.backKey();
    driver.frame();
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
    // Taken away by hand, since the quit question would otherwise lie over the screen while the
    // close button is tapped.
    ExitBox::current()->removeFromParentAndCleanup(true);
    // The close button is the one in the top right corner.
    engine::ControlButton* close = nullptr;
    // The button has no name to look it up by, so it's found by its place, above y 600 and right
    // of x 900.
    for (engine::Node* child : s->getChildren())
    {
        engine::ControlButton* button = dynamic_cast<engine::ControlButton*>(child);
        if (button != nullptr && button->getPosition().y > 600 && button->getPosition().x > 900)
        {
            close = button;
        }
    }
    ASSERT_NE(nullptr, close);
    driver.tapNode(close);
    driver.frame();
    // Back to one scene on the stack, with the same hub showing that was left at the start.
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

} // namespace
