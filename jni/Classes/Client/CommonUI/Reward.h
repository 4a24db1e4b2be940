#ifndef GAME_CLIENT_COMMONUI_REWARD_H
#define GAME_CLIENT_COMMONUI_REWARD_H

#include <vector>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "CardData.h"

// One reward of a quest or a battle. Types: 1 experience, 2 gold, 3 item,
// 4 card.
class Reward
{
public:
    Reward();

    // Reads the reward attributes of a game-data row; absent ones leave their
    // field, a null element changes nothing.
    void fromLocalXml(TiXmlElement* element);
    // Reads the child elements of a web answer's reward; the card only for
    // a card reward. Absent elements, and present ones without text, leave
    // their field; a null element changes nothing.
    void fromXml(TiXmlElement* element);

    int RewardType;
    int RewardId;
    int RewardValue;
    int RewardClass; // 0 for every class, else the one class that receives it
    CardDataPtr RewardCard;
};

typedef boost::shared_ptr<Reward> RewardPtr;
typedef std::vector<RewardPtr> RewardPtrVr;

#endif
