/*
 * Checks the card records of a session and the screens that show them: the card list, small heads,
 * the card popup with its optional OK button, the skill popup and the skill screen.
 * CardScreensTest registers the layout loaders and holds the driver and the game data;
 * CardInfoTest adds a running scene with a hidden popup and a creature card on it. Most button
 * handlers are called directly, and the driver then runs frames so that actions and scene changes
 * take effect. Results are read back from the widgets, from a counter or a listener, and from the
 * list of played sound effects.
 */
#include "CardMenu/CardInfo.h"
#include "CardMenu/CardManager.h"
#include "ClientLogic.h"
#include "CommonUI/SmallHead.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameApp.h"
#include "Role.h"
#include "engine/actions/CallFunc.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/DescNotify.h"
#include "skillScene/SkillDesc.h"
#include "skillScene/SkillScene.h"
#include "support/ScopedGameData.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Fills only these four fields; the star goes into the field named start. Each call allocates a
// new record, so two cards with equal values still differ as pointers, which the identity checks
// below rely on.
CardDataPtr cardOf(int slot, int cardIndex, int star, int level)
{
    CardDataPtr card = boost::make_shared<CardData>();
    card->slot = slot;
    card->cardIndex = cardIndex;
    card->start = star;
    card->level = level;
    return card;
}

TEST(CardManager, FindsTheFirstOfASlotAndSharesTheRecords)
{
    CardManager cards;
    EXPECT_TRUE(cards.getCards().empty());
    EXPECT_FALSE(cards.FindLocalCard(1));

    // Both cards sit in slot 7 and differ only in their index, so the search must go by slot and
    // the record added earlier wins. The second card neither replaces the first nor is turned
    // away.
    CardDataPtr first = cardOf(7, 1001, 1, 1);
    CardDataPtr second = cardOf(7, 1002, 1, 1);
    cards.AddLocalCard(first);
    cards.AddLocalCard(second);
    EXPECT_EQ(first, cards.FindLocalCard(7));
    EXPECT_FALSE(cards.FindLocalCard(8));

    // The list holds the record itself: a change shows through it.
    ASSERT_EQ(2u, cards.getCards().size());
    EXPECT_EQ(second, cards.getCards()[1]);
    second->level = 9;
    EXPECT_EQ(9, cards.getCards()[1]->level);
}

// The loaders are registered in the constructor, before a test body can load a layout. Members are
// built before the constructor body runs, so the driver and the data are in place by then; on the
// way out the data goes first and the driver last.
class CardScreensTest : public ::testing::Test
{
protected:
    CardScreensTest() { ClientLogic::registerLayoutLoaders(); }

    engine::TestDriver driver;
    ScopedGameData data;
};

TEST_F(CardScreensTest, ASmallHeadRaisesAStarBelowItsCreaturesRankAndWritesItBack)
{
    CardManager cards;
    // The Knight (1006) has rank 3.
    CardDataPtr knight = cardOf(12, 1006, 1, 4);
    SmallHead* head = cards.CreateSmallHeadByData(knight, true);
    ASSERT_NE(nullptr, head);
    ASSERT_TRUE(head->getCreature());
    // The record starts at star 1, below rank 3, so making the head lifts it to 3 in the creature
    // and in the caller's record alike. The level of 4 passes through unchanged.
    EXPECT_EQ(3, head->getCreature()->m_star);
    EXPECT_EQ(3, knight->start);
    EXPECT_EQ(4, head->getCreature()->m_level);
    EXPECT_EQ(head->getCreature()->getMaxHp(), head->getCreature()->getHp());
    EXPECT_EQ(12, head->getCardSlot());
    EXPECT_TRUE(head->isFlip());

    // At or above the rank the star stays.
    CardDataPtr high = cardOf(13, 1006, 5, 1);
    ASSERT_NE(nullptr, cards.CreateSmallHeadByData(high, false));
    EXPECT_EQ(5, high->start);

    // Neither an unknown card index nor an empty record pointer gives a head; callers get null and
    // have to check for it.
    EXPECT_EQ(nullptr, cards.CreateSmallHeadByData(cardOf(14, 99999, 1, 1), false));
    EXPECT_EQ(nullptr, cards.CreateSmallHeadByData(CardDataPtr(), false));
}

TEST_F(CardScreensTest, TheSessionHoldsAnEmptyCardListFromTheStart)
{
    // This session is made without a running GameApp. The test holds the reference that comes with
    // new and gives it back by release(), not by delete.
    ClientLogic* session = new ClientLogic;
    ASSERT_TRUE(session->GetCardManager());
    EXPECT_TRUE(session->GetCardManager()->getCards().empty());
    session->release();
}

// Counts the runs of the popup's action.
class Counter : public engine::Object
{
public:
    void count() { ++runs; }
    int runs = 0;
};

// The popup starts hidden, so a visible popup is the work of _onShow. A layout that fails to load
// leaves its pointer null, which is why the tests assert the popup before they use it.
class CardInfoTest : public CardScreensTest
{
protected:
    CardInfoTest()
    {
        engine::NodeLoader* loader = CardInfoLoader::loader();
        engine::NodeLoaderLibrary::getInstance().registerNodeLoader("CardInfo", loader);
        // The reference from loader() is given back only after the registration; released earlier,
        // the loader could be gone before the library takes it.
        loader->release();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        popup = CardInfo::Load();
        // A constructor cannot use gtest's fatal assertions, so a failed load is stepped over here
        // and left for the tests to report.
        if (popup != nullptr)
        {
            scene->addChild(popup);
            popup->setVisible(false);
        }
        card = CreatureCard::Load();
        if (card != nullptr)
        {
            scene->addChild(card);
            CreaturePtr wolf = boost::make_shared<Creature>();
            wolf->m_name = "Wolf";
            card->initCreature(wolf, nullptr, false);
        }
        // The fixture keeps its own reference until the destructor, so the count can still be read
        // after the action has run and been dropped.
        counter = new Counter;
    }
    ~CardInfoTest() override { counter->release(); }

    engine::CallFunc* action()
    {
        return engine::CallFunc::create(counter, CALLFUNC_SEL(Counter::count));
    }

    engine::Scene* scene = nullptr;
    CardInfo* popup = nullptr;
    CreatureCard* card = nullptr;
    Counter* counter = nullptr;
};

TEST_F(CardInfoTest, OkShowsOnlyWithACaptionTextAndAnAction)
{
    ASSERT_NE(nullptr, popup);
    ASSERT_NE(nullptr, card);
    ASSERT_NE(nullptr, popup->getBtnOk());
    // Loading the two layouts must not have raised a message box.
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    popup->SetShowType(2);
    EXPECT_EQ(2, popup->getShowType());

    struct Case
    {
        const char* key;
        bool withAction;
        bool ok;
    };
    // OK needs both a caption key and an action. The row that shows it comes first, so the later
    // rows also prove that the button and the stored action are taken back when the same popup is
    // shown again.
    const Case cases[] = {{"Write Magic", true, true},
                          {"Write Magic", false, false},
                          {"", true, false},
                          {"", false, false}};
    for (const Case& c : cases)
    {
        popup->setVisible(false);
        CardInfo::_onShow(scene, popup, card, c.withAction ? action() : nullptr, c.key);
        EXPECT_TRUE(popup->isVisible()) << c.key << c.withAction;
        EXPECT_EQ(card, popup->getCard());
        EXPECT_EQ("Wolf", popup->getTopNameLB()->getString());
        EXPECT_EQ(c.ok, popup->getBtnOk()->isVisible()) << c.key << c.withAction;
        EXPECT_EQ(c.ok, popup->getBtnOk()->isEnabled()) << c.key << c.withAction;
        EXPECT_EQ(c.ok, popup->getAction() != nullptr) << c.key << c.withAction;
        if (c.ok)
        {
            // The key passed in is "Write Magic" and the button reads "White Magic", so the
            // caption is looked up from the key and not printed as given.
            EXPECT_EQ("White Magic",
                      popup->getBtnOk()->getTitleForState(engine::ControlButton::STATE_NORMAL));
        }
    }

    // No card: nothing changes.
    popup->setVisible(false);
    CardInfo::_onShow(scene, popup, nullptr, action(), "Write Magic");
    EXPECT_FALSE(popup->isVisible());
}

TEST_F(CardInfoTest, OkRunsTheActionOnceAndHides)
{
    ASSERT_NE(nullptr, popup);
    CardInfo::_onShow(scene, popup, card, action(), "Write Magic");
    // Cleared after the popup is shown, so that only the sound of OK itself can be in the list.
    engine::AudioEngine::getInstance().clear();
    popup->onOK(nullptr, 0);
    driver.frames(2);
    EXPECT_EQ(1, counter->runs);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_FALSE(popup->getBtnOk()->isVisible());
    EXPECT_EQ((std::vector<std::string>{"soundeff/soundeff_0001.wav"}),
              engine::AudioEngine::getInstance().getPlayedEffects());
}

// Notes what the popup reports.
class DescListener : public DescNotify
{
public:
    void onDescClosed() override { calls.push_back("closed"); }
    void onDescOk(int skillId, int operation) override
    {
        // Both reports go into one list, which keeps their order: onDescOk(101, 3) becomes "ok 101
        // 3".
        calls.push_back("ok " + std::to_string(skillId) + " " + std::to_string(operation));
    }
    std::vector<std::string> calls;
};

TEST_F(CardScreensTest, TheSkillPopupReportsItsButtonsAndStays)
{
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance().runWithScene(scene);
    SkillDesc* desc = SkillDesc::Load();
    ASSERT_NE(nullptr, desc);
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    scene->addChild(desc);

    DescListener listener;
    desc->setSkill(101, RolePtr(), &listener, SKILL_DESC_USE);
    EXPECT_EQ(101, desc->getSkillId());
    EXPECT_EQ(SKILL_DESC_USE, desc->getOperation());
    EXPECT_EQ("Smite", desc->getNameLabel()->getString());
    // The opener decides about OK.
    desc->getBtnOk()->setEnabled(false);
    EXPECT_FALSE(desc->getBtnOk()->isEnabled());

    engine::AudioEngine::getInstance().clear();
    // The handler is called directly and not by a tap, so the disabled button does not hold the
    // report back.
    desc->onDescOK(nullptr, 0);
    desc->onDescClose(nullptr, 0);
    EXPECT_EQ((std::vector<std::string>{"ok 101 3", "closed"}), listener.calls);
    EXPECT_EQ(
        (std::vector<std::string>{"soundeff/soundeff_0001.wav", "soundeff/soundeff_0001.wav"}),
        engine::AudioEngine::getInstance().getPlayedEffects());
    driver.frame();
    // A frame has passed by now, so a removal put off until then would show. The popup is still on
    // the scene: taking it down is left to its opener.
    EXPECT_EQ(scene, desc->getParent());

    // A skill without data keeps what it is told and shows nothing new.
    desc->setSkill(77777, RolePtr(), &listener, SKILL_DESC_VIEW);
    desc->onDescOK(nullptr, 0);
    // The reported id moves on to 77777 while the reported number is 3 as before, and the label
    // still holds the name set for skill 101.
    EXPECT_EQ("ok 77777 3", listener.calls.back());
    EXPECT_EQ("Smite", desc->getNameLabel()->getString());
}

TEST_F(CardScreensTest, TheSkillScreenGoesBackToTheScreenBelow)
{
    engine::Scene* below = engine::Scene::create();
    engine::Director::getInstance().runWithScene(below);
    driver.frame();
    engine::Scene* skills = SkillScene::scene();
    ASSERT_NE(nullptr, skills);
    ASSERT_EQ(1u, skills->getChildrenCount());
    // scene() wraps the screen in a scene as its only child; the count is asserted first so that
    // index 0 is valid.
    SkillScene* screen = dynamic_cast<SkillScene*>(skills->getChildren()[0]);
    ASSERT_NE(nullptr, screen);
    ASSERT_NE(nullptr, screen->getCloseButton());
    engine::Director::getInstance().pushScene(skills);
    driver.frame();
    EXPECT_EQ(skills, engine::Director::getInstance().getRunningScene());

    // This is a tap on the button's place and not a direct call, so the pushed scene must already
    // be running to receive it. The change back is also read only after a frame.
    driver.tapNode(screen->getCloseButton());
    driver.frame();
    EXPECT_EQ(below, engine::Director::getInstance().getRunningScene());
}

} // namespace
