#ifndef GAME_SERVER_COMPUTERTURNS_H
#define GAME_SERVER_COMPUTERTURNS_H

#include <deque>
#include <utility>

// The computer turns of one server that became due while another computer
// turn was still being played. Two computer opponents would otherwise play
// the whole battle nested in one call stack, one level per turn; the turn
// that is being played runs the queued ones, in order, once it is over.
// At most turnsPerCall() turns are played within one call; the rest wait
// for the server's next ticks, so that a battle the computer plays on both
// sides never holds the frame loop.
class ComputerTurns
{
public:
    typedef std::pair<int, int> Turn; // battle id, hero object id

    static const int kTurnsPerCall = 8;

    ComputerTurns();

    // True while a computer turn is being played.
    bool busy() const { return m_busy; }
    void push(int battleId, int roleOid);
    bool pop(Turn& turn);
    bool empty() const { return m_queue.empty(); }

    int turnsPerCall() const { return m_turnsPerCall; }
    // At least one.
    void setTurnsPerCall(int count);

    // Marks a computer turn as being played while it lives.
    class Playing
    {
    public:
        explicit Playing(ComputerTurns& turns);
        ~Playing();

    private:
        ComputerTurns& m_turns;
    };

    // How many turns were queued so far, and the longest the queue grew.
    int queuedCount() const { return m_queued; }
    int longestQueue() const { return m_longest; }

private:
    bool m_busy;
    std::deque<Turn> m_queue;
    int m_queued;
    int m_longest;
    int m_turnsPerCall;
};

#endif
