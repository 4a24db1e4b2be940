#ifndef SHARED_CBEJEWELEDTABLE_H
#define SHARED_CBEJEWELEDTABLE_H

#include <string>

// Colour bits of a stone; the same values are the role's mana keys.
enum emBejeweledColour
{
    BC_NONE = 0,
    BC_RED = 0x1,
    BC_BLUE = 0x100,
    BC_GREEN = 0x1000,
    BC_GREY = 0x10000,
    BC_WHITE = 0x1000000,
    BC_BLACK = 0x10000000,
    // A wildcard stands for every mana colour, never for grey.
    BC_ALL = 0x11001101
};

// Use bits of a stone type.
enum emBejeweledUse
{
    BU_NONE = 0,
    BU_NORMAL = 0x1,
    BU_WILDCARD = 0x2,
    BU_GREY = 0x10,
    BU_SQUARE = 0x100,
    BU_CROSS = 0x200,
    BU_COMBIN = 0x1000
};

// One stone type of the built-in table.
class CBejeweledTable
{
public:
    CBejeweledTable();
    virtual ~CBejeweledTable();

    int m_nTID;
    emBejeweledUse m_eUse;
    emBejeweledColour m_eColour;
    int m_nLevel;
    std::string m_strName; // picture names are built from it
    int m_nWeight;
    float m_fRate;
    int m_nScope; // explosion radius or arm length, at most 6
    int m_nCombinCross;
    int m_nCombinFour;
    int m_nCombinFive;
    int m_nCombinSpare;
};

#endif // SHARED_CBEJEWELEDTABLE_H
