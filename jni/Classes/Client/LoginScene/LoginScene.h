#ifndef GAME_CLIENT_LOGINSCENE_LOGINSCENE_H
#define GAME_CLIENT_LOGINSCENE_LOGINSCENE_H

#include "CommonUI/LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class Scene;
class Sprite;
} // namespace engine

class EV_ReceiveDaylyData;
class LoginFrame;
class LoginRegister;
class EV_ReceiveRoleData;
class EV_ReceiveSceneData;

// The first screen ("ccb/LoginUI.ccbi"): waits under the overlay for the
// game service, then for the player's three data answers after a login, and
// leaves for the map walk or the hub. It shows one panel at a time, the
// account panel or the registration panel, below its title.
class LoginScene : public engine::Layer,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The cross-fade to the next screen, in seconds.
    static const float LEAVE_SECONDS;
    // Where the screen puts the panels it switches to.
    static const engine::Point PANEL_POSITION;

    static LoginScene* create();
    static LoginScene* Load();
    // A new scene holding a fresh login screen; null when the layout gives none.
    static engine::Scene* scene();

    ~LoginScene() override;

    void onBackKey() override;

    // The registration panel in place of the account panel, and back.
    void setOnRegister();
    void setOnLogin();

    void onGetUserData(EV_ReceiveRoleData* e);
    void onGetSceneData(EV_ReceiveSceneData* e);
    void onGetDaylyData(EV_ReceiveDaylyData* e);
    // Leaves once the role data, the scene record and the daily data are in.
    void checkDataDone();

    engine::Sprite* getTopic() const { return m_pTopic; }
    LoginFrame* getLoginFrame() const { return m_pLoginFrame; }
    LoginRegister* getLoginRegister() const { return m_pLoginRegister; }
    bool hasRoleData() const { return m_bRoleData; }
    bool hasSceneData() const { return m_bSceneData; }
    bool hasDaylyData() const { return m_bDaylyData; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LoginScene* layoutbound::create<LoginScene>();
    LoginScene();

    void removeHandlers();
    // Removes the panel and drops the field's reference.
    template <typename T> static void dropPanel(T*& panel);
    // Adds the panel at its place, then the title above it.
    void showPanel(engine::Node* panel);

    engine::Sprite* m_pTopic;
    // The panel shown, each holding one reference: the layout's first
    // account panel ("loginFrame") or one the screen switched to.
    LoginFrame* m_pLoginFrame;
    LoginRegister* m_pLoginRegister;
    bool m_bRoleData;
    bool m_bSceneData;
    bool m_bDaylyData;
};

typedef layoutbound::Loader<LoginScene, engine::LayerLoader> LoginSceneLoader;

#endif
