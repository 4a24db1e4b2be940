#ifndef GAME_SHARED_SUBTASKGETITEM_H
#define GAME_SHARED_SUBTASKGETITEM_H

#include "SubTask.h"

// A quest condition met while the player's bag holds at least num of an item.
class SubTaskGetItem : public SubTask
{
public:
    SubTaskGetItem();

    // Reads "itemID" and "num" of a quest definition's condition.
    void import(TiXmlElement* element);

    bool isDone() override;
    // "(held/num)".
    std::string getOutString() override;

    int itemID;
    int num;

private:
    // How many of the item the local hero's bag holds; 0 without a hero.
    int held() const;
};

typedef boost::shared_ptr<SubTaskGetItem> SubTaskGetItemPtr;

#endif
