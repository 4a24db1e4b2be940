#ifndef GAME_CLIENT_SHOPSCENE_SHOPPRICE_H
#define GAME_CLIENT_SHOPSCENE_SHOPPRICE_H

#include <cstdio>
#include <string>

// A product's price as the shop shows it: the first price that is not 0 of
// gold, diamonds and cash (cash in hundredths).
namespace shopprice
{
enum Currency
{
    NONE,
    GOLD,
    DIAMOND,
    CASH
};

const int kCashUnit = 100;

inline Currency currencyOf(int gold, int diamond, int cash)
{
    if (gold != 0)
    {
        return GOLD;
    }
    if (diamond != 0)
    {
        return DIAMOND;
    }
    return cash != 0 ? CASH : NONE;
}

// count pieces in the product's currency: a whole number for gold and
// diamonds, two decimals of the unit for cash; empty for no price.
inline std::string priceText(int gold, int diamond, int cash, int count)
{
    switch (currencyOf(gold, diamond, cash))
    {
    case GOLD:
        return std::to_string(static_cast<long long>(gold) * count);
    case DIAMOND:
        return std::to_string(static_cast<long long>(diamond) * count);
    case CASH:
    {
        char text[64];
        std::snprintf(text, sizeof(text), "%0.2f",
                      static_cast<double>(cash) * count / kCashUnit);
        return text;
    }
    case NONE:
        break;
    }
    return std::string();
}
} // namespace shopprice

#endif
