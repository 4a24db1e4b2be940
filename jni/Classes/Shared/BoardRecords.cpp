/*
 * Searches, filters and marks lists of shared cell records, comparing cells through two small
 * local helpers. The lists hold pointers, so erasing takes a record out of one list only, while
 * writing z changes it for every list that shares it. The removeXY overloads that take a second
 * set of lists go through the single-cell ones and so remove one record per call. Records are read
 * unchecked, so no list may hold a null pointer.
 */
#include "BoardRecords.h"

#include <cassert>
#include <cstdarg>

namespace
{

bool sameXY(const CCXYZTOPtr& rec, int x, int y)
{
    return rec->x == x && rec->y == y;
}

CCXYZTOPtrVr::iterator findIn(CCXYZTOPtrVr& list, int x, int y)
{
    for (CCXYZTOPtrVr::iterator it = list.begin(); it != list.end(); ++it)
    {
        if (sameXY(*it, x, y))
        {
            return it;
        }
    }
    return list.end();
}

} // namespace

CCXYZTOPtr find(const CCXYZTOPtrVrVr& lists, int x, int y)
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        for (const CCXYZTOPtr& rec : list)
        {
            if (sameXY(rec, x, y))
            {
                return rec;
            }
        }
    }
    return CCXYZTOPtr();
}

int getSharedVar(const int (*mx)[BB_SIZE_X], const CCXYZTOPtrVr& list)
{
    if (list.empty())
    {
        return 0;
    }
    // All bits set is the neutral start for the AND: values 6 and 3 leave 2.
    int shared = ~0;
    for (const CCXYZTOPtr& rec : list)
    {
        shared &= mx[rec->y][rec->x];
    }
    return shared;
}

bool isPush(const int (*mx)[BB_SIZE_X], const CCXYZTOPtrVr& list, int mask)
{
    // An empty list passes, which is what lets combinBejeweled accept the first cell of a line.
    for (const CCXYZTOPtr& rec : list)
    {
        if ((mx[rec->y][rec->x] & mask) == 0)
        {
            return false;
        }
    }
    return true;
}

void removeEqualXY(CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists)
{
    for (CCXYZTOPtrVr::iterator it = list.begin(); it != list.end();)
    {
        if (find(lists, (*it)->x, (*it)->y))
        {
            // A record dropped here must carry no mark in z. combinBejeweled meets this by taking
            // its head's cell out of the lists first.
            assert(0 == (*it)->z);
            it = list.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

bool removeXY(CCXYZTOPtrVrVr& lists, int x, int y)
{
    for (CCXYZTOPtrVrVr::iterator l = lists.begin(); l != lists.end(); ++l)
    {
        CCXYZTOPtrVr::iterator it = findIn(*l, x, y);
        if (it != l->end())
        {
            // Both erasures invalidate the iterators of the loop, so the function returns at once.
            l->erase(it);
            if (l->empty())
            {
                lists.erase(l);
            }
            return true;
        }
    }
    return false;
}

void removeXY(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b)
{
    // b may be a itself; walk a snapshot of its records.
    const CCXYZTOPtrVrVr snapshot = b;
    for (const CCXYZTOPtrVr& list : snapshot)
    {
        for (const CCXYZTOPtr& rec : list)
        {
            // A cell missing from a is passed over, and a cell listed twice in b takes up to two
            // records out of a.
            removeXY(a, rec->x, rec->y);
        }
    }
}

bool removeXY(CCXYZTOPtrVr& list, int x, int y)
{
    CCXYZTOPtrVr::iterator it = findIn(list, x, y);
    if (it == list.end())
    {
        return false;
    }
    list.erase(it);
    return true;
}

void removeXY(CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists)
{
    for (const CCXYZTOPtrVr& l : lists)
    {
        for (const CCXYZTOPtr& rec : l)
        {
            if (list.empty())
            {
                return;
            }
            removeXY(list, rec->x, rec->y);
        }
    }
}

void setZ(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b, int z)
{
    for (CCXYZTOPtrVr& list : a)
    {
        for (CCXYZTOPtr& rec : list)
        {
            if (find(b, rec->x, rec->y))
            {
                rec->z = z;
            }
        }
    }
}

bool isBeXYZ(const CCXYZTOPtrVrVr& lists, int x, int y, int z)
{
    for (const CCXYZTOPtrVr& list : lists)
    {
        for (const CCXYZTOPtr& rec : list)
        {
            if (sameXY(rec, x, y) && rec->z == z)
            {
                return true;
            }
        }
    }
    return false;
}

bool isBeXYZ(const CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists, int z)
{
    for (const CCXYZTOPtr& rec : list)
    {
        if (isBeXYZ(lists, rec->x, rec->y, z))
        {
            return true;
        }
    }
    return false;
}

void removeXYBeNullT(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b)
{
    for (CCXYZTOPtrVrVr::iterator l = a.begin(); l != a.end();)
    {
        for (CCXYZTOPtrVr::iterator it = l->begin(); it != l->end();)
        {
            // A record with t set stays although its cell is in b; during a cascade that is the
            // head of a new special stone.
            if ((*it)->t == 0 && find(b, (*it)->x, (*it)->y))
            {
                it = l->erase(it);
            }
            else
            {
                ++it;
            }
        }
        // A list that was empty before the call is dropped too.
        if (l->empty())
        {
            l = a.erase(l);
        }
        else
        {
            ++l;
        }
    }
}

CCAnalysisPtr getCAnalysisType(const CCAnalysisPtrVrVr& steps, emAnalysisType type)
{
    for (const CCAnalysisPtrVr& group : steps)
    {
        for (const CCAnalysisPtr& step : group)
        {
            if (step->m_Type == type)
            {
                return step;
            }
        }
    }
    return CCAnalysisPtr();
}

CCXYZTOPtr getCXYZTO_Z(const CCXYZTOPtrVr& list, int z)
{
    for (const CCXYZTOPtr& rec : list)
    {
        if (rec->z == z)
        {
            return rec;
        }
    }
    return CCXYZTOPtr();
}

CCXYZTOPtr getCXYZTO_Z_(const CCXYZTOPtrVr& list, int nZ1, ...)
{
    // Zero closes the argument list, so it can never be a value to search for.
    assert(nZ1);
    CCXYZTOPtr found = getCXYZTO_Z(list, nZ1);
    va_list args;
    va_start(args, nZ1);
    while (!found)
    {
        // Arguments are read only while nothing is found. With 2, 3, 0 and a list holding only z
        // 3, the search misses on 2 and returns on 3. Without the closing 0 a failed search would
        // read past the arguments.
        const int z = va_arg(args, int);
        if (z == 0)
        {
            break;
        }
        found = getCXYZTO_Z(list, z);
    }
    va_end(args);
    return found;
}
