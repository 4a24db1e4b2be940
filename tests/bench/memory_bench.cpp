// Writing and reading back 1 MiB through a memory pipe, in pieces of 1, 64
// and 4096 bytes, beside a plain memcpy of the same bytes.
#include "MyMemory.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace
{

const int kTotal = 1 << 20;

void BM_MyMemoryRoundTrip(benchmark::State& state)
{
    const int piece = static_cast<int>(state.range(0));
    std::vector<char> source(kTotal, 'x');
    std::vector<char> target(kTotal);
    for (auto _ : state)
    {
        MyMemory memory;
        for (int off = 0; off < kTotal; off += piece)
        {
            memory.write(source.data() + off, piece);
        }
        for (int off = 0; off < kTotal; off += piece)
        {
            memory.read(target.data() + off, piece);
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_MyMemoryRoundTrip)->Arg(1)->Arg(64)->Arg(4096);

// Two copies (in and out), as the pipe makes.
void BM_MemcpyTwice(benchmark::State& state)
{
    std::vector<char> source(kTotal, 'x');
    std::vector<char> middle(kTotal);
    std::vector<char> target(kTotal);
    for (auto _ : state)
    {
        std::memcpy(middle.data(), source.data(), kTotal);
        benchmark::ClobberMemory();
        std::memcpy(target.data(), middle.data(), kTotal);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kTotal);
}
BENCHMARK(BM_MemcpyTwice);

} // namespace
