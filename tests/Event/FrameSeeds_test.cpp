// The fuzz corpus of the frame reader holds one frame of every registered
// event, as the sample table builds it, and one with nested records.
// GAME_WRITE_FRAME_SEEDS=1 rewrites the seed files from the table.

#include "Battle.h"
#include "Equipment.h"
#include "Item.h"
#include "REQ_SelectRole.h"
#include "Role.h"
#include "Team.h"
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

// A role choice carrying records five deep, as deep as a real frame goes: a
// battle, its team, a hero, its equipment and a gem.
SampleEvent nestedRecordSample()
{
    ItemPtr gem(new Item);
    gem->itemIndex = 7;
    gem->m_gemEffects[1] = 10;
    EquipmentPtr piece(new Equipment);
    piece->m_gems[0] = gem;
    RolePtr hero(new Role);
    hero->m_equipments[piece->part] = piece;
    BattlePtr battle(new Battle(1, 1));
    battle->m_team1.reset(new Team(1));
    battle->addRole(1, hero);
    boost::shared_ptr<REQ_SelectRole> e(new REQ_SelectRole);
    e->m_playerId = 2;
    e->role = battle;
    return SampleEvent{"REQ_SelectRole_nested", e, 0};
}

} // namespace

TEST(FrameSeeds, CorpusHoldsTheFrameOfEveryEvent)
{
    const char* rewrite = std::getenv("GAME_WRITE_FRAME_SEEDS");
    std::vector<SampleEvent> samples = sampleEvents();
    samples.push_back(nestedRecordSample());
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

TEST(FrameSeeds, NestedRecordSeedReadsWhole)
{
    int left = -1;
    EXPECT_TRUE(readFrame(frameBytes(nestedRecordSample().event), &left));
    EXPECT_EQ(0, left);
}
