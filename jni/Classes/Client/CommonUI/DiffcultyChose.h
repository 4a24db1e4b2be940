#ifndef GAME_CLIENT_COMMONUI_DIFFCULTYCHOSE_H
#define GAME_CLIENT_COMMONUI_DIFFCULTYCHOSE_H

#include "LayoutBound.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class ControlButton;
}

class MainScene;

// The box over the hub in which the player picks the world map's
// difficulty ("ccb/DiffcultChose.ccbi"). Hard and elite open once the
// progress on normal has passed level 2-9 and 3-9. A choice is stored in the
// session, redrawn by the hub and closes the box; while open the box takes
// every touch its buttons leave.
class DiffcultyChose : public engine::Sprite,
                       public engine::TouchDelegate,
                       public engine::SelectorResolver,
                       public engine::MemberVariableAssigner,
                       public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const char* const SOUND;
    static constexpr int NORMAL = 1;
    static constexpr int HARD = 2;
    static constexpr int ELITE = 3;
    // Hard and elite open above these values of scene * 100 + level.
    static constexpr int HARD_AFTER = 209;
    static constexpr int ELITE_AFTER = 309;

    static DiffcultyChose* create();
    static DiffcultyChose* Load();

    ~DiffcultyChose() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Hard and elite follow the progress on normal difficulty.
    void updateButton();
    // Sound, the session's difficulty, the hub redrawn, closed.
    void onChangeDifficulty(int difficulty);

    void onClose(engine::Object* sender, unsigned int event);
    void onNormal(engine::Object* sender, unsigned int event);
    void onHard(engine::Object* sender, unsigned int event);
    void onElit(engine::Object* sender, unsigned int event);

    // The hub that opened the box; no reference.
    void setMainScene(MainScene* hub) { m_mainScene = hub; }
    MainScene* getMainScene() const { return m_mainScene; }

    engine::ControlButton* getClose() const { return m_btnClose; }
    engine::ControlButton* getNormal() const { return m_btnNormal; }
    engine::ControlButton* getHard() const { return m_btnHard; }
    engine::ControlButton* getElit() const { return m_btnElit; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Puts the buttons ahead of the box and applies the progress.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend DiffcultyChose* layoutbound::create<DiffcultyChose>();
    DiffcultyChose();
    // Clears the hub's pointer first, then removes the box, which destroys
    // it.
    void close();

    engine::ControlButton* m_btnClose;
    engine::ControlButton* m_btnNormal;
    engine::ControlButton* m_btnHard;
    engine::ControlButton* m_btnElit;
    MainScene* m_mainScene;
};

typedef layoutbound::Loader<DiffcultyChose, engine::SpriteLoader> DiffcultyChoseLoader;

#endif
