/*
 * Declares a sprite that is its own layout owner: while a layout is read, the loader calls back
 * into the box to resolve selectors, assign members and report the end of loading. The single
 * piece of state this leaves behind is the label pointer, which outside code reads through
 * getMessage().
 */
#ifndef GAME_CLIENT_COMMONUI_MYMESSAGEBOX_H
#define GAME_CLIENT_COMMONUI_MYMESSAGEBOX_H

#include "LayoutBound.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

namespace engine
{
class Label;
}

// A plain sprite with a text label, embedded by layouts under the class
// name "MagicMessageBox" ("ccb/MagicMessageBox.ccbi" is one). No behaviour
// of its own.
class MyMessageBox : public engine::Sprite,
                     public engine::SelectorResolver,
                     public engine::MemberVariableAssigner,
                     public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;

    static MyMessageBox* create();
    static MyMessageBox* Load();

    ~MyMessageBox() override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    // Null until a layout has assigned a "message" label to this box, so a caller tests it before
    // use.
    engine::Label* getMessage() const { return m_message; }

private:
    // The constructor is private, and this friendship lets the shared create template reach it.
    friend MyMessageBox* layoutbound::create<MyMessageBox>();
    MyMessageBox();

    engine::Label* m_message;
};

typedef layoutbound::Loader<MyMessageBox, engine::SpriteLoader> MyMessageBoxLoader;

#endif
