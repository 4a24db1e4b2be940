/*
 * Rebuilds a board from its recorded steps alone and compares the result with the real one. A
 * replay copies the type and object ids at construction, so it must be made before the moves it is
 * to follow; the steps are then applied group by group, in order. The free functions read the same
 * records without a board: one prints them for comparison and the other checks their shape,
 * including the non-empty lists that replaying and printing rely on.
 */
#include "support/BoardReplay.h"

#include "CBBInit.h"

#include <cstring>

BoardReplay::BoardReplay(const CBejeweledBoardS& board)
{
    board.getTIDMatrix(tid);
    board.getOIDMatrix(oid);
}

void BoardReplay::apply(const CCAnalysisPtrVrVr& steps)
{
    for (const CCAnalysisPtrVr& group : steps)
    {
        apply(group);
    }
}

void BoardReplay::apply(const CCAnalysisPtrVr& group)
{
    // Removals of a group first, then the special stones it makes.
    for (const CCAnalysisPtr& step : group)
    {
        // All three lists are cleared whichever of these kinds the step has, so removals carried
        // along in another list are not missed.
        const CCXYZTOPtrVrVr* lists[] = {&step->m_Eliminate, &step->m_Combin, &step->m_Explode};
        if (step->m_Type != AT_ELIMINATE && step->m_Type != AT_COMBIN && step->m_Type != AT_EXPLODE)
        {
            continue;
        }
        for (const CCXYZTOPtrVrVr* l : lists)
        {
            for (const CCXYZTOPtrVr& list : *l)
            {
                for (const CCXYZTOPtr& c : list)
                {
                    // Zero in both matrices marks an empty cell.
                    tid[c->y][c->x] = 0;
                    oid[c->y][c->x] = 0;
                }
            }
        }
    }
    // A second pass, because a new stone may stand on a cell that another step of the group
    // removes. In a single pass, a later explosion there would wipe it out.
    for (const CCAnalysisPtr& step : group)
    {
        switch (step->m_Type)
        {
        case AT_SWAP:
            std::swap(tid[step->m_CXY1.y][step->m_CXY1.x], tid[step->m_CXY2.y][step->m_CXY2.x]);
            std::swap(oid[step->m_CXY1.y][step->m_CXY1.x], oid[step->m_CXY2.y][step->m_CXY2.x]);
            break;
        case AT_COMBIN:
            for (const CCXYZTOPtrVr& list : step->m_Combin)
            {
                // The first entry of each list is the cell where the new stone appears, with its
                // type and object id. The list must not be empty.
                tid[list[0]->y][list[0]->x] = list[0]->t;
                oid[list[0]->y][list[0]->x] = list[0]->o;
            }
            break;
        case AT_DOWN:
            for (const CCXYTOMoveOrPtrVr& column : step->m_Down)
            {
                // Moves are applied one at a time and the source is cleared after the copy, so the
                // order matters. With 4>5 before 3>4 both stones survive; the other way round, the
                // stone from 3 would overwrite the one at 4.
                for (const CCXYTOMoveOrPtr& m : column)
                {
                    // A new stone has no source on the board, so its ids come from the record and
                    // from is not used as an index.
                    if (m->isNew)
                    {
                        tid[m->to.y][m->to.x] = m->t;
                        oid[m->to.y][m->to.x] = m->o;
                    }
                    else
                    {
                        tid[m->to.y][m->to.x] = tid[m->from.y][m->from.x];
                        oid[m->to.y][m->to.x] = oid[m->from.y][m->from.x];
                        tid[m->from.y][m->from.x] = 0;
                        oid[m->from.y][m->from.x] = 0;
                    }
                }
            }
            break;
        case AT_CHANGE:
            for (const CCXYZTOPtrVr& list : step->m_Change)
            {
                for (const CCXYZTOPtr& c : list)
                {
                    // Only the type changes; the stone keeps its object id.
                    tid[c->y][c->x] = c->t;
                }
            }
            break;
        case AT_REDEAL:
            // Without a board in the step there is nothing to copy, and the cells stay as they
            // are.
            if (step->m_BBInit)
            {
                std::memcpy(tid, step->m_BBInit->m_mxTID, sizeof(tid));
                std::memcpy(oid, step->m_BBInit->m_mxOID, sizeof(oid));
            }
            break;
        // Eliminations and explosions end here, as the first pass has already done their work.
        default:
            break;
        }
    }
}

bool BoardReplay::sameAs(const CBejeweledBoardS& board) const
{
    int t[BB_SIZE_Y][BB_SIZE_X];
    int o[BB_SIZE_Y][BB_SIZE_X];
    board.getTIDMatrix(t);
    board.getOIDMatrix(o);
    // Both matrices must agree. Equal types with different object ids count as a mismatch, which
    // catches stones that look right but came from the wrong place.
    return std::memcmp(t, tid, sizeof(t)) == 0 && std::memcmp(o, oid, sizeof(o)) == 0;
}

namespace
{

// Joins the fields of a cell with commas, cells with spaces and lists with bars. A cell at 1,2
// with z 0 and t 5 becomes "1,2,0,5" with both flags set, and "1,2,5" without z.
std::string cells(const CCXYZTOPtrVrVr& lists, bool withZ, bool withT)
{
    std::string out;
    for (const CCXYZTOPtrVr& list : lists)
    {
        if (!out.empty())
        {
            out += " | ";
        }
        std::string one;
        for (const CCXYZTOPtr& c : list)
        {
            if (!one.empty())
            {
                one += ' ';
            }
            one += std::to_string(c->x) + "," + std::to_string(c->y);
            if (withZ)
            {
                one += "," + std::to_string(c->z);
            }
            if (withT)
            {
                one += "," + std::to_string(c->t);
            }
        }
        out += one;
    }
    return out;
}

std::string stepText(const CCAnalysis& step)
{
    switch (step.m_Type)
    {
    case AT_SWAP:
        return "swap(" + std::to_string(step.m_CXY1.x) + "," + std::to_string(step.m_CXY1.y) + " " +
               std::to_string(step.m_CXY2.x) + "," + std::to_string(step.m_CXY2.y) + ")";
    case AT_ELIMINATE:
        return "elim[" + cells(step.m_Eliminate, true, true) + "]";
    case AT_COMBIN:
        return "combin[" + cells(step.m_Combin, true, true) + "]";
    case AT_EXPLODE:
        return "explode[" + cells(step.m_Explode, true, true) + "]";
    case AT_CHANGE:
        return "change[" + cells(step.m_Change, false, true) + "]";
    case AT_REDEAL:
        return step.m_BBInit ? "redeal(board)" : "redeal()";
    case AT_DOWN:
    {
        std::string out = "down[";
        bool firstColumn = true;
        for (const CCXYTOMoveOrPtrVr& column : step.m_Down)
        {
            if (!firstColumn)
            {
                out += " | ";
            }
            firstColumn = false;
            // The column number is taken from the first move, so a column needs at least one
            // entry.
            out += std::to_string(column[0]->to.x) + ":";
            for (const CCXYTOMoveOrPtr& m : column)
            {
                const std::string move = std::to_string(m->from.y) + ">" + std::to_string(m->to.y);
                // Only the y values are printed. A fall from 4 to 5 in column 3, then a new stone
                // of type 7 going from -1 to 0, reads "down[3: 4>5 new(-1>0 7)]".
                out += m->isNew ? " new(" + move + " " + std::to_string(m->t) + ")" : " " + move;
            }
        }
        return out + "]";
    }
    default:
        // An unlisted kind still leaves a trace in the text, so two sequences that differ in it
        // don't compare as equal.
        return "kind" + std::to_string(static_cast<int>(step.m_Type));
    }
}

} // namespace

std::string stepsText(const CCAnalysisPtrVrVr& steps)
{
    std::string out;
    for (const CCAnalysisPtrVr& group : steps)
    {
        std::string line;
        for (const CCAnalysisPtr& step : group)
        {
            if (!line.empty())
            {
                line += " ; ";
            }
            line += stepText(*step);
        }
        // The line break is added even for a group without steps, so the line number still gives
        // the group's position.
        out += line + "\n";
    }
    return out;
}

bool wellFormed(const CCAnalysisPtrVrVr& steps, std::string* why)
{
    // Checking ends at the first failure, and its text is stored if the caller passed a pointer.
    // On success the string is left untouched.
    const auto fail = [why](const std::string& text)
    {
        if (why)
        {
            *why = text;
        }
        return false;
    };
    const auto nonEmpty = [](const CCXYZTOPtrVrVr& lists)
    {
        // Fails on no lists at all as well as on any list without entries.
        if (lists.empty())
        {
            return false;
        }
        for (const CCXYZTOPtrVr& list : lists)
        {
            if (list.empty())
            {
                return false;
            }
        }
        return true;
    };
    for (const CCAnalysisPtrVr& group : steps)
    {
        if (group.empty())
        {
            return fail("empty group");
        }
        for (const CCAnalysisPtr& step : group)
        {
            switch (step->m_Type)
            {
            case AT_SWAP:
            // These two have no lists to check; a redeal without a board is accepted, and replay
            // leaves the cells alone for it.
            case AT_REDEAL:
                break;
            case AT_ELIMINATE:
                if (!nonEmpty(step->m_Eliminate))
                {
                    return fail("empty elimination list");
                }
                break;
            case AT_COMBIN:
                if (!nonEmpty(step->m_Combin))
                {
                    return fail("empty combination list");
                }
                break;
            case AT_EXPLODE:
                if (!nonEmpty(step->m_Explode))
                {
                    return fail("empty explosion list");
                }
                break;
            case AT_CHANGE:
                if (!nonEmpty(step->m_Change))
                {
                    return fail("empty change list");
                }
                break;
            case AT_DOWN:
                if (step->m_Down.empty())
                {
                    return fail("empty fall");
                }
                for (const CCXYTOMoveOrPtrVr& column : step->m_Down)
                {
                    if (column.empty())
                    {
                        return fail("empty fall column");
                    }
                }
                break;
            default:
                // A kind not listed above is rejected, so a new one has to be added here as well
                // as to the replay and the text.
                return fail("step kind " + std::to_string(static_cast<int>(step->m_Type)));
            }
        }
    }
    return true;
}
