/*
 * Keeps the list of card records and builds the widgets that show them. Lookups and removal go by
 * a card's slot number, not by object identity, so two records with the same slot count as one
 * card. Both widget builders start from displayCreature, which makes a fresh creature from the
 * data row and lays the card's level and star over it. An empty pointer or null comes back at the
 * first step that fails, so callers must test the result.
 */
#include "CardMenu/CardManager.h"

#include "CommonUI/SmallHead.h"
#include "CreatureCard.h"
#include "Creature.h"
#include "GameRes.h"
#include "Role.h"

#include <boost/make_shared.hpp>

namespace
{
// Full hit points, as Creature::recover takes it.
const int kRecoverFull = -1;
const int kTwoRank = 2;
const int kThreeRank = 3;
const int kTwoRankCost = 2;
const int kThreeRankCost = 5;
const int kOtherCost = 1;

// The creature a card shows, at full health; empty when its creature has no
// data. The star is the card's.
CreaturePtr displayCreature(const CardData& card)
{
    TiXmlElement* row = GameRes::resFindCreatureData(card.cardIndex);
    if (row == nullptr)
    {
        return CreaturePtr();
    }
    CreaturePtr creature = boost::make_shared<Creature>();
    // The card's own values go in after the import, so they stand whatever the row has set; level
    // and power both take the card's level.
    creature->import(row);
    creature->m_level = card.level;
    creature->m_power = card.level;
    creature->m_star = card.start;
    return creature;
}
} // namespace

CreaturePtr CardManager::CreateDisplayCreature(const CardDataPtr& card)
{
    if (!card)
    {
        return CreaturePtr();
    }
    CreaturePtr creature = displayCreature(*card);
    if (creature)
    {
        creature->recover(kRecoverFull);
    }
    return creature;
}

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

void CardManager::MoveLocalCard(int slot)
{
    // Erasing invalidates the iterator, so the method returns at once; a second record with the
    // same slot would stay in the list.
    for (auto it = m_cards.begin(); it != m_cards.end(); ++it)
    {
        if (*it && (*it)->slot == slot)
        {
            m_cards.erase(it);
            return;
        }
    }
}

bool CardManager::IsCardBeEquiped(const RolePtr& role, const CardDataPtr& card) const
{
    if (!role || !card)
    {
        return false;
    }
    for (const auto& equipped : role->m_equipCards)
    {
        if (equipped.second && equipped.second->slot == card->slot)
        {
            return true;
        }
    }
    return false;
}

bool CardManager::IsCardBeEquiped(const RolePtr& role, const CreatureCard* widget) const
{
    if (widget == nullptr)
    {
        return false;
    }
    return IsCardBeEquiped(role, widget->getCardData());
}

CreatureCard* CardManager::CreateCreCardByData(const CardDataPtr& card, bool flip) const
{
    if (!card)
    {
        return nullptr;
    }
    CreaturePtr creature = CreateDisplayCreature(card);
    if (!creature)
    {
        return nullptr;
    }
    CreatureCard* widget = CreatureCard::Load();
    if (widget == nullptr)
    {
        return nullptr;
    }
    // This reference belongs to the caller, who has to release it even after the widget has been
    // added to a parent.
    widget->retain();
    widget->initCreature(creature, nullptr, flip);
    widget->setCardData(card);
    return widget;
}

SmallHead* CardManager::CreateSmallHeadByData(const CardDataPtr& card, bool flip) const
{
    if (!card)
    {
        return nullptr;
    }
    CreaturePtr creature = displayCreature(*card);
    if (!creature)
    {
        return nullptr;
    }
    // Writes the raised star back through the shared record: a star of 1 on a creature of rank 3
    // becomes 3 for every holder of that record. CreateCreCardByData leaves the star alone.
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

RandomCardDataPtr CardManager::FindRandomCardData(int kind)
{
    TiXmlElement* row = GameRes::resFindRandomCardData(kind);
    if (row == nullptr)
    {
        return RandomCardDataPtr();
    }
    RandomCardDataPtr data = boost::make_shared<RandomCardData>();
    data->import(row);
    return data;
}

// Rank 2 costs 2 and rank 3 costs 5; rank 1 and any value outside these cost 1.
int CardManager::GetLeaderShipByRank(int rank)
{
    switch (rank)
    {
    case kTwoRank:
        return kTwoRankCost;
    case kThreeRank:
        return kThreeRankCost;
    default:
        return kOtherCost;
    }
}
