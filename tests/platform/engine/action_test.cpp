/*
 * Runs the engine's actions on nodes of a live scene, with a test driver that supplies exact frame
 * times in place of a clock. Nodes made by onStage belong to the scene, and call-backs write into
 * a journal, so tests can compare the order of calls and destructions. The first half checks
 * values at chosen moments; later tests cover lifetime: nodes removed or released while the action
 * manager is stepping them. Objects from create are autoreleased and frames drain that pool, so
 * whatever must outlive a frame needs an owner or a retain.
 */
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseBackIn.h"
#include "engine/actions/EaseInOut.h"
#include "engine/actions/FadeIn.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Repeat.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/actions/TintBy.h"
#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/nodes/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/AnimationFrame.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/TextureCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace
{

// A node that records its call-backs and its own destruction. The journal is optional for mere
// destruction, but done and doneND write through it unchecked, so a node used with them needs one.
class Target : public Node
{
public:
    static Target* create(std::vector<std::string>* journal = nullptr)
    {
        Target* t = new Target;
        t->m_journal = journal;
        t->autorelease();
        return t;
    }
    ~Target() override
    {
        if (m_journal)
            m_journal->push_back("destroyed");
    }
    void done() { m_journal->push_back("done"); }
    // The journal entry shows whether the call-back received the node that ran the action.
    void doneN(Node* node) { m_journal->push_back(node == this ? "doneN self" : "doneN other"); }
    void doneND(Node*, void* data) { m_journal->push_back(*static_cast<std::string*>(data)); }
    // Removes another node with cleanup from inside a callback.
    void removeVictim(Node*) { m_victim->removeFromParent(); }
    // May drop the last reference to this node while its own action is still being stepped.
    void removeSelf(Node*) { removeFromParent(); }

    std::vector<std::string>* m_journal = nullptr;
    Node* m_victim = nullptr;
};

class ActionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_scene = Scene::create();
        Director::getInstance().runWithScene(m_scene);
        // One frame brings the scene on stage; actions on its nodes stand still until then.
        m_driver.frame();
    }
    // The scene owns the returned node, so the pointer is good only until the node is removed.
    Target* onStage(std::vector<std::string>* journal = nullptr)
    {
        Target* t = Target::create(journal);
        m_scene->addChild(t);
        return t;
    }
    // Outlives the driver, whose reset destroys what the tests left.
    std::vector<std::string> m_journal;
    TestDriver m_driver;
    Scene* m_scene = nullptr;
};

TEST_F(ActionTest, MoveToFinishesWhenItsTimeHasPassed)
{
    Node* n = onStage();
    n->setPosition(0, 0);
    n->runAction(MoveTo::create(0.15f, Point(74, 0)));
    EXPECT_EQ(1u, n->numberOfRunningActions());
    // A default frame is 1/60 s, and the first one after runAction already counts: eight make
    // 0.133 s of 0.15 s, about 65.8 of the 74 points. The ninth reaches the end.
    m_driver.frames(8);
    EXPECT_LT(n->getPositionX(), 74);
    EXPECT_GT(n->getPositionX(), 60);
    m_driver.frame();
    EXPECT_EQ(Point(74, 0), n->getPosition());
    EXPECT_EQ(0u, n->numberOfRunningActions());
}

TEST_F(ActionTest, IntervalActionsAtHalfTime)
{
    struct Case
    {
        const char* name;
        FiniteTimeAction* action;
        void (*check)(Node*);
    };
    // Expected values are halfway from the defaults of a new node: fade to 55 gives 255 - 100 =
    // 155, and the tint gives 255 - 50 = 205 and 255 - 127 = 128. The two other fades land on
    // 127.5, hence their tolerance of 1.
    Case cases[] = {
        {"move by", MoveBy::create(1, Point(10, -20)),
         [](Node* n) { EXPECT_EQ(Point(105, 40), n->getPosition()); }},
        {"scale to", ScaleTo::create(1, 3), [](Node* n) { EXPECT_FLOAT_EQ(2, n->getScale()); }},
        {"rotate by", RotateBy::create(1, 90),
         [](Node* n) { EXPECT_FLOAT_EQ(45, n->getRotation()); }},
        {"fade out", FadeOut::create(1), [](Node* n) { EXPECT_NEAR(128, n->getOpacity(), 1); }},
        {"fade in", FadeIn::create(1), [](Node* n) { EXPECT_NEAR(128, n->getOpacity(), 1); }},
        {"fade to", FadeTo::create(1, 55), [](Node* n) { EXPECT_EQ(155, n->getOpacity()); }},
        {"tint by", TintBy::create(1, -100, 0, -254),
         [](Node* n) { EXPECT_EQ(Color3B(205, 255, 128), n->getColor()); }},
    };
    // The frames drain the pool: hold the actions not yet run.
    for (Case& c : cases)
        c.action->retain();
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh node for each case, since the earlier nodes stay on stage and their actions go
        // on with every later frame.
        Node* n = onStage();
        n->setPosition(100, 50);
        n->runAction(c.action);
        // The running action is now held by the node's side, so the retain taken for the waiting
        // time can be given back.
        c.action->release();
        m_driver.frame(0.5f);
        c.check(n);
    }
}

TEST_F(ActionTest, ReversesUndo)
{
    Node* n = onStage();
    n->setPosition(10, 10);
    n->setColor(Color3B(100, 100, 100));
    MoveBy* move = MoveBy::create(0.5f, Point(30, 40));
    TintBy* tint = TintBy::create(0.5f, 50, -50, 20);
    // The reversed copies are made up front, before the originals have run, so a reverse has to
    // come from the action's parameters and not from its progress.
    n->runAction(Sequence::create(Spawn::create(move, tint),
                                  Spawn::create(move->reverse(), tint->reverse())));
    m_driver.frame(0.5f);
    EXPECT_EQ(Point(40, 50), n->getPosition());
    EXPECT_EQ(Color3B(150, 50, 120), n->getColor());
    m_driver.frame(0.5f);
    EXPECT_EQ(Point(10, 10), n->getPosition());
    EXPECT_EQ(Color3B(100, 100, 100), n->getColor());
    // An absolute move does not know where it began, so it has no reverse and returns null.
    EXPECT_EQ(nullptr, MoveTo::create(1, Point())->reverse());
}

TEST_F(ActionTest, SequenceRunsInTurnAndCallsBackAtItsPlace)
{
    Target* t = onStage(&m_journal);
    t->setPosition(0, 0);
    t->runAction(Sequence::create(
        MoveBy::create(0.5f, Point(10, 0)), CallFunc::create(t, CALLFUNC_SEL(Target::done)),
        MoveBy::create(0.5f, Point(0, 10)), CallFunc::create(t, CALLFUNCN_SEL(Target::doneN))));
    // Stops 0.05 s short of the first call-back, which is due when the first move ends at 0.5 s.
    m_driver.advance(0.45f);
    EXPECT_TRUE(m_journal.empty());
    m_driver.advance(0.05f);
    EXPECT_EQ((std::vector<std::string>{"done"}), m_journal);
    EXPECT_EQ(Point(10, 0), t->getPosition());
    m_driver.advance(0.25f);
    // 0.25 s into the second move of 0.5 s: half of 10.
    EXPECT_NEAR(5, t->getPositionY(), 1e-3);
    m_driver.advance(0.25f);
    EXPECT_EQ((std::vector<std::string>{"done", "doneN self"}), m_journal);
    EXPECT_EQ(Point(10, 10), t->getPosition());
}

TEST_F(ActionTest, OneLongFrameRunsTheWholeSequence)
{
    Target* t = onStage(&m_journal);
    std::string data = "data";
    t->runAction(Sequence::create(
        DelayTime::create(0.3f), CallFunc::create(t, CALLFUNCND_SEL(Target::doneND), &data),
        DelayTime::create(0.3f), CallFunc::create(t, CALLFUNC_SEL(Target::done))));
    // A single step of 5 s covers the whole 0.6 s sequence. Each instant part passed over must
    // still fire, once and in order.
    m_driver.frame(5);
    EXPECT_EQ((std::vector<std::string>{"data", "done"}), m_journal);
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPart)
{
    Node* n = onStage();
    n->setPosition(0, 0);
    n->runAction(Spawn::create(MoveBy::create(0.1f, Point(10, 0)), ScaleTo::create(0.3f, 0.6f),
                               FadeOut::create(0.2f)));
    // The move is over after 0.1 s, but the spawn counts as one action and runs on until the scale
    // ends at 0.3 s.
    m_driver.frame(0.15f);
    EXPECT_EQ(Point(10, 0), n->getPosition());
    EXPECT_EQ(1u, n->numberOfRunningActions());
    m_driver.frame(0.15f);
    EXPECT_FLOAT_EQ(0.6f, n->getScale());
    EXPECT_EQ(0, n->getOpacity());
    EXPECT_EQ(0u, n->numberOfRunningActions());
}

TEST_F(ActionTest, RepeatAndRepeatForever)
{
    Node* n = onStage();
    n->runAction(Repeat::create(MoveBy::create(0.5f, Point(10, 0)), 3));
    // 1.25 s is two and a half rounds of 0.5 s, so 25 points. The next second would be enough for
    // two more rounds, but the count of 3 stops it at 30.
    m_driver.frame(1.25f);
    EXPECT_NEAR(25, n->getPositionX(), 1e-3);
    m_driver.frame(1);
    EXPECT_NEAR(30, n->getPositionX(), 1e-3);
    EXPECT_EQ(0u, n->numberOfRunningActions());

    Node* spinner = onStage();
    spinner->runAction(RepeatForever::create(RotateBy::create(2, 360)));
    m_driver.advance(5);
    // 5 s at 360 degrees per 2 s is 900: the angle adds up over the rounds and is not wrapped at
    // 360.
    EXPECT_NEAR(900, spinner->getRotation(), 0.5);
    EXPECT_EQ(1u, spinner->numberOfRunningActions());
}

TEST_F(ActionTest, RepeatOfAnInstantCallsEachTime)
{
    Target* t = onStage(&m_journal);
    t->runAction(Repeat::create(CallFunc::create(t, CALLFUNC_SEL(Target::done)), 3));
    // The repeated action has no duration, so all three rounds fall into one frame.
    m_driver.frame();
    EXPECT_EQ(3u, m_journal.size());
}

TEST_F(ActionTest, EaseCurves)
{
    Node* inOut = onStage();
    inOut->runAction(EaseInOut::create(MoveBy::create(1, Point(100, 0)), 2.5f));
    Node* backIn = onStage();
    backIn->runAction(EaseBackIn::create(MoveBy::create(1, Point(100, 0))));
    m_driver.frame(0.25f);
    // 0.5 * 0.5^2.5 of the way, and a step backwards first.
    EXPECT_NEAR(8.839, inOut->getPositionX(), 1e-2);
    EXPECT_LT(backIn->getPositionX(), 0);
    m_driver.frame(0.25f);
    // Halfway the curve gives 0.5 * 1^2.5, which is 0.5 whatever the exponent.
    EXPECT_NEAR(50, inOut->getPositionX(), 1e-3);
    m_driver.frame(0.5f);
    EXPECT_NEAR(100, inOut->getPositionX(), 1e-3);
    EXPECT_NEAR(100, backIn->getPositionX(), 1e-3);
}

TEST_F(ActionTest, ActionsRunOnlyOnStage)
{
    Node* n = Node::create();
    // No parent owns the node at first, or between its two stays on stage; without this the frames
    // below would destroy it.
    n->retain();
    n->runAction(MoveBy::create(1, Point(10, 0)));
    m_driver.advance(2);
    // Time spent off stage is not counted, so the two seconds do not use up the one-second move.
    EXPECT_EQ(0, n->getPositionX());
    m_scene->addChild(n);
    m_driver.frame(0.5f);
    EXPECT_NEAR(5, n->getPositionX(), 1e-3);
    // Removal without cleanup keeps the action, paused at 0.5 s; after the node is added again it
    // goes on from 5 to 10.
    n->removeFromParentAndCleanup(false);
    m_driver.advance(2);
    EXPECT_NEAR(5, n->getPositionX(), 1e-3);
    m_scene->addChild(n);
    m_driver.frame(0.5f);
    EXPECT_NEAR(10, n->getPositionX(), 1e-3);
    n->release();
}

TEST_F(ActionTest, CleanupFromAnotherNodesCallbackStopsAtOnce)
{
    // The killer has no journal, so the single "destroyed" entry can only come from the victim.
    Target* killer = onStage();
    Target* victim = onStage(&m_journal);
    killer->m_victim = victim;
    victim->setPosition(0, 0);
    // Both in the same update: the killer's callback runs first.
    killer->runAction(CallFunc::create(killer, CALLFUNCN_SEL(Target::removeVictim)));
    victim->runAction(MoveBy::create(0.1f, Point(10, 0)));
    victim->runAction(CallFunc::create(victim, CALLFUNC_SEL(Target::done)));
    m_driver.frame();
    // Nothing of the victim ran, and it was destroyed after the update.
    EXPECT_EQ((std::vector<std::string>{"destroyed"}), m_journal);
    EXPECT_EQ(1u, m_scene->getChildrenCount());
}

TEST_F(ActionTest, SequenceStopsWhenItsCallbackRemovesItsNode)
{
    Target* t = onStage(&m_journal);
    // The removal happens inside the sequence's own step, which must then notice that it was
    // stopped before it moves on to the next part, even within the same frame.
    t->runAction(Sequence::create(CallFunc::create(t, CALLFUNCN_SEL(Target::removeSelf)),
                                  CallFunc::create(t, CALLFUNC_SEL(Target::done))));
    m_driver.frame();
    EXPECT_EQ((std::vector<std::string>{"destroyed"}), m_journal);
}

TEST_F(ActionTest, CallbackOnAParentKeepsItsTargetAlive)
{
    Target* owner = Target::create(&m_journal);
    owner->retain();
    Node* parent = onStage();
    parent->runAction(Sequence::create(DelayTime::create(0.1f),
                                       CallFunc::create(owner, CALLFUNC_SEL(Target::done))));
    // After this the autorelease pool and the call-back action hold the owner. The next frame
    // drains the pool, so the action's reference is the last one, and it goes when the sequence
    // ends.
    owner->release();
    m_driver.frame();
    EXPECT_TRUE(m_journal.empty()) << "alive while the call-back runs";
    m_driver.advance(0.1f);
    EXPECT_EQ((std::vector<std::string>{"done", "destroyed"}), m_journal);
}

TEST_F(ActionTest, RemovingAllActionsOutlivesATargetThatGoesWithAnotherAction)
{
    // The owner lives only through the call-back on the parent, and has an
    // action of its own listed after the parent's.
    Target* owner = Target::create(&m_journal);
    owner->retain();
    Node* parent = onStage();
    parent->runAction(Sequence::create(DelayTime::create(1),
                                       CallFunc::create(owner, CALLFUNC_SEL(Target::done))));
    owner->runAction(DelayTime::create(1));
    owner->release();
    m_driver.frame();
    ASSERT_TRUE(m_journal.empty());

    // Dropping the parent's action destroys the owner, whose own entry is still in the list being
    // cleared. The walk over the targets must survive an entry vanishing under it.
    ActionManager::getInstance().removeAllActions();
    EXPECT_EQ((std::vector<std::string>{"destroyed"}), m_journal);
    EXPECT_EQ(0u, ActionManager::getInstance().numberOfTargets());
}

TEST_F(ActionTest, ActionStartedDuringAnUpdateStepsNextFrame)
{
    Node* b = onStage();
    // The callback of a starts a move on b in the same update.
    class Launcher : public Node
    {
    public:
        Node* other = nullptr;
        void go(Node*) { other->runAction(MoveBy::create(1, Point(60, 0))); }
    };
    // The launcher's call-back fires in the first frame of 0.5 s. The move it starts gets none of
    // that frame's time, so b is at 0 then and at 30 of 60 after the second.
    Launcher* l = new Launcher;
    l->autorelease();
    l->other = b;
    m_scene->addChild(l);
    l->runAction(CallFunc::create(l, CALLFUNCN_SEL(Launcher::go)));
    m_driver.frame(0.5f);
    EXPECT_EQ(0, b->getPositionX());
    m_driver.frame(0.5f);
    EXPECT_NEAR(30, b->getPositionX(), 1e-3);
}

TEST_F(ActionTest, TagsAndStopping)
{
    Node* n = onStage();
    Action* move = MoveBy::create(1, Point(10, 0));
    move->setTag(5);
    n->runAction(move);
    n->runAction(FadeOut::create(1));
    EXPECT_EQ(move, n->getActionByTag(5));
    // Stops the tagged move only; the untagged fade is the one action left.
    n->stopActionByTag(5);
    EXPECT_EQ(nullptr, n->getActionByTag(5));
    EXPECT_EQ(1u, n->numberOfRunningActions());
    n->stopAllActions();
    EXPECT_EQ(0u, n->numberOfRunningActions());
}

TEST_F(ActionTest, ClonesRunOnTheirOwn)
{
    Node* a = onStage();
    Node* b = onStage();
    Sequence* s = Sequence::create(MoveBy::create(0.5f, Point(10, 0)), ScaleTo::create(0.5f, 2));
    a->runAction(s);
    m_driver.frame(0.5f);
    // Cloned when the original is halfway, to show that progress is not copied: b makes the move
    // from its start while a does the scaling.
    b->runAction(s->clone());
    m_driver.frame(0.5f);
    EXPECT_FLOAT_EQ(2, a->getScale());
    EXPECT_NEAR(10, b->getPositionX(), 1e-3);
    EXPECT_FLOAT_EQ(1, b->getScale());
}

TEST_F(ActionTest, AnimateShowsFramesAndRestoresTheOriginal)
{
    // The file does not exist, yet a texture comes back; the frames need only their rectangles
    // here.
    Texture2D* texture = TextureCache::getInstance().addImage("no/such/picture.png");
    ASSERT_NE(nullptr, texture);
    SpriteFrame* original = SpriteFrame::create(texture, Rect(0, 0, 10, 10));
    // The sprite shows other frames in between, and this reference keeps the original valid for
    // the comparison at the end.
    original->retain();
    std::vector<AnimationFrame*> frames;
    for (int i = 1; i <= 3; ++i)
        frames.push_back(
            AnimationFrame::create(SpriteFrame::create(texture, Rect(10.0f * i, 0, 10, 10)), 1));
    Animation* animation = Animation::create(frames, 0.05f, 1);
    animation->setRestoreOriginalFrame(true);
    Sprite* sprite = Sprite::createWithSpriteFrame(original);
    m_scene->addChild(sprite);
    sprite->runAction(Animate::create(animation));
    // Each frame is shown for 0.05 s, and the samples fall at 0.01, 0.06, 0.11 and 0.16 s, clear
    // of the changes. The last one is past the 0.15 s total, so the original is back.
    m_driver.frame(0.01f);
    EXPECT_EQ(Rect(10, 0, 10, 10), sprite->getTextureRect());
    m_driver.frame(0.05f);
    EXPECT_EQ(Rect(20, 0, 10, 10), sprite->getTextureRect());
    m_driver.frame(0.05f);
    EXPECT_EQ(Rect(30, 0, 10, 10), sprite->getTextureRect());
    m_driver.frame(0.05f);
    EXPECT_TRUE(sprite->isFrameDisplayed(original));
    EXPECT_EQ(0u, sprite->numberOfRunningActions());
    original->release();
}

// The board's pop of a run: every gem runs the same sequence; the first
// call-back removes all of them, so the others never call back.
class Board : public Node
{
public:
    static Board* create()
    {
        Board* b = new Board;
        b->autorelease();
        return b;
    }
    // Removes every child, including the gem whose action is making this call, so the action must
    // stay alive until the call returns.
    void endRemove(Node*, void*)
    {
        ++m_calls;
        removeAllChildren();
    }
    int m_calls = 0;
};

TEST_F(ActionTest, FirstCallbackRemovingEveryGemStopsTheOthers)
{
    Board* board = Board::create();
    m_scene->addChild(board);
    for (int i = 0; i < 6; ++i)
    {
        Node* gem = Node::create();
        board->addChild(gem);
        gem->runAction(
            Sequence::create(ScaleTo::create(0.05f, 1.2f),
                             Spawn::create(ScaleTo::create(0.1f, 0.6f), FadeOut::create(0.1f)),
                             CallFunc::create(board, CALLFUNCND_SEL(Board::endRemove), nullptr)));
    }
    // 0.05 s and 0.1 s of scaling make all six call-backs due in the same update; the five that
    // did not come first are cancelled in the middle of it.
    m_driver.advance(0.15f);
    EXPECT_EQ(1, board->m_calls);
    EXPECT_EQ(0u, board->getChildrenCount());
    // Extra time shows that the other calls were dropped and not merely put off.
    m_driver.advance(0.5f);
    EXPECT_EQ(1, board->m_calls);
}

} // namespace
