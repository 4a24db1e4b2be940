// The fuzz corpus of the frame reader holds one frame of every registered
// event, as the sample table builds it. GAME_WRITE_FRAME_SEEDS=1 rewrites the
// seed files from the table.

#include "support/FrameBytes.h"
#include "support/SampleEvents.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

using namespace testsupport;

namespace
{

std::string seedPath(const SampleEvent& s)
{
    return std::string(GAME_SOURCE_DIR) + "/tests/fuzz/corpus/frames/" +
           std::to_string(s.event->getId()) + "_" + s.name;
}

} // namespace

TEST(FrameSeeds, CorpusHoldsTheFrameOfEveryEvent)
{
    const char* rewrite = std::getenv("GAME_WRITE_FRAME_SEEDS");
    std::vector<SampleEvent> samples = sampleEvents();
    for (size_t i = 0; i < samples.size(); ++i)
    {
        Bytes frame = frameBytes(samples[i].event);
        if (rewrite != NULL && std::string(rewrite) == "1")
        {
            std::ofstream out(seedPath(samples[i]).c_str(), std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(&frame[0]), frame.size());
            ASSERT_TRUE(out.good()) << seedPath(samples[i]);
        }
        std::ifstream in(seedPath(samples[i]).c_str(), std::ios::binary);
        ASSERT_TRUE(in.good()) << "missing seed " << seedPath(samples[i]);
        Bytes stored((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(hex(frame), hex(stored)) << seedPath(samples[i]);
    }
}
