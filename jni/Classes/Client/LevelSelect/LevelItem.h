/*
 * Declares a sprite that the layout loader builds and that handles its own touches. The loader
 * creates it and binds its child nodes by name; the level screen then calls setupLevel to give it
 * a level and lock state. From then on a tap goes from the touch methods to the owner, which is
 * told the level number.
 */
#ifndef GAME_CLIENT_LEVELSELECT_LEVELITEM_H
#define GAME_CLIENT_LEVELSELECT_LEVELITEM_H

#include "CommonUI/LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

class LevelSelectScene;

// One level's tile on the level choice: open or locked, with its number. A
// tap that begins and ends on an open tile selects its level.
class LevelItem : public engine::Sprite,
                  public engine::TouchDelegate,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    // Sound effect played after a level is selected; a tap on a locked tile is silent.
    static const char* const SELECT_SOUND;

    static LevelItem* create();

    ~LevelItem() override;

    // The owner is not retained: it holds the tile.
    void setupLevel(LevelSelectScene* owner, int level, bool locked);
    // The content rectangle around the anchor point.
    engine::Rect rect() const;
    // Takes the touch in anchor-relative space, the same space as rect().
    bool containsTouchLocation(engine::Touch* touch) const;

    int getLevel() const { return m_level; }
    bool isLocked() const { return m_locked; }
    engine::Sprite* getLock() const { return m_lock; }
    engine::Sprite* getLevelPic() const { return m_levelPic; }
    engine::Label* getLevelName() const { return m_levelName; }
    engine::Label* getLevelNameSmall() const { return m_levelNameSmall; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    // The constructor is private, so this helper needs friendship to build a tile.
    friend LevelItem* layoutbound::create<LevelItem>();
    LevelItem();

    // The four child nodes are null until the layout binds them, and stay null if it lacks the
    // name, so uses check first.
    engine::Sprite* m_lock;
    engine::Sprite* m_levelPic;
    engine::Label* m_levelName;
    engine::Label* m_levelNameSmall;
    // Plain pointer that the destructor leaves alone; it must stay valid for as long as the tile
    // can receive touches.
    LevelSelectScene* m_owner;
    int m_level;
    // True until setupLevel says otherwise, which keeps an unprepared tile from selecting level 0.
    bool m_locked;
};

typedef layoutbound::Loader<LevelItem, engine::SpriteLoader> LevelItemLoader;

#endif
