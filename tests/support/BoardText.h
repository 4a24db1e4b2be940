#ifndef TESTS_SUPPORT_BOARDTEXT_H
#define TESTS_SUPPORT_BOARDTEXT_H

#include "BoardRecords.h"
#include "CBejeweledBoardS.h"

#include <string>
#include <vector>

// Boards written as seven rows of seven letters, top row first:
//   r y b g p h  plain red, yellow (white), blue, green, purple (black), grey
//   R Y B G P H  the square explosives of those colours
//   X            the white cross explosive
//   W            a wildcard
//   .            an empty cell (colour matrices only)
namespace boardtext
{

typedef std::vector<std::string> Rows;

int tidOf(char letter);
char letterOf(int tid);

void tids(const Rows& rows, int (*tid)[BB_SIZE_X]);
void colours(const Rows& rows, int (*mx)[BB_SIZE_X]);
CBejeweledBoardSPtr board(const Rows& rows);
Rows rowsOf(const CBejeweledBoardS& board);
Rows rowsOf(const int (*tid)[BB_SIZE_X]);

} // namespace boardtext

#endif // TESTS_SUPPORT_BOARDTEXT_H
