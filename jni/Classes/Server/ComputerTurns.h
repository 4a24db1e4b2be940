#ifndef GAME_SERVER_COMPUTERTURNS_H
#define GAME_SERVER_COMPUTERTURNS_H

#include <deque>
#include <utility>

// The computer turns of one server that became due while another computer
// turn was still being played. Two computer opponents would otherwise play
// the whole battle nested in one call stack, one level per turn; the turn
// that is being played runs the queued ones, in order, once it is over.
class ComputerTurns
{
public:
    typedef std::pair<int, int> Turn; // battle id, hero object id

    ComputerTurns();

    // True while a computer turn is being played.
    bool busy() const { return m_busy; }
    void push(int battleId, int roleOid);
    bool pop(Turn& turn);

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
};

#endif
