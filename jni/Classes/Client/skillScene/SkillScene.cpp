/*
 * Runs the skill screen, where points go into five schools and skills are put into slots by
 * dragging or through a popup. onEnter fills the rows, list and slots from the local role through
 * resetRole, and selectMagic picks the school the list shows. Buttons and drags post requests;
 * answers are written to the role first, and the screen is redrawn only if it is still on stage.
 * m_dragIndex and m_dragFromSlot carry a touch from its start to its end, and m_dragIndex also
 * tells onDescOk which slot to fill. Several of these steps move the tutorial on.
 */
#include "skillScene/SkillScene.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/CTexture2DCache.h"
#include "CommonUI/ExitBox.h"
#include "CommonUI/GameAnimationManager.h"
#include "CommonUI/MessageBox2.h"
#include "CommonUI/PopupSound.h"
#include "CommonUI/TouchPriority.h"
#include "CommonUI/Transferring.h"
#include "CommonUI/Tutorial.h"
#include "GameApp.h"
#include "GameRes.h"
#include "Role.h"
#include "Skill.h"
#include "StepEvent.h"
#include "WebCall.h"
#include "engine/app/Director.h"
#include "engine/http/HttpForm.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/widgets/ControlButton.h"
#include "skillScene/LearnItem.h"
#include "skillScene/SkillDesc.h"
#include "skillScene/SkillItem.h"

#include <boost/make_shared.hpp>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tinyxml.h>

const char* const SkillScene::LAYOUT = "ccb/skill.ccbi";

namespace
{

// Index s stands for school s + 1 in this and the other school tables, in the order w, r, b, g,
// bk. schoolLevel uses the same order, so a change must be made in all of them together.
const char* const kRowMembers[SkillScene::SCHOOLS] = {"learn_w", "learn_r", "learn_b", "learn_g",
                                                      "learn_bk"};
const char* const kRowKeys[SkillScene::SCHOOLS] = {"w", "r", "b", "g", "bk"};
const char* const kListBacks[SkillScene::SCHOOLS] = {"n_guangmingmofa_di.png",
                                                     "n_huimiemofa_di.png", "n_aoshumofa_di.png",
                                                     "n_ziranmofa_di.png", "n_siwangmofa_di.png"};
// Names of the answer's elements that carry the new school levels.
const char* const kLevelElements[SkillScene::SCHOOLS] = {"mag_w", "mag_r", "mag_b", "mag_g",
                                                         "mag_bk"};
const char* const kSlotSound = "soundeff/soundeff_0002.wav";
const char* const kEmptySlot = "n_xiedaijineng_di.png";
const char* const kLockedFrame = "jinengyuankuang.png";
const char* const kOpenFrame = "jinengyuankuang2.png";
const engine::Color3B kLockedTitle(255, 0, 0);
const engine::Color3B kOpenTitle(255, 255, 255);
const float kGlowScale = 0.6f;
const int kGlowZ = -1;
// The slot menu's tags reach one past the slots.
const int kLastSlotTag = SkillScene::SLOTS + 1;

// Tutorial steps of the two lessons.
const int kFirstLessonEnter = 3;
// Entering turns step 3 into 4, a learning answer 5 into 6, opening the details 6 into 7, and
// equipping ends at 8. The second lesson runs the same way eight steps later, from 11 to 16.
const int kFirstLessonLearned = 5;
const int kFirstLessonDetails = 6;
const int kFirstLessonEquip = 7;
const int kSecondLessonEnter = 11;
const int kSecondLessonLearned = 13;
const int kSecondLessonDetails = 14;
const int kSecondLessonEquip = 15;
const int kSkillsPerSchool = 100;
const int kFirstLessonSkill = 1;
const int kSecondLessonSkill = 2;

// The third tutorial battle.
const int kTutorialDifficulty = 1;
const int kTutorialMap = 10103;
const int kTutorialLevel = 3;

// May be null, so callers test the result before they use it.
ClientLogicPtr session()
{
    return GameApp::DC();
}

std::string serverUid()
{
    ClientLogicPtr s = session();
    return s ? s->m_uid : std::string();
}

// Gives a pointer into the role so that callers can write the level as well as read it. Outside 1
// to 5 it is null; callers that dereference it directly must keep to that range.
int* schoolLevel(Role& role, int school)
{
    switch (school)
    {
    case 1:
        return &role.m_mag_w;
    case 2:
        return &role.m_mag_r;
    case 3:
        return &role.m_mag_b;
    case 4:
        return &role.m_mag_g;
    case 5:
        return &role.m_mag_bk;
    default:
        return nullptr;
    }
}

// True for the given position in any of the five schools: for position 1 that is 101, 201, 301,
// 401 and 501. Id 1 fails because its school would be 0, and 601 because its school would be 6.
bool isLessonSkill(int skillId, int position)
{
    return skillId % kSkillsPerSchool == position && skillId / kSkillsPerSchool >= 1 &&
           skillId / kSkillsPerSchool <= SkillScene::SCHOOLS;
}

// A row without the attribute costs 0, since the query leaves the value as it was.
int learnCost(TiXmlElement* row)
{
    int cost = 0;
    row->QueryIntAttribute("cost", &cost);
    return cost;
}

int learnSkillId(TiXmlElement* row)
{
    int id = 0;
    row->QueryIntAttribute("skillId", &id);
    return id;
}

// Empty when the skill has no data row; otherwise the picture's file name.
std::string skillPicture(int skillId)
{
    TiXmlElement* row = GameRes::resFindSkillData(skillId);
    if (row == nullptr)
    {
        return std::string();
    }
    Skill skill;
    skill.import(row);
    return skill.m_pic + ".png";
}

// A copy of the sprite's picture, to follow the finger.
engine::Sprite* copyPicture(engine::Sprite* source)
{
    // An empty sprite instead of null lets the drag code add and move the result without a check.
    if (source == nullptr || source->getTexture() == nullptr)
    {
        return engine::Sprite::create();
    }
    // The rectangle is passed along because the texture may be a sheet that holds other pictures
    // too.
    return engine::Sprite::createWithTexture(source->getTexture(), source->getTextureRect());
}

} // namespace

// School -1 differs from whatever resetRole selects first, so that first selectMagic call counts
// as a change and sets the backing and the row mark.
SkillScene::SkillScene()
    : m_pendingPoints(0)
    , m_pendingFlag(false)
    , m_currentSchool(-1)
    , m_desc(nullptr)
    , m_dragIndex(-1)
    , m_dragFromSlot(false)
    , m_moved(false)
    , m_dragImage(nullptr)
    , m_magicNameSpr(nullptr)
    , m_magicTypeBk(nullptr)
    , m_labSkillPoint(nullptr)
    , m_magicName(nullptr)
    , m_labSkillDesc(nullptr)
    , m_labMagicEff1(nullptr)
    , m_labMagicEff2(nullptr)
    , m_learn{}
    , m_btnLearn(nullptr)
    , m_btnClose(nullptr)
    , m_slotFrame{}
    , m_slotPicture{}
    , m_entryFrame{}
    , m_entryPicture{}
    , m_entryTitle{}
{
}

// Unbinds what onAssignMember bound. m_desc and m_dragImage are not in this list because they are
// added with addChild rather than bound from the layout.
SkillScene::~SkillScene()
{
    layoutbound::unbind(m_magicNameSpr);
    layoutbound::unbind(m_magicTypeBk);
    layoutbound::unbind(m_labSkillPoint);
    layoutbound::unbind(m_magicName);
    layoutbound::unbind(m_labSkillDesc);
    layoutbound::unbind(m_labMagicEff1);
    layoutbound::unbind(m_labMagicEff2);
    for (LearnItem*& row : m_learn)
    {
        layoutbound::unbind(row);
    }
    layoutbound::unbind(m_btnLearn);
    layoutbound::unbind(m_btnClose);
    for (int k = 0; k < SLOTS; ++k)
    {
        layoutbound::unbind(m_slotFrame[k]);
        layoutbound::unbind(m_slotPicture[k]);
    }
    for (int n = 0; n < LIST_ENTRIES; ++n)
    {
        layoutbound::unbind(m_entryFrame[n]);
        layoutbound::unbind(m_entryPicture[n]);
        layoutbound::unbind(m_entryTitle[n]);
    }
}

engine::Scene* SkillScene::scene()
{
    return layoutbound::sceneOf(Load());
}

SkillScene* SkillScene::create()
{
    return layoutbound::create<SkillScene>();
}

SkillScene* SkillScene::Load()
{
    // The loaders go into the library before the layout is read, because reading it looks up the
    // custom classes by these names. The local reference to each loader is dropped once the
    // library has been given it.
    engine::NodeLoaderLibrary& library = engine::NodeLoaderLibrary::getInstance();
    engine::NodeLoader* loader = SkillSceneLoader::loader();
    library.registerNodeLoader("SkillScene", loader);
    loader->release();
    loader = LearnItemLoader::loader();
    library.registerNodeLoader("LearnItem", loader);
    loader->release();
    loader = SkillItemLoader::loader();
    library.registerNodeLoader("skillItem", loader);
    loader->release();
    loader = SkillDescLoader::loader();
    library.registerNodeLoader("SkillDesc", loader);
    loader->release();
    return layoutbound::load<SkillScene>(LAYOUT);
}

engine::SEL_MenuHandler SkillScene::onResolveMenuItemSelector(engine::Object* target,
                                                              const char* name)
{
    if (target == this && std::strcmp(name, "equipSkillSelected") == 0)
    {
        return MENU_SEL(SkillScene::equipSkillSelected);
    }
    return nullptr;
}

engine::SEL_ControlHandler SkillScene::onResolveControlSelector(engine::Object* target,
                                                                const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "learnSkill") == 0)
    {
        return CONTROL_SEL(SkillScene::onAddAttribute);
    }
    if (std::strcmp(name, "resetSkill") == 0)
    {
        return CONTROL_SEL(SkillScene::onResetSkill);
    }
    if (std::strcmp(name, "onClose") == 0)
    {
        return CONTROL_SEL(SkillScene::onClose);
    }
    return nullptr;
}

bool SkillScene::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicNameSpr", engine::Sprite, m_magicNameSpr);
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicTypeBk_Spr", engine::Sprite, m_magicTypeBk);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labSkillPoint", engine::Label, m_labSkillPoint);
    LAYOUT_BIND_MEMBER(target, memberName, node, "magicName", engine::Sprite, m_magicName);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labSkillDesc", engine::Label, m_labSkillDesc);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labMagicEff1", engine::Label, m_labMagicEff1);
    LAYOUT_BIND_MEMBER(target, memberName, node, "labMagicEff2", engine::Label, m_labMagicEff2);
    for (int s = 0; s < SCHOOLS; ++s)
    {
        LAYOUT_BIND_MEMBER(target, memberName, node, kRowMembers[s], LearnItem, m_learn[s]);
    }
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnLearn", engine::ControlButton, m_btnLearn);
    LAYOUT_BIND_MEMBER(target, memberName, node, "skillBtnOnClose", engine::ControlButton,
                       m_btnClose);
    // The layout counts from 1 and the arrays from 0: k = 0 binds "skill1" and "skill1_o". The
    // buffer is reused, so each name has to be bound before the next one is written.
    char key[24];
    for (int k = 0; k < SLOTS; ++k)
    {
        std::snprintf(key, sizeof key, "skill%d", k + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Sprite, m_slotFrame[k]);
        std::snprintf(key, sizeof key, "skill%d_o", k + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Sprite, m_slotPicture[k]);
    }
    for (int n = 0; n < LIST_ENTRIES; ++n)
    {
        std::snprintf(key, sizeof key, "learnSkill%d", n + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Sprite, m_entryFrame[n]);
        std::snprintf(key, sizeof key, "learnSkill%d_o", n + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Sprite, m_entryPicture[n]);
        std::snprintf(key, sizeof key, "learnTitle%d", n + 1);
        LAYOUT_BIND_MEMBER(target, memberName, node, key, engine::Label, m_entryTitle[n]);
    }
    return false;
}

// Works on bound members, so it relies on onAssignMember having run. Index -1 means that no touch
// is being followed.
void SkillScene::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    if (m_labSkillDesc != nullptr)
    {
        m_labSkillDesc->setDimensions(engine::Size(SCHOOL_DESC_WIDTH, SCHOOL_DESC_HEIGHT));
    }
    m_moved = false;
    m_pendingFlag = false;
    m_dragIndex = -1;
    // Needed for onBackKey to be called.
    setKeypadEnabled(true);
}

void SkillScene::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
    // Gives each row its school, which the tutorial loop below compares with the role's m_party.
    resetRole();
    const int step = Tutorial::getTutorialStep();
    if (step != kFirstLessonEnter && step != kSecondLessonEnter)
    {
        return;
    }
    if (m_btnClose != nullptr)
    {
        // Keeps the player from leaving through the close button in the middle of a lesson.
        m_btnClose->setEnabled(false);
    }
    RolePtr role = localRole();
    for (LearnItem* row : m_learn)
    {
        // During a lesson points can go only into the role's own school. Without a role every row
        // loses its buttons.
        if (row != nullptr && (!role || row->getSchool() != role->m_party))
        {
            row->setBtnAddAndSubEnabled(false);
        }
    }
    Tutorial::onSetTutorial(this, step + 1);
}

void SkillScene::onExit()
{
    // Matches the registration in onEnter, so the screen gets no touches while it is off stage.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void SkillScene::onBackKey()
{
    ExitBox::onSetExit(this, true);
}

// Shows what is left after the points handed out but not yet sent: 10 points with 3 pending read
// as 7.
void SkillScene::resetSp()
{
    RolePtr role = localRole();
    if (m_labSkillPoint == nullptr || !role)
    {
        return;
    }
    char text[16];
    // Subtracts in long long so that extreme values cannot overflow an int; saturate then brings
    // the result back into range for %d.
    std::snprintf(
        text, sizeof text, "%d",
        CombatMath::saturate(static_cast<long long>(role->m_skillPoint) - m_pendingPoints));
    m_labSkillPoint->setString(text);
}

// Rebuilds the whole screen from the role. The rows come first because selectMagic reads levels
// and additions from them, and the pending points are cleared before resetSp subtracts them.
void SkillScene::resetRole()
{
    for (int s = 0; s < SCHOOLS; ++s)
    {
        if (m_learn[s] != nullptr)
        {
            m_learn[s]->initLearnItem(s + 1, this);
        }
    }
    RolePtr role = localRole();
    // Without a role this selects school 0, which has no row.
    selectMagic(role ? role->m_party : 0);
    m_pendingPoints = 0;
    resetSp();
    resetEquipedSkill();
}

// Backing and row marks change only with the school. Title, description and list are redrawn even
// for the same school, so a call with the current one refreshes them after points have changed.
void SkillScene::selectMagic(int school)
{
    if (school != m_currentSchool)
    {
        if (school >= 1 && school <= SCHOOLS && m_magicTypeBk != nullptr)
        {
            m_magicTypeBk->setDisplayFrame(findFrame(kListBacks[school - 1]));
        }
        // On the first call the current school is -1, GetLearnItem gives null and there is no mark
        // to clear.
        if (LearnItem* current = GetLearnItem(m_currentSchool))
        {
            current->SetTypeSelected(false);
        }
        if (LearnItem* next = GetLearnItem(school))
        {
            next->SetTypeSelected(true);
        }
    }
    m_currentSchool = school;
    char picture[32];
    std::snprintf(picture, sizeof picture, "n_biaoti%d.png", school);
    if (m_magicName != nullptr)
    {
        m_magicName->setDisplayFrame(findFrame(picture));
    }
    RolePtr role = localRole();
    if (m_labSkillDesc != nullptr && role)
    {
        // The points added but not yet sent go into the text as well.
        m_labSkillDesc->setString(role->getAttributeDesc(school, getMagicTempAddValue(school)));
    }
    ResetSkillView();
}

void SkillScene::ResetSkillView()
{
    char picture[32];
    std::snprintf(picture, sizeof picture, "n_biaoti%d.png", m_currentSchool);
    if (m_magicNameSpr != nullptr)
    {
        m_magicNameSpr->setDisplayFrame(findFrame(picture));
    }
    if (m_btnLearn != nullptr)
    {
        // The learn button glows for as long as m_pendingFlag is set.
        if (m_pendingFlag)
        {
            GameAnimationManager::getInstance().LightEffectOnBack(LEARN_GLOW, m_btnLearn,
                                                                  kGlowScale, kGlowZ);
        }
        else
        {
            GameAnimationManager::getInstance().HideLightEffect(m_btnLearn);
        }
    }
    // Taken from the school's row, while onTouchMoved asks the role itself before it allows a
    // drag.
    const int level = getMagicValue(m_currentSchool);
    for (int n = 0; n < LIST_ENTRIES; ++n)
    {
        // A position without a learning row is skipped, and its widgets stay as they are.
        TiXmlElement* row = GameRes::resFindSkillLearn(m_currentSchool, n);
        if (row == nullptr)
        {
            continue;
        }
        if (m_entryFrame[n] != nullptr)
        {
            m_entryFrame[n]->setVisible(true);
        }
        const int skillId = learnSkillId(row);
        const int cost = learnCost(row);
        TiXmlElement* data = GameRes::resFindSkillData(skillId);
        // Stops a debug build on bad tables; with asserts switched off the check below skips the
        // entry instead.
        assert(data != nullptr && "a learning row names a skill without data");
        if (data == nullptr)
        {
            continue;
        }
        Skill skill;
        skill.import(data);
        if (m_entryPicture[n] != nullptr)
        {
            m_entryPicture[n]->setDisplayFrame(findFrame(skill.m_pic + ".png"));
        }
        // With a cost of 10, level 9 is locked and level 10 is open.
        const bool locked = level < cost;
        if (m_entryTitle[n] != nullptr)
        {
            m_entryTitle[n]->setString(skill.m_name);
            m_entryTitle[n]->setColor(locked ? kLockedTitle : kOpenTitle);
        }
        if (m_entryFrame[n] != nullptr)
        {
            m_entryFrame[n]->setDisplayFrame(findFrame(locked ? kLockedFrame : kOpenFrame));
        }
    }
}

void SkillScene::resetEquipedSkill()
{
    // Slots are numbered from 1 as in the role's map, so slot 1 uses picture 0.
    for (int k = 1; k <= SLOTS; ++k)
    {
        engine::Sprite* picture = m_slotPicture[k - 1];
        if (picture == nullptr)
        {
            continue;
        }
        const int skillId = skillInSlot(k);
        picture->setDisplayFrame(findFrame(skillId != 0 ? skillPicture(skillId) : kEmptySlot));
    }
}

// Returns 0 for a missing role, an unused slot and a null entry alike, so callers need only one
// test.
int SkillScene::skillInSlot(int slot) const
{
    RolePtr role = localRole();
    if (!role)
    {
        return 0;
    }
    // find() is used because operator[] would add an empty entry for an unused slot.
    auto it = role->m_skills.find(slot);
    return it != role->m_skills.end() && it->second ? it->second->id : 0;
}

int SkillScene::getMagicValue(int school) const
{
    LearnItem* row = GetLearnItem(school);
    return row != nullptr ? row->getmagicLv() : 0;
}

int SkillScene::getMagicTempAddValue(int school) const
{
    LearnItem* row = GetLearnItem(school);
    return row != nullptr ? row->getmagicAdd() : 0;
}

// The range check protects m_learn from the starting value -1 and from school 0; the result may
// still be null if the layout bound no such row.
LearnItem* SkillScene::GetLearnItem(int school) const
{
    return school >= 1 && school <= SCHOOLS ? m_learn[school - 1] : nullptr;
}

// Only one popup exists at a time: while m_desc is set, further calls leave the open one in place.
// The screen passes itself as listener, so the popup's buttons come back to onDescOk and
// onDescClosed.
void SkillScene::selectSkill(int skillId)
{
    if (m_desc == nullptr)
    {
        SkillDesc* desc = SkillDesc::Load();
        if (desc != nullptr)
        {
            RolePtr role = localRole();
            const int op = SkillDesc::getEquipOpState(skillId, role);
            desc->setSkill(skillId, role, this, static_cast<SkillDescOp>(op));
            const engine::Size window = engine::Director::getInstance().getWinSize();
            const engine::Size& size = desc->getContentSize();
            // Centres the popup by its lower left corner: a window 960 wide and a popup 400 wide
            // give x = 480 - 200 = 280.
            desc->setPosition(engine::Point(window.width / 2 - size.width / 2,
                                            window.height / 2 - size.height / 2));
            addChild(desc);
            // Remembered so that the popup can be removed later; being a child is what keeps it on
            // the screen.
            m_desc = desc;
        }
    }
    const int step = Tutorial::getTutorialStep();
    if (step == kFirstLessonDetails || step == kSecondLessonDetails)
    {
        Tutorial::onSetTutorial(this, step + 1);
    }
}

// Clearing the pointer together with the removal lets selectSkill open a new popup. A second call
// does nothing.
void SkillScene::onDescClosed()
{
    if (m_desc != nullptr)
    {
        m_desc->removeFromParentAndCleanup(true);
        m_desc = nullptr;
    }
}

// Serves the popup's OK and the drags in onTouchEnded, which call it with no popup open.
// Operations other than equip and unequip just close the popup.
void SkillScene::onDescOk(int skillId, int operation)
{
    onDescClosed();
    RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    if (operation == SKILL_DESC_EQUIP)
    {
        // Without a drop target the index is -1 and slot 0 is passed; a drop on the third frame
        // has index 2 and passes slot 3. The server is sent the slot that the role returns, not
        // the one asked for.
        const int slot = role->equipSkillById(skillId, m_dragIndex == -1 ? 0 : m_dragIndex + 1);
        engine::HttpForm form;
        form.add("uid", serverUid()).add("skillId", skillId).add("slot", slot);
        WebCall::post(WebCall::gameUrl("euipSkill"), form, this,
                      HTTPRESPONSE_SEL(SkillScene::onAddAttributeResult));
        // The role has already been changed, so the slots are redrawn without waiting for the
        // answer.
        resetEquipedSkill();
        const int step = Tutorial::getTutorialStep();
        // The details step counts too, because a drag equips a skill without opening the popup.
        // From 6 or 7 the lesson moves to 8.
        if ((step == kFirstLessonDetails || step == kFirstLessonEquip) &&
            isLessonSkill(skillId, kFirstLessonSkill))
        {
            Tutorial::onSetTutorial(this, kFirstLessonEquip + 1);
        }
        else if (step == kSecondLessonDetails || step == kSecondLessonEquip)
        {
            if (isLessonSkill(skillId, kSecondLessonSkill))
            {
                Tutorial::onSetTutorial(this, kSecondLessonEquip + 1);
            }
            // Stands outside the check above, so equipping any skill at these steps of the second
            // lesson starts the way into the third battle.
            onTutorialSkillSceneToLevel3();
        }
    }
    else if (operation == SKILL_DESC_UNEQUIP)
    {
        // The role is changed and the slots redrawn before the request goes out; the id alone
        // tells the server what to remove.
        role->uneuipSkill(skillId);
        resetEquipedSkill();
        engine::HttpForm form;
        form.add("uid", serverUid()).add("skillId", skillId);
        WebCall::post(WebCall::gameUrl("unEuipSkill"), form, this,
                      HTTPRESPONSE_SEL(SkillScene::onAddAttributeResult));
    }
}

void SkillScene::equipSkillSelected(engine::Object* sender)
{
    popupsound::play(kSlotSound);
    engine::Node* item = dynamic_cast<engine::Node*>(sender);
    if (item == nullptr)
    {
        return;
    }
    // The menu items carry their slot number, counted from 1, as tag. A slot without a skill opens
    // nothing.
    const int slot = item->getTag();
    if (slot < 1 || slot > kLastSlotTag)
    {
        return;
    }
    const int skillId = skillInSlot(slot);
    if (skillId != 0)
    {
        selectSkill(skillId);
    }
}

// Sends the pending addition of each school under its key, zeros included. The role keeps its old
// levels until onAddAttributeResult has read the answer.
void SkillScene::onAddAttribute(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::HttpForm form;
    form.add("uid", serverUid());
    for (int s = 0; s < SCHOOLS; ++s)
    {
        form.add(kRowKeys[s], getMagicTempAddValue(s + 1));
    }
    WebCall::post(WebCall::gameUrl("learnMagic"), form, this,
                  HTTPRESPONSE_SEL(SkillScene::onAddAttributeResult));
    Transferring::onTransferring(this, true);
}

// Receives the answers to learning, equipping and unequipping. Until the result is known to be 0
// the role stays untouched.
void SkillScene::onAddAttributeResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    // Ends the waiting state before the answer is parsed, so unreadable content does not leave it
    // standing.
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    if (!WebCall::parseAnswer(response, doc))
    {
        return;
    }
    TiXmlElement* root = doc.RootElement();
    int result = 0;
    if (root == nullptr || root->ValueStr() != "LearnMagicResult" ||
        !WebCall::readField(root, "result", result))
    {
        return;
    }
    // Result 1 has a message of its own; other values except 0 share the general one.
    if (result == 1)
    {
        WebCall::showResult("LearnMagicError1", this);
        return;
    }
    if (result != 0)
    {
        WebCall::showResult("SystemError", this);
        return;
    }
    RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    // A value the answer lacks stays as it was.
    for (int s = 0; s < SCHOOLS; ++s)
    {
        // The dereference holds because s + 1 runs from 1 to 5, the range for which schoolLevel
        // gives a pointer.
        WebCall::readField(root, kLevelElements[s], *schoolLevel(*role, s + 1));
    }
    WebCall::readField(root, "sp", role->m_skillPoint);
    // Checked only after the role has been updated: the new values count even if the player has
    // left, but the widgets are touched only on stage.
    if (!WebCall::onStage(this))
    {
        return;
    }
    // Loads the rows with the new levels and drops the pending points that have now been spent.
    resetRole();
    const int step = Tutorial::getTutorialStep();
    if (step == kFirstLessonLearned || step == kSecondLessonLearned)
    {
        Tutorial::onSetTutorial(this, step + 1);
    }
}

void SkillScene::onResetSkill(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::HttpForm form;
    form.add("uid", serverUid());
    WebCall::post(WebCall::gameUrl("resetSkill"), form, this,
                  HTTPRESPONSE_SEL(SkillScene::onResetSkillResult));
    Transferring::onTransferring(this, true);
}

// The answer is a single number, the points the role has after the reset.
void SkillScene::onResetSkillResult(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    int points = 0;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text) ||
        !WebCall::readCode(text, points))
    {
        return;
    }
    // A number below 1 is treated as failure, and the role keeps its levels and skills.
    if (points < 1)
    {
        WebCall::showResult("SystemError", this);
        return;
    }
    RolePtr role = localRole();
    if (!role)
    {
        return;
    }
    role->m_skillPoint = points;
    for (int s = 1; s <= SCHOOLS; ++s)
    {
        *schoolLevel(*role, s) = 0;
    }
    // The levels are now 0, so the slots are emptied along with them; resetRole then draws them as
    // empty.
    role->m_skills.clear();
    if (!WebCall::onStage(this))
    {
        return;
    }
    resetRole();
    ResetSkillView();
}

void SkillScene::onClose(engine::Object*, unsigned int)
{
    popupsound::play(popupsound::kClick);
    engine::Director::getInstance().popScene();
}

// The null pointer afterwards tells onTouchMoved to make a new picture for the next drag.
void SkillScene::removeDragImage()
{
    if (m_dragImage != nullptr)
    {
        m_dragImage->removeFromParentAndCleanup(true);
        m_dragImage = nullptr;
    }
}

// Claims a touch on a list entry or on a slot that holds a skill, and remembers which it was.
// Entries are tested first, so they win where the two overlap.
bool SkillScene::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    m_moved = false;
    m_touchStart = convertTouchToNodeSpace(touch);
    for (int n = 0; n < LIST_ENTRIES; ++n)
    {
        // boundingBox is given in the parent's space, so the test fits only while the frames lie
        // directly in the space of this layer.
        if (m_entryFrame[n] != nullptr &&
            m_entryFrame[n]->boundingBox().containsPoint(m_touchStart))
        {
            m_dragIndex = n;
            m_dragFromSlot = false;
            return true;
        }
    }
    for (int k = 0; k < SLOTS; ++k)
    {
        if (m_slotFrame[k] != nullptr &&
            m_slotFrame[k]->boundingBox().containsPoint(m_touchStart) && skillInSlot(k + 1) != 0)
        {
            m_dragIndex = k;
            m_dragFromSlot = true;
            return true;
        }
    }
    // Clears the index of an earlier touch, which onDescOk would otherwise read as a slot.
    m_dragIndex = -1;
    return false;
}

void SkillScene::onTouchMoved(engine::Touch* touch, engine::TouchEvent*)
{
    const engine::Point location = convertTouchToNodeSpace(touch);
    // Within DRAG_SLOP in any direction the touch still counts as a tap. Once passed, m_moved
    // stays set even if the finger comes back.
    if (m_dragIndex == -1 ||
        std::hypot(location.x - m_touchStart.x, location.y - m_touchStart.y) <= DRAG_SLOP)
    {
        return;
    }
    m_moved = true;
    // The picture is made once, at the first move beyond the slop, and after that only follows the
    // finger.
    if (m_dragImage == nullptr)
    {
        if (m_dragFromSlot)
        {
            m_dragImage = copyPicture(m_slotPicture[m_dragIndex]);
        }
        else
        {
            TiXmlElement* row = GameRes::resFindSkillLearn(m_currentSchool, m_dragIndex);
            RolePtr role = localRole();
            // A locked skill cannot be dragged: with a cost of 10 and level 9 the index becomes
            // -1, and both later moves and the release then do nothing.
            if (row == nullptr || !role ||
                role->getAttributeLevel(m_currentSchool) < learnCost(row))
            {
                m_dragIndex = -1;
                return;
            }
            m_dragImage = copyPicture(m_entryPicture[m_dragIndex]);
        }
        addChild(m_dragImage);
    }
    m_dragImage->setPosition(location);
}

void SkillScene::onTouchEnded(engine::Touch* touch, engine::TouchEvent*)
{
    // Comes before every return so that no picture stays behind, however the touch ends.
    removeDragImage();
    if (m_dragIndex == -1)
    {
        return;
    }
    const engine::Point location = convertTouchToNodeSpace(touch);
    if (m_dragFromSlot)
    {
        // Read again because an answer to a reset can empty the slots while the finger is down.
        const int skillId = skillInSlot(m_dragIndex + 1);
        if (skillId == 0)
        {
            return;
        }
        // Where the finger is lifted does not matter here: a drag past the slop takes the skill
        // out, and a plain tap opens its details.
        if (m_moved)
        {
            onDescOk(skillId, SKILL_DESC_UNEQUIP);
        }
        else
        {
            selectSkill(skillId);
        }
        return;
    }
    TiXmlElement* row = GameRes::resFindSkillLearn(m_currentSchool, m_dragIndex);
    if (m_moved)
    {
        RolePtr role = localRole();
        for (int k = 0; k < SLOTS; ++k)
        {
            if (m_slotFrame[k] == nullptr || !m_slotFrame[k]->boundingBox().containsPoint(location))
            {
                continue;
            }
            if (row != nullptr && role)
            {
                const int skillId = learnSkillId(row);
                // A skill that the role already has is not equipped a second time.
                if (!role->findSkill(skillId, false))
                {
                    // The index changes its meaning here from list entry to slot: entry 4 dropped
                    // on the third frame sets it to 2, and onDescOk then asks for slot 3.
                    m_dragIndex = k;
                    onDescOk(skillId, SKILL_DESC_EQUIP);
                }
            }
            // The first frame under the finger decides, whether or not the skill could be
            // equipped. A drop outside the frames changes nothing.
            return;
        }
        return;
    }
    // The finger must be lifted over the entry it started on. The level is not checked, so a
    // locked skill can be read too.
    if (m_entryFrame[m_dragIndex] != nullptr &&
        m_entryFrame[m_dragIndex]->boundingBox().containsPoint(location) && row != nullptr)
    {
        // Without this, OK in the popup would take the list position for a slot: index 2 would ask
        // for slot 3. With -1 it passes slot 0.
        m_dragIndex = -1;
        selectSkill(learnSkillId(row));
    }
}

// First of two requests before the tutorial battle: entering the map, then onLevel3ToGo for the
// move. Each answer triggers the next step, and the last one calls onBattleBegin.
void SkillScene::onTutorialSkillSceneToLevel3()
{
    engine::HttpForm form;
    form.add("uid", serverUid()).add("diff", kTutorialDifficulty).add("mapid", kTutorialMap);
    WebCall::post(WebCall::gameUrl("userEnterMap"), form, this,
                  HTTPRESPONSE_SEL(SkillScene::onTutorialSkillSceneToLevel3Result));
    Transferring::onTransferring(this, true);
}

void SkillScene::onTutorialSkillSceneToLevel3Result(engine::Node*, engine::HttpResponse* response)
{
    if (!WebCall::answerArrived(response))
    {
        return;
    }
    Transferring::onTransferringClosed(this);
    TiXmlDocument doc;
    std::string text;
    if (!WebCall::parseAnswer(response, doc) || !WebCall::singleValue(doc, text))
    {
        return;
    }
    const int totalStep = WebCall::readNumber(text);
    ClientLogicPtr s = session();
    // Zero or a negative step count is taken as a refusal, and the session keeps its old record.
    if (totalStep <= 0 || !s)
    {
        return;
    }
    s->m_sceneRecord.totalStep = totalStep;
    s->m_levelId = kTutorialLevel;
    // The session is already updated at this point; only the follow-up request depends on the
    // screen still being there.
    if (!WebCall::onStage(this))
    {
        return;
    }
    onLevel3ToGo();
}

void SkillScene::onLevel3ToGo()
{
    engine::HttpForm form;
    form.add("uid", serverUid());
    WebCall::post(WebCall::gameUrl("userMove"), form, this,
                  HTTPRESPONSE_SEL(SkillScene::onLevel3ToGoResult));
    Transferring::onTransferring(this, true);
}

void SkillScene::onLevel3ToGoResult(engine::Node*, engine::HttpResponse* response)
{
    // readStepMove stands on the left so that the answer is read even when the screen has gone;
    // only the start of the battle needs the stage.
    if (ClientLogic::readStepMove(response, this) && WebCall::onStage(this))
    {
        onBattleBegin();
    }
}

void SkillScene::onBattleBegin()
{
    // The local variable hides the session() helper within this statement, so GameApp::DC() is
    // called directly. Without a session no battle starts.
    if (ClientLogicPtr session = GameApp::DC())
    {
        session->beginStepBattle();
    }
}
