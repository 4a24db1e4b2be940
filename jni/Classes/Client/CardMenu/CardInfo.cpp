#include "CardMenu/CardInfo.h"

#include "CommonUI/PopupSound.h"
#include "Creature.h"
#include "CreatureCard.h"
#include "GameRes.h"
#include "engine/actions/CallFunc.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ControlButton.h"

#include <cstring>

const char* const CardInfo::LAYOUT = "ccb/CardInfo.ccbi";

CardInfo::CardInfo()
    : m_btnOk(nullptr)
    , m_topNameLB(nullptr)
    , m_showType(0)
    , m_card(nullptr)
    , m_action(nullptr)
{
}

CardInfo::~CardInfo()
{
    layoutbound::unbind(m_btnOk);
    layoutbound::unbind(m_topNameLB);
    layoutbound::unbind(m_action);
}

CardInfo* CardInfo::create()
{
    return layoutbound::create<CardInfo>();
}

CardInfo* CardInfo::Load()
{
    return layoutbound::load<CardInfo>(LAYOUT);
}

void CardInfo::_onShow(engine::Node*, CardInfo* popup, CreatureCard* card, engine::CallFunc* action,
                       const std::string& captionKey)
{
    if (popup == nullptr || card == nullptr)
    {
        return;
    }
    popup->m_card = card;
    const CreaturePtr& creature = card->getCreature();
    if (popup->m_topNameLB != nullptr && creature)
    {
        popup->m_topNameLB->setString(creature->m_name);
    }
    const std::string caption = captionKey.empty() ? "" : GameRes::resGetUIMessage(captionKey);
    const bool withOk = !caption.empty() && action != nullptr;
    popup->setAction(withOk ? action : nullptr);
    if (popup->m_btnOk != nullptr)
    {
        if (withOk)
        {
            for (engine::ControlButton::State state :
                 {engine::ControlButton::STATE_NORMAL, engine::ControlButton::STATE_HIGHLIGHTED,
                  engine::ControlButton::STATE_DISABLED, engine::ControlButton::STATE_SELECTED})
            {
                popup->m_btnOk->setTitleForState(caption, state);
            }
        }
        popup->m_btnOk->setVisible(withOk);
        popup->m_btnOk->setEnabled(withOk);
    }
    popup->setVisible(true);
}

void CardInfo::setAction(engine::CallFunc* action)
{
    if (action == m_action)
    {
        return;
    }
    if (action != nullptr)
    {
        action->retain();
    }
    layoutbound::unbind(m_action);
    m_action = action;
}

engine::SEL_MenuHandler CardInfo::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler CardInfo::onResolveControlSelector(engine::Object* target,
                                                              const char* name)
{
    if (target == this && std::strcmp(name, "onOK") == 0)
    {
        return CONTROL_SEL(CardInfo::onOK);
    }
    return nullptr;
}

bool CardInfo::onAssignMember(engine::Object* target, const char* memberName, engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "btnOk", engine::ControlButton, m_btnOk);
    LAYOUT_BIND_MEMBER(target, memberName, node, "topNameLB", engine::Label, m_topNameLB);
    return false;
}

void CardInfo::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}

void CardInfo::onOK(engine::Object*, unsigned int)
{
    if (getParent() != nullptr && m_action != nullptr)
    {
        getParent()->runAction(m_action->clone());
    }
    popupsound::play(popupsound::kClick);
    setVisible(false);
    if (m_btnOk != nullptr)
    {
        m_btnOk->setVisible(false);
        m_btnOk->setEnabled(false);
    }
}
