#ifndef GAME_CLIENT_LEVELSELECT_LEVELSCENE_H
#define GAME_CLIENT_LEVELSELECT_LEVELSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class ControlButton;
class HttpResponse;
class Label;
class Scene;
class Sprite;
} // namespace engine

class CreatureCard;
class RoleInfoView;
class SmallHead;

// The map walk ("ccb/levelScene.ccbi") of the session's map position. The go
// button asks the web service for the next step; a step with a monster
// shows the enemy and turns the button into the fight button, which saves a
// changed card order, spends energy and starts the battle on the in-process
// server. The player's four battle cards can be rearranged by dragging.
class LevelScene : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const int SLOTS = 4;
    static const int PLAYER_SIDE = 0;
    static const int ENEMY_SIDE = 1;
    // An enemy's heads fade in after this delay, over FADE_SECONDS.
    static constexpr float FADE_DELAY = 0.8f;
    static constexpr float FADE_SECONDS = 0.4f;

    static LevelScene* create();
    // Registers the loaders of the walk, the result popup and the cards,
    // and reads the layout.
    static LevelScene* Load();
    // A new scene holding the map walk of the session's difficulty, scene
    // and level; null when the layout gives none.
    static engine::Scene* scene();

    ~LevelScene() override;

    int getDifficulty() const { return m_difficulty; }
    int getSceneId() const { return m_sceneId; }
    int getLevelId() const { return m_levelId; }

    // Selector "onGo": a step, or the fight when one is pending.
    void onGo(engine::Object* sender, unsigned int event);
    void onGoResult(engine::Node* node, engine::HttpResponse* response);
    // Selector "onExit": leaves the map.
    void onExitMap(engine::Object* sender, unsigned int event);
    void onExitMapResult(engine::Node* node, engine::HttpResponse* response);

    // The role's four battle cards as heads on the player's slots.
    void GetPlayerEquipCard();
    // Drops the head of a slot of a side (PLAYER_SIDE or ENEMY_SIDE).
    bool UnLoadCard(int slot, int side);
    // Puts a head on a slot sprite.
    void PosOnBack(engine::Sprite* slotSprite, SmallHead* head);
    void onGoChangeEquipCard();
    void onUpdateEquipCardRecord(engine::Node* node, engine::HttpResponse* response);
    void startBattleEnegy();
    void startBattleEnegyResult(engine::Node* node, engine::HttpResponse* response);
    void schBattleBegin(float dt);

    bool isFightPending() const { return m_fightPending; }
    bool areCardsMoved() const { return m_cardsMoved; }
    int getDraggedSlot() const { return m_dragSlot; }
    SmallHead* getHead(int slot, int side) const;
    engine::Sprite* getSlotSprite(int slot, int side) const;
    engine::Label* getTitle() const { return m_labTitle; }
    engine::Label* getFinish() const { return m_labFinish; }
    engine::Label* getBattlePointLeft() const { return m_bpL; }
    engine::Label* getBattlePointRight() const { return m_bpR; }
    engine::ControlButton* getGoButton() const { return m_onGoBtn; }
    CreatureCard* getRoleCard() const { return m_spRole; }
    CreatureCard* getEventCard() const { return m_spEvent; }

    void onEnter() override;
    void onExit() override;
    void onBackKey() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchMoved(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchEnded(engine::Touch* touch, engine::TouchEvent* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LevelScene* layoutbound::create<LevelScene>();
    LevelScene();

    // Shows the step's monster; false when its role-data row is missing.
    bool showEnemy();
    // The player slot (0..3) whose sprite holds the point, other than skip;
    // -1 for none.
    int playerSlotAt(const engine::Point& point, int skip) const;
    // The table entry of a side; the table holds a reference on each head.
    void setHead(int slot, int side, SmallHead* head);
    // Takes the dragged head off the screen and back onto its own slot.
    void putBack();
    void showMessage(const char* key);

    engine::Label* m_labTitle;
    engine::Label* m_labFinish;
    CreatureCard* m_spRole;
    CreatureCard* m_spEvent;
    RoleInfoView* m_roleInfo;
    engine::Sprite* m_sceneBG;
    engine::Label* m_bpL;
    engine::Label* m_bpR;
    engine::ControlButton* m_onGoBtn;
    engine::Sprite* m_slots[2][SLOTS];
    SmallHead* m_heads[2][SLOTS];
    bool m_fightPending;
    bool m_cardsMoved;
    int m_dragSlot;
    int m_difficulty;
    int m_sceneId;
    int m_levelId;
};

typedef layoutbound::Loader<LevelScene, engine::LayerLoader> LevelSceneLoader;

#endif
