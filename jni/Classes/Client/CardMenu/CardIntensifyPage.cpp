#include "CardMenu/CardIntensifyPage.h"

#include "CommonUI/TouchPriority.h"
#include "engine/input/TouchDispatcher.h"

const char* const CardIntensifyPage::LAYOUT = "ccb/CardIntensify.ccbi";

CardIntensifyPage::CardIntensifyPage()
    : m_menu(nullptr)
    , m_nowSelect(TARGET_SLOT)
{
}

CardIntensifyPage* CardIntensifyPage::create()
{
    return layoutbound::create<CardIntensifyPage>();
}

CardIntensifyPage* CardIntensifyPage::Load()
{
    return layoutbound::load<CardIntensifyPage>(LAYOUT);
}

void CardIntensifyPage::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardIntensifyPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardIntensifyPage::CardBeTouched(CreatureCard*)
{
}

engine::SEL_MenuHandler CardIntensifyPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardIntensifyPage::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CardIntensifyPage::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void CardIntensifyPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
