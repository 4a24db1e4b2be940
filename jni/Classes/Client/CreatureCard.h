#ifndef GAME_CLIENT_CREATURECARD_H
#define GAME_CLIENT_CREATURECARD_H

#include "ActiveSelection.h"
#include "CardData.h"
#include "CombatTypes.h"
#include "CommonUI/LayoutBound.h"
#include "DamageData.h"
#include "EV_Attack.h"
#include "NTF_UseSkill.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"

#include <deque>
#include <string>

class BattleScene;
class BuffView;
class CardBodyUI;
class HpBar;
class StrokeLabel;

namespace engine
{
class Label;
class LayerColor;
class Sprite;
class TimelineManager;
} // namespace engine

// The card of one creature or hero ("ccb/Card.ccbi"): body, class-coloured
// frame, rarity frame, outlined numbers, hit-point bar and up to four buff
// icons. In battle it is a selectable widget that also plays its creature's
// attacks, hits, casts, effects and death; outside battle (no battle layer)
// it only shows a creature.
class CreatureCard : public ActiveSelection,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int BUFF_VIEWS = 4;

    // Also registers "BuffView", whose icons the card's layout holds.
    static CreatureCard* create();
    static CreatureCard* Load();

    ~CreatureCard() override;

    void activeSelect() override;
    void disactiveSelect() override;
    void activeLock() override;
    void disactiveLock() override;
    // A battle creature's card shows the layer's card popup.
    void onView() override;
    bool onToucheBegin() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Makes the four outlined labels over their placeholders.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // The card's timelines; holds one reference.
    void setAnimationManager(engine::TimelineManager* manager);
    engine::TimelineManager* getAnimationManager() const { return m_animationManager; }

    // Shows a creature (never empty); the scene is null outside battle.
    void initCreature(const CreaturePtr& creature, BattleScene* scene, bool flip);
    // Becomes an empty summon slot.
    void clearCreature();
    void bindSelection(int team, int slot);
    CardBodyUI* GetBody() const { return m_role; }
    void updateCreatureInfo();
    // Class and star 1 to 5; other values leave the pictures.
    void updateClass(int creatureClass);
    void SetKuang(int star);
    void refreshBuff();
    void onSommon();

    // This card attacks the target card.
    void attack(CreatureCard* target, const EV_AttackPtr& event);
    void beAttack(int damage, int hitAnimation, const std::string& hitSound);
    // Shows the oldest queued hit.
    void beAttackCallBack();
    void attackCallBack();
    void die();
    void spellBeforeAttack(const NTF_UseSkillPtr& event);
    void speelBeforeAttackCallBack();
    // The same, naming the cast that ended.
    void speelBeforeAttackCallBack(engine::Node* node, void* event);
    void effTriger(int effectId);
    void effAction(int animationId);
    // Action call-back: removes the node given as data from its parent
    // (from the card when it has none); null data does nothing.
    void removeChildCallBack(engine::Node* node, void* data);

    const CreaturePtr& getCreature() const { return m_creature; }
    const CardDataPtr& getCardData() const { return m_cardData; }
    void setCardData(const CardDataPtr& card) { m_cardData = card; }
    BattleScene* getBattleScene() const { return m_battleScene; }
    int getSlot() const { return m_slot; }
    bool isFlip() const { return m_flip; }
    const std::deque<DamageData>& getDamageQueue() const { return m_damageQueue; }
    StrokeLabel* getHpStroke() const { return m_hpStroke; }
    StrokeLabel* getAttackStroke() const { return m_attackStroke; }
    StrokeLabel* getLevelStroke() const { return m_levelStroke; }
    StrokeLabel* getNameStroke() const { return m_nameStroke; }
    BuffView* getBuffView(int index) const;
    engine::Sprite* getLockSprite() const { return m_lockSprite; }
    engine::Sprite* getKapaiDI() const { return m_kapaiDI; }
    engine::Sprite* getKuang() const { return m_kuang; }
    engine::Sprite* getPai() const { return m_pai; }
    HpBar* getHpBar() const { return m_hpBar; }
    engine::Sprite* getRace() const { return m_race; }
    engine::Sprite* getRaceUp() const { return m_raceUp; }
    engine::Sprite* getLvBar() const { return m_lvBar; }
    engine::Sprite* getNameBar() const { return m_nameBar; }
    engine::Sprite* getMagicCast() const { return m_magicCast; }
    engine::LayerColor* getColorBoard() const { return m_colorBoard; }

private:
    friend CreatureCard* layoutbound::create<CreatureCard>();
    CreatureCard();
    CreatureCard(const CreatureCard&) = delete;
    CreatureCard& operator=(const CreatureCard&) = delete;

    engine::Point centre() const;
    // A rising name over the card, as a cast or a fired effect shows it.
    void showRisingName(const std::string& name);

    engine::Sprite* m_kapaiDI;
    engine::Sprite* m_kuang;
    engine::Sprite* m_pai;
    CardBodyUI* m_role;
    engine::Label* m_labHp;
    engine::Label* m_labAttack;
    HpBar* m_hpBar;
    engine::Label* m_labLv;
    engine::Label* m_labName;
    engine::Sprite* m_race;
    engine::Sprite* m_raceUp;
    engine::Sprite* m_lvBar;
    engine::Sprite* m_nameBar;
    engine::Sprite* m_magicCast;
    engine::LayerColor* m_colorBoard;
    BuffView* m_buffViews[BUFF_VIEWS];

    CreaturePtr m_creature;
    CardDataPtr m_cardData;
    BattleScene* m_battleScene;
    int m_slot;
    bool m_flip;
    engine::TimelineManager* m_animationManager;
    std::deque<DamageData> m_damageQueue;
    StrokeLabel* m_hpStroke;
    StrokeLabel* m_attackStroke;
    StrokeLabel* m_levelStroke;
    StrokeLabel* m_nameStroke;
    engine::Sprite* m_lockSprite;
};

// Hands each card the timelines of the layout it is read from.
class CreatureCardLoader : public engine::SpriteLoader
{
public:
    // A new loader with its one reference, for the library to own.
    static CreatureCardLoader* loader();

protected:
    engine::Node* createNode(engine::Node* parent, engine::LayoutReader* reader,
                             const Properties& properties) override;
};

#endif
