/*
 * Creates the layer and answers the layout reader's questions with nothing: no selector is
 * resolved, no member is taken and loading needs no follow-up.
 */
#include "CardMenu/CardStoreView.h"

CardStoreView* CardStoreView::create()
{
    return layoutbound::create<CardStoreView>();
}

engine::SEL_MenuHandler CardStoreView::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardStoreView::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool CardStoreView::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void CardStoreView::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
