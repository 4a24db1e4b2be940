#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"

#include <gtest/gtest.h>

using engine::AutoreleasePool;
using engine::Object;

namespace
{

// Counts its own destruction; may autorelease another object when it dies.
class Probe : public Object
{
public:
    explicit Probe(int* deaths, Object* onDeath = nullptr)
        : m_deaths(deaths)
        , m_onDeath(onDeath)
    {
    }
    ~Probe() override
    {
        ++*m_deaths;
        if (m_onDeath)
            m_onDeath->autorelease();
    }
    void tick(float dt) { m_last = dt; }
    float m_last = 0;

private:
    int* m_deaths;
    Object* m_onDeath;
};

class ObjectTest : public ::testing::Test
{
protected:
    void TearDown() override { AutoreleasePool::getInstance().drainAll(); }
};

TEST_F(ObjectTest, ReleaseOfLastReferenceDeletes)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_EQ(1u, p->retainCount());
    p->retain();
    EXPECT_EQ(2u, p->retainCount());
    p->release();
    EXPECT_EQ(0, deaths);
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST_F(ObjectTest, AutoreleasedObjectLivesUntilTheDrain)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_TRUE(p->isAutoreleased());
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(p));
    EXPECT_EQ(0, deaths);
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(0u, AutoreleasePool::getInstance().size());
}

TEST_F(ObjectTest, RetainedObjectSurvivesTheDrain)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->autorelease();
    p->retain();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, p->retainCount());
    EXPECT_FALSE(p->isAutoreleased());
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST_F(ObjectTest, ObjectAutoreleasedDuringTheDrainWaitsForTheNextOne)
{
    int deaths = 0;
    Probe* late = new Probe(&deaths);
    Probe* first = new Probe(&deaths, late);
    first->autorelease();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(1, deaths);
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(late));
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(2, deaths);
}

TEST_F(ObjectTest, TwoAutoreleasesDropTwoReferences)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->retain();
    p->autorelease();
    p->autorelease();
    AutoreleasePool::getInstance().drain();
    EXPECT_EQ(1, deaths);
}

TEST_F(ObjectTest, MemberSelectorsCallTheDerivedMember)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    engine::SEL_Schedule sel = SCHEDULE_SEL(Probe::tick);
    Object* asObject = p;
    (asObject->*sel)(0.25f);
    EXPECT_FLOAT_EQ(0.25f, p->m_last);
    EXPECT_NE(nullptr, dynamic_cast<Probe*>(asObject));
    p->release();
}

} // namespace
