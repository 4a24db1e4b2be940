/*
 * Keeps a copy of the stone board and replays move results on it while putting them into words.
 * deal() loads the starting grid; after that play() takes the steps of a move in order, and for
 * each one describe() builds the text before apply() changes the grid. That order matters, because
 * the names of matched and exploding stones are read from cells that apply() then empties. The
 * grid holds stone type ids, row first, with 0 for an emptied cell, and CBejeweledTableMap turns
 * an id into colour and kind.
 */
#include "BoardView.h"

#include "CBBInit.h"
#include "CBejeweledTable.h"
#include "CBejeweledTableMap.h"

#include <cstring>
#include <sstream>
#include <utility>

BoardView::BoardView()
{
    // Fills the grid with the same 0 that apply() leaves in an emptied cell, so picture() has
    // defined ids to read even before deal().
    std::memset(m_tid, 0, sizeof m_tid);
}

void BoardView::deal(const CBBInit& board)
{
    // Copies as many bytes as m_tid holds, so the source grid must have the same dimensions,
    // element type and row order.
    std::memcpy(m_tid, board.m_mxTID, sizeof m_tid);
}

std::string BoardView::colourName(int colour)
{
    switch (colour)
    {
    case BC_RED:
        return "red";
    case BC_BLUE:
        return "blue";
    case BC_GREEN:
        return "green";
    case BC_GREY:
        return "grey";
    case BC_WHITE:
        return "white";
    case BC_BLACK:
        return "black";
    case BC_ALL:
        return "wild";
    default:
        // A number without a case still gives usable text, such as "colour 42", so callers need
        // not check the range.
        return "colour " + std::to_string(colour);
    }
}

namespace
{

// The mark of an exploding stone's own cell in a blast list.
const int BLAST_SQUARE = 2;
const int BLAST_CROSS = 3;

// Green has taken G and blue has taken B, so grey is Y and black is K.
char colourLetter(int colour)
{
    switch (colour)
    {
    case BC_RED:
        return 'R';
    case BC_BLUE:
        return 'B';
    case BC_GREEN:
        return 'G';
    case BC_GREY:
        return 'Y';
    case BC_WHITE:
        return 'W';
    case BC_BLACK:
        return 'K';
    default:
        return '?';
    }
}

// A cell as two characters.
std::string cellText(int typeId)
{
    const CBejeweledTable* type = CBejeweledTableMap::find(typeId);
    if (!type)
    {
        return ". ";
    }
    // Tested before the colour, since a wildcard is shown without one. Otherwise a red stone reads
    // "R*" with the square use, "R+" with the cross use and "R " when plain; the trailing blank
    // keeps the width at two.
    if (type->m_eUse & BU_WILDCARD)
    {
        return "??";
    }
    std::string text(1, colourLetter(type->m_eColour));
    if (type->m_eUse & BU_SQUARE)
    {
        return text + "*";
    }
    if (type->m_eUse & BU_CROSS)
    {
        return text + "+";
    }
    return text + " ";
}

} // namespace

std::string BoardView::picture() const
{
    std::ostringstream out;
    // Row labels, column numbers and cells all take three characters, as in " 4 " and " R*", which
    // keeps the columns aligned while the indices have one digit.
    out << "   ";
    for (int x = 0; x < BB_SIZE_X; ++x)
    {
        out << " " << x << " ";
    }
    out << "\n";
    for (int y = 0; y < BB_SIZE_Y; ++y)
    {
        out << " " << y << " ";
        for (int x = 0; x < BB_SIZE_X; ++x)
        {
            out << " " << cellText(m_tid[y][x]);
        }
        out << "\n";
    }
    return out.str();
}

// Applies the same tests in the same order as cellText(), so the words and the picture agree on a
// stone. An id without a table entry gives its number, as in "stone 42".
std::string BoardView::stone(int typeId)
{
    const CBejeweledTable* type = CBejeweledTableMap::find(typeId);
    if (!type)
    {
        return "stone " + std::to_string(typeId);
    }
    if (type->m_eUse & BU_WILDCARD)
    {
        return "wildcard";
    }
    std::string text = colourName(type->m_eColour);
    if (type->m_eUse & BU_SQUARE)
    {
        text += " bomb";
    }
    else if (type->m_eUse & BU_CROSS)
    {
        text += " cross";
    }
    return text;
}

// Names each run by its length and the stone in its first cell: three red and four blue stones
// give "3 red, 4 blue". The stone is read from the grid, so this must happen before apply() clears
// the run.
std::string BoardView::runs(const CCXYZTOPtrVrVr& lists) const
{
    std::ostringstream out;
    for (size_t i = 0; i < lists.size(); ++i)
    {
        if (lists[i].empty() || !lists[i][0])
        {
            continue;
        }
        const CCXYZTOPtr& c = lists[i][0];
        // A first cell outside the board is looked up as id 0 instead of reading past the grid;
        // the run is still listed with its length.
        const bool inside = c->x >= 0 && c->x < BB_SIZE_X && c->y >= 0 && c->y < BB_SIZE_Y;
        out << (out.tellp() > 0 ? ", " : "") << lists[i].size() << " "
            << stone(inside ? m_tid[c->y][c->x] : 0);
    }
    return out.str();
}

std::string BoardView::blaster(const CCXYZTOPtrVr& blast) const
{
    // The exploding stone's own cell is recorded with its kind of blast.
    for (const CCXYZTOPtr& c : blast)
    {
        // The null test comes first, so the coordinates are read only from an existing entry. Here
        // z carries the blast mark, and the first marked cell on the board names the blast;
        // without one the text stays "a blast".
        const bool inside = c && c->x >= 0 && c->x < BB_SIZE_X && c->y >= 0 && c->y < BB_SIZE_Y;
        if (inside && (c->z == BLAST_SQUARE || c->z == BLAST_CROSS))
        {
            return "a " + stone(m_tid[c->y][c->x]);
        }
    }
    return "a blast";
}

// Puts one group into words without changing the grid. Types without a case here, such as AT_DOWN,
// leave their part empty, so a group that only drops stones returns an empty string, which play()
// uses to leave it out of the text.
std::string BoardView::describe(const CCAnalysisPtrVr& group) const
{
    std::ostringstream out;
    for (size_t j = 0; j < group.size(); ++j)
    {
        const CCAnalysisPtr& s = group[j];
        if (!s)
        {
            continue;
        }
        std::string part;
        switch (s->m_Type)
        {
        case AT_SWAP:
            part = "swap (" + std::to_string(s->m_CXY1.x) + "," + std::to_string(s->m_CXY1.y) +
                   ")<->(" + std::to_string(s->m_CXY2.x) + "," + std::to_string(s->m_CXY2.y) + ")";
            break;
        case AT_ELIMINATE:
            part = "matches " + runs(s->m_Eliminate);
            break;
        case AT_COMBIN:
        {
            // The first cell of each combination receives the new stone.
            std::ostringstream made;
            for (size_t i = 0; i < s->m_Combin.size(); ++i)
            {
                if (!s->m_Combin[i].empty() && s->m_Combin[i][0])
                {
                    // The stone comes from the entry's own t and not from the grid, which at this
                    // point still holds the old stone. Four stones may thus read "4 stones combine
                    // into a red bomb".
                    made << (made.tellp() > 0 ? ", " : "") << s->m_Combin[i].size()
                         << " stones combine into a " << stone(s->m_Combin[i][0]->t);
                }
            }
            part = made.str();
            break;
        }
        case AT_EXPLODE:
        {
            std::ostringstream blasts;
            for (const CCXYZTOPtrVr& list : s->m_Explode)
            {
                if (!list.empty())
                {
                    // The size counts every listed cell, including that of the exploding stone
                    // itself.
                    blasts << (blasts.tellp() > 0 ? ", " : "") << blaster(list) << " blasts "
                           << list.size() << (list.size() == 1 ? " cell" : " cells");
                }
            }
            part = blasts.str();
            break;
        }
        case AT_CHANGE:
        {
            std::ostringstream changed;
            for (size_t i = 0; i < s->m_Change.size(); ++i)
            {
                for (size_t k = 0; k < s->m_Change[i].size(); ++k)
                {
                    if (s->m_Change[i][k])
                    {
                        changed << (changed.tellp() > 0 ? ", " : "") << "(" << s->m_Change[i][k]->x
                                << "," << s->m_Change[i][k]->y << ") to "
                                << stone(s->m_Change[i][k]->t);
                    }
                }
            }
            part = "stones change: " + changed.str();
            break;
        }
        case AT_REDEAL:
            part = "no move left, the board is dealt anew";
            break;
        default:
            break;
        }
        if (!part.empty())
        {
            // The comma depends on what has been written so far, so skipped and empty parts leave
            // no stray separator.
            out << (out.tellp() > 0 ? ", " : "") << part;
        }
    }
    return out.str();
}

// Works in two passes over the group. In a single pass, an explosion listed after a combination
// could wipe out the new stone the combination had just placed.
void BoardView::apply(const CCAnalysisPtrVr& group)
{
    // Removals of a group first, then what the group puts in place.
    for (size_t j = 0; j < group.size(); ++j)
    {
        const CCAnalysisPtr& s = group[j];
        if (!s || (s->m_Type != AT_ELIMINATE && s->m_Type != AT_COMBIN && s->m_Type != AT_EXPLODE))
        {
            continue;
        }
        // All three lists are cleared whichever of the three types the entry has. For a
        // combination this includes the cell that gets its new stone in the second pass.
        const CCXYZTOPtrVrVr* lists[] = {&s->m_Eliminate, &s->m_Combin, &s->m_Explode};
        for (const CCXYZTOPtrVrVr* l : lists)
        {
            for (const CCXYZTOPtrVr& list : *l)
            {
                for (const CCXYZTOPtr& c : list)
                {
                    if (c && c->x >= 0 && c->x < BB_SIZE_X && c->y >= 0 && c->y < BB_SIZE_Y)
                    {
                        m_tid[c->y][c->x] = 0;
                    }
                }
            }
        }
    }
    for (size_t j = 0; j < group.size(); ++j)
    {
        const CCAnalysisPtr& s = group[j];
        if (!s)
        {
            continue;
        }
        switch (s->m_Type)
        {
        case AT_SWAP:
            std::swap(m_tid[s->m_CXY1.y][s->m_CXY1.x], m_tid[s->m_CXY2.y][s->m_CXY2.x]);
            break;
        case AT_COMBIN:
            for (const CCXYZTOPtrVr& list : s->m_Combin)
            {
                if (!list.empty() && list[0])
                {
                    // Only the first cell is filled; the others keep the 0 from the first pass
                    // until stones drop into them.
                    m_tid[list[0]->y][list[0]->x] = list[0]->t;
                }
            }
            break;
        case AT_DOWN:
            for (const CCXYTOMoveOrPtrVr& column : s->m_Down)
            {
                for (const CCXYTOMoveOrPtr& m : column)
                {
                    if (!m)
                    {
                        continue;
                    }
                    if (m->isNew)
                    {
                        // A new stone has no cell on the board to come from, so its id is taken
                        // from the entry.
                        m_tid[m->to.y][m->to.x] = m->t;
                    }
                    else
                    {
                        // Moves run in the listed order, so a cell must be vacated before another
                        // stone moves into it. With stones in rows 3 and 4 dropping by one, 4 to 5
                        // has to come before 3 to 4, or the stone from row 4 is overwritten.
                        m_tid[m->to.y][m->to.x] = m_tid[m->from.y][m->from.x];
                        m_tid[m->from.y][m->from.x] = 0;
                    }
                }
            }
            break;
        case AT_CHANGE:
            for (const CCXYZTOPtrVr& list : s->m_Change)
            {
                for (const CCXYZTOPtr& c : list)
                {
                    if (c)
                    {
                        m_tid[c->y][c->x] = c->t;
                    }
                }
            }
            break;
        case AT_REDEAL:
            // Without a new board in the entry the old grid stays as it is.
            if (s->m_BBInit)
            {
                std::memcpy(m_tid, s->m_BBInit->m_mxTID, sizeof m_tid);
            }
            break;
        default:
            break;
        }
    }
}

std::string BoardView::play(const CCAnalysisPtrVrVr& steps)
{
    std::ostringstream out;
    // Starts anew with every move and goes up only for groups that have text and are not a swap,
    // so the numbers in the log have no gaps.
    int cascade = 0;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        // Described first, because the text needs the stones still in place. apply() then runs
        // even when the text is empty, since falling stones have no words but do change the grid.
        const std::string text = describe(steps[i]);
        apply(steps[i]);
        if (text.empty())
        {
            continue;
        }
        // A swap is recognised by how its text begins, so this test and the wording in describe()
        // must change together. The swap gets no cascade number: a move reads "swap (2,3)<->(2,4);
        // cascade 1: matches 3 red".
        if (text.compare(0, 4, "swap") == 0)
        {
            out << text;
            continue;
        }
        out << (out.tellp() > 0 ? "; " : "") << "cascade " << ++cascade << ": " << text;
    }
    return out.str();
}
