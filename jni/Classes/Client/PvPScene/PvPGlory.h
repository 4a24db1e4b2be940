/*
 * A sprite that serves as the owner of its own layout: the loader asks it for selectors and hands
 * it the named labels, and the caller then sets title, points and lock. It has no buttons of its
 * own, so both selector lookups answer null.
 */
#ifndef GAME_CLIENT_PVPSCENE_PVPGLORY_H
#define GAME_CLIENT_PVPSCENE_PVPGLORY_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class Label;
}

// One title of the glory ladder ("ccb/PvPGlory.ccbi"): its name and the
// glory it needs, dimmed while the player has not reached it.
class PvPGlory : public engine::Sprite,
                 public engine::SelectorResolver,
                 public engine::MemberVariableAssigner,
                 public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static PvPGlory* create();
    static PvPGlory* Load();

    ~PvPGlory() override;

    // Nothing while the label is not bound.
    void SetTitle(const std::string& text);
    // Shown as plain decimal, 1500 as "1500"; skipped without a label.
    void SetGlory(int points);
    // The caller decides whether the title is reached; the points are not compared here.
    void SetLock(bool locked);

    bool isLocked() const { return m_locked; }
    // Null until the layout has bound the label, as is getPoints.
    engine::Label* getTitle() const { return m_title; }
    engine::Label* getPoints() const { return m_points; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    // The constructor is private, so the shared factory needs access to build one.
    friend PvPGlory* layoutbound::create<PvPGlory>();
    PvPGlory();

    engine::Label* m_title;
    engine::Label* m_points;
    bool m_locked;
};

typedef layoutbound::Loader<PvPGlory, engine::SpriteLoader> PvPGloryLoader;

#endif
