#ifndef SHARED_BOARDRANDOM_H
#define SHARED_BOARDRANDOM_H

#include <boost/shared_ptr.hpp>

// The board's one source of chance and time. By default it is the
// process-wide lrand48 generator, seeded with srand48 from the clock in
// seconds; tests install a source of their own.
class BoardRandom
{
public:
    class Source
    {
    public:
        virtual ~Source();
        // A non-negative value, as lrand48 gives.
        virtual long draw();
        virtual void seed(long value);
        // The current time in seconds.
        virtual long now();
    };
    typedef boost::shared_ptr<Source> SourcePtr;

    static BoardRandom& getInstance();

    long draw();
    // Seeds the generator from the clock. A seed is never used twice: when
    // the clock has not passed the last seed, the last seed plus one is
    // taken, so that deals within one second differ.
    long reseed();
    long lastSeed() const { return m_lastSeed; }

    // An empty source restores the default. The seeds used so far are
    // forgotten: they belong to the source that used them.
    void setSource(const SourcePtr& source);

private:
    BoardRandom();
    BoardRandom(const BoardRandom&) = delete;
    BoardRandom& operator=(const BoardRandom&) = delete;

    SourcePtr m_source;
    bool m_seeded;
    long m_lastSeed;
};

#endif // SHARED_BOARDRANDOM_H
