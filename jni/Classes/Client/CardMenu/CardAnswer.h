#ifndef GAME_CLIENT_CARDMENU_CARDANSWER_H
#define GAME_CLIENT_CARDMENU_CARDANSWER_H

#include "CardData.h"

class CardManager;
class TiXmlDocument;
class TiXmlElement;

// What the card pages read from the card service's answers.
namespace cardanswer
{
// The first "Card" element of the document in the root's "cardR" text,
// parsed into fragment; null when there is none.
TiXmlElement* firstCard(const TiXmlElement* root, TiXmlDocument& fragment);
// The collection's record named by the element's "slot", with the
// element's card index, star, level and experience where it has them.
// Empty (and nothing changed) when no record has that slot.
CardDataPtr applyCard(const CardManager& cards, const TiXmlElement* card);
} // namespace cardanswer

#endif
