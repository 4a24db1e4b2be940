#ifndef GAME_SHARED_RANDOMCARDDATA_H
#define GAME_SHARED_RANDOMCARDDATA_H

#include <string>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

// One kind of draw of the card lottery.
class RandomCardData
{
public:
    RandomCardData();
    virtual ~RandomCardData() {}

    virtual std::string getName() const { return "RandomCardData"; }

    bool import(TiXmlElement* element);

    int id;
    std::string name;
    int spendItem; // ticket item id, -1 for none
    int spendCurrency;
    int spendCurrencyNum;
};

typedef boost::shared_ptr<RandomCardData> RandomCardDataPtr;

#endif
