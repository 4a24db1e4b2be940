#ifndef TESTS_SUPPORT_COLOURSWAP_H
#define TESTS_SUPPORT_COLOURSWAP_H

#include "BejeweledBoardC.h"

namespace testsupport
{

// The swap of neighbours on the view's board that makes runs with the most
// stones of the colour (a BC_ value); false when no swap makes a run.
bool findColourSwap(const CBejeweledBoardC& board, int colour, CCXY& a, CCXY& b);

} // namespace testsupport

#endif // TESTS_SUPPORT_COLOURSWAP_H
