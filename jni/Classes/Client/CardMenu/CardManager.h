#ifndef GAME_CLIENT_CARDMENU_CARDMANAGER_H
#define GAME_CLIENT_CARDMENU_CARDMANAGER_H

#include "CardData.h"

#include <boost/shared_ptr.hpp>

class SmallHead;

// The player's card collection. The records are shared: the list, the
// hero's equipped cards and the widgets that show a card see one record.
class CardManager
{
public:
    CardManager() {}

    // The first card of that slot, or empty.
    CardDataPtr FindLocalCard(int slot) const;
    // Appends the record itself, not a copy.
    void AddLocalCard(const CardDataPtr& card);
    // A portrait of the card's creature at full health, autoreleased; a star
    // below the creature's rank is raised to it, also in the card record.
    // Null for an empty card or a card whose creature has no data.
    SmallHead* CreateSmallHeadByData(const CardDataPtr& card, bool flip) const;

    const CardDataPtrVr& getCards() const { return m_cards; }

private:
    CardDataPtrVr m_cards;
};

typedef boost::shared_ptr<CardManager> CardManagerPtr;

#endif
