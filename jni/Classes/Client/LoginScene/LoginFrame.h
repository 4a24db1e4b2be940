#ifndef GAME_CLIENT_LOGINSCENE_LOGINFRAME_H
#define GAME_CLIENT_LOGINSCENE_LOGINFRAME_H

#include "CommonUI/LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

#include <string>

namespace engine
{
class EditBox;
class HttpResponse;
} // namespace engine

// The account panel of the login screen ("ccb/LoginFrame.ccbi"): account
// and password, the login button and the way to the registration panel. It
// sends the login and hands the user id to the session; the login screen
// leaves once the player's data has arrived. Only the account name is
// remembered ("lastAccount"), never the password.
class LoginFrame : public engine::Sprite,
                   public engine::SelectorResolver,
                   public engine::MemberVariableAssigner,
                   public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The key/value store entry of the last account sent.
    static const char* const LAST_ACCOUNT;
    // Played once a login has found the player.
    static const char* const LOGIN_SOUND;

    static LoginFrame* create();
    static LoginFrame* Load();

    // The user id of a login answer: the text of its root; false when the
    // answer is no document or its root is empty.
    static bool answeredUserId(engine::HttpResponse* response, std::string& uid);

    ~LoginFrame() override;

    // Selector "onLogin": both fields filled, the login goes out.
    void onLogin(engine::Object* sender, unsigned int event);
    // Selector "onRegister": the registration panel in place of this one.
    void onRegister(engine::Object* sender, unsigned int event);
    void doLogin();
    void onLoginResult(engine::Node* node, engine::HttpResponse* response);

    engine::EditBox* getAccountBox() const { return m_pAccountBox; }
    engine::EditBox* getPasswordBox() const { return m_pPasswordBox; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Builds the two boxes, the account one filled with the last account.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LoginFrame* layoutbound::create<LoginFrame>();
    LoginFrame();

    // Children of the panel; the panel holds no reference of its own.
    engine::EditBox* m_pAccountBox;
    engine::EditBox* m_pPasswordBox;
};

typedef layoutbound::Loader<LoginFrame, engine::SpriteLoader> LoginFrameLoader;

#endif
