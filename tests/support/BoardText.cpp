#include "support/BoardText.h"

#include "CBejeweledTableMap.h"

#include <cassert>
#include <cstring>

namespace boardtext
{

namespace
{
const char kLetters[] = ".RYBGPHXrybgphW";
const int kTids[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
} // namespace

int tidOf(char letter)
{
    const char* at = std::strchr(kLetters, letter);
    assert(at && letter != '\0');
    return kTids[at - kLetters];
}

char letterOf(int tid)
{
    for (size_t i = 0; i < sizeof(kTids) / sizeof(kTids[0]); ++i)
    {
        if (kTids[i] == tid)
        {
            return kLetters[i];
        }
    }
    return '?';
}

void tids(const Rows& rows, int (*tid)[BB_SIZE_X])
{
    assert(rows.size() == static_cast<size_t>(BB_SIZE_Y));
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        assert(rows[y].size() == static_cast<size_t>(BB_SIZE_X));
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            tid[y][x] = tidOf(rows[y][x]);
        }
    }
}

void colours(const Rows& rows, int (*mx)[BB_SIZE_X])
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    tids(rows, tid);
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            mx[y][x] = tid[y][x] ? CBejeweledTableMap::find(tid[y][x])->m_eColour : 0;
        }
    }
}

CBejeweledBoardSPtr board(const Rows& rows)
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    tids(rows, tid);
    CBejeweledBoardSPtr b(new CBejeweledBoardS);
    b->init(tid);
    return b;
}

Rows rowsOf(const int (*tid)[BB_SIZE_X])
{
    Rows rows;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        std::string row;
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            row += letterOf(tid[y][x]);
        }
        rows.push_back(row);
    }
    return rows;
}

Rows rowsOf(const CBejeweledBoardS& board)
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    board.getTIDMatrix(tid);
    return rowsOf(tid);
}

} // namespace boardtext
