/*
 * Turns a notice document into a scrolling column of labels. Loading the layout ends in
 * onNodeLoaded, which makes the scroll view; SetNotice needs that view and so does its work only
 * afterwards. It passes each title and line through ReadXmlFont and ReSizeTTF, stacks the labels
 * downwards while summing their heights, then sizes and places the view from the sum. The OK
 * button only hides the board, so touch registration follows onEnter and onExit, not visibility.
 */
#include "OperationNotice.h"

#include "ClientLogic.h"
#include "GameApp.h"
#include "TouchPriority.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Label.h"
#include "engine/widgets/ScrollView.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{
const int kColourBits = 0xFF;
const int kDefaultColour = 255;
// The box that claims touches, around the anchor point.
const engine::Rect kTouchBox(-217, -250, 435, 500);

// v truncated towards zero, kept inside [lo, hi]; NaN gives 0. The sizes
// come from web answers, so a size past the range must not overflow.
long long truncated(double v, long long lo, long long hi)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
    {
        return 0;
    }
    if (v <= static_cast<double>(lo))
    {
        return lo;
    }
    // The bound may round up as a double: LLONG_MAX / 2 is 2^62 - 1 but becomes 2^62. With >= that
    // value is caught here, and whatever reaches the cast fits.
    if (v >= static_cast<double>(hi))
    {
        return hi;
    }
    return static_cast<long long>(v);
}

// The text of an element: the value of its first child node.
const char* textOf(const TiXmlElement* element)
{
    // An element without children, such as an empty Title, has no first child and gives an empty
    // text, never null.
    const TiXmlNode* child = element->FirstChild();
    return child != nullptr ? child->Value() : "";
}
} // namespace

const char* const OperationNotice::LAYOUT = "ccb/OperationNotice.ccbi";
const char* const OperationNotice::FONT = "Wide Latin";

OperationNotice::OperationNotice()
    : m_scrollView(nullptr)
{
}

OperationNotice::~OperationNotice()
{
    layoutbound::unbind(m_scrollView);
}

OperationNotice* OperationNotice::create()
{
    return layoutbound::create<OperationNotice>();
}

OperationNotice* OperationNotice::Load()
{
    return layoutbound::load<OperationNotice>(LAYOUT);
}

void OperationNotice::onEnter()
{
    engine::Sprite::onEnter();
    engine::TouchDispatcher::getInstance().addTargetedDelegate(this, touchpriority::kScreen, true);
}

void OperationNotice::onExit()
{
    engine::TouchDispatcher::getInstance().removeDelegate(this);
    engine::Sprite::onExit();
}

bool OperationNotice::onTouchBegan(engine::Touch* touch, engine::TouchEvent*)
{
    // Relative to the anchor point the box spans x from -217 to 218 and y from -250 to 250.
    return kTouchBox.containsPoint(convertTouchToNodeSpaceAR(touch));
}

engine::Label* OperationNotice::ReadXmlFont(TiXmlElement* element)
{
    // TinyXML leaves the variable as it is when the attribute is absent or not a number, so these
    // starting values are the defaults.
    int size = DEFAULT_SIZE;
    int r = kDefaultColour;
    int g = kDefaultColour;
    int b = kDefaultColour;
    element->QueryIntAttribute("Size", &size);
    element->QueryIntAttribute("colorR", &r);
    element->QueryIntAttribute("colorG", &g);
    element->QueryIntAttribute("colorB", &b);
    engine::Label* label =
        engine::Label::create(textOf(element), FONT, static_cast<float>(size));
    // The mask wraps instead of clamping: 256 becomes 0 and -1 becomes 255.
    label->setColor(engine::Color3B(static_cast<uint8_t>(r & kColourBits),
                                    static_cast<uint8_t>(g & kColourBits),
                                    static_cast<uint8_t>(b & kColourBits)));
    return label;
}

engine::Size OperationNotice::ReSizeTTF(engine::Label* label)
{
    label->setHorizontalAlignment(engine::TextHAlignment::LEFT);
    label->setVerticalAlignment(engine::TextVAlignment::TOP);
    const engine::Size line = label->getContentSize();
    // Each within an int, so that w x h fits the wider type.
    const long long w = truncated(line.width, INT_MIN, INT_MAX);
    const long long h = truncated(line.height, INT_MIN, INT_MAX);
    // Multiplying first keeps the part of a line that a division would drop: a text 800 wide and
    // 30 high gets 24000 / 380 = 63, plus 30, so 93. The last h is the line that even a short text
    // needs.
    const long long height = w * h / COLUMN_WIDTH + h;
    label->setDimensions(engine::Size(COLUMN_WIDTH, static_cast<float>(height)));
    label->setAnchorPoint(engine::Point(0, 1));
    return label->getContentSize();
}

void OperationNotice::SetNotice(TiXmlDocument& document)
{
    TiXmlElement* root = document.RootElement();
    // The scroll view exists once onNodeLoaded has run; before that a notice is neither laid out
    // nor marked as shown.
    if (root == nullptr || m_scrollView == nullptr)
    {
        return;
    }
    engine::Node* column = engine::Node::create();
    long long y = 0;
    const auto place = [column, &y](TiXmlElement* element)
    {
        engine::Label* label = ReadXmlFont(element);
        const engine::Size size = ReSizeTTF(label);
        // Labels hang down from the column's origin by their top-left corners. Heights of 40 and
        // 60 put them at 0 and -40 and leave y at 100.
        label->setPosition(engine::Point(0, static_cast<float>(-y)));
        column->addChild(label);
        y = truncated(static_cast<double>(y) + size.height, LLONG_MIN / 2, LLONG_MAX / 2);
    };
    for (TiXmlElement* notice = root->FirstChildElement("Notice"); notice != nullptr;
         notice = notice->NextSiblingElement())
    {
        if (TiXmlElement* title = notice->FirstChildElement("Title"))
        {
            place(title);
        }
        for (TiXmlElement* line = notice->FirstChildElement("File"); line != nullptr;
             line = line->NextSiblingElement())
        {
            place(line);
        }
    }
    m_scrollView->getContainer()->addChild(column);

    // A column 100 high gets a view of 100 placed at 230 - 100 = 130; one 500 high gets a view of
    // 300 placed at -70. The top edge stays at 230 either way.
    const long long visible = std::min<long long>(y, VIEW_HEIGHT);
    m_scrollView->setViewSize(engine::Size(COLUMN_WIDTH, static_cast<float>(visible)));
    m_scrollView->setContentSize(engine::Size(COLUMN_WIDTH, static_cast<float>(y)));
    m_scrollView->setPosition(engine::Point(VIEW_LEFT, static_cast<float>(VIEW_TOP - visible)));
    // The first label's top-left corner is the top of the content.
    column->setPosition(engine::Point(0, static_cast<float>(y)));
    // Read after the view and content sizes are set, as the smallest offset depends on both.
    m_scrollView->setContentOffset(engine::Point(0, m_scrollView->minContainerOffset().y), false);

    ClientLogicPtr session = DC();
    if (session != nullptr)
    {
        session->m_noticeShown = true;
    }
    setVisible(true);
}

void OperationNotice::onNoticeOk(engine::Object*, unsigned int)
{
    setVisible(false);
}

engine::SEL_MenuHandler OperationNotice::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler OperationNotice::onResolveControlSelector(engine::Object* target,
                                                                     const char* name)
{
    if (target == this && std::strcmp(name, "onNoticeOk") == 0)
    {
        return CONTROL_SEL(OperationNotice::onNoticeOk);
    }
    return nullptr;
}

bool OperationNotice::onAssignMember(engine::Object*, const char*, engine::Node*)
{
    return false;
}

void OperationNotice::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
    // A second load keeps the existing scroll view and whatever it already holds.
    if (m_scrollView != nullptr)
    {
        return;
    }
    m_scrollView = engine::ScrollView::create(engine::Size());
    // The member keeps its own reference, which the destructor gives up through unbind.
    m_scrollView->retain();
    m_scrollView->setDirection(engine::ScrollView::Direction::VERTICAL);
    addChild(m_scrollView);
    m_scrollView->setAnchorPoint(engine::Point(0.5f, 1));
}
