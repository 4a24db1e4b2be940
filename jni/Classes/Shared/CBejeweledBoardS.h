#ifndef SHARED_CBEJEWELEDBOARDS_H
#define SHARED_CBEJEWELEDBOARDS_H

#include "BoardRecords.h"
#include "CBejeweledS.h"
#include "CEliminateInfo.h"
#include "ColorAdvice.h"

// The authoritative board of one battle. It owns its 49 stones. Between two
// moves every cell holds a stone; cells are empty only inside a cascade.
class CBejeweledBoardS
{
public:
    CBejeweledBoardS();
    virtual ~CBejeweledBoardS();

    // Deals: from a matrix of type ids, at random, or the fixed layout.
    virtual void init(const int (*tid)[BB_SIZE_X]);
    virtual void randInit();
    virtual void fixedInit();

    // Matrices [y][x], 0 for an empty cell.
    void getColourMatrix(int (*mx)[BB_SIZE_X]) const;
    // Writes the colour only at the listed cells; each must hold a stone.
    void getColourMatrix(const CCXYZTOPtrVrVr& lists, int (*mx)[BB_SIZE_X]) const;
    void getUseMatrix(emBejeweledUse (*mx)[BB_SIZE_X]) const;
    void getTIDMatrix(int (*mx)[BB_SIZE_X]) const;
    void getOIDMatrix(int (*mx)[BB_SIZE_X]) const;

    // The cell of the first stone (row by row) with that object id.
    bool seekBejeweledXY(int oid, int& x, int& y) const;

    const CBejeweledSPtr& getBejeweled(int x, int y) const { return m_mxBejeweled[y][x]; }

    // Cell operations.
    void replaceBejeweled(const CCXY& CXY1, const CCXY& CXY2);
    void removeBejeweled(const CCXYZTOPtr& cell);
    void removeBejeweled(const CCXYZTOPtrVr& cells);
    void removeBejeweled(const CCXYZTOPtrVrVr& lists);
    void changeBejeweled(const CCXYZTOPtr& cell);
    void changeBejeweled(const CCXYZTOPtrVr& cells);
    void changeBejeweled(const CCXYZTOPtrVrVr& lists);
    void createBejeweledT(const CCXYZTOPtr& cell);
    void createBejeweledT(const CCXYZTOPtrVr& cells);
    void createBejeweledT(const CCXYZTOPtrVrVr& lists);

    // Gravity: fills the empty cells of column x from row y upwards.
    void downBejeweled(int x, int y, CCXYTOMoveOrPtrVr& moves);
    // Every column from the bottom row; one list per column that moved.
    void downBejeweled(CCXYTOMoveOrPtrVrVr& lists);

    // The move cascade. Each appends groups of steps to `steps`.
    // The player's swap; false when it made no run (the board is as before
    // and `steps` holds the swap and the swap back).
    bool replaceBejeweled(CCAnalysisPtrVrVr& steps, const CCXY& a, const CCXY& b);
    // Changes the listed stones to the types in their t and resolves the
    // cascade. A list that is empty, names a cell off the board or an
    // unknown type is refused: false, nothing changed.
    bool changeBejeweled(CCAnalysisPtrVrVr& steps, const CCXYZTOPtrVr& cells);
    // Changes the stone to the type in its t and explodes it as if removed
    // in a run. False, with nothing changed, when the change is refused.
    bool explodeBejeweled(CCAnalysisPtrVrVr& steps, const CCXYZTOPtr& stone);
    // Passes until no run is left.
    void analysisBejeweled(CCAnalysisPtrVrVr& steps);
    // One pass for the runs of a kind-4 step.
    void doAnalysisBejeweled(CCAnalysisPtr eliminate, CCAnalysisPtrVrVr& steps);
    // The combination rule at one cell, over the colours of the runs.
    void combinBejeweled(const int (*mx)[BB_SIZE_X], int x, int y, CCXYZTOPtrVrVr& combin) const;
    // The explosion rule at one cell, chaining into caught explosives.
    void explodeBejeweled(int x, int y, CCXYZTOPtrVrVr& lists) const;

    // Best-move search over copies of the matrices; the board is unchanged.
    CCXYZ2Ptr seekEliminateBest(emBejeweledColour colour, const ColorAdvicePtr& advice) const;
    void seekEliminateAllXY(CCXYZ2PtrVr& out) const;
    CCXYZ2Ptr seekEliminateMaxXY() const;
    CCXYZ2Ptr seekEliminateRandXY() const;
    static CEliminateInfoPtr getBestEliminateInfo(const emBejeweledUse (*use)[BB_SIZE_X],
                                                  CEliminateInfoPtr& best,
                                                  CEliminateInfoPtr& candidate,
                                                  emBejeweledColour colour,
                                                  const ColorAdvicePtr& advice);
    static bool beUse(const emBejeweledUse (*use)[BB_SIZE_X], const CEliminateInfoPtr& info,
                      emBejeweledUse bits, int n);
    static bool beColour(const CEliminateInfoPtr& info, emBejeweledColour colour);

    // Type ids of the fixed layout, [y][x].
    static const int kFixedLayout[BB_SIZE_Y][BB_SIZE_X];

private:
    CBejeweledBoardS(const CBejeweledBoardS&) = delete;
    CBejeweledBoardS& operator=(const CBejeweledBoardS&) = delete;

    // Whether the random deal refuses a stone of that colour at (x, y).
    bool dealRefuses(int x, int y, int colour) const;
    // Whether a stone of that colour makes three in a line with the two
    // stones above or the two to the left.
    bool dealMakesRun(int x, int y, int colour) const;
    int drawDealTID(int x, int y) const;
    void redeal(const CCAnalysisPtr& step);

    CBejeweledSPtr m_mxBejeweled[BB_SIZE_Y][BB_SIZE_X];
};

typedef boost::shared_ptr<CBejeweledBoardS> CBejeweledBoardSPtr;

#endif // SHARED_CBEJEWELEDBOARDS_H
