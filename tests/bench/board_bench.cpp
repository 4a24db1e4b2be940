// The board rules' hot paths: the whole-board run search, the best-move
// search over the 84 candidate swaps, the random deal, a whole move with its
// cascade, an explosion with chains and the encoding of a move's notice.
// Each reports heap allocations per call. Beside them, plain references on
// int matrices show the bounds the board is measured against: a scan of the
// 84 swaps for a run of three, the same scan with run lengths and ranking,
// and a whole move's cascade. Boards are dealt from fixed seeds.
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "CBejeweledTableMap.h"
#include "CLogicBejeweledBoard.h"
#include "MemoryFactory.h"
#include "NTF_BBAnalysis.h"
#include "OutputStream.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

std::atomic<long> g_allocations(0);

} // namespace

// Out of line, so that the compiler sees no malloc/free pairing to check.
__attribute__((noinline)) void* operator new(std::size_t size)
{
    ++g_allocations;
    if (void* p = std::malloc(size ? size : 1))
    {
        return p;
    }
    throw std::bad_alloc();
}

__attribute__((noinline)) void operator delete(void* p) noexcept
{
    std::free(p);
}

__attribute__((noinline)) void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace
{

// lrand48 as in production, seeded from a clock that the benchmark sets.
class SeededSource : public BoardRandom::Source
{
public:
    long now() override { return m_clock; }
    long m_clock = 1;
};

boost::shared_ptr<SeededSource> seededSource()
{
    static boost::shared_ptr<SeededSource> source(new SeededSource);
    BoardRandom::getInstance().setSource(source);
    return source;
}

// Fixed layout (range 0) or one of a set of seeded random deals (range 1).
std::vector<CBejeweledBoardSPtr> boards(int kind)
{
    std::vector<CBejeweledBoardSPtr> out;
    boost::shared_ptr<SeededSource> source = seededSource();
    for (int i = 0; i < 16; ++i)
    {
        CBejeweledBoardSPtr board(new CBejeweledBoardS);
        if (kind == 0)
        {
            board->fixedInit();
        }
        else
        {
            source->m_clock = 1000 + i * 37;
            board->randInit();
        }
        out.push_back(board);
    }
    return out;
}

void reportAllocations(benchmark::State& state, long allocations)
{
    state.counters["allocs/call"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}

void BM_SeekEliminate(benchmark::State& state)
{
    const std::vector<CBejeweledBoardSPtr> all = boards(static_cast<int>(state.range(0)));
    long allocations = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        int mx[BB_SIZE_Y][BB_SIZE_X];
        all[i++ % all.size()]->getColourMatrix(mx);
        const long before = g_allocations;
        CCXYZTOPtrVrVr runs;
        CLogicBejeweledBoard::seekEliminate(mx, runs);
        benchmark::DoNotOptimize(runs);
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_SeekEliminate)->Arg(0)->Arg(1)->ArgName("random");

void BM_SeekEliminateBest(benchmark::State& state)
{
    const std::vector<CBejeweledBoardSPtr> all = boards(static_cast<int>(state.range(0)));
    long allocations = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const long before = g_allocations;
        CCXYZ2Ptr best = all[i++ % all.size()]->seekEliminateBest(BC_NONE, ColorAdvicePtr());
        benchmark::DoNotOptimize(best);
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_SeekEliminateBest)->Arg(0)->Arg(1)->ArgName("random");

bool runAt(const int (*m)[BB_SIZE_X], int x, int y)
{
    const int c = m[y][x];
    int h = 1;
    for (int i = x - 1; i >= 0 && m[y][i] == c; --i)
    {
        ++h;
    }
    for (int i = x + 1; i < BB_SIZE_X && m[y][i] == c; ++i)
    {
        ++h;
    }
    int v = 1;
    for (int i = y - 1; i >= 0 && m[i][x] == c; --i)
    {
        ++v;
    }
    for (int i = y + 1; i < BB_SIZE_Y && m[i][x] == c; ++i)
    {
        ++v;
    }
    return h >= 3 || v >= 3;
}

// The simple bound: swap each of the 84 neighbouring pairs of an int matrix
// and test the two cells for a run of three.
void BM_ReferenceScan(benchmark::State& state)
{
    const std::vector<CBejeweledBoardSPtr> all = boards(static_cast<int>(state.range(0)));
    std::vector<std::vector<int>> tids;
    for (const CBejeweledBoardSPtr& b : all)
    {
        int t[BB_SIZE_Y][BB_SIZE_X];
        b->getTIDMatrix(t);
        tids.push_back(std::vector<int>(&t[0][0], &t[0][0] + BB_SIZE_X * BB_SIZE_Y));
    }
    size_t i = 0;
    for (auto _ : state)
    {
        int m[BB_SIZE_Y][BB_SIZE_X];
        const std::vector<int>& t = tids[i++ % tids.size()];
        std::copy(t.begin(), t.end(), &m[0][0]);
        int moves = 0;
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                if (x + 1 < BB_SIZE_X)
                {
                    std::swap(m[y][x], m[y][x + 1]);
                    moves += runAt(m, x, y) || runAt(m, x + 1, y);
                    std::swap(m[y][x], m[y][x + 1]);
                }
                if (y + 1 < BB_SIZE_Y)
                {
                    std::swap(m[y][x], m[y + 1][x]);
                    moves += runAt(m, x, y) || runAt(m, x, y + 1);
                    std::swap(m[y][x], m[y + 1][x]);
                }
            }
        }
        benchmark::DoNotOptimize(moves);
    }
}
BENCHMARK(BM_ReferenceScan)->Arg(0)->Arg(1)->ArgName("random");

// ---------------------------------------------------------------- plain
// references: flat int matrices, no records, the same rules.

struct PlainTables
{
    int colour[32];
    int use[32];
    int scope[32];
    int result[32];
    PlainTables()
    {
        for (int tid = 0; tid < 32; ++tid)
        {
            const CBejeweledTable* t = CBejeweledTableMap::find(tid);
            colour[tid] = t ? t->m_eColour : 0;
            use[tid] = t ? t->m_eUse : 0;
            scope[tid] = t ? t->m_nScope : 0;
            result[tid] = t ? t->m_nCombinFour : 0;
        }
    }
};

const PlainTables& plainTables()
{
    static const PlainTables tables;
    return tables;
}

// Cells from (x, y) in one direction whose colours share a bit with the
// start and with each other (a running AND).
int armLength(const int (*cm)[BB_SIZE_X], int x, int y, int dx, int dy, int& mask)
{
    int n = 0;
    mask = cm[y][x];
    for (int cx = x + dx, cy = y + dy; cx >= 0 && cx < BB_SIZE_X && cy >= 0 && cy < BB_SIZE_Y;
         cx += dx, cy += dy)
    {
        const int next = mask & cm[cy][cx];
        if (next == 0)
        {
            break;
        }
        mask = next;
        ++n;
    }
    return n;
}

// The longest run through the cell (other stones), 0 below three stones,
// with the use bits and greys of its stones.
int plainRun(const int (*cm)[BB_SIZE_X], const int (*um)[BB_SIZE_X], int x, int y, int& use,
             int& greys)
{
    int m;
    const int up = armLength(cm, x, y, 0, -1, m);
    const int down = armLength(cm, x, y, 0, 1, m);
    const int left = armLength(cm, x, y, -1, 0, m);
    const int right = armLength(cm, x, y, 1, 0, m);
    const int v = up + down;
    const int h = left + right;
    const int best = std::max(v >= 2 ? v : 0, h >= 2 ? h : 0);
    if (best == 0)
    {
        return 0;
    }
    use = um[y][x];
    greys = (um[y][x] & BU_GREY) ? 1 : 0;
    const int dx = h >= v ? 1 : 0;
    const int dy = h >= v ? 0 : 1;
    const int from = h >= v ? left : up;
    for (int k = -from; k <= best - from; ++k)
    {
        const int u = um[y + k * dy][x + k * dx];
        use |= u;
        greys += (k != 0 && (u & BU_GREY)) ? 1 : 0;
    }
    return best;
}

int plainPriority(int use, int greys)
{
    return greys >= 3 ? 6 : (use & BU_WILDCARD) ? 4 : (use & BU_CROSS) ? 3 : (use & BU_SQUARE) ? 2 : 1;
}

// The 84 swaps with run lengths and ranking: the longest run wins, then the
// priority of its stones, then an odd draw.
bool plainBestMove(int (*cm)[BB_SIZE_X], int (*um)[BB_SIZE_X], int& bx, int& by, int& bx2,
                   int& by2)
{
    int bestSize = 0;
    int bestPriority = 0;
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            for (int d = 0; d < 2; ++d)
            {
                const int x2 = x + (d == 0 ? 1 : 0);
                const int y2 = y + (d == 0 ? 0 : 1);
                if (x2 >= BB_SIZE_X || y2 >= BB_SIZE_Y)
                {
                    continue;
                }
                std::swap(cm[y][x], cm[y2][x2]);
                std::swap(um[y][x], um[y2][x2]);
                int use1 = 0, greys1 = 0, use2 = 0, greys2 = 0;
                const int r1 = plainRun(cm, um, x, y, use1, greys1);
                const int r2 = plainRun(cm, um, x2, y2, use2, greys2);
                std::swap(cm[y][x], cm[y2][x2]);
                std::swap(um[y][x], um[y2][x2]);
                const int size = std::max(r1, r2);
                if (size == 0)
                {
                    continue;
                }
                const int priority =
                    std::max(plainPriority(use1, greys1), plainPriority(use2, greys2));
                const bool wins = size != bestSize ? size > bestSize
                                  : priority != bestPriority
                                      ? priority > bestPriority
                                      : BoardRandom::getInstance().draw() % 2 != 0;
                if (bestSize == 0 || wins)
                {
                    bestSize = size;
                    bestPriority = priority;
                    bx = x;
                    by = y;
                    bx2 = x2;
                    by2 = y2;
                }
            }
        }
    }
    return bestSize > 0;
}

void plainMatrices(const int (*tid)[BB_SIZE_X], int (*cm)[BB_SIZE_X], int (*um)[BB_SIZE_X])
{
    const PlainTables& t = plainTables();
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            cm[y][x] = t.colour[tid[y][x]];
            um[y][x] = t.use[tid[y][x]];
        }
    }
}

std::vector<std::vector<int>> tidsOf(const std::vector<CBejeweledBoardSPtr>& all)
{
    std::vector<std::vector<int>> tids;
    for (const CBejeweledBoardSPtr& b : all)
    {
        int t[BB_SIZE_Y][BB_SIZE_X];
        b->getTIDMatrix(t);
        tids.push_back(std::vector<int>(&t[0][0], &t[0][0] + BB_SIZE_X * BB_SIZE_Y));
    }
    return tids;
}

// The fair bound of the best-move search: the same swaps found, with run
// lengths and ranking, on int matrices.
void BM_ReferenceBestMove(benchmark::State& state)
{
    boost::shared_ptr<SeededSource> source = seededSource();
    const std::vector<std::vector<int>> tids = tidsOf(boards(static_cast<int>(state.range(0))));
    size_t i = 0;
    for (auto _ : state)
    {
        int t[BB_SIZE_Y][BB_SIZE_X];
        const std::vector<int>& from = tids[i++ % tids.size()];
        std::copy(from.begin(), from.end(), &t[0][0]);
        int cm[BB_SIZE_Y][BB_SIZE_X];
        int um[BB_SIZE_Y][BB_SIZE_X];
        plainMatrices(t, cm, um);
        int x = 0, y = 0, x2 = 0, y2 = 0;
        benchmark::DoNotOptimize(plainBestMove(cm, um, x, y, x2, y2));
        benchmark::DoNotOptimize(x + y + x2 + y2);
    }
}
BENCHMARK(BM_ReferenceBestMove)->Arg(0)->Arg(1)->ArgName("random");

// What a plain move records: every removed, made and moved stone.
struct PlainStep
{
    int kind, x, y, t;
};

// A whole move on an int matrix of type ids: passes of runs (row and column
// scans), special stones from runs of four or more and crossings, chained
// explosions, fall and refill from the random source, and at the end the
// ranked scan for a move left.
void plainMove(int (*tid)[BB_SIZE_X], int ax, int ay, int bx, int by,
               std::vector<PlainStep>& steps)
{
    const PlainTables& t = plainTables();
    std::swap(tid[ay][ax], tid[by][bx]);
    for (;;)
    {
        int cm[BB_SIZE_Y][BB_SIZE_X];
        int um[BB_SIZE_Y][BB_SIZE_X];
        plainMatrices(tid, cm, um);
        int h[BB_SIZE_Y][BB_SIZE_X] = {};
        int v[BB_SIZE_Y][BB_SIZE_X] = {};
        bool any = false;
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                int m;
                if (x == 0 || (cm[y][x - 1] & cm[y][x]) == 0)
                {
                    const int n = 1 + armLength(cm, x, y, 1, 0, m);
                    for (int k = 0; n >= 3 && k < n; ++k)
                    {
                        h[y][x + k] = n;
                        any = true;
                    }
                }
                if (y == 0 || (cm[y - 1][x] & cm[y][x]) == 0)
                {
                    const int n = 1 + armLength(cm, x, y, 0, 1, m);
                    for (int k = 0; n >= 3 && k < n; ++k)
                    {
                        v[y + k][x] = n;
                        any = true;
                    }
                }
            }
        }
        if (!any)
        {
            break;
        }
        // Special stones: the swapped cells first, then row order.
        int made[BB_SIZE_Y][BB_SIZE_X] = {};
        bool lineUsed[2][BB_SIZE_Y] = {};
        for (int i = -2; i < BB_SIZE_X * BB_SIZE_Y; ++i)
        {
            const int x = i == -2 ? ax : i == -1 ? bx : i % BB_SIZE_X;
            const int y = i == -2 ? ay : i == -1 ? by : i / BB_SIZE_X;
            const int tt = tid[y][x];
            if (made[y][x] || !(um[y][x] & BU_COMBIN) || (um[y][x] & BU_WILDCARD) ||
                (h[y][x] < 4 && v[y][x] < 4 && !(h[y][x] && v[y][x])))
            {
                continue;
            }
            const bool row = h[y][x] >= v[y][x];
            if (lineUsed[row ? 0 : 1][row ? y : x])
            {
                continue;
            }
            lineUsed[row ? 0 : 1][row ? y : x] = true;
            made[y][x] = t.result[tt];
            steps.push_back(PlainStep{5, x, y, t.result[tt]});
        }
        // Explosions, chained through a stack of cells.
        bool gone[BB_SIZE_Y][BB_SIZE_X] = {};
        int stack[BB_SIZE_X * BB_SIZE_Y][2];
        int top = 0;
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                if (h[y][x] || v[y][x])
                {
                    gone[y][x] = true;
                    stack[top][0] = x;
                    stack[top][1] = y;
                    ++top;
                }
            }
        }
        while (top > 0)
        {
            --top;
            const int x = stack[top][0];
            const int y = stack[top][1];
            const int u = um[y][x];
            if (!(u & (BU_SQUARE | BU_CROSS)))
            {
                continue;
            }
            const int r = t.scope[tid[y][x]];
            for (int yy = std::max(y - r, 0); yy <= std::min(y + r, BB_SIZE_Y - 1); ++yy)
            {
                for (int xx = std::max(x - r, 0); xx <= std::min(x + r, BB_SIZE_X - 1); ++xx)
                {
                    const bool inBlast = (u & BU_SQUARE) || xx == x || yy == y;
                    if (inBlast && !gone[yy][xx])
                    {
                        gone[yy][xx] = true;
                        steps.push_back(PlainStep{6, xx, yy, tid[yy][xx]});
                        stack[top][0] = xx;
                        stack[top][1] = yy;
                        ++top;
                    }
                }
            }
        }
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                if (gone[y][x])
                {
                    steps.push_back(PlainStep{4, x, y, tid[y][x]});
                    tid[y][x] = made[y][x];
                }
            }
        }
        // Fall and refill, column by column from the bottom.
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            int to = BB_SIZE_Y - 1;
            for (int y = BB_SIZE_Y - 1; y >= 0; --y)
            {
                if (tid[y][x] != 0)
                {
                    if (to != y)
                    {
                        tid[to][x] = tid[y][x];
                        tid[y][x] = 0;
                        steps.push_back(PlainStep{8, x, to, tid[to][x]});
                    }
                    --to;
                }
            }
            for (; to >= 0; --to)
            {
                tid[to][x] = CBejeweledS::randPlainTID();
                steps.push_back(PlainStep{8, x, to, tid[to][x]});
            }
        }
    }
    int cm[BB_SIZE_Y][BB_SIZE_X];
    int um[BB_SIZE_Y][BB_SIZE_X];
    plainMatrices(tid, cm, um);
    int x = 0, y = 0, x2 = 0, y2 = 0;
    if (!plainBestMove(cm, um, x, y, x2, y2))
    {
        steps.push_back(PlainStep{11, 0, 0, 0});
    }
}

// Positions of a game played best move after best move: the board's type
// ids and the swap played on it.
struct Position
{
    int tid[BB_SIZE_Y][BB_SIZE_X];
    const CBejeweledTable* table[BB_SIZE_Y][BB_SIZE_X];
    CCXY a, b;
};

const std::vector<Position>& positions()
{
    static std::vector<Position> all;
    if (all.empty())
    {
        boost::shared_ptr<SeededSource> source = seededSource();
        source->m_clock = 5000;
        CBejeweledBoardS board;
        board.randInit();
        while (all.size() < 64)
        {
            CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, ColorAdvicePtr());
            if (!best)
            {
                board.randInit();
                continue;
            }
            Position p;
            board.getTIDMatrix(p.tid);
            for (int y = 0; y < BB_SIZE_Y; ++y)
            {
                for (int x = 0; x < BB_SIZE_X; ++x)
                {
                    p.table[y][x] = board.getBejeweled(x, y)->m_pTable;
                }
            }
            p.a = CCXY(best->first.x, best->first.y);
            p.b = CCXY(best->second.x, best->second.y);
            all.push_back(p);
            CCAnalysisPtrVrVr steps;
            board.replaceBejeweled(steps, p.a, p.b);
        }
    }
    return all;
}

// A whole move's cascade from each of the positions in turn: the board is
// set to the position in place (a type per stone), then the swap is played.
void BM_MoveCascade(benchmark::State& state)
{
    const std::vector<Position>& all = positions();
    boost::shared_ptr<SeededSource> source = seededSource();
    source->m_clock = 6000;
    CBejeweledBoardS board;
    board.randInit();
    long allocations = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const Position& p = all[i++ % all.size()];
        for (int y = 0; y < BB_SIZE_Y; ++y)
        {
            for (int x = 0; x < BB_SIZE_X; ++x)
            {
                board.getBejeweled(x, y)->m_pTable = p.table[y][x];
            }
        }
        const long before = g_allocations;
        CCAnalysisPtrVrVr steps;
        board.replaceBejeweled(steps, p.a, p.b);
        benchmark::DoNotOptimize(steps);
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_MoveCascade);

void BM_ReferenceMoveCascade(benchmark::State& state)
{
    const std::vector<Position>& all = positions();
    seededSource();
    std::vector<PlainStep> steps;
    steps.reserve(1024);
    size_t i = 0;
    for (auto _ : state)
    {
        const Position& p = all[i++ % all.size()];
        int tid[BB_SIZE_Y][BB_SIZE_X];
        std::copy(&p.tid[0][0], &p.tid[0][0] + BB_SIZE_X * BB_SIZE_Y, &tid[0][0]);
        steps.clear();
        plainMove(tid, p.a.x, p.a.y, p.b.x, p.b.y, steps);
        benchmark::DoNotOptimize(steps.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ReferenceMoveCascade);

void BM_RandInit(benchmark::State& state)
{
    boost::shared_ptr<SeededSource> source = seededSource();
    CBejeweledBoardS board;
    long allocations = 0;
    for (auto _ : state)
    {
        ++source->m_clock;
        const long before = g_allocations;
        board.randInit();
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_RandInit);

void BM_FixedInit(benchmark::State& state)
{
    CBejeweledBoardS board;
    long allocations = 0;
    for (auto _ : state)
    {
        const long before = g_allocations;
        board.fixedInit();
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_FixedInit);

// A game played move after move on one board: each iteration is one best
// move with its whole cascade and refills (the choice is not timed).
void BM_Move(benchmark::State& state)
{
    boost::shared_ptr<SeededSource> source = seededSource();
    source->m_clock = 5000;
    CBejeweledBoardS board;
    board.randInit();
    long allocations = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, ColorAdvicePtr());
        if (!best)
        {
            board.randInit();
            state.ResumeTiming();
            continue;
        }
        state.ResumeTiming();
        const long before = g_allocations;
        CCAnalysisPtrVrVr steps;
        board.replaceBejeweled(steps, CCXY(best->first.x, best->first.y),
                               CCXY(best->second.x, best->second.y));
        benchmark::DoNotOptimize(steps);
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_Move);

// A stone blown up on request, with the chains and the cascade it sets off.
void BM_ExplodeChain(benchmark::State& state)
{
    boost::shared_ptr<SeededSource> source = seededSource();
    source->m_clock = 9000;
    CBejeweledBoardS board;
    board.randInit();
    long allocations = 0;
    long i = 0;
    for (auto _ : state)
    {
        const int x = static_cast<int>(i % BB_SIZE_X);
        const int y = static_cast<int>((i / BB_SIZE_X) % BB_SIZE_Y);
        ++i;
        const CBejeweledSPtr& stone = board.getBejeweled(x, y);
        const int tid = stone->getTable()->m_nTID;
        const int explosive = tid >= 8 && tid <= 13 ? tid - 7 : 1;
        const long before = g_allocations;
        CCAnalysisPtrVrVr steps;
        board.explodeBejeweled(steps, CCXYZTOPtr(new CCXYZTO(x, y, 0, explosive, stone->m_nOID)));
        benchmark::DoNotOptimize(steps);
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
}
BENCHMARK(BM_ExplodeChain);

// Writing the notice of a move's result into a memory pipe.
void BM_EncodeAnalysis(benchmark::State& state)
{
    boost::shared_ptr<SeededSource> source = seededSource();
    source->m_clock = 7000;
    CBejeweledBoardS board;
    board.randInit();
    std::vector<NTF_BBAnalysisPtr> notices;
    while (notices.size() < 32)
    {
        CCXYZ2Ptr best = board.seekEliminateBest(BC_NONE, ColorAdvicePtr());
        if (!best)
        {
            board.randInit();
            continue;
        }
        NTF_BBAnalysisPtr notice(new NTF_BBAnalysis);
        board.replaceBejeweled(notice->analysis, CCXY(best->first.x, best->first.y),
                               CCXY(best->second.x, best->second.y));
        notices.push_back(notice);
    }
    long allocations = 0;
    long bytes = 0;
    size_t i = 0;
    for (auto _ : state)
    {
        const long before = g_allocations;
        IOPtr io = MemoryFactory::createMemory();
        OutputStream out(io);
        out << GameEventPtr(notices[i++ % notices.size()]);
        bytes += io->available();
        allocations += g_allocations - before;
    }
    reportAllocations(state, allocations);
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_EncodeAnalysis);

} // namespace
