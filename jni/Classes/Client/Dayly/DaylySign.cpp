/*
 * Runs the sign-in page from loading to stamping. Once the layout's members are bound,
 * onNodeLoaded builds the icons from the sign-in record and then marks the signed ones. A press on
 * the sign button goes through onSign to the DaylyManager, and onSignRecord advances the record
 * and animates that day's stamp. Each step fetches the record anew from the session, so the page
 * keeps no copy, and without a record there is nothing to sign.
 */
#include "Dayly/DaylySign.h"

#include "ClientLogic.h"
#include "CombatMath.h"
#include "CommonUI/TouchPriority.h"
#include "Dayly/DaylyData_Sign.h"
#include "Dayly/DaylyManager.h"
#include "Dayly/DaylySignIcon.h"
#include "GameApp.h"
#include "MainScene/MainScene.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/nodes/LayerColor.h"
#include "engine/widgets/ControlButton.h"

#include <boost/pointer_cast.hpp>
#include <cstring>

const char* const DaylySign::LAYOUT = "ccb/DaylySign.ccbi";
const float DaylySign::ICON_SCALE = 0.8f;
const float DaylySign::STAMP_FROM = 2.0f;
const float DaylySign::STAMP_TO = 0.5f;
const float DaylySign::STAMP_SECONDS = 0.15f;

DaylySign::DaylySign()
    : m_owner(nullptr)
    , m_btnSign(nullptr)
    , m_btnBack(nullptr)
{
}

DaylySign::~DaylySign()
{
    for (DaylySignIcon*& icon : m_icons)
    {
        layoutbound::unbind(icon);
    }
    layoutbound::unbind(m_btnSign);
    layoutbound::unbind(m_btnBack);
}

DaylySign* DaylySign::create()
{
    return layoutbound::create<DaylySign>();
}

// The icon loader is registered before the layout is read, so that a layout node of class
// DaylySignIcon can be built. The release gives up this function's own reference and leaves the
// library's.
DaylySign* DaylySign::Load()
{
    engine::NodeLoader* icons = DaylySignIconLoader::loader();
    engine::NodeLoaderLibrary::getInstance().registerNodeLoader("DaylySignIcon", icons);
    icons->release();
    return layoutbound::load<DaylySign>(LAYOUT);
}

void DaylySign::onEnter()
{
    engine::Sprite::onEnter();
    // Works together with onTouchBegan returning true: a touch that reaches the page is claimed
    // and goes no further. onExit must undo the registration.
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kModalBox, true,
                                                               engine::TouchCover::COVERS);
}

void DaylySign::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

bool DaylySign::onTouchBegan(engine::Touch*, engine::TouchEvent*)
{
    return true;
}

DaylyData_SignPtr DaylySign::signRecord()
{
    ClientLogicPtr session = GameApp::DC();
    if (session == nullptr || !session->m_daylyManager)
    {
        return DaylyData_SignPtr();
    }
    // Without rules in its row the sign-in is a plain record: no calendar.
    return boost::dynamic_pointer_cast<DaylyData_Sign>(
        session->m_daylyManager->GetLocalDaylyData(DaylyManager::SIGN));
}

bool DaylySign::usedUp()
{
    DaylyData_SignPtr sign = signRecord();
    if (!sign)
    {
        return true;
    }
    // A non-empty record proves that the session and its manager exist, so they are not checked
    // again. With a limit of 1, m_times 0 leaves a sign-in open and 1 closes it.
    return sign->m_times >= GameApp::DC()->m_daylyManager->getLimit(*sign);
}

void DaylySign::LoadReward()
{
    DaylyData_SignPtr sign = signRecord();
    if (!sign)
    {
        return;
    }
    for (const RewardPtr& reward : sign->m_rewards)
    {
        DaylySignIcon* icon = DaylySignIcon::Load();
        if (icon == nullptr || !reward)
        {
            continue;
        }
        // The index counts icons made, not rewards read, so a skipped entry leaves no gap in the
        // grid. Index 7 is column 1, row 1: x = 60 - 13 = 47, y = 175 - 60 = 115.
        const int i = static_cast<int>(m_icons.size());
        icon->retain();
        icon->setScale(ICON_SCALE);
        addChild(icon);
        icon->setPosition(static_cast<float>((i % DAYS_PER_ROW) * ICON_STEP + FIRST_X),
                          static_cast<float>(FIRST_Y - (i / DAYS_PER_ROW) * ICON_STEP));
        // Hidden only until Refresh sets cover and stamp from the signed days.
        if (icon->getIsEnabledSpr() != nullptr)
        {
            icon->getIsEnabledSpr()->setVisible(false);
        }
        icon->setDay(i + 1, *reward);
        m_icons.push_back(icon);
    }
}

void DaylySign::Refresh()
{
    DaylyData_SignPtr sign = signRecord();
    const int signedDays = sign ? sign->m_signedDay : 0;
    for (size_t i = 0; i < m_icons.size(); ++i)
    {
        // Icon i stands for day i + 1: with 3 signed days, indexes 0 to 2 are stamped and the rest
        // covered.
        m_icons[i]->setSigned(static_cast<int>(i) + 1 <= signedDays);
    }
    if (m_btnSign != nullptr && usedUp())
    {
        m_btnSign->setEnabled(false);
    }
}

void DaylySign::onSign(engine::Object*, unsigned int)
{
    // The hub is taken from the parent, not from m_owner, so the page must be a direct child of
    // the MainScene for signing to work.
    MainScene* hub = dynamic_cast<MainScene*>(getParent());
    if (usedUp() || hub == nullptr)
    {
        return;
    }
    GameApp::DC()->m_daylyManager->onDaylyPost(hub);
}

void DaylySign::onBack(engine::Object*, unsigned int)
{
    if (m_owner == nullptr)
    {
        return;
    }
    // The owner's release may drop the last reference to this page.
    retain();
    autorelease();
    m_owner->ReleaseDaylyPage();
}

void DaylySign::onSignRecord()
{
    // Switched off before the record is looked up, so the button goes dead even when there is
    // none.
    if (m_btnSign != nullptr)
    {
        m_btnSign->setEnabled(false);
    }
    DaylyData_SignPtr sign = signRecord();
    if (!sign)
    {
        return;
    }
    // Widened before the addition so that a full int cannot overflow. Going from 4 to 5 signed
    // days, day becomes 4, the index of the fifth icon. m_times is left alone here.
    sign->m_signedDay = CombatMath::saturate(static_cast<long long>(sign->m_signedDay) + 1);
    // Every day may be signed already: then no icon is the day's.
    const int day = sign->m_signedDay - 1;
    if (day < 0 || day >= static_cast<int>(m_icons.size()))
    {
        return;
    }
    DaylySignIcon* icon = m_icons[day];
    icon->setSigned(true);
    engine::Sprite* stamp = icon->getIsFinishSpr();
    if (stamp == nullptr)
    {
        return;
    }
    stamp->setScale(STAMP_FROM);
    stamp->setOpacity(0);
    stamp->runAction(engine::Spawn::create(engine::ScaleTo::create(STAMP_SECONDS, STAMP_TO),
                                           engine::FadeIn::create(STAMP_SECONDS)));
}

engine::SEL_MenuHandler DaylySign::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler DaylySign::onResolveControlSelector(engine::Object* target,
                                                               const char* name)
{
    if (target != this)
    {
        return nullptr;
    }
    if (std::strcmp(name, "onSign") == 0)
    {
        return CONTROL_SEL(DaylySign::onSign);
    }
    if (std::strcmp(name, "onBack") == 0)
    {
        return CONTROL_SEL(DaylySign::onBack);
    }
    return nullptr;
}

bool DaylySign::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnSign", engine::ControlButton, m_btnSign);
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnBack", engine::ControlButton, m_btnBack);
    return false;
}

void DaylySign::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    for (engine::ControlButton* button : {m_btnSign, m_btnBack})
    {
        if (button != nullptr)
        {
            button->setDefaultTouchPriority(touchpriority::kPopupButton);
        }
    }
    // Refresh walks the icons LoadReward has just added, so the order matters. LoadReward appends
    // without clearing; a second call would add a second set.
    LoadReward();
    Refresh();
}
