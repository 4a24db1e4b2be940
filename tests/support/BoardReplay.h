#ifndef TESTS_SUPPORT_BOARDREPLAY_H
#define TESTS_SUPPORT_BOARDREPLAY_H

#include "BoardRecords.h"
#include "CBejeweledBoardS.h"

#include <string>

// A plain board of type ids and object ids that plays back the steps a
// server board records, using only what a client receives of each step.
struct BoardReplay
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    int oid[BB_SIZE_Y][BB_SIZE_X];

    explicit BoardReplay(const CBejeweledBoardS& board);

    void apply(const CCAnalysisPtrVrVr& steps);
    void apply(const CCAnalysisPtrVr& group);
    bool sameAs(const CBejeweledBoardS& board) const;
};

// Steps as text, one line per group, steps separated by " ; ".
//   swap(x1,y1 x2,y2)
//   elim[x,y,z,t ... | ...]          combin[x,y,z,t ...]
//   explode[x,y,z,t ...]             change[x,y,t ...]
//   down[x: from>to ... new(from>to t) | ...]
//   redeal(board) or redeal()
std::string stepsText(const CCAnalysisPtrVrVr& steps);

// Whether every step is of a kind the board makes and every list that a
// client reads back holds at least one entry.
bool wellFormed(const CCAnalysisPtrVrVr& steps, std::string* why);

#endif // TESTS_SUPPORT_BOARDREPLAY_H
