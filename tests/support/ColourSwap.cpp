#include "support/ColourSwap.h"

#include "BejeweledC.h"
#include "CBejeweledTable.h"
#include "CLogicBejeweledBoard.h"

#include <utility>

namespace testsupport
{

bool findColourSwap(const CBejeweledBoardC& board, int colour, CCXY& a, CCXY& b)
{
    const int n = CBejeweledBoardC::BOARD_SIZE;
    int best = -1;
    for (int y = 0; y < n; ++y)
    {
        for (int x = 0; x < n; ++x)
        {
            const int next[2][2] = {{x + 1, y}, {x, y + 1}};
            for (const auto& to : next)
            {
                if (to[0] >= n || to[1] >= n)
                {
                    continue;
                }
                CBejeweledC* p = board.m_mxBejeweled[y][x];
                CBejeweledC* q = board.m_mxBejeweled[to[1]][to[0]];
                if (!board.isReplace(p, q) || !board.isEliminate(p, q))
                {
                    continue;
                }
                int mx[BB_SIZE_Y][BB_SIZE_X];
                board.getColourMatrix(mx);
                std::swap(mx[y][x], mx[to[1]][to[0]]);
                CCXYZTOPtrVrVr runs;
                CLogicBejeweledBoard::seekEliminate(mx, runs);
                int stones = 0;
                for (const CCXYZTOPtrVr& run : runs)
                {
                    for (const CCXYZTOPtr& cell : run)
                    {
                        stones += mx[cell->y][cell->x] == colour ? 1 : 0;
                    }
                }
                if (stones > best)
                {
                    best = stones;
                    a = CCXY(x, y);
                    b = CCXY(to[0], to[1]);
                }
            }
        }
    }
    return best >= 0;
}

} // namespace testsupport
