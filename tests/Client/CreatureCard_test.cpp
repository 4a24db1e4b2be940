/*
 * Checks how a creature's card behaves on the battle layer: what it loads and shows, how an attack
 * travels from one card to another, and how the card dies, is selected and opens the popup. The
 * fixture starts the app, builds a battle layer and puts an attacker and a target into a shared
 * row node. An attack queues a damage record on the target, and a later call-back takes the oldest
 * record and turns it into a rising number, a timeline and a sound. Time moves through the test
 * driver and random choices come from a script, so a test has to set the script before the hit
 * lands and advance the clock before it looks at the result.
 */
#include "BattleScene.h"
#include "BattleScene/BuffView.h"
#include "BattleScene/CardBodyUI.h"
#include "CardMenu/CardInfo.h"
#include "ClientLogic.h"
#include "CommonUI/StrokeLabel.h"
#include "CommonUI/Tutorial.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "EV_Attack.h"
#include "GameApp.h"
#include "NTF_UseSkill.h"
#include "Role.h"
#include "Skill.h"
#include "SkillEffect.h"
#include "engine/app/Director.h"
#include "engine/app/Platform.h"
#include "engine/app/TestDriver.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/LabelBMFont.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "support/ScopedGameData.h"
#include "support/ScriptedBoardRandom.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// The size test has to come first: the subtraction is unsigned, so a shorter text would wrap to a
// huge position and compare() would throw. With "x/e1.png" and "e1.png" the sizes are 8 and 6, and
// the comparison starts at 2.
bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The hp differs from the fixed maximum of 200 in the cards built here, so a label showing the
// maximum instead of the current value would be noticed. Name, level, type and star are fixed
// because tests compare labels and pictures against them.
CreaturePtr creature(int oid, int side, int hp)
{
    CreaturePtr c = boost::make_shared<Creature>();
    c->m_oid = oid;
    c->m_side = side;
    c->m_slot = 0;
    c->m_level = 7;
    c->m_name = "Wolf";
    c->m_type = 2;
    c->m_star = 3;
    c->m_hp = hp;
    c->m_maxHp = 200;
    c->m_ad = 25;
    c->m_pic = "creature/wolf";
    return c;
}

// The tests use kind 0 for a plain swing, 1 for a skill and 2 for an effect. For the last two,
// sourceId is the id looked up on the attacker. A positive amount is damage and shows with a minus
// sign.
EV_AttackPtr attackEvent(int kind, int sourceId, int amount)
{
    EV_AttackPtr event = boost::make_shared<EV_Attack>();
    event->kind = kind;
    event->sourceId = sourceId;
    event->amount = amount;
    return event;
}

// The damage numbers on a card, oldest first.
struct Shown
{
    std::string text;
    engine::Color3B colour;
};

// Looks at the card's direct children and keeps the bitmap-font labels, skipping nodes of other
// types. The result follows child order, which the tests rely on when they expect the older hit
// first. The card must not be null.
std::vector<Shown> numbersOn(const CreatureCard* card)
{
    std::vector<Shown> out;
    for (engine::Node* child : card->getChildren())
    {
        if (engine::LabelBMFont* label = dynamic_cast<engine::LabelBMFont*>(child))
        {
            out.push_back(Shown{label->getString(), label->getColor()});
        }
    }
    return out;
}

std::vector<std::string> texts(const CreatureCard* card)
{
    std::vector<std::string> out;
    for (const Shown& s : numbersOn(card))
    {
        out.push_back(s.text);
    }
    return out;
}

// Holds the effects played since the engine was last cleared. Tests compare the whole list, so a
// sound too many fails as well as a missing one.
std::vector<std::string> played()
{
    return engine::AudioEngine::getInstance().getPlayedEffects();
}

// Sounds named by a skill or an effect are expected under their resolved path, while the stock hit
// sounds are expected under their short relative name. Wrap the expected name in this for the
// first kind.
std::string fullPath(const std::string& name)
{
    return FileUtils::getInstance().fullPathForFilename(name);
}

bool sameColour(const engine::Color3B& a, const engine::Color3B& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

const int kPastTheTutorial = 1000;

// Each test gets a fresh app, layer and pair of cards. The attacker has id 11 on side 1 with 150
// hp, the target id 21 on side 2 with 100 hp, and the target is therefore mirrored.
class CreatureCardTest : public ::testing::Test
{
protected:
    CreatureCardTest()
    {
        app.run();
        driver.frame();
        engine::Scene* scene = engine::Director::getInstance().getRunningScene();
        // Past the tutorial: neither the layer entering the stage nor an
        // attack's end begins a step.
        Tutorial::setTutorialStep(kPastTheTutorial);
        layer = BattleScene::create();
        scene->addChild(layer);
        // Parent of the cards and also of a skill's projectile, so counting its children tells
        // whether something is in flight.
        row = engine::Node::create();
        layer->addChild(row);
        attacker = card(creature(11, 1, 150), 200, true);
        target = card(creature(21, 2, 100), 600, true);
        // Drops whatever was played while the stage was set up, so that played() starts empty in
        // the test body.
        engine::AudioEngine::getInstance().clear();
    }

    ~CreatureCardTest() override { Tutorial::retTutorialStep(); }

    // Adds a card to the row and fills it from the creature. Without inBattle the card gets no
    // battle layer. The layer and the row must exist before the first call. Load failures are
    // reported with EXPECT and a null return, because ASSERT needs a function returning void.
    CreatureCard* card(const CreaturePtr& c, float x, bool inBattle)
    {
        CreatureCard* card = CreatureCard::Load();
        EXPECT_NE(nullptr, card);
        if (card == nullptr)
        {
            return nullptr;
        }
        row->addChild(card);
        card->setPosition(x, 320);
        card->initCreature(c, inBattle ? layer : nullptr, c->m_side == 2);
        return card;
    }

    // Members are built in this order and destroyed in reverse, so the driver, the game data and
    // the scripted random are in place before the app is built and are still there when it is
    // destroyed.
    engine::TestDriver driver;
    ScopedGameData data;
    ScopedBoardRandom random;
    GameApp app;
    // Plain pointers into the node tree: the layer hangs in the running scene, the row in the
    // layer and the cards in the row. The fixture deletes none of them.
    BattleScene* layer = nullptr;
    engine::Node* row = nullptr;
    CreatureCard* attacker = nullptr;
    CreatureCard* target = nullptr;
};

TEST_F(CreatureCardTest, LoadsEveryBoundNodeAndOutlinesTheNumbers)
{
    ASSERT_NE(nullptr, target);
    EXPECT_TRUE(engine::Platform::getInstance().getMessageBoxes().empty());
    EXPECT_NE(nullptr, target->getKapaiDI());
    EXPECT_NE(nullptr, target->getKuang());
    EXPECT_NE(nullptr, target->GetBody());
    EXPECT_NE(nullptr, target->GetBody()->GetBody());
    EXPECT_NE(nullptr, target->getHpBar());
    EXPECT_NE(nullptr, target->getMagicCast());
    for (int i = 0; i < CreatureCard::BUFF_VIEWS; ++i)
    {
        ASSERT_NE(nullptr, target->getBuffView(i)) << i;
        EXPECT_NE(nullptr, target->getBuffView(i)->getTimeLeft()) << i;
    }
    ASSERT_NE(nullptr, target->getAnimationManager());
    for (const char* timeline : {"sommon", "die", "attack", "beAttack"})
    {
        EXPECT_TRUE(target->getAnimationManager()->hasTimeline(timeline)) << timeline;
    }
    // The card and its body share one animation manager, so a timeline started through either is
    // seen by both.
    EXPECT_EQ(target->getAnimationManager(), target->GetBody()->getAnimationManager());

    for (StrokeLabel* stroke : {target->getHpStroke(), target->getAttackStroke(),
                                target->getLevelStroke(), target->getNameStroke()})
    {
        ASSERT_NE(nullptr, stroke);
        EXPECT_EQ(target->getPai(), stroke->getParent());
        // The font name is compared byte for byte. Written as escapes, it stays the same whatever
        // encoding the source file is saved in.
        EXPECT_EQ("\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA", stroke->getLabel()->getFontName());
        EXPECT_FLOAT_EQ(18, stroke->getLabel()->getFontSize());
        EXPECT_FLOAT_EQ(1, stroke->getStrokeSize());
    }
    EXPECT_EQ("100", target->getHpStroke()->getLabel()->getString());
    EXPECT_EQ("7", target->getLevelStroke()->getLabel()->getString());
    EXPECT_EQ("Wolf", target->getNameStroke()->getLabel()->getString());
    // The attack label shows the result of getDamage(), so the expected text is asked from the
    // creature instead of being taken from m_ad.
    EXPECT_EQ(std::to_string(target->getCreature()->getDamage(0, 1.0f)),
              target->getAttackStroke()->getLabel()->getString());

    // A card the creature's side 2 shows mirrored, as a creature (type 1).
    EXPECT_EQ(SELECTION_CREATURE, target->getType());
    EXPECT_EQ(21, target->getId());
    EXPECT_EQ(2, target->getTeam());
    EXPECT_TRUE(target->isFlip());
    EXPECT_TRUE(target->GetBody()->isFlip());
    // A freshly filled creature card starts fully transparent. The death test sees 255 once the
    // card has become a slot.
    EXPECT_EQ(0, target->getOpacity());
}

TEST_F(CreatureCardTest, OutsideBattleItOnlyShows)
{
    CreatureCard* shown = card(creature(31, 1, 60), 400, false);
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(nullptr, shown->getBattleScene());
    EXPECT_EQ("60", shown->getHpStroke()->getLabel()->getString());

    const std::size_t children = row->getChildrenCount();
    // Cleared first, so the line found below can come from this attack alone.
    engine::Logger::getInstance().clear();
    // The missing layer is the attacker's. The target does have one, yet the attack stops before a
    // record is queued or a node is added to the row.
    shown->attack(target, attackEvent(0, 0, 20));
    EXPECT_TRUE(engine::Logger::getInstance().hasLine("CardAttack no m_battleScene"));
    EXPECT_TRUE(target->getDamageQueue().empty());
    EXPECT_EQ(children, row->getChildrenCount());

    // No layer, no popup; a cast ends without one too.
    shown->onView();
    shown->spellBeforeAttack(boost::make_shared<NTF_UseSkill>());
    driver.advance(0.1f);
    EXPECT_TRUE(texts(target).empty());
}

TEST_F(CreatureCardTest, TwoSwingsBeforeTheFirstLandsShowOneHitEachOldestFirst)
{
    // The script is used up hit by hit, and the stock sound's number is the scripted value plus
    // one: 0 gives soundeff_0014_1.wav and 2 gives soundeff_0014_3.wav.
    random->m_script = {0, 2};
    attacker->attack(target, attackEvent(0, 0, 10));
    attacker->attack(target, attackEvent(0, 0, 20));
    ASSERT_EQ(2u, target->getDamageQueue().size());
    EXPECT_EQ(10, target->getDamageQueue()[0].m_damage);
    EXPECT_EQ(20, target->getDamageQueue()[1].m_damage);

    // One record per call-back, the oldest first.
    target->beAttackCallBack();
    EXPECT_EQ((std::vector<std::string>{"-10"}), texts(target));
    EXPECT_EQ(1u, target->getDamageQueue().size());

    // The body swings, then the two swings land together: the second finds
    // the queue empty.
    driver.frame();
    EXPECT_EQ("attack", attacker->getAnimationManager()->getLastTimeline());
    driver.advance(0.45f);
    EXPECT_EQ((std::vector<std::string>{"-10", "-20"}), texts(target));
    EXPECT_TRUE(target->getDamageQueue().empty());
    EXPECT_EQ(
        (std::vector<std::string>{"soundeff/soundeff_0014_1.wav", "soundeff/soundeff_0014_3.wav"}),
        played());

    // The numbers rise, fade and go.
    driver.advance(1.0f);
    EXPECT_TRUE(texts(target).empty());
}

TEST_F(CreatureCardTest, AMissingSkillEndsAtOnceButItsRecordComesFirst)
{
    const std::size_t children = row->getChildrenCount();
    // The attacker has no skill 999, so no projectile is added to the row, but the 7 is still
    // queued, with hit animation 0.
    attacker->attack(target, attackEvent(1, 999, 7));
    EXPECT_EQ(children, row->getChildrenCount());
    ASSERT_EQ(1u, target->getDamageQueue().size());
    EXPECT_EQ(0, target->getDamageQueue()[0].m_hitAnimation);

    // One landing now faces two records. It takes the oldest, so the swing of 5 shows "-7", and
    // the 5 stays queued until the manual call-back below.
    attacker->attack(target, attackEvent(0, 0, 5));
    driver.advance(0.45f);
    EXPECT_EQ((std::vector<std::string>{"-7"}), texts(target));
    target->beAttackCallBack();
    EXPECT_EQ((std::vector<std::string>{"-7", "-5"}), texts(target));
}

TEST_F(CreatureCardTest, ASkillFliesToItsTargetAndShowsItsHit)
{
    SkillPtr bolt = boost::make_shared<Skill>();
    bolt->id = 50;
    bolt->fireAnimation = 2;
    bolt->hitAnimation = 3;
    bolt->firesoundeff = "sound/fire.wav";
    bolt->hitsoundeff = "sound/hit.wav";
    // The map key is 1 while the event asks for 50, so this passes when the skill is found by its
    // id and not by its key.
    attacker->getCreature()->m_skills[1] = bolt;

    const std::size_t children = row->getChildrenCount();
    attacker->attack(target, attackEvent(1, 50, 30));
    ASSERT_EQ(children + 1, row->getChildrenCount());
    ASSERT_EQ(1u, target->getDamageQueue().size());
    // The hit's animation and sound travel inside the record, so the target can show them on
    // arrival without asking the attacker for the skill.
    EXPECT_EQ(3, target->getDamageQueue()[0].m_hitAnimation);
    EXPECT_EQ("sound/hit.wav", target->getDamageQueue()[0].m_hitSound);
    EXPECT_EQ((std::vector<std::string>{fullPath("sound/fire.wav")}), played());

    // The fire sound has already played at launch. At 0.3 s the projectile is still under way, and
    // by 0.7 s in total it has landed and left the row.
    driver.advance(0.3f);
    EXPECT_TRUE(texts(target).empty());
    // The projectile arrives, the hit shows, the projectile goes.
    driver.advance(0.4f);
    EXPECT_EQ((std::vector<std::string>{"-30"}), texts(target));
    EXPECT_EQ(children, row->getChildrenCount());
    EXPECT_EQ((std::vector<std::string>{fullPath("sound/fire.wav"), fullPath("sound/hit.wav")}),
              played());
    EXPECT_TRUE(target->getDamageQueue().empty());
}

TEST_F(CreatureCardTest, HitsHealsAndZeroShowTheirNumberColourTimelineAndSound)
{
    struct Case
    {
        int damage;
        const char* text;
        engine::Color3B colour;
        bool bodyHit;
        bool sound;
    };
    // The sign flips between value and text: 15 damage reads "-15", while -15 is a heal and reads
    // "+15". Zero keeps the damage colour but has no body timeline or sound. INT_MIN cannot be
    // negated as an int, so its text needs a wider type.
    const Case cases[] = {{0, "-0", engine::Color3B(185, 62, 62), false, false},
                          {-15, "+15", engine::Color3B(50, 255, 50), false, false},
                          {15, "-15", engine::Color3B(185, 62, 62), true, true},
                          {INT_MIN, "+2147483648", engine::Color3B(50, 255, 50), false, false}};
    for (const Case& c : cases)
    {
        // A new card for each case keeps earlier numbers and timelines out of the checks. Adding
        // 40 to INT_MIN stays within int.
        CreatureCard* hit = card(creature(40 + c.damage, 2, 100), 400, true);
        ASSERT_NE(nullptr, hit);
        engine::AudioEngine::getInstance().clear();
        random->m_script = {1};
        hit->beAttack(c.damage, 0, "");
        const std::vector<Shown> shown = numbersOn(hit);
        ASSERT_EQ(1u, shown.size()) << c.damage;
        EXPECT_EQ(c.text, shown[0].text);
        EXPECT_TRUE(sameColour(c.colour, shown[0].colour)) << c.damage;
        EXPECT_EQ(c.bodyHit, hit->getAnimationManager()->getLastTimeline() == "beAttack")
            << c.damage;
        EXPECT_EQ(c.sound ? std::vector<std::string>{"soundeff/soundeff_0014_2.wav"}
                          : std::vector<std::string>{},
                  played())
            << c.damage;
    }
}

TEST_F(CreatureCardTest, AnEffectTheAttackerLacksPlaysNoTriggerButShowsTheHit)
{
    random->m_script = {0};
    const std::size_t before = attacker->getChildrenCount();
    attacker->attack(target, attackEvent(2, 77, 9));
    EXPECT_EQ(before, attacker->getChildrenCount());
    // One frame is enough here: the hit of an effect does not wait for a swing or a flight.
    driver.frame();
    EXPECT_EQ((std::vector<std::string>{"-9"}), texts(target));
    // Only the hit's own sound.
    EXPECT_EQ((std::vector<std::string>{"soundeff/soundeff_0014_1.wav"}), played());
    engine::AudioEngine::getInstance().clear();

    // An effect it carries plays its trigger and its sound.
    SkillEffectPtr sleep = boost::make_shared<SkillEffect>();
    sleep->id = 4;
    sleep->m_triggerAnimation = 14;
    sleep->triggersoundeff = "sound/sleep.wav";
    attacker->getCreature()->m_effects[4] = sleep;
    attacker->attack(target, attackEvent(2, 4, 0));
    // The trigger animation is added to the attacker with its animation id as tag. This is checked
    // before a frame passes, so the sound list holds the trigger sound without one from the hit.
    EXPECT_NE(nullptr, attacker->getChildByTag(14));
    EXPECT_EQ((std::vector<std::string>{fullPath("sound/sleep.wav")}), played());
}

TEST_F(CreatureCardTest, EffectAnimationsOfIdZeroAddNothingAndRepeatingOnesStay)
{
    const std::size_t before = target->getChildrenCount();
    target->effAction(0);
    target->effAction(-3);
    EXPECT_EQ(before, target->getChildrenCount());

    // 14 repeats in the catalogue, 3 plays once.
    target->effAction(14);
    target->effAction(3);
    EXPECT_EQ(before + 2, target->getChildrenCount());
    // Long enough for the single-run animation 3 to remove itself, which leaves one extra child,
    // the repeating 14.
    driver.advance(5.0f);
    EXPECT_EQ(before + 1, target->getChildrenCount());
    ASSERT_NE(nullptr, target->getChildByTag(14));
    EXPECT_TRUE(target->getChildByTag(14)->getParent() == target);
}

TEST_F(CreatureCardTest, ADeathEmptiesTheSlotAfterItsTimeline)
{
    // The 3 comes back as the card's id once it is a slot. Until then getId() reports the
    // creature's own id.
    target->bindSelection(2, 3);
    // The hp falls to 0 and the timeline starts at once, but the card stays a creature until the
    // timeline is over. The two checks put the change between 1.1 s and 1.3 s.
    target->die();
    EXPECT_EQ(0, target->getCreature()->m_hp);
    EXPECT_EQ("die", target->getAnimationManager()->getLastTimeline());
    driver.advance(1.1f);
    EXPECT_EQ(SELECTION_CREATURE, target->getType());

    driver.advance(0.2f);
    EXPECT_EQ(SELECTION_SLOT, target->getType());
    EXPECT_FALSE(target->getCreature());
    EXPECT_EQ(3, target->getId());
    EXPECT_EQ("battle/sommon", target->getPicName());
    EXPECT_TRUE(endsWith(target->getPictureName(), "sommon.png")) << target->getPictureName();
    EXPECT_EQ(255, target->getOpacity());
    // The hp, attack, level and name labels hang under this node, so it is hidden when there is no
    // creature left to describe.
    EXPECT_FALSE(target->getPai()->isVisible());
    EXPECT_EQ(nullptr, target->getLockSprite());

    // As a slot it is offered with its lit picture.
    target->activeSelect();
    EXPECT_EQ("battle/sommon_l.png", target->getPictureName());
}

TEST_F(CreatureCardTest, ClassAndStarPickThePicturesOthersLeaveThem)
{
    struct Case
    {
        int value;
        const char* race;
        const char* kapai;
        const char* magic;
        const char* kuang;
    };
    // The rows for 0 and 6 expect the pictures of 5, which the same card already carries from the
    // row before. Keep them behind it: the expectation then also holds when a value changes
    // nothing.
    const Case cases[] = {{1, "pai_huang.png", "huangdi.png", "eff_w0.png", "baika.png"},
                          {2, "pai_hong.png", "hongdi.png", "eff_r0.png", "lvka.png"},
                          {3, "pai_lan.png", "landi.png", "eff_b0.png", "lanka.png"},
                          {4, "pai_lv.png", "lvdi.png", "eff_g00.png", "zika.png"},
                          {5, "pai_zi.png", "zidi.png", "eff_bk0.png", "chengka.png"},
                          {0, "pai_zi.png", "zidi.png", "eff_bk0.png", "chengka.png"},
                          {6, "pai_zi.png", "zidi.png", "eff_bk0.png", "chengka.png"}};
    for (const Case& c : cases)
    {
        target->updateClass(c.value);
        target->SetKuang(c.value);
        EXPECT_EQ(c.race, target->getRace()->getPictureName()) << c.value;
        EXPECT_EQ(c.kapai, target->getKapaiDI()->getPictureName()) << c.value;
        EXPECT_TRUE(endsWith(target->getMagicCast()->getPictureName(), c.magic))
            << c.value << " " << target->getMagicCast()->getPictureName();
        EXPECT_EQ(c.kuang, target->getKuang()->getPictureName()) << c.value;
    }
}

TEST_F(CreatureCardTest, BuffIconsShowFlaggedEffectsInIdOrderAtMostFour)
{
    CreaturePtr c = creature(51, 1, 100);
    // Any non-zero flag counts: 1, 0, 2, 0, 1 for ids 1 to 5 gives icons for ids 1, 3 and 5. They
    // fill the views from the front without gaps, so the fourth view stays hidden.
    const int flags[] = {1, 0, 2, 0, 1};
    for (int id = 1; id <= 5; ++id)
    {
        SkillEffectPtr effect = boost::make_shared<SkillEffect>();
        effect->id = id;
        effect->isBuff = flags[id - 1];
        effect->pic = "effect/e" + std::to_string(id);
        effect->m_count = 1;
        c->m_effects[id] = effect;
    }
    CreatureCard* shown = card(c, 400, true);
    ASSERT_NE(nullptr, shown);
    const char* expected[] = {"e1.png", "e3.png", "e5.png"};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(shown->getBuffView(i)->isVisible()) << i;
        EXPECT_TRUE(endsWith(shown->getBuffView(i)->getPictureName(), expected[i]))
            << i << " " << shown->getBuffView(i)->getPictureName();
    }
    EXPECT_FALSE(shown->getBuffView(3)->isVisible());

    // Six flagged effects: four icons.
    for (int id = 1; id <= 6; ++id)
    {
        SkillEffectPtr effect = boost::make_shared<SkillEffect>();
        effect->id = id;
        effect->isBuff = 1;
        effect->pic = "effect/f" + std::to_string(id);
        // Ids 1 to 5 are replaced and 6 is new. The card shows them after refreshBuff() because it
        // works on this same creature object. The views take f1 to f4, and ids 5 and 6 get no
        // icon.
        c->m_effects[id] = effect;
    }
    shown->refreshBuff();
    for (int i = 0; i < CreatureCard::BUFF_VIEWS; ++i)
    {
        EXPECT_TRUE(shown->getBuffView(i)->isVisible()) << i;
        EXPECT_TRUE(
            endsWith(shown->getBuffView(i)->getPictureName(), "f" + std::to_string(i + 1) + ".png"))
            << i;
    }
}

TEST_F(CreatureCardTest, OnlyACreatureCardOfTheBattleOpensThePopupWithoutOk)
{
    // Registered by the battle layer.
    engine::NodeLoader* loader = CardInfoLoader::loader();
    // The loader has to be registered before CardInfo::Load() asks the library for it. The test
    // gives up its own reference afterwards and leaves the loader to the library.
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("CardInfo", loader);
    loader->release();
    CardInfo* popup = CardInfo::Load();
    ASSERT_NE(nullptr, popup);
    layer->addChild(popup, 1);
    popup->setVisible(false);
    // onView() reaches the popup through this member of the battle layer, so it is set before a
    // card is viewed.
    layer->m_pCardInfo = popup;

    RolePtr hero = boost::make_shared<Role>();
    hero->m_side = 1;
    CreatureCard* heroCard = card(hero, 100, true);
    ASSERT_NE(nullptr, heroCard);
    EXPECT_EQ(SELECTION_ROLE, heroCard->getType());
    // A role's card sits in the same battle and has the same layer, so it is the card's type that
    // keeps the popup shut.
    heroCard->onView();
    EXPECT_FALSE(popup->isVisible());

    target->onView();
    EXPECT_TRUE(popup->isVisible());
    EXPECT_EQ(target, popup->getCard());
    EXPECT_EQ("Wolf", popup->getTopNameLB()->getString());
    EXPECT_FALSE(popup->getBtnOk()->isVisible());
    EXPECT_FALSE(popup->getBtnOk()->isEnabled());
    EXPECT_EQ(nullptr, popup->getAction());
}

TEST_F(CreatureCardTest, AsATargetTheCardPulsesItsLockOverlay)
{
    engine::Sprite* lock = target->getLockSprite();
    ASSERT_NE(nullptr, lock);
    EXPECT_FALSE(lock->isVisible());
    target->activeSelect();
    // Selecting twice must not stack a second pulse: the scale is still expected near 1.2 after
    // 0.15 s, and a single disactiveSelect() has to end it.
    target->activeSelect();
    EXPECT_TRUE(lock->isVisible());
    EXPECT_EQ(1, lock->getZOrder());
    EXPECT_EQ(
        engine::Point(target->getContentSize().width / 2, target->getContentSize().height / 2),
        lock->getPosition());
    driver.advance(0.15f);
    EXPECT_NEAR(1.2f, lock->getScale(), 0.05f);
    target->disactiveSelect();
    EXPECT_FALSE(lock->isVisible());
    // Hiding the overlay is not enough. An unchanged rotation half a second later shows that its
    // actions were stopped too.
    const float rotation = lock->getRotation();
    driver.advance(0.5f);
    EXPECT_FLOAT_EQ(rotation, lock->getRotation());
    EXPECT_FALSE(target->onToucheBegin());
}

} // namespace
