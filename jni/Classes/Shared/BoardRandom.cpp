/*
 * Routes draws, seeding and the clock through one replaceable source held by a singleton, so
 * whoever installs another source controls the draws and the time that seeds them.
 */
#include "BoardRandom.h"

#include <cassert>
#include <cstdlib>
#include <ctime>

BoardRandom::Source::~Source()
{
}

long BoardRandom::Source::draw()
{
    return lrand48();
}

void BoardRandom::Source::seed(long value)
{
    srand48(value);
}

long BoardRandom::Source::now()
{
    return static_cast<long>(time(NULL));
}

BoardRandom::BoardRandom()
    : m_source(new Source)
    , m_seeded(false)
    , m_lastSeed(0)
{
}

BoardRandom& BoardRandom::getInstance()
{
    static BoardRandom instance;
    return instance;
}

long BoardRandom::draw()
{
    const long value = m_source->draw();
    assert(value >= 0);
    return value;
}

long BoardRandom::reseed()
{
    long seed = m_source->now();
    // Three calls within second 100 give seeds 100, 101 and 102; a clock set back also just counts
    // on.
    if (m_seeded && seed <= m_lastSeed)
    {
        seed = m_lastSeed + 1;
    }
    m_seeded = true;
    m_lastSeed = seed;
    m_source->seed(seed);
    return seed;
}

void BoardRandom::setSource(const SourcePtr& source)
{
    m_source = source ? source : SourcePtr(new Source);
    m_seeded = false;
    m_lastSeed = 0;
}
