#pragma once

#include <string>
#include <utility>
#include <vector>

// A user-data answer of the game service, as tests write it: the elements
// of "Table" in the order given (integers as text), the embedded documents
// of the bag, equipment, cards and quests, and the optional root children.
// Without a table it is the answer for an account that has no role.
struct UserDataAnswer
{
    bool withTable = true;
    std::vector<std::pair<std::string, std::string>> table;
    // Inner XML of the embedded documents' roots ("" leaves them empty).
    std::string items;
    std::string equipment;
    std::string cards;
    std::string quests;
    bool withLastUpdateTime = false;
    std::string lastUpdateTime;
    bool withNewRegister = false;
    std::string newRegister;

    // A class-3 hero of level 5 with skills 301 to 303 and no cards.
    static UserDataAnswer hero();

    UserDataAnswer& set(const std::string& name, const std::string& value);
    // "<Card slot=.. cardIndex=../>" for each (slot id, card index).
    UserDataAnswer& withCards(const std::vector<std::pair<int, int>>& cards);
    std::string xml() const;
};
