#ifndef TOOLS_BATTLE_BOARDVIEW_H
#define TOOLS_BATTLE_BOARDVIEW_H

#include "BoardRecords.h"

#include <string>

class CBBInit;

// The client's picture of the board: the stone type in every cell, kept
// from the dealt board and the steps of every move, so that the runs a
// move removes can be named by colour.
class BoardView
{
public:
    BoardView();

    void deal(const CBBInit& board);
    // The move's steps as text, each group read before it is played.
    std::string play(const CCAnalysisPtrVrVr& steps);
    int typeAt(int x, int y) const { return m_tid[y][x]; }
    // The board as seven rows of cells, y from 0 down, x from 0 across: a
    // letter for the colour (W white, R red, B blue, G green, K black, Y
    // grey), '*' after a bomb, '+' after a cross, "??" a wildcard, ". " an
    // empty cell.
    std::string picture() const;

    // A stone type as its colour, with its kind when it is not a plain stone.
    static std::string stone(int typeId);
    static std::string colourName(int colour);

private:
    std::string describe(const CCAnalysisPtrVr& group) const;
    std::string runs(const CCXYZTOPtrVrVr& lists) const;
    // The stone that set off a blast, as "a red bomb".
    std::string blaster(const CCXYZTOPtrVr& blast) const;
    void apply(const CCAnalysisPtrVr& group);

    int m_tid[BB_SIZE_Y][BB_SIZE_X];
};

#endif
