#ifndef GAME_CLIENT_LOGINSCENE_LOGINREGISTER_H
#define GAME_CLIENT_LOGINSCENE_LOGINREGISTER_H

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

// The registration panel of the login screen ("ccb/LoginRegister.ccbi"):
// account, password twice and e-mail, checked here before the account is
// registered; an accepted account logs in at once. Nothing is stored.
class LoginRegister : public engine::Sprite,
                      public engine::SelectorResolver,
                      public engine::MemberVariableAssigner,
                      public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static LoginRegister* create();
    static LoginRegister* Load();

    // The interface-text key of the first entry that fails its check, in
    // the order account, password, password again, e-mail; null when all
    // pass.
    static const char* checkEntries(const std::string& account, const std::string& password,
                                    const std::string& password2, const std::string& email);

    ~LoginRegister() override;

    // Selector "confirmRegister".
    void confirmRegister(engine::Object* sender, unsigned int event);
    // Selector "returnRegister": back to an account panel.
    void returnRegister(engine::Object* sender, unsigned int event);
    void confirmRegisterResult(engine::Node* node, engine::HttpResponse* response);
    // Logs in with the account just registered.
    void onRegisterToLogin();
    void onRegisterToLoginResult(engine::Node* node, engine::HttpResponse* response);

    engine::EditBox* getAccountBox() const { return m_pAccountBox; }
    engine::EditBox* getPasswordBox() const { return m_pPasswordBox; }
    engine::EditBox* getPassword2Box() const { return m_pPassword2Box; }
    engine::EditBox* getEmailBox() const { return m_pEmailBox; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Builds the four boxes.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend LoginRegister* layoutbound::create<LoginRegister>();
    LoginRegister();

    // Children of the panel; the panel holds no reference of its own.
    engine::EditBox* m_pAccountBox;
    engine::EditBox* m_pPasswordBox;
    engine::EditBox* m_pPassword2Box;
    engine::EditBox* m_pEmailBox;
};

typedef layoutbound::Loader<LoginRegister, engine::SpriteLoader> LoginRegisterLoader;

#endif
