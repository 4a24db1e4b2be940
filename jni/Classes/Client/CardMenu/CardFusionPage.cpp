#include "CardMenu/CardFusionPage.h"

#include "CommonUI/TouchPriority.h"
#include "engine/input/TouchDispatcher.h"

const char* const CardFusionPage::LAYOUT = "ccb/CardFusion.ccbi";

CardFusionPage::CardFusionPage()
    : m_menu(nullptr)
{
}

CardFusionPage* CardFusionPage::create()
{
    return layoutbound::create<CardFusionPage>();
}

CardFusionPage* CardFusionPage::Load()
{
    return layoutbound::load<CardFusionPage>(LAYOUT);
}

void CardFusionPage::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardFusionPage::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardFusionPage::CardBeTouched(CreatureCard*)
{
}

engine::SEL_MenuHandler CardFusionPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardFusionPage::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CardFusionPage::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void CardFusionPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
