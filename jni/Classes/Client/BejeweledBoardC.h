#ifndef GAME_CLIENT_BEJEWELEDBOARDC_H
#define GAME_CLIENT_BEJEWELEDBOARDC_H

#include "BoardRecords.h"
#include "CNventCache.h"
#include "engine/base/Geometry.h"
#include "engine/nodes/Node.h"

#include <deque>
#include <map>
#include <utility>
#include <vector>

class BattleScene;
class CBejeweledC;

namespace engine
{
class Animation;
class FiniteTimeAction;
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
    // The frames of the change animation, loaded while the board is on stage.
    static const char* const CHANGE_SHEET;
    static const char* const CHANGE_FRAME;
    static const char* const EXPLODE_EFFECT;
    static const char* const STARS_PICTURE;
    static const char* const STARS2_PICTURE;
    static const char* const SOUND_ELIMINATE;
    static const char* const SOUND_COMBINE;
    static const char* const SOUND_EXPLODE;
    static const char* const SOUND_CHANGE;
    // Explode-list values: kept gem, star bursts.
    static constexpr int KEEP_VALUE = 4;
    static constexpr int STARS_VALUE = 2;
    static constexpr int STARS2_VALUE = 3;
    // Seconds an entry (or a group of an analysis) may play before the queue
    // ends it itself.
    static const float NVENT_TIMEOUT;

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
    // ended (a change without stones its change list); a swap or a re-deal
    // passes none. The queue ends a re-deal step itself, so runActionReset
    // does not report. Other entries may pass what they play (the first gem
    // of a swap, the event): an end naming anything else is late, from an
    // entry the time-out ended, and is ignored.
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
    // The first cell whose type id is not 0, or null.
    static const CCXYZTO* findNot0T(const CCXYZTOPtrVr& group);
    // One step from the target towards the cell, diagonal when both differ.
    static CCXY getAroundXY(const CCXY& target, const CCXY& cell);
    static float fallTime(const CCXYTOMoveOr& move);

    // The battle layer; not owned.
    BattleScene* m_pBattleScene;
    // Each gem holds one reference taken when it was put there.
    CBejeweledC* m_mxBejeweled[BOARD_SIZE][BOARD_SIZE];
    // Always one of the gems of the matrix, or null.
    CBejeweledC* m_pSelected;
    std::deque<CNventCachePtr> m_qeNventCache;
    // Refill gems on their way in, by their move; one reference each.
    std::map<const CCXYTOMoveOr*, CBejeweledC*> m_mpFalling;

protected:
    CBejeweledBoardC();

private:
    typedef std::pair<emAnalysisType, void*> StepEnd;

    static bool onBoard(int x, int y);
    CBejeweledC* gemAt(const CCXY& cell) const;
    CBejeweledC* gemAt(int x, int y) const;
    // Sends REQ_SelectTargetOk for the stone.
    void pickStone(CBejeweledC* gem);
    // False when the entry has ended (or ends) at once.
    bool startEntry(const CNventCachePtr& entry);
    bool runReplace(const CNventCachePtr& entry);
    // Starts the steps of the analysis's first group together.
    void runAnalysisGroup(const CNventCachePtr& entry);
    // A step's end; held back while its group is being started.
    void endStep(emAnalysisType kind, void* data);
    static const void* identityOf(const CNventCache& entry);
    void onNventTimeout(float elapsed);
    // Stops the board's animations and puts every gem back on its cell.
    void settleGems();
    // Takes a gem off the board (and out of the selection) and drops it.
    void dropGem(CBejeweledC* gem);
    bool exchange(CBejeweledC* a, CBejeweledC* b);
    engine::FiniteTimeAction* callBack(engine::SEL_CallFuncND end, void* data);
    void runAfter(float seconds, engine::SEL_CallFuncND end, void* data);
    // A moves to B and B to A (and back); B calls back with A.
    void runSwap(CBejeweledC* a, CBejeweledC* b, bool back, engine::SEL_CallFuncND end);
    static engine::Animation* changeAnimation();
    void addStars(const engine::Point& point, const char* picture);
    static bool isShownKind(const CCAnalysisPtr& step);
    // Whether the end notification finishes the step; concerned tells
    // whether it was about the step at all.
    static bool stepEnded(CCAnalysis& step, void* data, bool& concerned);

    bool m_bStartingGroup;
    std::vector<StepEnd> m_vtEndsAtOnce;
    // The touch under way has queued a swap: it queues no other.
    bool m_bTouchQueuedSwap;
};

#endif
