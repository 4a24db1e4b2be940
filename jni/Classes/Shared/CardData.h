#ifndef GAME_SHARED_CARDDATA_H
#define GAME_SHARED_CARDDATA_H

#include <vector>

#include <boost/shared_ptr.hpp>
#include <tinyxml.h>

#include "SerializableObj.h"

// One creature card a player owns.
class CardData : public SerializableObj
{
public:
    CardData();

    std::string getName() const override { return "CardData"; }
    SerializableObjPtr create() const override { return boost::make_shared<CardData>(); }
    // Only cardIndex, start and level travel; slot and exp keep their values.
    void writeTo(OutputStream& os) const override;
    void readFrom(InputStream& is) override;

    // Reads the attributes present on the element; absent ones leave their field.
    bool import(TiXmlElement* element);
    // Level from a power (at least 1) and the star that level gives.
    void UpGrowWithPower(int power);

    static bool registerCreator();
    static bool m_initCreator_;

    int slot;      // the web service's number for the owned card
    int cardIndex; // creature data id the card summons
    int start;     // star grade 1 to 5
    int level;
    int exp;
};

typedef boost::shared_ptr<CardData> CardDataPtr;
typedef std::vector<CardDataPtr> CardDataPtrVr;

#endif
