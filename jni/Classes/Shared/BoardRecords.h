#ifndef SHARED_BOARDRECORDS_H
#define SHARED_BOARDRECORDS_H

// Plain records in which the board rules, the battle, the server and the
// client's board view exchange cells, stones and the resolved steps of a
// move, with the small helpers over lists of cells.

#include <boost/shared_ptr.hpp>
#include <vector>

// Board geometry: x is the column (0 left), y the row (0 top); stones fall
// towards row 6. Every matrix is indexed [y][x].
const int BB_SIZE_X = 7;
const int BB_SIZE_Y = 7;

// Kind of one resolved step of a move (and of a client's board request).
enum emAnalysisType
{
    AT_NONE = 0,
    AT_SWAP = 1,
    AT_ELIMINATE = 4,
    AT_COMBIN = 5,
    AT_EXPLODE = 6,
    AT_ELIMINATE_EXPLODE = 7,
    AT_DOWN = 8,
    AT_REMOVE = 9,
    AT_CHANGE = 10,
    AT_REDEAL = 11
};

struct CCXY
{
    int x;
    int y;

    CCXY()
        : x(0)
        , y(0)
    {
    }
    CCXY(int x_, int y_)
        : x(x_)
        , y(y_)
    {
    }
};

struct CCXYZ : CCXY
{
    int z;

    CCXYZ()
        : z(0)
    {
    }
    CCXYZ(int x_, int y_, int z_ = 0)
        : CCXY(x_, y_)
        , z(z_)
    {
    }
};

struct CCXYZT : CCXYZ
{
    int t;

    CCXYZT()
        : t(0)
    {
    }
    CCXYZT(int x_, int y_, int z_ = 0, int t_ = 0)
        : CCXYZ(x_, y_, z_)
        , t(t_)
    {
    }
};

struct CCXYZTO : CCXYZT
{
    int o;

    CCXYZTO()
        : o(0)
    {
    }
    CCXYZTO(int x_, int y_, int z_ = 0, int t_ = 0, int o_ = 0)
        : CCXYZT(x_, y_, z_, t_)
        , o(o_)
    {
    }
};

// A candidate swap of two neighbouring cells; z is the run length at each.
struct CCXYZ2
{
    CCXYZ first;
    CCXYZ second;

    CCXYZ2(int x1, int y1, int z1, int x2, int y2, int z2)
        : first(x1, y1, z1)
        , second(x2, y2, z2)
    {
    }
};

struct CCXYMove
{
    CCXY from;
    CCXY to;
};

struct CCXYTOMove : CCXYMove
{
    int t;
    int o;

    CCXYTOMove()
        : t(0)
        , o(0)
    {
    }
};

class CBejeweledC;

// One movement of a fall: an existing stone moving down, or (isNew) a new
// stone entering at `to` from the virtual cell `from` above the board.
struct CCXYTOMoveOr : CCXYTOMove
{
    bool isNew;
    // The gem the client's board view made for a new stone; not owned, never
    // sent, null from the server.
    CBejeweledC* gem;

    CCXYTOMoveOr()
        : isNew(false)
        , gem(nullptr)
    {
    }
};

class CBBInit;

typedef boost::shared_ptr<CCXY> CCXYPtr;
typedef boost::shared_ptr<CCXYZ> CCXYZPtr;
typedef boost::shared_ptr<CCXYZ2> CCXYZ2Ptr;
typedef std::vector<CCXYZ2Ptr> CCXYZ2PtrVr;
typedef boost::shared_ptr<CCXYZTO> CCXYZTOPtr;
typedef std::vector<CCXYZTOPtr> CCXYZTOPtrVr;
typedef std::vector<CCXYZTOPtrVr> CCXYZTOPtrVrVr;
typedef boost::shared_ptr<CCXYTOMoveOr> CCXYTOMoveOrPtr;
typedef std::vector<CCXYTOMoveOrPtr> CCXYTOMoveOrPtrVr;
typedef std::vector<CCXYTOMoveOrPtrVr> CCXYTOMoveOrPtrVrVr;
typedef boost::shared_ptr<CBBInit> CBBInitPtr;

// One resolved step of a move.
struct CCAnalysis
{
    emAnalysisType m_Type;
    CCXY m_CXY1;
    CCXY m_CXY2;
    CCXYZTOPtrVrVr m_Eliminate;
    CCXYZTOPtrVrVr m_Combin;
    CCXYZTOPtrVrVr m_Explode;
    CCXYZTOPtrVrVr m_Remove;
    CCXYTOMoveOrPtrVrVr m_Down;
    CBBInitPtr m_BBInit;
    CCXYZTOPtrVrVr m_Change;

    CCAnalysis()
        : m_Type(AT_NONE)
    {
    }
    explicit CCAnalysis(emAnalysisType type)
        : m_Type(type)
    {
    }
};

typedef boost::shared_ptr<CCAnalysis> CCAnalysisPtr;
typedef std::vector<CCAnalysisPtr> CCAnalysisPtrVr;
typedef std::vector<CCAnalysisPtrVr> CCAnalysisPtrVrVr;

// A client's board request: a swap (1) or a change of stones (10).
struct CCAnalysisRequest
{
    emAnalysisType m_Type;
    CCXY m_CXY1;
    CCXY m_CXY2;
    CCXYZTOPtrVr m_Change;

    CCAnalysisRequest()
        : m_Type(AT_NONE)
    {
    }
};

typedef boost::shared_ptr<CCAnalysisRequest> CCAnalysisRequestPtr;

// Helpers over cell lists. Cells match by x and y only unless stated.

// The first record at (x, y), searching the lists in order.
CCXYZTOPtr find(const CCXYZTOPtrVrVr& lists, int x, int y);
// Bitwise AND of the matrix values at the list's cells; 0 for an empty list.
int getSharedVar(const int (*mx)[BB_SIZE_X], const CCXYZTOPtrVr& list);
// True when the mask shares a bit with the matrix value at every listed cell.
bool isPush(const int (*mx)[BB_SIZE_X], const CCXYZTOPtrVr& list, int mask);
// Removes from the list every record whose cell is in the lists.
void removeEqualXY(CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists);
// Removes the first record at (x, y) and drops a list left empty.
bool removeXY(CCXYZTOPtrVrVr& lists, int x, int y);
// For each record of b in order, removes the first record at its cell from a.
void removeXY(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b);
// Removes the first record at (x, y) from the list.
bool removeXY(CCXYZTOPtrVr& list, int x, int y);
// For each record of the lists in order, removes the first record at its
// cell from the list, until the list is empty.
void removeXY(CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists);
// Sets z of every record of a whose cell is in b.
void setZ(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b, int z);
bool isBeXYZ(const CCXYZTOPtrVrVr& lists, int x, int y, int z);
// True when some cell of the list is in the lists with that z.
bool isBeXYZ(const CCXYZTOPtrVr& list, const CCXYZTOPtrVrVr& lists, int z);
// Removes from a every record with t 0 whose cell is in b; drops empty lists.
void removeXYBeNullT(CCXYZTOPtrVrVr& a, const CCXYZTOPtrVrVr& b);
// The first step of that kind, searching groups and steps in order.
CCAnalysisPtr getCAnalysisType(const CCAnalysisPtrVrVr& steps, emAnalysisType type);
// The first record with that z.
CCXYZTOPtr getCXYZTO_Z(const CCXYZTOPtrVr& list, int z);
// Tries nZ1, then each further z value given, up to a closing 0; returns
// the first record found for the earliest value that has one.
CCXYZTOPtr getCXYZTO_Z_(const CCXYZTOPtrVr& list, int nZ1, ...);

#endif // SHARED_BOARDRECORDS_H
