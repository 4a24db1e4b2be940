#include "CommonUI/PvP.h"

const char* const PvP::LAYOUT = "ccb/PvP.ccbi";

PvP* PvP::create()
{
    return layoutbound::create<PvP>();
}

PvP* PvP::Load()
{
    return layoutbound::load<PvP>(LAYOUT);
}

PvP* PvP::s_current = nullptr;

PvP::PvP()
    : m_searches(0)
{
}

PvP::~PvP()
{
    if (s_current == this)
    {
        s_current = nullptr;
    }
}

PvP* PvP::current()
{
    return s_current;
}

void PvP::resetPvP()
{
    if (s_current != nullptr)
    {
        s_current->reEnterPvP();
    }
}

void PvP::onEnter()
{
    engine::Layer::onEnter();
    s_current = this;
}

void PvP::onExit()
{
    if (s_current == this)
    {
        s_current = nullptr;
    }
    engine::Layer::onExit();
}

void PvP::reEnterPvP()
{
    ++m_searches;
}

engine::SEL_MenuHandler PvP::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler PvP::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool PvP::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void PvP::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
