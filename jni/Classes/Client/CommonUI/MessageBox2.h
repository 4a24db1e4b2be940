#ifndef GAME_CLIENT_COMMONUI_MESSAGEBOX2_H
#define GAME_CLIENT_COMMONUI_MESSAGEBOX2_H

#include "LayoutBound.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

#include <string>

namespace engine
{
class ControlButton;
class Label;
} // namespace engine

// The one-button message box ("ccb/MessageBox2.ccbi"): a text and OK, with
// an optional link that OK opens through the host. A fresh box for every
// message; while one is shown it takes every touch, its button answers
// first.
class MessageBox2 : public engine::Layer,
                    public engine::SelectorResolver,
                    public engine::MemberVariableAssigner,
                    public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static MessageBox2* create();
    static MessageBox2* Load();
    // Plays the box's sound and shows text over node (flag true: on node;
    // false: on its parent). Without that node nothing is shown. OK opens a
    // non-empty link (http and https only) before it closes the box.
    static void onSetMessage(const char* text, engine::Node* node, bool flag, std::string link);

    ~MessageBox2() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Puts the button ahead of the box.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setMessage(const char* text);
    // Selector "onOk": a click, then onMessageOk.
    void onOk(engine::Object* sender, unsigned int event);
    // Opens the link through the host, then closes the box.
    void onMessageOk();

    engine::Label* getMessage() const { return m_message; }
    engine::ControlButton* getOk() const { return m_ok; }
    const std::string& getLink() const { return m_link; }

private:
    friend MessageBox2* layoutbound::create<MessageBox2>();
    MessageBox2();

    engine::Label* m_message;
    engine::ControlButton* m_ok;
    std::string m_link;
};

typedef layoutbound::Loader<MessageBox2, engine::LayerLoader> MessageBox2Loader;

#endif
