/*
 * Checks reference counting, the autorelease pool, member selectors and weak links on the engine's
 * base object. A probe adds to a counter owned by the test when it is destroyed, so deletion can
 * be seen without touching the dead object. The pool is a singleton shared by all the tests, and
 * the fixture empties it after each one. An object starts with one reference, and each autorelease
 * gives up one reference at a later drain.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Object.h"
#include "engine/base/WeakLink.h"

#include <gtest/gtest.h>

using engine::AutoreleasePool;
using engine::Object;

namespace
{

// Counts its own destruction; may autorelease another object when it dies.
class Probe : public Object
{
public:
    // The counter is held by pointer and must outlive the probe. The second object is not
    // retained: its creation reference is what the destructor gives to the pool.
    explicit Probe(int* deaths, Object* onDeath = nullptr)
        : m_deaths(deaths)
        , m_onDeath(onDeath)
    {
    }
    // Autoreleasing from here puts an object into the pool while the pool may be in the middle of
    // a drain.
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
    // Keeps objects left in the pool from being counted by, or dying in, a later test.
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

// The count goes from 1 to 2 with the retain, and the drain takes back the one that was
// autoreleased. The object is then out of the pool and the last release deletes it.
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

// The first drain deletes one probe, whose destructor autoreleases the other. That one must stay
// in the pool with deaths at 1, and only the second drain brings the count to 2.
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

// The same object may be in the pool twice. Two references and two entries mean a single drain
// brings the count to zero and deletes it once.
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
    // The selector type takes members of the base class, so this one may be called only on an
    // object that really is a Probe, as the cast check below confirms.
    engine::SEL_Schedule sel = SCHEDULE_SEL(Probe::tick);
    Object* asObject = p;
    (asObject->*sel)(0.25f);
    EXPECT_FLOAT_EQ(0.25f, p->m_last);
    EXPECT_NE(nullptr, dynamic_cast<Probe*>(asObject));
    p->release();
}

} // namespace

TEST_F(ObjectTest, AWeakLinkGoesNullWhenItsObjectIsDeleted)
{
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    engine::WeakLink<Probe> link(p);
    engine::WeakLink<Probe> copy = link;
    EXPECT_EQ(p, link.get());
    // A retain and release that leave a reference behind must not clear the links; only deletion
    // does.
    p->retain();
    p->release();
    EXPECT_EQ(p, copy.get());
    p->release();
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(nullptr, link.get());
    EXPECT_EQ(nullptr, copy.get());
    EXPECT_FALSE(link);

    // A link that was given no object reads as null as well.
    engine::WeakLink<Probe> empty;
    EXPECT_EQ(nullptr, empty.get());
}

// The destructors of what an object owns run while it is being deleted;
// a link they read must already be null then.
TEST_F(ObjectTest, AWeakLinkIsNullWhileItsObjectsDestructorRuns)
{
    struct Owner : Object
    {
        explicit Owner(engine::WeakLink<Owner>* seen, bool* nullInside)
            : m_seen(seen)
            , m_nullInside(nullInside)
        {
        }
        // Reads the link from inside the deletion. The flag starts false, so it can become true
        // only if the link was already cleared by the time this body runs.
        ~Owner() override { *m_nullInside = m_seen->get() == nullptr; }
        engine::WeakLink<Owner>* m_seen;
        bool* m_nullInside;
    };
    engine::WeakLink<Owner> link;
    bool nullInside = false;
    Owner* owner = new Owner(&link, &nullInside);
    // Set after construction because the owner takes the link's address; the link is declared
    // first and so outlives the owner.
    link = owner;
    owner->release();
    EXPECT_TRUE(nullInside);
}
