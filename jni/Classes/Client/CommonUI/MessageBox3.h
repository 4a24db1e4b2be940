#ifndef GAME_CLIENT_COMMONUI_MESSAGEBOX3_H
#define GAME_CLIENT_COMMONUI_MESSAGEBOX3_H

#include "LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/base/WeakLink.h"
#include "engine/layout/LayerLoader.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/nodes/Layer.h"

namespace engine
{
class CallFunc;
class ControlButton;
class Label;
} // namespace engine

// The confirmation box ("ccb/MessageBox3.ccbi"): a text, OK and Cancel, and
// a call-back that only OK runs, as an action on the box's parent, so that
// it runs at the parent's next action update, after the box has gone. The
// box does not keep the call-back's target alive: once that has gone, OK
// only closes. It plays no sound.
class MessageBox3 : public engine::Layer,
                    public engine::SelectorResolver,
                    public engine::MemberVariableAssigner,
                    public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    // The label's width after ReSizeTTF.
    static const int TEXT_WIDTH = 440;

    static MessageBox3* create();
    static MessageBox3* Load();
    // Shows text over node (flag true: on node; false: on its parent) and
    // keeps the call-back, which may be null, until the box is destroyed.
    // Without that node nothing is shown.
    static void onSetMessage(const char* text, engine::Node* node, bool flag,
                             engine::CallFunc* callback);
    // Left-aligned, vertically centred text 440 wide, whose height grows with
    // its one-line width: h + w * h / 440 in integers. Answers the new size.
    static engine::Size ReSizeTTF(engine::Label* label);

    ~MessageBox3() override;

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Puts the buttons ahead of the box.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

    void setMessage(const char* text);
    // Selector "onOk": the call-back goes to the parent while its target
    // lives, then the box closes.
    void onOk(engine::Object* sender, unsigned int event);
    // Selector "onCancle": only closes.
    void onCancle(engine::Object* sender, unsigned int event);
    void onMessageOk();

    engine::Label* getMessage() const { return m_message; }
    engine::ControlButton* getOk() const { return m_ok; }
    engine::ControlButton* getCancle() const { return m_cancle; }
    engine::CallFunc* getCallback() const { return m_callback; }

private:
    friend MessageBox3* layoutbound::create<MessageBox3>();
    MessageBox3();

    engine::CallFunc* m_callback;
    // The object the call-back calls, which the call-back does not hold.
    engine::WeakLink<engine::Object> m_callbackTarget;
    engine::Label* m_message;
    engine::ControlButton* m_ok;
    engine::ControlButton* m_cancle;
};

typedef layoutbound::Loader<MessageBox3, engine::LayerLoader> MessageBox3Loader;

#endif
