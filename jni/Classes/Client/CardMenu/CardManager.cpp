#include "CardMenu/CardManager.h"

#include "CommonUI/SmallHead.h"
#include "Creature.h"
#include "GameRes.h"

#include <boost/make_shared.hpp>

namespace
{
// Full hit points, as Creature::recover takes it.
const int kRecoverFull = -1;
} // namespace

CardDataPtr CardManager::FindLocalCard(int slot) const
{
    for (const CardDataPtr& card : m_cards)
    {
        if (card && card->slot == slot)
        {
            return card;
        }
    }
    return CardDataPtr();
}

void CardManager::AddLocalCard(const CardDataPtr& card)
{
    m_cards.push_back(card);
}

SmallHead* CardManager::CreateSmallHeadByData(const CardDataPtr& card, bool flip) const
{
    if (!card)
    {
        return nullptr;
    }
    TiXmlElement* row = GameRes::resFindCreatureData(card->cardIndex);
    if (row == nullptr)
    {
        return nullptr;
    }
    CreaturePtr creature = boost::make_shared<Creature>();
    creature->import(row);
    creature->m_level = card->level;
    creature->m_power = card->level;
    creature->m_star = card->start;
    if (creature->m_star < creature->m_rank)
    {
        creature->m_star = creature->m_rank;
        card->start = creature->m_rank;
    }
    creature->recover(kRecoverFull);
    SmallHead* head = SmallHead::Load();
    if (head == nullptr)
    {
        return nullptr;
    }
    head->InitHead(creature, flip);
    head->setCardSlot(card->slot);
    return head;
}
