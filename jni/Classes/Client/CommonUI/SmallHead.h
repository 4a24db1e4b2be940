#ifndef GAME_CLIENT_COMMONUI_SMALLHEAD_H
#define GAME_CLIENT_COMMONUI_SMALLHEAD_H

#include "CombatTypes.h"
#include "LayoutBound.h"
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

// The small round portrait of a card in the card screens: the creature's
// head picture, a level plate coloured by class, a ring coloured by star
// and the level.
class SmallHead : public engine::Sprite,
                  public engine::SelectorResolver,
                  public engine::MemberVariableAssigner,
                  public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // Levels above this show "??".
    static const int HIGHEST_SHOWN_LEVEL = 50;

    static SmallHead* create();
    static SmallHead* Load();

    ~SmallHead() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Shows the creature and keeps it.
    void InitHead(const CreaturePtr& creature, bool flip);
    // Class 1 to 5 picks the plate; other values leave it.
    void updateClass(int creatureClass);
    // The head picture of a picture name, mirrored when flip is set.
    void updatePic(const std::string& picName, bool flip);
    // Star 1 to 5 picks the ring; other values leave it.
    void updateStar(int star);

    const CreaturePtr& getCreature() const { return m_creature; }
    bool isFlip() const { return m_flip; }
    // The slot of the card the portrait stands for; the card manager writes
    // it after creation, -1 until then.
    int getCardSlot() const { return m_cardSlot; }
    void setCardSlot(int slot) { m_cardSlot = slot; }

    engine::Sprite* getLvBar() const { return m_lvBar; }
    engine::Label* getLabLv() const { return m_labLv; }
    engine::Sprite* getQuanSpr() const { return m_quanSpr; }

private:
    friend SmallHead* layoutbound::create<SmallHead>();
    SmallHead();

    engine::Sprite* m_lvBar;
    engine::Label* m_labLv;
    engine::Sprite* m_quanSpr;
    CreaturePtr m_creature;
    bool m_flip;
    int m_cardSlot;
};

typedef layoutbound::Loader<SmallHead, engine::SpriteLoader> SmallHeadLoader;

#endif
