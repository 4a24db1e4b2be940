#ifndef TESTS_SUPPORT_BESTMOVEORACLE_H
#define TESTS_SUPPORT_BESTMOVEORACLE_H

#include "CBejeweledBoardS.h"

// The board's searches as they were before the count-only test and the
// ranking on the stack: every swap evaluated in records, runs found by the
// pairwise arm walk. Kept frozen, so that the fast forms can be compared
// with it choice for choice and draw for draw.
namespace oracle
{

CCXYZ2Ptr seekEliminateBest(const CBejeweledBoardS& board, emBejeweledColour colour,
                            const ColorAdvicePtr& advice);

// The whole-board run search: every cell not yet in a run, in row order.
void seekEliminate(const int (*mx)[BB_SIZE_X], CCXYZTOPtrVrVr& runs);

int isEliminateCount(const int (*mx)[BB_SIZE_X], int x, int y);
int getEliminatePoint(const int (*mx)[BB_SIZE_X], int x, int y, CEliminateInfoPtr& info);

} // namespace oracle

#endif // TESTS_SUPPORT_BESTMOVEORACLE_H
