#ifndef GAME_CLIENT_COMMONUI_OPERATIONNOTICE_H
#define GAME_CLIENT_COMMONUI_OPERATIONNOTICE_H

#include "LayoutBound.h"
#include "engine/base/Geometry.h"
#include "engine/input/TouchDelegate.h"
#include "engine/layout/MemberVariableAssigner.h"
#include "engine/layout/NodeLoaderListener.h"
#include "engine/layout/SelectorResolver.h"
#include "engine/layout/SpriteLoader.h"
#include "engine/nodes/Sprite.h"

class TiXmlDocument;
class TiXmlElement;

namespace engine
{
class Label;
class ScrollView;
} // namespace engine

// The operator's notice board ("ccb/OperationNotice.ccbi"): titles and lines
// of a notice document in a column that scrolls vertically inside a view at
// most 300 high whose top edge is at 230, and an OK button that hides the
// board. Hidden, it stays in its screen and still claims the touches inside
// its box.
class OperationNotice : public engine::Sprite,
                        public engine::TouchDelegate,
                        public engine::SelectorResolver,
                        public engine::MemberVariableAssigner,
                        public engine::NodeLoaderListener
{
public:
    static const char* const LAYOUT;
    static const char* const FONT;
    static constexpr int DEFAULT_SIZE = 24;
    static constexpr int COLUMN_WIDTH = 380;
    static constexpr int VIEW_HEIGHT = 300;
    static constexpr int VIEW_TOP = 230;
    static constexpr int VIEW_LEFT = -55;

    static OperationNotice* create();
    static OperationNotice* Load();

    ~OperationNotice() override;

    void onEnter() override;
    void onExit() override;
    // Claims exactly the touches inside the box around the anchor point.
    bool onTouchBegan(engine::Touch* touch, engine::TouchEvent* event) override;

    // Lays the notices out, marks them shown in the session and shows the
    // board. A document without a root changes nothing.
    void SetNotice(TiXmlDocument& document);
    // The label of one title or line: its text, "Size" (24) and colours
    // (255 each, the low 8 bits taken).
    static engine::Label* ReadXmlFont(TiXmlElement* element);
    // Gives the label its wrapping box, 380 wide and one line higher per
    // whole 380 points of its one-line width, anchored at its top-left
    // corner; answers the new size.
    static engine::Size ReSizeTTF(engine::Label* label);
    // Selector "onNoticeOk": hides the board; it is not removed.
    void onNoticeOk(engine::Object* sender, unsigned int event);

    engine::ScrollView* getScrollView() const { return m_scrollView; }

    engine::SEL_MenuHandler onResolveMenuItemSelector(engine::Object* target,
                                                      const char* name) override;
    engine::SEL_ControlHandler onResolveControlSelector(engine::Object* target,
                                                        const char* name) override;
    bool onAssignMember(engine::Object* target, const char* memberName,
                        engine::Node* node) override;
    // Makes the scroll view.
    void onNodeLoaded(engine::Node* node, engine::NodeLoader* loader) override;

private:
    friend OperationNotice* layoutbound::create<OperationNotice>();
    OperationNotice();

    engine::ScrollView* m_scrollView;
};

typedef layoutbound::Loader<OperationNotice, engine::SpriteLoader> OperationNoticeLoader;

#endif
