// The board rules' hot paths: the whole-board run search, the best-move
// search over the 84 candidate swaps, the random deal, a whole move with its
// cascade, an explosion with chains and the encoding of a move's notice.
// Each reports heap allocations per call. Beside them, a plain reference
// scan of the 84 swaps on an int matrix shows the bound our search is
// measured against. Boards are dealt from fixed seeds.
#include "BoardRandom.h"
#include "CBejeweledBoardS.h"
#include "CLogicBejeweledBoard.h"
#include "MemoryFactory.h"
#include "NTF_BBAnalysis.h"
#include "OutputStream.h"

#include <benchmark/benchmark.h>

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
