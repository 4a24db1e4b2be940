/*
 * Tests the skill screen with a logged-in hero and a fake web service: buying school levels,
 * learning, resetting, equipping by popup or drag, and the tutorial steps that lead through it.
 * The fixture starts the role in the white school with no levels, no skills and 100 points. Levels
 * bought with plus stay pending on the screen until a good learn answer writes new values to the
 * role, so many checks compare the two. Requests are read back through sent(), which first
 * delivers the answers still waiting.
 */
#include "ClientLogic.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/Tutorial.h"
#include "GameRes.h"
#include "MainScene/MainScene.h"
#include "NTF_BattleBegin.h"
#include "Role.h"
#include "Skill.h"
#include "engine/app/Director.h"
#include "engine/audio/AudioEngine.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/MenuItemImage.h"
#include "skillScene/DescNotify.h"
#include "skillScene/LearnItem.h"
#include "skillScene/SkillDesc.h"
#include "skillScene/SkillItem.h"
#include "skillScene/SkillScene.h"
#include "support/EventRecorder.h"
#include "support/SessionFixture.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

// Lies beyond the steps 4 to 16 that the tutorial tests work with, so a test that sets no step of
// its own stays clear of those lessons.
const int kPastTutorial = 55;
// School numbers serve as the role's m_party, as the index into GameRes::s_skillLearns and as the
// argument of GetLearnItem.
const int kWhite = 1;
const int kRed = 2;
// Shipped white learning rows: position, skill, level needed.
const int kSkill102 = 102; // position 1, level 3
const int kSkill104 = 104; // position 4, level 10, four mana costs
const int kSkill105 = 105; // position 5, level 13, 2 blue and 3 white
const int kSkill106 = 106; // position 6, level 15
// Entry numbers in the skill list run one ahead of the positions in the learning rows: 102 has
// position 1 and entry 2, 105 has position 5 and entry 6.
const int kEntryOf102 = 2;
const int kEntryOf105 = 6;

class SkillSceneTest : public SessionFixture
{
protected:
    void SetUp() override
    {
        SessionFixture::SetUp();
        // The login comes before the changes below, because they overwrite values of the role it
        // provides.
        login(UserDataAnswer::hero(), kPastTutorial);
        Role& r = role();
        r.m_party = kWhite;
        r.m_mag_w = r.m_mag_r = r.m_mag_b = r.m_mag_g = r.m_mag_bk = 0;
        r.m_skillPoint = 100;
        r.m_skills.clear();
    }

    // Fetches the role anew on every call and dereferences it unchecked, so it needs a finished
    // login.
    Role& role() { return *session().getLocalRole(); }

    // A new skill screen as the running scene, entered.
    SkillScene* openScreen()
    {
        engine::Scene* s = SkillScene::scene();
        EXPECT_NE(nullptr, s);
        engine::Director::getInstance().replaceScene(s);
        // The frame completes the scene change; the search below would otherwise still look at the
        // old scene.
        driver.frame();
        const std::vector<SkillScene*> shown = screens.shown<SkillScene>();
        // Anything but exactly one skill screen gives null. ASSERT cannot be used in a function
        // that returns a value, so callers assert on the pointer.
        EXPECT_EQ(1u, shown.size());
        return shown.size() == 1 ? shown[0] : nullptr;
    }

    // Calls the row's add handler directly. No touch is involved, so overlays and disabled buttons
    // cannot stop it, unlike the taps used in the tutorial test.
    void plus(SkillScene* screen, int school, int times = 1)
    {
        for (int i = 0; i < times; ++i)
        {
            screen->GetLearnItem(school)->onAddClicked(nullptr, 0);
        }
    }

    static engine::Point centreOf(engine::Node* node)
    {
        const engine::Rect box = node->boundingBox();
        return engine::Point(box.getMidX(), box.getMidY());
    }

    // Moves in one step to the target and lifts there; the frame afterwards lets the screen finish
    // the drop before a test looks at the slots.
    void drag(engine::Node* from, engine::Node* to)
    {
        driver.touchBegan(centreOf(from));
        driver.touchMoved(centreOf(to));
        driver.touchEnded(centreOf(to));
        driver.frame();
    }

    // Answers still waiting are delivered first, so requests that they set off are in the log as
    // well. The log is not emptied here: counts add up over a test until clearRequests is called.
    std::vector<FakeWebService::Request> sent(const std::string& method)
    {
        screens.deliverAnswers();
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

    // Reads the role, not the picture on the screen. A slot that is absent and a slot that holds a
    // null skill both give 0.
    int slotSkill(int slot)
    {
        auto it = role().m_skills.find(slot);
        return it != role().m_skills.end() && it->second ? it->second->id : 0;
    }

    // Fills the slot on the role without sending a request, so it does not disturb later counts of
    // equip requests. A failed ASSERT leaves this helper, not the calling test.
    void equip(int slot, int skillId) { ASSERT_EQ(slot, role().equipSkillById(skillId, slot)); }

    static std::string learnAnswer(const std::string& inner)
    {
        return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<LearnMagicResult>" + inner +
               "</LearnMagicResult>";
    }
};

// The popup's requirement, cool-down, mana stones and caption.

TEST_F(SkillSceneTest, ThePopupShowsTheRequirementWhenTheSchoolHasARowAtThatPosition)
{
    SkillDesc* desc = SkillDesc::Load();
    ASSERT_NE(nullptr, desc);
    screen->addChild(desc);
    desc->setSkill(kSkill102, session().getLocalRole(), nullptr, SKILL_DESC_VIEW);
    EXPECT_TRUE(desc->getReqLabel()->isVisible());
    EXPECT_EQ(GameRes::resGetUIMessage("Write Magic") + ":10", desc->getReqLabel()->getString());
    EXPECT_FALSE(desc->getCdLabel()->isVisible());

    // With two white rows there is none at position 2.
    std::vector<TiXmlElement*> saved = GameRes::s_skillLearns[kWhite];
    // The learning table is static and shared by the whole process. It is cut for a single
    // setSkill call and put back before the result is checked, so no later test sees the short
    // table.
    GameRes::s_skillLearns[kWhite].resize(2);
    desc->setSkill(kSkill102, session().getLocalRole(), nullptr, SKILL_DESC_VIEW);
    GameRes::s_skillLearns[kWhite] = saved;
    EXPECT_FALSE(desc->getReqLabel()->isVisible());
}

TEST_F(SkillSceneTest, ThePopupShowsTheFirstThreeCostsInColourOrder)
{
    SkillDesc* desc = SkillDesc::Load();
    ASSERT_NE(nullptr, desc);
    screen->addChild(desc);
    struct Case
    {
        int skill;
        std::vector<int> colours;
        std::vector<std::string> amounts;
    };
    // The expected colours are the cost keys in rising order. Skill 105 has two costs, so its
    // third slot must be hidden; 104 has four, and the one with the highest key finds no slot.
    const Case cases[] = {
        {kSkill105, {0x100, 0x1000000}, {"2", "3"}},
        {kSkill104, {0x1, 0x100, 0x1000}, {"1", "1", "1"}},
    };
    for (const Case& c : cases)
    {
        desc->setSkill(c.skill, session().getLocalRole(), nullptr, SKILL_DESC_VIEW);
        for (int i = 0; i < SkillDesc::MANA_SLOTS; ++i)
        {
            const bool shown = i < static_cast<int>(c.colours.size());
            EXPECT_EQ(shown, desc->getManaStone(i)->isVisible()) << c.skill << " " << i;
            EXPECT_EQ(shown, desc->getManaLabel(i)->isVisible()) << c.skill << " " << i;
            // The expected vectors end with the last shown slot, so reading them for a hidden one
            // would go out of range.
            if (shown)
            {
                EXPECT_TRUE(desc->getManaStone(i)->isFrameDisplayed(
                    findFrame(SkillDesc::getStonePic(c.colours[i], true))))
                    << c.skill << " " << i;
                EXPECT_EQ(c.amounts[i], desc->getManaLabel(i)->getString());
            }
        }
        EXPECT_FALSE(desc->getCdLabel()->isVisible());
    }
    // White mana uses the yellow picture and the colour 0 the purple one, while 0x10 is no known
    // colour and gives an empty name. The second argument picks the lit picture, marked by _l.
    EXPECT_NE(std::string::npos, SkillDesc::getStonePic(0x100, true).find("blue_l.png"));
    EXPECT_NE(std::string::npos, SkillDesc::getStonePic(0x1000000, false).find("yellow.png"));
    EXPECT_NE(std::string::npos, SkillDesc::getStonePic(0, true).find("purple_l.png"));
    EXPECT_EQ("", SkillDesc::getStonePic(0x10, true));
    for (int i = 0; i < SkillDesc::MANA_SLOTS; ++i)
    {
        EXPECT_FALSE(desc->getEffLabel(i)->isVisible());
    }
}

TEST_F(SkillSceneTest, TheEquipStateCountsLearnedLevelsOnly)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    RolePtr player = session().getLocalRole();

    // Equipped: unequip, whatever the level.
    equip(1, kSkill106);
    EXPECT_EQ(SKILL_DESC_UNEQUIP, SkillDesc::getEquipOpState(kSkill106, player));
    // Takes the skill off again, because an equipped one would give the unequip state below before
    // the level is looked at.
    role().m_skills.clear();

    // Level 15 needed, 14 learned and 3 pending on the screen.
    role().m_mag_w = 14;
    skills->resetRole();
    plus(skills, kWhite, 3);
    // The screen counts 14 + 3 = 17, which is above the 15 needed, but the equip state reads the
    // role's learned 14. The popup therefore offers nothing but Close.
    EXPECT_EQ(17, skills->getMagicValue(kWhite));
    EXPECT_EQ(SKILL_DESC_VIEW, SkillDesc::getEquipOpState(kSkill106, player));
    skills->selectSkill(kSkill106);
    ASSERT_NE(nullptr, skills->getDesc());
    EXPECT_EQ(GameRes::resGetUIMessage("Close"), skills->getDesc()->getBtnOk()->getCurrentTitle());
    skills->onDescClosed();

    role().m_mag_w = 15;
    // No resetRole is needed after the change: the state is worked out from the role at the moment
    // of the call, not from the rows.
    EXPECT_EQ(SKILL_DESC_EQUIP, SkillDesc::getEquipOpState(kSkill106, player));
    // Another role than the player's: view only.
    EXPECT_EQ(SKILL_DESC_VIEW, SkillDesc::getEquipOpState(kSkill106, boost::make_shared<Role>()));

    // No row names the skill: school 0 and the last row's cost.
    int school = -1;
    int level = -1;
    // Both outputs start at -1, which shows that they are written for an unknown skill too and not
    // left as the caller set them.
    SkillDesc::findSkillLearnInfo(77777, school, level);
    EXPECT_EQ(0, school);
    EXPECT_EQ(7, level);
    SkillDesc::findSkillLearnInfo(kSkill105, school, level);
    EXPECT_EQ(kWhite, school);
    EXPECT_EQ(13, level);
}

TEST_F(SkillSceneTest, OkOfAnEquipPopupReportsAndTheScreenEquips)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    // Skill 101 can be equipped by a role without any levels, so the popup opens with Equip
    // although the fixture set every school to 0.
    skills->selectSkill(101);
    SkillDesc* desc = skills->getDesc();
    ASSERT_NE(nullptr, desc);
    EXPECT_EQ(SKILL_DESC_EQUIP, desc->getOperation());
    EXPECT_EQ(GameRes::resGetUIMessage("Equip"), desc->getBtnOk()->getCurrentTitle());
    // Centred in the window.
    EXPECT_FLOAT_EQ(480, desc->getPositionX() + desc->getContentSize().width / 2);
    EXPECT_FLOAT_EQ(320, desc->getPositionY() + desc->getContentSize().height / 2);

    // The popup does not ask for a slot. With all slots empty the skill goes to slot 1, and the
    // request carries that same number.
    driver.tapNode(desc->getBtnOk());
    driver.frame();
    EXPECT_EQ(nullptr, skills->getDesc());
    EXPECT_EQ(101, slotSkill(1));
    const auto equips = sent("euipSkill");
    ASSERT_EQ(1u, equips.size());
    EXPECT_EQ("101", equips[0].field("skillId"));
    EXPECT_EQ("1", equips[0].field("slot"));
    EXPECT_EQ("10001", equips[0].field("uid"));
    // The whole body is compared as well, which fixes the order of the fields and rules out extra
    // ones.
    EXPECT_EQ("uid=10001&skillId=101&slot=1", equips[0].body);
}

// The rows' prices, caps and the pending flag.

TEST_F(SkillSceneTest, ARowPricesEachLevelByItsTensAndItsSchool)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    struct Case
    {
        int school;
        int learned;
        int points;
        int pluses;
        int level;
        int pending;
        int nextCost;
    };
    // A plus costs level / 10 + 1 at the level before it, and one point more outside the class's
    // school. Red from 9 with two pluses pays 0 + 2 and then 1 + 2, so 5 points are pending; the
    // next one, at level 11, costs 3 again. A plus that cannot be paid or would pass level 50
    // changes nothing.
    const Case cases[] = {
        {kWhite, 9, 100, 1, 10, 1, 2},  // the class's school at 9
        {kWhite, 9, 100, 2, 11, 3, 2},  // at 10 a level costs 2
        {kRed, 0, 100, 1, 1, 2, 2},     // other schools cost one more
        {kRed, 9, 100, 2, 11, 5, 3},    // ... at every price
        {kWhite, 48, 30, 2, 50, 10, 6}, // two levels at 5 reach the cap
        {kWhite, 48, 30, 3, 50, 10, 6}, // a third does nothing
        {kWhite, 0, 1, 2, 1, 1, 1},     // no more points
    };
    for (const Case& c : cases)
    {
        // The role lives on from case to case, so the school that is not under test is set back to
        // 0 as well.
        role().m_mag_w = c.school == kWhite ? c.learned : 0;
        role().m_mag_r = c.school == kRed ? c.learned : 0;
        role().m_skillPoint = c.points;
        // Throws away the additions of the case before and starts the rows from the role's new
        // levels, so the pending points count from 0.
        skills->resetRole();
        plus(skills, c.school, c.pluses);
        LearnItem* row = skills->GetLearnItem(c.school);
        EXPECT_EQ(c.level, row->getmagicLv()) << c.school << " " << c.learned << " " << c.pluses;
        EXPECT_EQ(c.pending, skills->m_pendingPoints) << c.school << " " << c.learned;
        EXPECT_EQ(c.nextCost, row->getCost()) << c.school << " " << c.learned;
        EXPECT_EQ(std::to_string(c.level), row->getLevelLabel()->getString());
        EXPECT_EQ(GameRes::resGetUIMessage("SkillPointCost") + ":" + std::to_string(c.nextCost),
                  row->getCostLabel()->getString());
        // The label shows the points minus the pending ones. Nothing has been learned at this
        // stage, so this is a preview on the screen.
        EXPECT_EQ(std::to_string(c.points - c.pending), skills->getSkillPointLabel()->getString());
    }
}

// A school level at the int minimum makes every level cost less than
// nothing: the pending points and the points left saturate.
TEST_F(SkillSceneTest, ALevelAtTheIntMinimumSaturatesThePointsLeft)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    struct Case
    {
        int points;
        int pluses;
        int pending;
        const char* left;
    };
    // Division cuts toward zero, so the first plus costs -214748364 + 1 = -214748363 and leaves
    // 100 + 214748363 = 214748463. The first nine levels cost that much and the tenth -214748362,
    // which makes -2147483629 together; with the 100 points the rest would pass INT_MAX and is
    // held there. An eleventh plus would take the pending sum below INT_MIN, so that is held too.
    const Case cases[] = {
        {100, 1, -214748363, "214748463"},
        {100, 10, -2147483629, "2147483647"},
        {100, 11, INT_MIN, "2147483647"},
        {INT_MAX, 1, -214748363, "2147483647"},
    };
    for (const Case& c : cases)
    {
        role().m_mag_w = INT_MIN;
        role().m_skillPoint = c.points;
        skills->resetRole();
        plus(skills, kWhite, c.pluses);
        EXPECT_EQ(c.pending, skills->m_pendingPoints) << c.points << " " << c.pluses;
        EXPECT_EQ(c.left, skills->getSkillPointLabel()->getString()) << c.points << " " << c.pluses;
    }
}

TEST_F(SkillSceneTest, MinusGivesBackWhatPlusTookAndTheLastRowSetsTheGlow)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    // Across a price step: 1 then 2 points, given back as 2 then 1.
    role().m_mag_w = 9;
    skills->resetRole();
    LearnItem* white = skills->GetLearnItem(kWhite);
    LearnItem* red = skills->GetLearnItem(kRed);
    plus(skills, kWhite, 2);
    EXPECT_EQ(3, skills->m_pendingPoints);
    // A minus is priced at the level it returns to: 11 to 10 gives back 2 and 10 to 9 gives back
    // 1. That makes it the exact reverse of the plus.
    white->onSubClicked(nullptr, 0);
    EXPECT_EQ(1, skills->m_pendingPoints);
    white->onSubClicked(nullptr, 0);
    // Minus without an addition does nothing.
    white->onSubClicked(nullptr, 0);
    EXPECT_EQ(0, skills->m_pendingPoints);
    EXPECT_EQ(9, white->getmagicLv());
    EXPECT_FALSE(skills->m_pendingFlag);

    // Looks for the glow on each call, because the child may not exist until a plus has put it
    // there; a hidden child counts as no glow.
    auto glows = [&]()
    {
        engine::Node* glow =
            skills->getLearnButton()->getChildByTag(GameAnimationManager::LIGHT_EFFECT_TAG);
        return glow != nullptr && glow->isVisible();
    };
    plus(skills, kWhite);
    EXPECT_TRUE(glows());
    // Green marks a row that holds an addition. The red row has its plain brown again further
    // down, after its single addition was taken back.
    EXPECT_EQ(engine::Color3B(50, 200, 50), white->getLevelLabel()->getColor());
    plus(skills, kRed);
    red->onSubClicked(nullptr, 0);
    // The flag follows the red row, although white still has an addition.
    EXPECT_EQ(1, white->getmagicAdd());
    EXPECT_FALSE(skills->m_pendingFlag);
    EXPECT_FALSE(glows());
    EXPECT_EQ(engine::Color3B(57, 37, 15), red->getLevelLabel()->getColor());
    // The last row clicked is also the selected school, even when that click was a minus.
    EXPECT_EQ(kRed, skills->getCurrentSchool());
}

TEST_F(SkillSceneTest, PlusMovesTheFirstLessonOnlyOnTheClassRow)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    struct Case
    {
        int school;
        int pluses;
        int step;
    };
    // The fifth plus on the class's row moves step 4 to 5, and four are not enough. Ten red pluses
    // cost 2 points apiece, 20 of the 100, so they are all accepted and still leave the step
    // alone.
    const Case cases[] = {{kRed, 10, 4}, {kWhite, 4, 4}, {kWhite, 5, 5}};
    for (const Case& c : cases)
    {
        // The case before may have moved the step on, so it is cleared and then set to 4 again.
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(4);
        skills->resetRole();
        plus(skills, c.school, c.pluses);
        EXPECT_EQ(c.step, Tutorial::getTutorialStep()) << c.school << " " << c.pluses;
    }
}

TEST_F(SkillSceneTest, ACellTapIsCancelledByAVerticalMoveOnly)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    SkillItem* cell = SkillItem::create();
    ASSERT_NE(nullptr, cell);
    cell->setContentSize(engine::Size(200, 200));
    cell->setPosition(engine::Point(480, 200));
    skills->addChild(cell);
    Skill skill;
    skill.import(GameRes::resFindSkillData(101));
    cell->setSkill(skill, 0, skills);
    driver.frame();

    const engine::Point start(480, 250);
    struct Case
    {
        engine::Point end;
        bool opens;
    };
    // Both moves are 60 long, one from 250 up to 310 and one from 480 across to 540, so the
    // direction alone decides whether the tap still counts.
    const Case cases[] = {{engine::Point(480, 310), false}, {engine::Point(540, 250), true}};
    for (const Case& c : cases)
    {
        driver.touchBegan(start);
        driver.touchMoved(c.end);
        driver.touchEnded(c.end);
        driver.frame();
        EXPECT_EQ(c.opens, skills->getDesc() != nullptr) << c.end.x << "," << c.end.y;
        // Called in both cases, also when no popup opened. An open one would have to go in any
        // case, since the screen does not open a second beside it.
        skills->onDescClosed();
    }
    cell->resetMask(5);
    cell->clearSkill();
    EXPECT_EQ(0, cell->getSkillId());
}

TEST_F(SkillSceneTest, TheCellsButtonAnswersAheadOfTheCellUnderIt)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    SkillItem* cell = SkillItem::create();
    ASSERT_NE(nullptr, cell);
    cell->setContentSize(engine::Size(200, 200));
    cell->setPosition(engine::Point(480, 200));
    // The button as the layout binds it: registered before the cell at the
    // cell's priority.
    engine::ControlButton* button = engine::ControlButton::create();
    button->setContentSize(engine::Size(100, 60));
    button->setPosition(engine::Point(100, 150));
    // No layout builds this cell, so the test makes the loader's calls by hand: it assigns the
    // button by its member name, resolves the action by its selector name and then reports the
    // cell as loaded.
    ASSERT_TRUE(cell->onAssignMember(cell, "skillActiveBtn", button));
    button->addTargetWithActionForControlEvents(
        cell, cell->onResolveControlSelector(cell, "skillSelected"),
        engine::ControlButton::EVENT_TOUCH_UP_INSIDE);
    cell->addChild(button);
    cell->onNodeLoaded(cell, nullptr);
    skills->addChild(cell);
    Skill skill;
    skill.import(GameRes::resFindSkillData(101));
    cell->setSkill(skill, 0, skills);
    driver.frame();
    EXPECT_EQ(10, engine::TouchDispatcher::getInstance().getPriority(button));

    // Drops the sounds played so far, so that the first one in the list below belongs to this tap.
    engine::AudioEngine::getInstance().clear();
    driver.tapNode(button);
    driver.frame();
    // The button's click, which a tap taken by the cell would not play.
    const std::vector<std::string> played = engine::AudioEngine::getInstance().getPlayedEffects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ("soundeff/soundeff_0001.wav", played[0]);
    EXPECT_NE(nullptr, skills->getDesc());
}

// The screen.

TEST_F(SkillSceneTest, DraggingFromTheListCountsTheLearnedLevelOnly)
{
    // Set before the screen opens, so the white row starts at 12, one short of what skill 105
    // needs.
    role().m_mag_w = 12;
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    plus(skills, kWhite, 2);
    EXPECT_EQ("14", skills->GetLearnItem(kWhite)->getLevelLabel()->getString());
    // Titles follow the level on the screen: at 12 + 2 = 14 the entry of 105 (level 13) is white,
    // and the next one, for 106 (level 15), is red. The white title does not allow the drop below,
    // which goes by the learned 12.
    EXPECT_EQ(engine::Color3B(255, 255, 255), skills->getEntryTitle(kEntryOf105)->getColor());
    EXPECT_EQ(engine::Color3B(255, 0, 0), skills->getEntryTitle(kEntryOf105 + 1)->getColor());

    drag(skills->getEntryFrame(kEntryOf105), skills->getSlotFrame(1));
    EXPECT_EQ(0, slotSkill(1));
    EXPECT_EQ(nullptr, skills->getDragImage());
    EXPECT_TRUE(sent("euipSkill").empty());
    // The refused drop leaves the pending additions as they were.
    EXPECT_EQ(2, skills->getMagicTempAddValue(kWhite));
}

TEST_F(SkillSceneTest, ADropOnAFilledSlotReplacesItsSkillLocally)
{
    role().m_mag_w = 5;
    equip(3, 101);
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    // Skill 102 needs level 3 and the role has learned 5, so the drop is accepted although slot 3
    // is taken.
    drag(skills->getEntryFrame(kEntryOf102), skills->getSlotFrame(3));
    EXPECT_EQ(kSkill102, slotSkill(3));
    const auto equips = sent("euipSkill");
    ASSERT_EQ(1u, equips.size());
    EXPECT_EQ("102", equips[0].field("skillId"));
    EXPECT_EQ("3", equips[0].field("slot"));
    // The old skill 101 is simply overwritten on the role; the equip request for slot 3 is all
    // that the server hears of the exchange.
    EXPECT_TRUE(sent("unEuipSkill").empty());

    // A skill the role has is not dropped again.
    drag(skills->getEntryFrame(kEntryOf102), skills->getSlotFrame(4));
    EXPECT_EQ(0, slotSkill(4));
    // Still one, because the log keeps the first request: the second drag added none.
    EXPECT_EQ(1u, sent("euipSkill").size());
}

TEST_F(SkillSceneTest, EquipWithEveryslotFullSendsSlotZero)
{
    role().m_mag_w = 20;
    equip(1, 101);
    equip(2, 102);
    equip(3, 103);
    equip(4, 104);
    equip(5, 106);
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    // Level 20 covers the 13 that skill 105 needs, so the popup offers Equip even though all five
    // slots are filled.
    skills->selectSkill(kSkill105);
    ASSERT_NE(nullptr, skills->getDesc());
    driver.tapNode(skills->getDesc()->getBtnOk());
    driver.frame();
    const auto equips = sent("euipSkill");
    ASSERT_EQ(1u, equips.size());
    // Slot 0 stands for no free slot. The request goes out with it, while the role keeps its five
    // skills and does not gain 105.
    EXPECT_EQ("0", equips[0].field("slot"));
    EXPECT_EQ(106, slotSkill(5));
    EXPECT_EQ(nullptr, role().findSkill(kSkill105, false));
}

TEST_F(SkillSceneTest, AnEquippedSkillDraggedAnywhereIsUnequippedAndTappedShowsUnequip)
{
    equip(2, 101);
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    driver.tapNode(skills->getSlotFrame(2));
    driver.frame();
    ASSERT_NE(nullptr, skills->getDesc());
    EXPECT_EQ(GameRes::resGetUIMessage("UnEquip"),
              skills->getDesc()->getBtnOk()->getCurrentTitle());
    skills->onDescClosed();

    // Out and back onto its own slot.
    const engine::Point slot = centreOf(skills->getSlotFrame(2));
    driver.touchBegan(slot);
    // A move of 40 while the finger is down is enough to lift the skill out of its slot, which the
    // drag image shows.
    driver.touchMoved(engine::Point(slot.x, slot.y + 40));
    EXPECT_NE(nullptr, skills->getDragImage());
    driver.touchMoved(slot);
    driver.touchEnded(slot);
    driver.frame();
    // The end of a drag takes the skill off wherever the finger is lifted, its own slot included.
    // Moving back is therefore no way to call the drag off.
    EXPECT_EQ(0, slotSkill(2));
    EXPECT_EQ(nullptr, skills->getDragImage());
    // The slot has to show its empty picture again, so the role and the screen agree after the
    // drop.
    EXPECT_TRUE(skills->getSlotPicture(2)->isFrameDisplayed(findFrame("n_xiedaijineng_di.png")));
    const auto unequips = sent("unEuipSkill");
    ASSERT_EQ(1u, unequips.size());
    EXPECT_EQ("101", unequips[0].field("skillId"));
}

TEST_F(SkillSceneTest, TheSlotMenuOpensOnlyAFilledSlot)
{
    equip(2, 101);
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    engine::MenuItemImage* item = engine::MenuItemImage::create();
    // Slot 6 lies past the five slots, 3 is a slot without a skill and 0 lies below the first. All
    // three play the click and open nothing, so the sound does not depend on a skill being found.
    for (int tag : {6, 3, 0})
    {
        item->setTag(tag);
        engine::AudioEngine::getInstance().clear();
        skills->equipSkillSelected(item);
        EXPECT_EQ(nullptr, skills->getDesc()) << tag;
        EXPECT_EQ(std::vector<std::string>{"soundeff/soundeff_0002.wav"},
                  engine::AudioEngine::getInstance().getPlayedEffects());
    }
    item->setTag(2);
    skills->equipSkillSelected(item);
    ASSERT_NE(nullptr, skills->getDesc());
    EXPECT_EQ(101, skills->getDesc()->getSkillId());
}

TEST_F(SkillSceneTest, LearnSendsThePendingLevelsAndFollowsTheResult)
{
    struct Case
    {
        std::string answer;
        std::string box;
        bool applied;
    };
    // The results 1 and 4 bring up different boxes. A result that is no number and a document with
    // another root are dropped without a message, and the levels sent along with the former (9 and
    // no points) must not reach the role. The result 0 applies the values.
    const Case cases[] = {
        {learnAnswer("<result>1</result>"), "LearnMagicError1", false},
        {learnAnswer("<result>4</result>"), "SystemError", false},
        {learnAnswer("<result>zero</result><mag_w>9</mag_w><sp>0</sp>"), "", false},
        {"<?xml version=\"1.0\"?>\n<Other><result>0</result></Other>", "", false},
        {learnAnswer("<result>0</result><mag_w>2</mag_w><mag_r>1</mag_r><mag_b>0</mag_b>"
                     "<mag_g>0</mag_g><mag_bk>0</mag_bk><sp>50</sp>"),
         "", true},
    };
    for (const Case& c : cases)
    {
        role().m_mag_w = role().m_mag_r = 0;
        role().m_skillPoint = 10;
        // A new screen per case, because a failed learn leaves its additions pending and they
        // would add to the next case.
        SkillScene* skills = openScreen();
        ASSERT_NE(nullptr, skills);
        m_web.setGameAnswer("learnMagic", c.answer);
        m_web.clearRequests();
        // Two white levels at 1 point and one red level at 2 make 4 pending points, which leaves 6
        // of the 10 on the label. A failed answer must keep exactly this state.
        plus(skills, kWhite, 2);
        plus(skills, kRed);
        skills->onAddAttribute(nullptr, 0);
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        const auto learns = sent("learnMagic");
        ASSERT_EQ(1u, learns.size());
        EXPECT_EQ("2", learns[0].field("w"));
        EXPECT_EQ("1", learns[0].field("r"));
        EXPECT_EQ("0", learns[0].field("bk"));
        const std::vector<std::string> boxes = screens.messageBoxes();
        if (c.box.empty())
        {
            EXPECT_TRUE(boxes.empty()) << c.answer;
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{GameRes::resGetUIMessage(c.box)}, boxes);
        }
        if (c.applied)
        {
            EXPECT_EQ(2, role().m_mag_w);
            EXPECT_EQ(1, role().m_mag_r);
            // The points are taken from the answer: 10 minus the 4 spent would be 6, but the role
            // ends with the 50 that was sent.
            EXPECT_EQ(50, role().m_skillPoint);
            EXPECT_EQ(0, skills->m_pendingPoints);
            EXPECT_EQ(0, skills->getMagicTempAddValue(kWhite));
            EXPECT_EQ("50", skills->getSkillPointLabel()->getString());
            // The class's school is selected again.
            EXPECT_EQ(kWhite, skills->getCurrentSchool());
        }
        else
        {
            EXPECT_EQ(0, role().m_mag_w) << c.answer;
            EXPECT_EQ(10, role().m_skillPoint) << c.answer;
            // The additions survive a failed learn, so the player can press the button again
            // without entering them anew. The last row clicked, red, stays selected too.
            EXPECT_EQ(2, skills->getMagicTempAddValue(kWhite)) << c.answer;
            EXPECT_EQ(4, skills->m_pendingPoints) << c.answer;
            EXPECT_EQ("6", skills->getSkillPointLabel()->getString()) << c.answer;
            EXPECT_EQ(kRed, skills->getCurrentSchool());
        }
    }
}

TEST_F(SkillSceneTest, LearnWithNothingPendingSendsZerosAndAnAnswerWithoutPointsKeepsThem)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    // Changed while the screen is open. The answer below has no sp field, so this value must come
    // through untouched.
    role().m_skillPoint = 7;
    m_web.setGameAnswer("learnMagic", learnAnswer("<result>0</result><mag_w>3</mag_w><mag_r>0"
                                                  "</mag_r><mag_b>4</mag_b><mag_g>0</mag_g>"
                                                  "<mag_bk>1</mag_bk>"));
    // The learn button does not hold the request back when nothing was added; all five fields go
    // out as zero.
    skills->onAddAttribute(nullptr, 0);
    const auto learns = sent("learnMagic");
    ASSERT_EQ(1u, learns.size());
    for (const char* key : {"w", "r", "b", "g", "bk"})
    {
        EXPECT_EQ("0", learns[0].field(key)) << key;
    }
    // The levels of the answer are taken as they stand, although nothing was asked for: white
    // becomes 3 and m_mag_b 4. The row follows the role, since getMagicValue then gives 3 as well.
    EXPECT_EQ(3, role().m_mag_w);
    EXPECT_EQ(4, role().m_mag_b);
    EXPECT_EQ(1, role().m_mag_bk);
    EXPECT_EQ(7, role().m_skillPoint);
    EXPECT_EQ(3, skills->getMagicValue(kWhite));
}

TEST_F(SkillSceneTest, ResetGivesBackThePointsOrShowsAnError)
{
    struct Case
    {
        std::string value;
        bool applied;
        bool error;
    };
    // A value of 0 is shown as an error and text that is no number is dropped in silence. A
    // positive number is the new total, so 40 replaces the 3 points and does not add to them.
    const Case cases[] = {{"0", false, true}, {"x", false, false}, {"40", true, false}};
    for (const Case& c : cases)
    {
        role().m_mag_w = 6;
        role().m_mag_g = 2;
        role().m_skillPoint = 3;
        role().m_skills.clear();
        // The equipped skill shows that a good reset empties the slots too, and that a failed one
        // leaves them filled.
        equip(1, 101);
        SkillScene* skills = openScreen();
        ASSERT_NE(nullptr, skills);
        m_web.setGameAnswer("resetSkill", FakeWebService::xmlString(c.value));
        skills->onResetSkill(nullptr, 0);
        ASSERT_TRUE(screens.deliverAnswers());
        driver.frame();
        EXPECT_EQ(c.error ? std::vector<std::string>{GameRes::resGetUIMessage("SystemError")}
                          : std::vector<std::string>{},
                  screens.messageBoxes())
            << c.value;
        EXPECT_EQ(c.applied ? 40 : 3, role().m_skillPoint) << c.value;
        EXPECT_EQ(c.applied ? 0 : 6, role().m_mag_w) << c.value;
        EXPECT_EQ(c.applied ? 0 : 2, role().m_mag_g) << c.value;
        EXPECT_EQ(c.applied ? 0 : 101, slotSkill(1)) << c.value;
        EXPECT_EQ(c.applied ? "0" : "6",
                  skills->GetLearnItem(kWhite)->getLevelLabel()->getString());
    }
}

TEST_F(SkillSceneTest, DetailsAskedWhileOpenOpenNothingButMoveTheLesson)
{
    SkillScene* skills = openScreen();
    ASSERT_NE(nullptr, skills);
    skills->selectSkill(101);
    SkillDesc* first = skills->getDesc();
    ASSERT_NE(nullptr, first);
    // At steps 6 and 14 asking for details is what moves the lesson, and it moves even though the
    // open popup stays as it is and keeps showing 101 instead of 102.
    for (int step : {6, 14})
    {
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(step);
        skills->selectSkill(kSkill102);
        EXPECT_EQ(first, skills->getDesc());
        EXPECT_EQ(101, first->getSkillId());
        EXPECT_EQ(step + 1, Tutorial::getTutorialStep());
    }
    EXPECT_EQ(1u, screens.shown<SkillDesc>().size());
}

TEST_F(SkillSceneTest, TheScreenRunsFromTheHubByTaps)
{
    session().m_showWelcome = false;
    engine::Director::getInstance().replaceScene(MainScene::scene());
    driver.frame();
    ASSERT_TRUE(screens.deliverAnswers());
    const std::vector<MainScene*> hubs = screens.shown<MainScene>();
    ASSERT_EQ(1u, hubs.size());
    // Kept for the end of the test, where closing the skill screen must return to this very scene
    // and not to a new hub.
    engine::Scene* hubScene = engine::Director::getInstance().getRunningScene();
    driver.tapNode(hubs[0]->getSkillButton());
    driver.frame();
    const std::vector<SkillScene*> shown = screens.shown<SkillScene>();
    ASSERT_EQ(1u, shown.size());
    SkillScene* skills = shown[0];
    m_web.clearRequests();

    for (int i = 0; i < 3; ++i)
    {
        // White and red rows use the same handler name, so the tap is narrowed to the row in
        // question.
        ASSERT_TRUE(screens.tap("learnBtnAddClick", skills->GetLearnItem(kWhite)));
        driver.frame();
    }
    ASSERT_TRUE(screens.tap("learnBtnAddClick", skills->GetLearnItem(kRed)));
    driver.frame();
    EXPECT_EQ(kRed, skills->getCurrentSchool());
    // A tap on the white row shows its school again.
    driver.tapNode(skills->GetLearnItem(kWhite)->getLevelBack());
    driver.frame();
    EXPECT_EQ(kWhite, skills->getCurrentSchool());

    ASSERT_TRUE(screens.tap("btnLearn"));
    ASSERT_TRUE(screens.deliverAnswers());
    driver.frame();
    const auto learns = sent("learnMagic");
    ASSERT_EQ(1u, learns.size());
    EXPECT_EQ("3", learns[0].field("w"));
    EXPECT_EQ("1", learns[0].field("r"));
    EXPECT_EQ(3, role().m_mag_w);
    EXPECT_EQ(1, role().m_mag_r);
    // The 10 points come from the fixture's own learn answer. Counting on the screen would give
    // 95, as three white levels cost 3 and one red level 2 of the 100.
    EXPECT_EQ(10, role().m_skillPoint);

    // The three white levels just learned are exactly what skill 102 needs. Before the answer
    // arrived this drop would have been refused.
    drag(skills->getEntryFrame(kEntryOf102), skills->getSlotFrame(4));
    EXPECT_EQ(kSkill102, slotSkill(4));
    const auto equips = sent("euipSkill");
    ASSERT_EQ(1u, equips.size());
    EXPECT_EQ("4", equips[0].field("slot"));

    // The back key asks to quit and leaves the screen open.
    driver.backKey();
    driver.frame();
    ASSERT_NE(nullptr, ExitBox::current());
    EXPECT_EQ(skills, ExitBox::current()->getParent());
    // Takes the quit box away by hand, so the close button below can be reached by a tap again.
    ExitBox::current()->removeFromParentAndCleanup(true);

    ASSERT_TRUE(screens.tap("skillBtnOnClose"));
    driver.frame();
    EXPECT_EQ(hubScene, engine::Director::getInstance().getRunningScene());
}

// The second lesson by taps: points, learning, the details and the equip,
// then the third tutorial battle on the in-process server.
TEST_F(SkillSceneTest, TheSecondLessonEndsInTheTutorialBattle)
{
    struct Case
    {
        int startStep;
        int entry;
        int skill;
        int stepAfterEquip;
    };
    // The first case goes through the lesson by taps from step 11. The second enters at step 14
    // with ten levels already learned and drags skill 101 into a slot, which leaves the step where
    // it is.
    const Case cases[] = {
        {11, kEntryOf102, kSkill102, 16},
        // Another skill starts the battle without its step.
        {14, 1, 101, 14},
    };
    // One touch anywhere closes the empty overlay of a step without pages.
    auto takeEmptyOverlay = [this]()
    {
        ASSERT_NE(nullptr, Tutorial::current());
        driver.tap(engine::Point(5, 5));
        driver.frame();
        EXPECT_EQ(nullptr, Tutorial::current());
    };
    for (const Case& c : cases)
    {
        testsupport::EventRecorder<NTF_BattleBegin> begun;
        app->installRemoteEventHandle(begun.callback());
        role().m_mag_w = c.startStep == 11 ? 0 : 10;
        role().m_skills.clear();
        Tutorial::retTutorialStep();
        Tutorial::setTutorialStep(c.startStep);
        SkillScene* skills = openScreen();
        ASSERT_NE(nullptr, skills);
        m_web.clearRequests();
        if (c.startStep == 11)
        {
            // Opening the screen moves step 11 to 12 by itself. From then on the close button and
            // the plus of the red row are disabled, so the player is led to the white row.
            EXPECT_EQ(12, Tutorial::getTutorialStep());
            EXPECT_FALSE(skills->getCloseButton()->isEnabled());
            EXPECT_FALSE(skills->GetLearnItem(kRed)->getAddButton()->isEnabled());
            EXPECT_TRUE(skills->GetLearnItem(kWhite)->getAddButton()->isEnabled());
            // Ten levels from 0 cost one point apiece, and the tenth one ends step 12.
            for (int i = 0; i < 10; ++i)
            {
                ASSERT_TRUE(screens.tap("learnBtnAddClick", skills->GetLearnItem(kWhite)));
                driver.frame();
            }
            EXPECT_EQ(13, Tutorial::getTutorialStep());
            // Steps 13 to 15 have no pages: each one's empty overlay takes
            // the first touch and closes, the second reaches the screen.
            ASSERT_NE(nullptr, Tutorial::current());
            ASSERT_TRUE(screens.tap("btnLearn"));
            EXPECT_EQ(nullptr, Tutorial::current());
            // Still 0, which proves that the first tap was used up by the overlay and did not
            // reach the learn button.
            EXPECT_EQ(0, role().m_mag_w);
            ASSERT_TRUE(screens.tap("btnLearn"));
            ASSERT_TRUE(screens.deliverAnswers());
            driver.frame();
            EXPECT_EQ(10, role().m_mag_w);
            EXPECT_EQ(14, Tutorial::getTutorialStep());
            takeEmptyOverlay();
            // Opening the details is what ends step 14, so the tap on the entry has to follow the
            // learn answer that brought the lesson there.
            driver.tapNode(skills->getEntryFrame(c.entry));
            driver.frame();
            EXPECT_EQ(15, Tutorial::getTutorialStep());
            ASSERT_NE(nullptr, skills->getDesc());
            takeEmptyOverlay();
            driver.tapNode(skills->getDesc()->getBtnOk());
        }
        else
        {
            // Equips without the popup, which shows that the equip itself starts the battle and
            // not the OK button.
            drag(skills->getEntryFrame(c.entry), skills->getSlotFrame(1));
        }
        EXPECT_EQ(c.skill, slotSkill(1));
        EXPECT_EQ(c.stepAfterEquip, Tutorial::getTutorialStep());
        ASSERT_TRUE(screens.deliverAnswers());
        // Requests raised during these frames need answers of their own before the battle can
        // begin, hence a delivery on both sides of them.
        driver.frames(10);
        ASSERT_TRUE(screens.deliverAnswers());

        const auto enter = sent("userEnterMap");
        ASSERT_EQ(1u, enter.size());
        EXPECT_EQ("1", enter[0].field("diff"));
        // Map, difficulty and level are the same for both cases, so the battle does not depend on
        // which skill was equipped.
        EXPECT_EQ("10103", enter[0].field("mapid"));
        EXPECT_EQ(1u, sent("userMove").size());
        EXPECT_EQ(3, session().m_levelId);
        EXPECT_EQ(12, session().m_sceneRecord.totalStep);
        EXPECT_EQ(1u, begun.seen.size()) << c.startStep;
        // The recorder ends with this round of the loop, so its callback has to be taken out
        // before a later event could reach it.
        app->uninstallRemoteEventHandle(begun.callback());
    }
}

} // namespace
