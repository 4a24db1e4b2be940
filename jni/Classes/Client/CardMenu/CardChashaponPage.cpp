/*
 * Builds the draw page from its layout and keeps it registered for touches while it is on stage.
 * Its resolvers and its member hook decline whatever name the layout offers, so no selector or
 * node gets bound to it.
 */
#include "CardMenu/CardChashaponPage.h"

#include "CommonUI/TouchPriority.h"
#include "engine/input/TouchDispatcher.h"

const char* const CardChashaponPage::LAYOUT = "ccb/CardCashapon.ccbi";

CardChashaponPage::CardChashaponPage()
    : m_menu(nullptr)
{
}

CardChashaponPage* CardChashaponPage::create()
{
    return layoutbound::create<CardChashaponPage>();
}

CardChashaponPage* CardChashaponPage::Load()
{
    return layoutbound::load<CardChashaponPage>(LAYOUT);
}

void CardChashaponPage::onEnter()
{
    engine::Layer::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void CardChashaponPage::onExit()
{
    // Undoes the registration made in onEnter, in reverse order, so the dispatcher holds the page
    // only between the two calls.
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Layer::onExit();
}

void CardChashaponPage::CardBeTouched(CreatureCard*)
{
}

engine::SEL_MenuHandler CardChashaponPage::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardChashaponPage::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CardChashaponPage::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void CardChashaponPage::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
