// Arbitrary bytes as a session of board operations on a seeded deal: swaps,
// change lists with any cells and types (as a client may send them) and
// explosions. Bad change lists must be refused; after every operation the
// board must be full and without runs, every step list must survive its
// notice's wire form, and a plain replay of the steps must give the board.
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "CLogicBejeweledBoard.h"
#include "InputStream.h"
#include "MemoryFactory.h"
#include "NTF_BBAnalysis.h"
#include "OutputStream.h"

// The test helpers are not linked into fuzz targets; take the replay whole.
#include "support/BoardReplay.cpp"

#include <cstddef>
#include <cstdint>

namespace
{

class FixedClock : public BoardRandom::Source
{
public:
    explicit FixedClock(long clock)
        : m_clock(clock)
    {
    }
    long now() override { return m_clock; }
    long m_clock;
};

void check(bool ok)
{
    if (!ok)
    {
        __builtin_trap();
    }
}

struct Bytes
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    int next() { return at < size ? data[at++] : 0; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Bytes in{data, size};
    long seed = 0;
    for (int i = 0; i < 4; ++i)
    {
        seed = seed << 8 | in.next();
    }
    BoardRandom::getInstance().setSource(BoardRandom::SourcePtr(new FixedClock(seed)));
    CBejeweledBoardS board;
    board.randInit();
    BoardReplay replay(board);

    for (int op = 0; op < 48 && in.more(); ++op)
    {
        CCAnalysisPtrVrVr steps;
        const int kind = in.next() % 4;
        if (kind == 0 || kind == 3)
        {
            const int a = in.next() % 49;
            int b = in.next() % 49;
            if (kind == 0)
            {
                b = (a % 7 < 6 && (b & 1)) ? a + 1 : (a < 42 ? a + 7 : a - 7);
            }
            if (a == b)
            {
                continue;
            }
            board.replaceBejeweled(steps, CCXY(a % 7, a / 7), CCXY(b % 7, b / 7));
        }
        else if (kind == 1)
        {
            CCXYZTOPtrVr cells;
            const int n = in.next() % 4;
            bool valid = n > 0;
            for (int i = 0; i < n; ++i)
            {
                const int x = static_cast<int8_t>(in.next()) % 9;
                const int y = static_cast<int8_t>(in.next()) % 9;
                const int t = in.next() % 23 - 1;
                valid = valid && x >= 0 && x < 7 && y >= 0 && y < 7 && t >= 1 && t <= 20;
                cells.push_back(CCXYZTOPtr(new CCXYZTO(x, y, 0, t)));
            }
            check(board.changeBejeweled(steps, cells) == valid);
            check(valid || steps.empty());
        }
        else
        {
            const int c = in.next() % 49;
            const CBejeweledSPtr& stone = board.getBejeweled(c % 7, c / 7);
            const int t = 1 + in.next() % 20;
            board.explodeBejeweled(steps,
                                   CCXYZTOPtr(new CCXYZTO(c % 7, c / 7, 0, t, stone->m_nOID)));
        }

        check(wellFormed(steps, nullptr));
        NTF_BBAnalysisPtr notice(new NTF_BBAnalysis);
        notice->analysis = steps;
        IOPtr io = MemoryFactory::createMemory();
        OutputStream out(io);
        InputStream read(io);
        out << GameEventPtr(notice);
        GameEventPtr back;
        read >> back;
        NTF_BBAnalysisPtr received = boost::dynamic_pointer_cast<NTF_BBAnalysis>(back);
        check(received && received->analysis.size() == steps.size());
        replay.apply(received->analysis);
        check(replay.sameAs(board));

        int mx[BB_SIZE_Y][BB_SIZE_X];
        board.getColourMatrix(mx);
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                check(mx[y][x] != 0);
            }
        }
        CCXYZTOPtrVrVr runs;
        CLogicBejeweledBoard::seekEliminate(mx, runs);
        check(runs.empty());
    }
    return 0;
}
