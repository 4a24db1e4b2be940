#ifndef GAME_CLIENT_BEJEWELEDBOARDC_H
#define GAME_CLIENT_BEJEWELEDBOARDC_H

#include "BoardRecords.h"
#include "CNventCache.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

#include <deque>

class BattleScene;
class CBejeweledC;

namespace engine
{
class Touch;
class TouchEvent;
} // namespace engine

// The client's view of the 7 x 7 board, and the queue that plays the
// battle's events one at a time. Cells are [y][x], x left to right, y top
// to bottom. The battle layer owns it and hands it its touches.
class CBejeweledBoardC : public engine::Node
{
public:
    static const int BOARD_SIZE = 7;

    // An empty board with an empty queue, autoreleased.
    static CBejeweledBoardC* node();

    ~CBejeweledBoardC() override;

    using engine::Node::init;
    virtual bool init(BattleScene* scene);
    virtual bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event);
    virtual void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event);
    virtual void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event);
    void onEnter() override;
    void onExit() override;

    // A cell's centre in the board's own space; row -1 is above the board.
    static engine::Point getPoint(int x, int y);
    static engine::Point getPoint(const CCXY& cell);
    // The gem under a point of the board's space, or null.
    CBejeweledC* seekBejeweled(const engine::Point& point) const;
    // False when no gem has the object id.
    bool seekBejeweledXY(int objectId, int& x, int& y) const;
    void getColourMatrix(int matrix[BOARD_SIZE][BOARD_SIZE]) const;
    bool isReplace(CBejeweledC* a, CBejeweledC* b) const;
    // The local match check of swapping a and b.
    bool isEliminate(CBejeweledC* a, CBejeweledC* b) const;
    void removeEnabled();
    // Queues the player's swap of a and b when they may be swapped.
    bool onEventC2CReplace(CBejeweledC* a, CBejeweledC* b);

    // The queue: a push onto an empty queue starts the entry at once.
    void pushNventCache(const CNventCachePtr& entry);
    void runNventCache();
    void popNventCache();
    // The end of an animation of the front entry, which must be of that type.
    // A board analysis's data names the list, fall list or changed stone that
    // ended; a swap or a re-deal passes none. The queue ends a re-deal step
    // itself, so runActionReset does not report.
    void popNventCache(emNventCacheType type, emAnalysisType kind, void* data);

    // Board animations.
    void createBejeweledTO(int x, int y, int typeId, int objectId);
    void removeBejeweled(int x, int y);
    void removeBejeweled(const CCXYZTOPtrVrVr& cells);
    void removeBejeweled(const CCXYZTOPtrVrVr& cells, int keepValue);
    void removeChildCallBack(engine::Node* node, void* data);
    void runActionReplaceS(CBejeweledC* a, CBejeweledC* b);
    void endActionReplaceS(engine::Node* node, void* data);
    void runActionReplaceC(CBejeweledC* a, CBejeweledC* b);
    void endActionReplaceC(engine::Node* node, void* data);
    void runActionReplaceCR(CBejeweledC* a, CBejeweledC* b);
    void endActionReplaceCR(engine::Node* node, void* data);
    void runActionRemove(const CCXYZTOPtrVrVr& cells);
    void endActionRemove(engine::Node* node, void* data);
    void runActionCombin(const CCXYZTOPtrVrVr& cells);
    void endActionCombin(engine::Node* node, void* data);
    void runActionExplode(const CCXYZTOPtrVrVr& cells);
    void endActionExplode(engine::Node* node, void* data);
    void runActionERemove(const CCXYZTOPtrVrVr& cells);
    void endActionERemove(engine::Node* node, void* data);
    void runActionEExplode(const CCXYZTOPtrVrVr& cells);
    void endActionEExplode(engine::Node* node, void* data);
    void runActionDrop(const CCXYTOMoveOrPtrVrVr& moves);
    void endActionDrop(engine::Node* node, void* data);
    void runActionChange(const CCXYZTOPtrVrVr& cells);
    void endActionChange(engine::Node* node, void* data);
    void endActionChange2(engine::Node* node, void* data);
    void runActionReset(const CBBInitPtr& init);
    void endActionReset(engine::Node* node, void* data);
    void particleStars(const engine::Point& point);
    void particleStars2(const engine::Point& point);

    // The battle layer; not owned.
    BattleScene* m_pBattleScene;
    // Each gem holds one reference taken when it was put there.
    CBejeweledC* m_mxBejeweled[BOARD_SIZE][BOARD_SIZE];
    // Always one of the gems of the matrix, or null.
    CBejeweledC* m_pSelected;
    std::deque<CNventCachePtr> m_qeNventCache;

protected:
    CBejeweledBoardC();

private:
    CBejeweledC* gemAt(const CCXY& cell) const;
    // Starts the steps of the analysis's first group together.
    void runAnalysisGroup(const CNventCachePtr& entry);
    static bool isShownKind(const CCAnalysisPtr& step);
    // Whether the end notification finishes the step; concerned tells
    // whether it was about the step at all.
    static bool stepEnded(CCAnalysis& step, void* data, bool& concerned);
};

#endif
