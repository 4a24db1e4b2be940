#ifndef GAME_CLIENT_CARDMENU_CARDMANAGER_H
#define GAME_CLIENT_CARDMENU_CARDMANAGER_H

#include "CardData.h"
#include "CombatTypes.h"
#include "RandomCardData.h"

#include <boost/shared_ptr.hpp>

class CreatureCard;
class SmallHead;

// The player's card collection, in the order the cards came. The records
// are shared: the list, the hero's equipped cards and the widgets that show
// a card see one record. The collection never refuses a card; the screens
// that add cards check the capacity first.
class CardManager
{
public:
    // The card bag's capacity, which the screens check.
    static const int CAPACITY = 50;

    CardManager() {}

    // The first card of that slot, or empty.
    CardDataPtr FindLocalCard(int slot) const;
    // Appends the record itself, not a copy.
    void AddLocalCard(const CardDataPtr& card);
    // Drops the first card of that slot; nothing when there is none.
    void MoveLocalCard(int slot);

    // Whether one of the role's equipped cards has the card's slot (the
    // records may be different objects). False for an empty role or card.
    bool IsCardBeEquiped(const RolePtr& role, const CardDataPtr& card) const;
    // The same for the card a widget stands for; false without one.
    bool IsCardBeEquiped(const RolePtr& role, const CreatureCard* widget) const;

    // A card widget of the card's creature at full health, carrying one
    // reference for the caller; the star stays the card's. Null for an
    // empty card or a card whose creature has no data.
    CreatureCard* CreateCreCardByData(const CardDataPtr& card, bool flip) const;
    // A portrait of the card's creature at full health, autoreleased; a star
    // below the creature's rank is raised to it, also in the card record.
    // Null for an empty card or a card whose creature has no data.
    SmallHead* CreateSmallHeadByData(const CardDataPtr& card, bool flip) const;

    // The card's creature at full health as the widgets show it; empty for
    // an empty card or a card whose creature has no data.
    static CreaturePtr CreateDisplayCreature(const CardDataPtr& card);

    // The price record of a draw kind, or empty when the data have none.
    static RandomCardDataPtr FindRandomCardData(int kind);
    // Leadership a card costs by its creature's rank.
    static int GetLeaderShipByRank(int rank);

    const CardDataPtrVr& getCards() const { return m_cards; }

private:
    CardDataPtrVr m_cards;
};

typedef boost::shared_ptr<CardManager> CardManagerPtr;

#endif
