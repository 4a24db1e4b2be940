/*
 * Checks the gem composing screen at two levels. The first group builds material slots and list
 * rows by hand under a bare screen and checks what their setters leave on show. The second logs a
 * session in against a fake web service, opens the whole screen, chooses an item by tap or direct
 * call, presses Compose, delivers the canned answer, and then compares money, bag, panel and
 * message boxes. Both groups depend on the global item table, so a test that replaces the table
 * must load its own before it opens the screen.
 */
#include "ClientLogic.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/ItemTips.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/Transferring.h"
#include "GameRes.h"
#include "GemScene/GemMaterials.h"
#include "GemScene/GemScene.h"
#include "GemScene/GemSingle.h"
#include "GemScene/GemView.h"
#include "Item.h"
#include "ItemManager.h"
#include "ItemScene/ItemScene.h"
#include "MainScene/MainScene.h"
#include "Role.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/ScrollView.h"
#include "support/ScopedGameData.h"
#include "support/SessionFixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{

// Item names reach a tooltip only through this table: the slot setters take no name, so the "Flux"
// expected of a tooltip for item 8 has to come from here.
const char* const kItems = "<items>"
                           "<item id=\"7\" name=\"Ruby shard\" icon=\"item/shard.png\" star=\"2\"/>"
                           "<item id=\"8\" name=\"Flux\" icon=\"item/flux.png\" star=\"1\"/>"
                           "</items>";

// Runs without a login: slots and rows are created in code, and their parts are bound by calling
// the layout callbacks directly. A test here controls exactly what a widget has been given before
// it looks at it.
class GemWidgetsTest : public ::testing::Test
{
protected:
    GemWidgetsTest()
    {
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // load on the next line therefore reads a complete file; a named stream still open there
        // could leave it reading a partial one.
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc) << kItems;
        GameRes::loadRes(true);
        ClientLogic::registerLayoutLoaders();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        screen = GemScene::create();
        scene->addChild(screen);
        // Runs one frame with the screen already attached, so every test body starts with a
        // running scene.
        driver.frame();
    }

    // A slot with its four members bound as its layout binds them.
    GemMaterials* slot()
    {
        GemMaterials* s = GemMaterials::create();
        s->onAssignMember(s, "gemMaterialsIcon", engine::Sprite::create());
        s->onAssignMember(s, "gemMaterialsIconFrame", engine::Sprite::create());
        s->onAssignMember(s, "gemMaterialsNum", engine::Label::create());
        s->onAssignMember(s, "gemMaterialsMask", engine::Sprite::create());
        // Comes after the four bindings because this callback works on the bound parts: a slot is
        // expected to have them hidden once it has run.
        s->onNodeLoaded(s, nullptr);
        screen->addChild(s);
        return s;
    }

    // Members are constructed in this order before the constructor body runs, so the driver and
    // the data directory exist by the time the body writes the table and starts the scene. They
    // are destroyed in reverse, the data before the driver.
    engine::TestDriver driver;
    ScopedGameData data;
    engine::Scene* scene = nullptr;
    GemScene* screen = nullptr;
};

TEST_F(GemWidgetsTest, TheCountShadesTooFewAndClearsEnough)
{
    struct Case
    {
        const char* text;
        bool enough;
        engine::Color3B colour;
        int mask;
    };
    // The two cases sit on either side of the limit. At 3 of 5 the count turns red and the mask is
    // drawn at the shade opacity; at exactly 5 of 5 the count is white and the mask fully
    // transparent. Running the short case first proves that the second call undoes the shading.
    const Case cases[] = {
        {"3/5", false, engine::Color3B(255, 0, 0), GemMaterials::SHADE_OPACITY},
        {"5/5", true, engine::Color3B(255, 255, 255), 0},
    };
    GemMaterials* s = slot();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        s->setGemMaterials(7, "item/shard.png", 3, c.text, c.enough);
        EXPECT_EQ(7, s->getItemId());
        EXPECT_EQ(c.text, s->getNum()->getString());
        EXPECT_EQ(c.colour, s->getNum()->getColor());
        EXPECT_EQ(c.mask, s->getMask()->getOpacity());
        // The frame picture carries the star as its number, so star 3 gives the picture ending in
        // 3.
        EXPECT_EQ("daojuwaikuang3.png", s->getIconFrame()->getPictureName());
    }
}

TEST_F(GemWidgetsTest, EmptyTextAndOtherStarsKeepWhatIsShown)
{
    GemMaterials* s = slot();
    s->setGemMaterials(7, "item/shard.png", 4, "1/2", false);
    // 0 and 6 are the values tried outside the stars that have a frame of their own. Both must
    // leave the frame of star 4 in place, and the empty text must leave "1/2", while the item id
    // still changes from 7 to 8. A partial update is thus the expected result, not a rejected
    // call.
    for (int star : {0, 6})
    {
        s->setGemMaterials(8, "", star, "", true);
        EXPECT_EQ("1/2", s->getNum()->getString()) << star;
        EXPECT_EQ("daojuwaikuang4.png", s->getIconFrame()->getPictureName()) << star;
        EXPECT_EQ(8, s->getItemId());
    }
}

TEST_F(GemWidgetsTest, ALoadedSlotHidesItsFourPartsUntilShown)
{
    GemMaterials* s = slot();
    const engine::Node* parts[] = {s->getIcon(), s->getIconFrame(), s->getNum(), s->getMask()};
    for (const engine::Node* part : parts)
    {
        EXPECT_FALSE(part->isVisible());
    }
    s->setGemMaterialsVisible(true);
    for (const engine::Node* part : parts)
    {
        EXPECT_TRUE(part->isVisible());
    }
}

TEST_F(GemWidgetsTest, ATappedMaterialOpensTheTooltipAndTheLastOneIsRemembered)
{
    // A slot that was never given an item must ignore the tap. This is checked before any other
    // slot is filled, so a null result cannot be confused with a tooltip that was opened and
    // closed again.
    GemMaterials* empty = slot();
    empty->onGemMaterialsSelected();
    EXPECT_EQ(nullptr, screen->getItemTips());

    GemMaterials* first = slot();
    GemMaterials* second = slot();
    first->setGemMaterials(7, "", 2, "1/1", true);
    second->setGemMaterials(8, "", 1, "0/1", false);
    // The two taps are made in sequence with no closing in between. The screen records just the
    // newest tooltip, yet the older one keeps its parent, so the recorded pointer alone does not
    // tell how many tooltips are open.
    first->onGemMaterialsSelected();
    ItemTips* earlier = screen->getItemTips();
    ASSERT_NE(nullptr, earlier);
    EXPECT_EQ(engine::Point(480, 320), earlier->getPosition());
    second->onGemMaterialsSelected();
    ItemTips* later = screen->getItemTips();
    ASSERT_NE(nullptr, later);
    EXPECT_NE(earlier, later);
    // The earlier one stays on the screen until a touch closes it.
    EXPECT_EQ(screen, earlier->getParent());
    EXPECT_EQ("Flux", later->getName()->getString());
    screen->setItemTipsClosed();
    EXPECT_EQ(nullptr, later->getParent());
    // The earlier one, no longer recorded, goes with it.
    EXPECT_EQ(nullptr, earlier->getParent());
}

TEST_F(GemWidgetsTest, AListRowShowsItsItemInTheStarsLook)
{
    GemSingle* row = GemSingle::create();
    row->onAssignMember(row, "gemSingleIcon", engine::Sprite::create());
    row->onAssignMember(row, "gemSingleIconFrame", engine::Sprite::create());
    row->onAssignMember(row, "gemSingleName", engine::Label::create());
    screen->addChild(row);
    // Hidden first, so that the visibility check below proves the setter itself shows the row.
    row->setVisible(false);
    row->setGemSingle(7, "item/shard.png", 3, "Ruby shard");
    EXPECT_TRUE(row->isVisible());
    EXPECT_EQ(7, row->getItemId());
    EXPECT_EQ("Ruby shard", row->getName()->getString());
    EXPECT_EQ(engine::Color3B(28, 134, 238), row->getName()->getColor());
    EXPECT_EQ("daojuwaikuang3.png", row->getIconFrame()->getPictureName());
    // Another star and an empty name keep what the row shows.
    row->setGemSingle(8, "", 6, "");
    EXPECT_EQ(8, row->getItemId());
    EXPECT_EQ("Ruby shard", row->getName()->getString());
    EXPECT_EQ(engine::Color3B(28, 134, 238), row->getName()->getColor());
    EXPECT_EQ("daojuwaikuang3.png", row->getIconFrame()->getPictureName());
}


// The screen on a logged-in session against the fake web service.

const int kPastTutorial = 55;
// Put in front of every body passed to answer(), so the tests write just the result element.
const char* const kAnswerHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";

// A bag stack as web answers carry it; effects as (id, value).
std::string stack(int id, int num, const std::vector<std::pair<int, int>>& effects = {})
{
    std::string xml =
        "<Item itemIndex=\"" + std::to_string(id) + "\" num=\"" + std::to_string(num) + "\">";
    // With no effects the whole gemEffects element is left out rather than written empty. For
    // example, stack(4, 3) is one Item element with itemIndex 4 and num 3 and nothing inside,
    // while an effect pair (3, 6) adds a gemEffect with id 3 and value 6.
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

// An item row made of one iron ore.
std::string composableRow(int id)
{
    // The material is item 4, so a table built from these rows needs a row for item 4 too if the
    // material is to be found.
    return "<item id=\"" + std::to_string(id) + "\" name=\"Gem " + std::to_string(id) +
           "\" star=\"2\"><materials><material id=\"4\" num=\"1\"/></materials></item>";
}

// Runs the real screen for a logged-in hero who starts with two stacks: two of item 201 and three
// of item 4. Many expected counts below, such as "2/2" or "0/3", follow from that bag.
class GemSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // The number of unlocked bag cells is static and so outlives a test. It is saved here,
        // before a test can change it, and put back in TearDown.
        m_unlocked = ItemScene::getItemAvailableSlot();
        UserDataAnswer answer = UserDataAnswer::hero();
        answer.items = stack(201, 2) + stack(4, 3);
        login(answer, kPastTutorial);
        session().m_showWelcome = false;
        // Sounds played during setup and login are dropped, so played() reports on what the test
        // itself caused.
        engine::AudioEngine::getInstance().clear();
    }

    void TearDown() override
    {
        ItemScene::assignItemAvailableSlot(m_unlocked);
        SessionFixture::TearDown();
    }

    // Looks the role up again on each call instead of keeping a reference. It dereferences the
    // pointer unchecked, so it needs a logged-in session.
    Role& hero() { return *session().getLocalRole(); }
    ItemManager& bag() { return *hero().m_itemManager; }

    // A new screen as the running scene, entered.
    GemScene* open()
    {
        engine::Scene* s = GemScene::scene();
        // A function that returns a value cannot use the ASSERT macros, which return nothing.
        // Failures are recorded with EXPECT and signalled by a null result, which is why callers
        // assert on the pointer before using it.
        EXPECT_NE(nullptr, s);
        if (s == nullptr)
        {
            return nullptr;
        }
        engine::Director::getInstance().replaceScene(s);
        driver.frame();
        const std::vector<GemScene*> shown = screens.shown<GemScene>();
        EXPECT_EQ(1u, shown.size());
        // Insists on exactly one shown screen, so opening a second time within a test also proves
        // that the replaced screen is no longer counted as shown.
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // A downloaded item table in place of the shipped one, loaded.
    void useTable(const std::string& rows)
    {
        std::ofstream(data.writableCopy("item.xml"), std::ios::binary | std::ios::trunc)
            << "<items>" << rows << "</items>";
        // Reloads the global table at once. Call this before open(), because the list expected of
        // the screen is the one made from the table loaded at that time.
        GameRes::loadRes(true);
    }

    static std::vector<int> rowIds(GemScene* s)
    {
        // Keeps the order of the rows as the view holds them, so comparing the result checks the
        // order as well as the contents.
        std::vector<int> ids;
        for (const GemSingle* row : s->getGemView()->getRows())
        {
            ids.push_back(row->getItemId());
        }
        return ids;
    }

    static GemSingle* row(GemScene* s, int id)
    {
        // Searches by the item id a row holds now. A row whose item has been changed is no longer
        // found under its old id, so keep the pointer if the test alters the row. The result is
        // null when no row matches.
        for (GemSingle* r : s->getGemView()->getRows())
        {
            if (r->getItemId() == id)
            {
                return r;
            }
        }
        return nullptr;
    }

    static engine::ControlButton* button(GemScene* s, const std::string& title)
    {
        // Looks at direct children of the screen only, and identifies a button by its title in the
        // normal state. Children of other types fail the cast and are skipped.
        for (engine::Node* child : s->getChildren())
        {
            engine::ControlButton* b = dynamic_cast<engine::ControlButton*>(child);
            if (b != nullptr &&
                b->getTitleForState(engine::ControlButton::STATE_NORMAL) == title)
            {
                return b;
            }
        }
        return nullptr;
    }

    void compose(GemScene* s)
    {
        // An ASSERT that fails in this helper returns from the helper alone, and the calling test
        // goes on.
        engine::ControlButton* mix = button(s, "Compose");
        ASSERT_NE(nullptr, mix);
        driver.tapNode(mix);
        // Also expected to succeed when the press sent nothing, so the same helper serves the
        // cases in which composing is refused on the client.
        ASSERT_TRUE(screens.deliverAnswers());
    }

    void answer(const std::string& body) { m_web.setGameAnswer("composeItem", kAnswerHead + body); }

    std::vector<FakeWebService::Request> compositions() const
    {
        // Collects from the start of the recorded requests, not since the last press, so the count
        // adds up over a test. The copies stay valid when more requests arrive.
        std::vector<FakeWebService::Request> out;
        for (const FakeWebService::Request& r : m_web.requests())
        {
            if (r.method == "composeItem")
            {
                out.push_back(r);
            }
        }
        return out;
    }

    static bool played(const std::string& sound)
    {
        const std::vector<std::string> effects =
            engine::AudioEngine::getInstance().getPlayedEffects();
        return std::find(effects.begin(), effects.end(), sound) != effects.end();
    }

    // Slot n's count, or "hidden" when its parts are not shown.
    static std::string slotText(GemScene* s, int n)
    {
        GemMaterials* slot = s->getMaterials(n);
        // Judges the slot by its count label alone. A test that cares about the icon or the mask
        // has to check them separately.
        return slot->getNum()->isVisible() ? slot->getNum()->getString() : "hidden";
    }

    int m_unlocked = 0;
};

TEST_F(GemSceneTest, TheListStandsInTheTablesOrderFromItsTop)
{
    struct Case
    {
        int rows;
        int firstY;
        int height;
    };
    // The height is 85 per row plus 45, but at least 470. Five rows give 425 + 45 = 470, just
    // filling the minimum; six give 510 + 45 = 555. The first row sits 80 below the top, so 555
    // gives 475, and from five rows on the last one ends at 50: 645 - 7 * 85 = 50 for eight. With
    // no rows the first position is not used.
    const Case cases[] = {{0, 0, 470}, {1, 390, 470}, {5, 390, 470}, {6, 475, 555}, {8, 645, 725}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.rows);
        // Rows without materials, or with none listed, are no list rows.
        std::string rows = "<item id=\"1\" name=\"Plain\"/><item id=\"2\" name=\"Empty\">"
                           "<materials/></item><item id=\"4\" name=\"Iron Ore\"/>";
        std::vector<int> expected;
        for (int k = 0; k < c.rows; ++k)
        {
            // Ids count down from 300, so a list sorted by id would differ from one kept in table
            // order.
            const int id = 300 - k;
            rows += composableRow(id);
            expected.push_back(id);
        }
        useTable(rows);
        GemScene* s = open();
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(expected, rowIds(s));
        const std::vector<GemSingle*>& shown = s->getGemView()->getRows();
        for (int k = 0; k < c.rows; ++k)
        {
            EXPECT_EQ(engine::Point(123, static_cast<float>(c.firstY - 85 * k)),
                      shown[k]->getPosition());
        }
        engine::ScrollView* view = s->getScrollView();
        EXPECT_EQ(c.height, view->getContentSize().height);
        // The scroll view and the gem view inside it must agree on the height, or the scroll range
        // would not match the rows.
        EXPECT_EQ(c.height, s->getGemView()->getContentSize().height);
        // The list starts at its top.
        EXPECT_EQ(view->getViewSize().height - c.height, view->getContentOffset().y);
    }
}

TEST_F(GemSceneTest, TheScreenOpensWithTheGoldAndNoItemChosen)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ("1000", s->getGold()->getString());
    EXPECT_EQ(0, s->getSelectItem());
    // The shipped data: every gem made from materials, in file order.
    EXPECT_EQ((std::vector<int>{203, 207, 208, 209, 210, 211}), rowIds(s));
    const engine::Node* panel[] = {s->getIcon(), s->getIconFrame(), s->getName(), s->getIntro(),
                                   s->getCost()};
    for (const engine::Node* part : panel)
    {
        EXPECT_FALSE(part->isVisible());
    }
    for (int n = 1; n <= GemScene::MATERIAL_SLOTS; ++n)
    {
        EXPECT_EQ("hidden", slotText(s, n)) << n;
    }
}

TEST_F(GemSceneTest, ATappedRowFillsThePanelInItsStarsLook)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    // Goes through a real touch on the row, whereas many tests below call selectGemSingle directly
    // to set up their state.
    driver.tapNode(row(s, 208));
    driver.frame();
    EXPECT_EQ(208, s->getSelectItem());
    EXPECT_TRUE(s->getName()->isVisible());
    EXPECT_EQ("Jade", s->getName()->getString());
    EXPECT_EQ(engine::Color3B(28, 134, 238), s->getName()->getColor());
    EXPECT_EQ("daojuwaikuang3.png", s->getIconFrame()->getPictureName());
    EXPECT_EQ("A calm green gem.", s->getIntro()->getString());
    EXPECT_EQ("100", s->getCost()->getString());
    EXPECT_EQ(202, s->getMaterials(1)->getItemId());
    EXPECT_EQ(5, s->getMaterials(2)->getItemId());
    // Jade needs three of item 202 and two of item 5. The starting bag holds neither, so both
    // counts begin with 0, and the four slots left over stay hidden.
    const std::vector<std::string> counts = {"0/3", "0/2", "hidden", "hidden", "hidden",
                                             "hidden"};
    for (int n = 1; n <= GemScene::MATERIAL_SLOTS; ++n)
    {
        EXPECT_EQ(counts[n - 1], slotText(s, n)) << n;
    }
}

TEST_F(GemSceneTest, MaterialsShowTheBagsCountAgainstTheNeed)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        int ore;
        const char* text;
        engine::Color3B colour;
        int mask;
    };
    // Bloodstone takes five iron ore in its third slot.
    const Case cases[] = {
        {3, "3/5", engine::Color3B(255, 0, 0), GemMaterials::SHADE_OPACITY},
        {5, "5/5", engine::Color3B(255, 255, 255), 0},
        {7, "7/5", engine::Color3B(255, 255, 255), 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The panel is filled from the bag at the time of choosing, so the count is changed first
        // and the same item is then chosen again. A surplus is shown as it is: 7 held against 5
        // needed reads "7/5", not "5/5".
        bag().SetItemNum(4, c.ore);
        s->selectGemSingle(207);
        GemMaterials* ore = s->getMaterials(3);
        EXPECT_EQ(4, ore->getItemId());
        EXPECT_EQ(c.text, ore->getNum()->getString());
        EXPECT_EQ(c.colour, ore->getNum()->getColor());
        EXPECT_EQ(c.mask, ore->getMask()->getOpacity());
        // Iron ore is a one-star item.
        EXPECT_EQ("daojuwaikuang1.png", ore->getIconFrame()->getPictureName());
    }
    EXPECT_EQ("2/3", slotText(s, 1));
    EXPECT_EQ("0/1", slotText(s, 2));
}

TEST_F(GemSceneTest, SixSlotsShowAtMostAndFewerMaterialsHideTheRest)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    // Starheart lists seven materials: the feather after the six gems has no slot.
    s->selectGemSingle(211);
    for (int n = 1; n <= GemScene::MATERIAL_SLOTS; ++n)
    {
        EXPECT_EQ(200 + n, s->getMaterials(n)->getItemId()) << n;
        EXPECT_NE("hidden", slotText(s, n)) << n;
    }
    // Choosing the two-material item straight after the one that filled all six slots is the point
    // of the order: slots 3 to 6 now hold old materials that must be cleared.
    s->selectGemSingle(203);
    EXPECT_EQ("2/2", slotText(s, 1));
    EXPECT_EQ("0/2", slotText(s, 2));
    for (int n = 3; n <= GemScene::MATERIAL_SLOTS; ++n)
    {
        EXPECT_EQ("hidden", slotText(s, n)) << n;
        EXPECT_FALSE(s->getMaterials(n)->getIcon()->isVisible()) << n;
        EXPECT_FALSE(s->getMaterials(n)->getMask()->isVisible()) << n;
        // Emptied as well: a tap on it shows no earlier material.
        driver.tapNode(s->getMaterials(n));
        driver.frame();
        EXPECT_EQ(nullptr, s->getItemTips()) << n;
    }
}

TEST_F(GemSceneTest, AHeldItemShowsItsGemEffectsInPlaceOfItsDescription)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    struct Case
    {
        const char* name;
        bool held;
        std::map<int, int> effects;
        const char* intro;
    };
    // The effects are held in a map, so they come out by ascending id however they are written:
    // {2, 8} before {1, 5} still gives the line of effect 1 first. Each line ends in a carriage
    // return and line feed. A held item without effects gives an empty text and does not fall back
    // to the description.
    const Case cases[] = {
        {"not held", false, {}, "A gem of wisdom."},
        {"held with effects", true, {{2, 8}, {1, 5}}, "Might+5\r\nVigour+8\r\n"},
        // An effect id the data lacks is left out.
        {"an unknown effect", true, {{1, 5}, {99, 4}}, "Might+5\r\n"},
        {"held without effects", true, {}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Takes away the stack added by the case before, so that each case begins without the
        // item.
        bag().SetItemNum(203, 0);
        if (c.held)
        {
            ItemPtr sapphire = boost::make_shared<Item>();
            sapphire->itemIndex = 203;
            sapphire->num = 1;
            sapphire->m_gemEffects = c.effects;
            bag().addItem(sapphire);
        }
        s->selectGemSingle(203);
        EXPECT_EQ(c.intro, s->getIntro()->getString());
    }
}

TEST_F(GemSceneTest, ComposingNeedsAChosenItemAndAFreeBagCell)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    // Nothing chosen: only the click.
    compose(s);
    EXPECT_TRUE(played("soundeff/soundeff_0001.wav"));
    // With nothing chosen the press sends no request and opens no box, although the click sound is
    // still heard.
    EXPECT_TRUE(compositions().empty());
    EXPECT_TRUE(screens.messageBoxes().empty());

    s->selectGemSingle(208);
    const int stacks = static_cast<int>(bag().m_items.size());
    // Sets the limit to the number of stacks held, two here, which makes the bag exactly full. One
    // cell more, set further down, is enough to let the request through.
    ItemScene::assignItemAvailableSlot(stacks);
    compose(s);
    EXPECT_TRUE(compositions().empty());
    EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage("ComposeItemError")},
              screens.messageBoxes());
    ASSERT_TRUE(screens.tap("ok"));
    driver.frame();

    ItemScene::assignItemAvailableSlot(stacks + 1);
    // The request is what is being tested, so a refusal is used as the answer.
    answer("<ComposeItemResult><result>3</result></ComposeItemResult>");
    compose(s);
    const std::vector<FakeWebService::Request> sent = compositions();
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("ItemService.asmx", sent[0].service);
    EXPECT_EQ("10001", sent[0].field("uid"));
    EXPECT_EQ("208", sent[0].field("itemID"));
    // Fixes the order of the fields as well as their values.
    EXPECT_EQ("uid=10001&itemID=208", sent[0].body);
}

TEST_F(GemSceneTest, RefusalsShowTheirTextAndChangeNothing)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    s->selectGemSingle(208);
    struct Case
    {
        const char* result;
        const char* key;
    };
    // Results 1 to 3 each have a text of their own; the rest show no box. "0x" begins with the
    // digit of success but must not count as one, so the value has to be read as a whole.
    const Case cases[] = {{"1", "ComposeItemError1"}, {"2", "ComposeItemError2"},
                          {"3", "ComposeItemError3"}, {"7", nullptr},
                          {"-1", nullptr},           {"0x", nullptr}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.result);
        // Each refusal also carries gold, diamonds and an empty bag that differ from what the hero
        // has. If any of them were applied, the checks for 1000, 20 and two stacks would fail.
        answer(std::string("<ComposeItemResult><result>") + c.result +
               "</result><gold>5</gold><diamond>1</diamond><item>" +
               FakeWebService::xmlEscape("<Items />") + "</item></ComposeItemResult>");
        compose(s);
        // The waiting overlay must be gone for every result, including those that show no message.
        EXPECT_EQ(nullptr, Transferring::current());
        const std::vector<std::string> boxes = screens.messageBoxes();
        EXPECT_EQ(c.key != nullptr ? std::vector<std::string>{GameRes::resGetUIMessage(c.key)}
                                   : std::vector<std::string>{},
                  boxes);
        EXPECT_EQ(1000, hero().m_money);
        EXPECT_EQ(20, hero().m_diamond);
        EXPECT_EQ(2u, bag().m_items.size());
        EXPECT_TRUE(screens.shown<StrokeLabel>().empty());
        // Closes the box so that the next case starts without one and its list of boxes holds just
        // its own.
        if (!boxes.empty())
        {
            ASSERT_TRUE(screens.tap("ok"));
            driver.frame();
        }
    }
}

TEST_F(GemSceneTest, ASuccessTakesTheAnswersMoneyAndBagAndShowsTheEffect)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    s->selectGemSingle(203);
    // The bag travels as a document inside the text of the item element, so it is escaped. The new
    // bag has one Sapphire with effect 3 at 6 and one of item 202, and no longer lists item 201 or
    // the iron ore.
    answer("<ComposeItemResult><result>0</result><gold>640</gold><diamond>35</diamond><item>" +
           FakeWebService::xmlEscape("<Items>" + stack(203, 1, {{3, 6}}) + stack(202, 1) +
                                     "</Items>") +
           "</item></ComposeItemResult>");
    compose(s);
    EXPECT_TRUE(played("soundeff/soundeff_0010.wav"));
    EXPECT_EQ(640, hero().m_money);
    EXPECT_EQ(35, hero().m_diamond);
    EXPECT_EQ(0, bag().findItemNum(201));
    EXPECT_EQ(1, bag().findItemNum(203));
    EXPECT_EQ("640", s->getGold()->getString());
    // The panel shows the new bag.
    EXPECT_EQ(203, s->getSelectItem());
    // These counts are refreshed without another choice: item 201 went from 2 to 0 and item 202
    // from 0 to 1, each against a need of 2. The intro likewise changes to the effects of the
    // Sapphire now held.
    EXPECT_EQ("0/2", slotText(s, 1));
    EXPECT_EQ("1/2", slotText(s, 2));
    EXPECT_EQ("Insight+6\r\n", s->getIntro()->getString());

    const engine::Point centre(s->getContentSize().width / 2, s->getContentSize().height / 2);
    const std::vector<engine::ParticleSystem*> effects = screens.shown<engine::ParticleSystem>();
    ASSERT_EQ(1u, effects.size());
    EXPECT_EQ(centre, effects[0]->getPosition());
    EXPECT_EQ(s, effects[0]->getParent());
    const std::vector<StrokeLabel*> labels = screens.shown<StrokeLabel>();
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ(GameRes::resGetUIMessage("ComposeItem"), labels[0]->getLabel()->getString());
    EXPECT_EQ(engine::Color3B(255, 209, 37), labels[0]->getLabel()->getColor());
    EXPECT_EQ(centre.x, labels[0]->getPosition().x);
    // Compared with "at least" because the label may already have begun to rise when the answers
    // have been delivered.
    EXPECT_GE(labels[0]->getPosition().y, centre.y);
    // It rises 80 points in 0.8 s and goes.
    driver.advance(0.7f);
    // At 0.7 s the label must still be there. A steady rise would have taken it about 70 points
    // up, which leaves room above the 50 checked. Another 0.2 s makes 0.9 s, past its end, and
    // from then on the pointer in labels must not be used.
    ASSERT_EQ(1u, screens.shown<StrokeLabel>().size());
    EXPECT_GT(labels[0]->getPosition().y, centre.y + 50);
    driver.advance(0.2f);
    EXPECT_TRUE(screens.shown<StrokeLabel>().empty());
}

TEST_F(GemSceneTest, ASuccessMissingAValueKeepsTheOneHeld)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    s->selectGemSingle(208);
    const std::string bagOfJade =
        "<item>" + FakeWebService::xmlEscape("<Items>" + stack(208, 1) + "</Items>") + "</item>";
    struct Case
    {
        const char* name;
        std::string fields;
        int gold;
        int diamond;
        bool bagRebuilt;
    };
    // Each value of a successful answer is taken or kept by itself. "12ab" starts with digits but
    // counts as no number, so gold stays at 1000 while the diamonds still go to 30. In the last
    // case the text "x" cannot be read as a bag, so the old bag stays although both amounts
    // change.
    const Case cases[] = {
        {"no gold", "<diamond>30</diamond>" + bagOfJade, 1000, 30, true},
        {"unreadable gold", "<gold>12ab</gold><diamond>30</diamond>" + bagOfJade, 1000, 30, true},
        {"no diamond", "<gold>700</gold>" + bagOfJade, 700, 20, true},
        {"no bag", "<gold>700</gold><diamond>30</diamond>", 700, 30, false},
        {"a bag that is no document", "<gold>700</gold><diamond>30</diamond><item>x</item>", 700,
         30, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The cases share one screen and one hero, so money, diamonds and bag are put back to
        // their starting values before each press.
        hero().m_money = 1000;
        hero().m_diamond = 20;
        bag().fillData(nullptr);
        TiXmlDocument start;
        start.Parse(("<Items>" + stack(201, 2) + stack(4, 3) + "</Items>").c_str());
        // The element belongs to the document on the stack and is valid only while that document
        // lives, here until the end of the case.
        bag().fillData(start.RootElement());
        answer("<ComposeItemResult><result>0</result>" + c.fields + "</ComposeItemResult>");
        compose(s);
        EXPECT_EQ(c.gold, hero().m_money);
        EXPECT_EQ(c.diamond, hero().m_diamond);
        EXPECT_EQ(std::to_string(c.gold), s->getGold()->getString());
        // Item 208 appearing and item 201 vanishing together show that the bag is replaced by the
        // answer, not added to.
        EXPECT_EQ(c.bagRebuilt ? 1 : 0, bag().findItemNum(208));
        EXPECT_EQ(c.bagRebuilt ? 0 : 2, bag().findItemNum(201));
    }
}

TEST_F(GemSceneTest, AFailedTransferLeavesTheOverlayAndChangesNothing)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    s->selectGemSingle(208);
    m_web.setFailTransfer(true);
    compose(s);
    // The failure is switched on just around the press. The request is still recorded as sent, so
    // the count below is 1 even though no answer came back.
    m_web.setFailTransfer(false);
    EXPECT_EQ(1u, compositions().size());
    EXPECT_NE(nullptr, Transferring::current());
    EXPECT_EQ(1000, hero().m_money);
    EXPECT_EQ(2, bag().findItemNum(201));
    EXPECT_TRUE(screens.messageBoxes().empty());
    EXPECT_TRUE(screens.shown<StrokeLabel>().empty());
}

TEST_F(GemSceneTest, ADownloadedTableLackingShippedRowsListsOnlyItsOwn)
{
    // The newer table drops the Bloodstone, the Moonstone and the ruby the
    // Sapphire is made of.
    std::string rows;
    // Items 202 and 204 have no materials and are therefore not listed, although 202 has a row and
    // can still serve as a material. Item 201 has no row at all.
    for (const char* row :
         {"<item id=\"202\" name=\"Emerald\" star=\"2\"/>",
          "<item id=\"203\" name=\"Sapphire\" star=\"3\" gemcost=\"80\"><materials>"
          "<material id=\"201\" num=\"2\"/><material id=\"202\" num=\"2\"/></materials></item>",
          "<item id=\"204\" name=\"Topaz\" star=\"3\"/>",
          "<item id=\"208\" name=\"Jade\" star=\"3\"><materials><material id=\"202\" num=\"3\"/>"
          "</materials></item>"})
    {
        rows += row;
    }
    useTable(rows);
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    EXPECT_EQ((std::vector<int>{203, 208}), rowIds(s));
    for (GemSingle* r : s->getGemView()->getRows())
    {
        driver.tapNode(r);
        driver.frame();
        EXPECT_EQ(r->getItemId(), s->getSelectItem());
    }
    // Back on the Sapphire, the material without a row leaves its slot empty.
    s->selectGemSingle(203);
    // The missing material does not make the next one move up: item 202 keeps the second slot and
    // the first stays empty.
    EXPECT_EQ("hidden", slotText(s, 1));
    EXPECT_EQ("0/2", slotText(s, 2));
    EXPECT_EQ("80", s->getCost()->getString());
    // An item that no table row names chooses nothing.
    s->selectGemSingle(207);
    // An unknown id clears the earlier choice instead of keeping it, and hides the panel with it.
    EXPECT_EQ(0, s->getSelectItem());
    EXPECT_FALSE(s->getName()->isVisible());
}

TEST_F(GemSceneTest, ARowChoosesOnlyWithAnItemOnTheGemScreenOnTop)
{
    // Another layer first on the running scene: the gem screen is not the
    // one its rows choose on.
    GemScene* below = GemScene::Load();
    ASSERT_NE(nullptr, below);
    engine::Scene* s = engine::Scene::create();
    s->addChild(engine::Layer::create());
    s->addChild(below);
    engine::Director::getInstance().replaceScene(s);
    driver.frame();
    driver.tapNode(row(below, 208));
    driver.frame();
    EXPECT_EQ(0, below->getSelectItem());

    GemScene* top = open();
    ASSERT_NE(nullptr, top);
    GemSingle* jade = row(top, 208);
    // Sets the item to 0 on a row that is still listed and can be tapped. The pointer was fetched
    // beforehand, since a search for 208 would no longer find this row.
    jade->setGemSingle(0, "", 0, "");
    driver.tapNode(jade);
    driver.frame();
    EXPECT_EQ(0, top->getSelectItem());
}

TEST_F(GemSceneTest, MaterialTooltipsStayUntilATouchElsewhereClosesThemAll)
{
    GemScene* s = open();
    ASSERT_NE(nullptr, s);
    s->selectGemSingle(208);
    driver.tapNode(s->getMaterials(1));
    driver.frame();
    ItemTips* first = s->getItemTips();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(s, first->getParent());
    EXPECT_EQ(engine::Point(480, 320), first->getPosition());
    EXPECT_EQ("Emerald", first->getName()->getString());
    // The slot takes the touch before the open tooltip sees it.
    driver.tapNode(s->getMaterials(2));
    driver.frame();
    ItemTips* second = s->getItemTips();
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    // Both tooltips are on the screen at this point, but the screen records only the second.
    EXPECT_EQ(2u, screens.shown<ItemTips>().size());
    EXPECT_EQ("Wolf Pelt", second->getName()->getString());
    // A hidden slot has no material to show.
    driver.tapNode(s->getMaterials(3));
    driver.frame();
    EXPECT_EQ(second, s->getItemTips());
    // This point lies away from the slots, so the touch reaches the tooltips, and a single touch
    // closes both of them.
    driver.tap(engine::Point(900, 450));
    driver.frame();
    EXPECT_EQ(nullptr, s->getItemTips());
    EXPECT_TRUE(screens.shown<ItemTips>().empty());
}

TEST_F(GemSceneTest, OverTheHubARowIsComposedByTapsAndTheScreenCloses)
{
    engine::Scene* hubScene = MainScene::scene();
    ASSERT_NE(nullptr, hubScene);
    engine::Director::getInstance().replaceScene(hubScene);
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    engine::Scene* gemScene = GemScene::scene();
    ASSERT_NE(nullptr, gemScene);
    // Pushed on top of the hub rather than replacing it, so the hub is still there to return to
    // when the gem screen closes.
    engine::Director::getInstance().pushScene(gemScene);
    driver.frame();
    EXPECT_EQ(2u, engine::Director::getInstance().getSceneStack().size());
    const std::vector<GemScene*> shown = screens.shown<GemScene>();
    ASSERT_EQ(1u, shown.size());
    GemScene* s = shown[0];

    // The Sapphire takes two rubies, held, and two emeralds, not held.
    driver.tapNode(row(s, 203));
    driver.frame();
    EXPECT_EQ("2/2", slotText(s, 1));
    EXPECT_EQ("0/2", slotText(s, 2));
    // No answer was set for this test, so the reply is the one the fake service gives by itself.
    compose(s);
    ASSERT_EQ(1u, compositions().size());
    EXPECT_EQ("203", compositions()[0].field("itemID"));
    // The service's bag holds the new Sapphire alone.
    EXPECT_EQ(1, bag().findItemNum(203));
    EXPECT_EQ(0, bag().findItemNum(201));
    // The hero started with 1000, so the service took 100 for this composition.
    EXPECT_EQ("900", s->getGold()->getString());
    EXPECT_EQ("0/2", slotText(s, 1));
    EXPECT_EQ("Might+5\r\n", s->getIntro()->getString());

    driver.backKey();
    driver.frame();
    EXPECT_EQ(1u, screens.shown<ExitBox>().size());
    // Takes the exit box away directly, so that the next tap goes to the close button of the gem
    // screen.
    ExitBox::current()->removeFromParentAndCleanup(true);
    engine::ControlButton* close = button(s, "X");
    ASSERT_NE(nullptr, close);
    driver.tapNode(close);
    driver.frame();
    // Closing removes the gem scene from the stack, from two scenes to one, and the one left shows
    // the hub.
    EXPECT_EQ(1u, engine::Director::getInstance().getSceneStack().size());
    EXPECT_EQ(1u, screens.shown<MainScene>().size());
}

} // namespace
