/*
 * Drives a client frame by frame with random actions drawn from one generator, and keeps a short
 * record of them. run steps through the launch, logs in, and then repeats act, frame and
 * noteScreens. Each action writes its line with remember before it touches the client, so the last
 * line names what was under way if the process stops. The record and the time of the last frame
 * are static, so a report can read them without the Walk object.
 */
#include "monkey/Walk.h"

#include "HostHandOff.h"
#include "monkey/MisbehavingWeb.h"

#include "engine/app/Director.h"
#include "engine/app/TestDriver.h"
#include "engine/http/HttpClient.h"
#include "engine/nodes/Scene.h"
#include "engine/widgets/ControlButton.h"
#include "engine/widgets/EditBox.h"
#include "engine/widgets/Menu.h"
#include "engine/widgets/MenuItem.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>
#include <vector>

namespace
{

const float kWidth = 960;
const float kHeight = 640;
const int kLaunchFrames = 240;
const int kLongestFrames = 90;
const int kDragSteps = 3;
const int kLongestDrag = 90;
const std::size_t kLongText = 2000;

// Kinds of action, with their weights.
enum Action
{
    TAP_BUTTON,
    TAP_POINT,
    DRAG,
    TYPE_TEXT,
    BACK_KEY,
    FRAMES,
    RELOGIN,
    ACTIONS
};
// In the order of Action, because act uses the index as the action. They add up to 100.
const int kWeights[ACTIONS] = {34, 14, 10, 4, 5, 30, 3};

std::string className(const engine::Node& node)
{
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, so it is copied into
    // out and then freed. If demangling fails, the raw type name is used, and free accepts the
    // null pointer.
    char* name = abi::__cxa_demangle(typeid(node).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name != nullptr ? name : typeid(node).name();
    std::free(name);
    return out;
}

// Visits a node before its children, in child order. A null root is allowed, so callers can pass
// runningScene() unchecked. They only collect pointers in f and act on them after the traversal.
template <typename F> void visit(engine::Node* node, const F& f)
{
    if (node == nullptr)
    {
        return;
    }
    f(node);
    for (engine::Node* child : node->getChildren())
    {
        visit(child, f);
    }
}

bool tappable(engine::Node* node)
{
    if (!node->isRunning() || !node->isVisibleWithParents())
    {
        return false;
    }
    if (engine::ControlButton* button = dynamic_cast<engine::ControlButton*>(node))
    {
        return button->isEnabled();
    }
    if (engine::MenuItem* item = dynamic_cast<engine::MenuItem*>(node))
    {
        // A menu item counts only as a direct child of an enabled Menu, so one placed elsewhere is
        // passed over.
        engine::Menu* menu = dynamic_cast<engine::Menu*>(item->getParent());
        return item->isEnabled() && menu != nullptr && menu->isEnabled();
    }
    return false;
}

engine::Scene* runningScene()
{
    return engine::Director::getInstance().getRunningScene();
}

} // namespace

// A ring of lines: action n goes to slot n % kRemembered, so action 24 overwrites action 0. Once
// it is full, the oldest line is at s_actions % kRemembered.
char Walk::s_last[Walk::kRemembered][Walk::kActionText];
std::atomic<long> Walk::s_actions(0);
std::atomic<long long> Walk::s_lastFrameMs(0);

long long Walk::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

Walk::Walk(engine::TestDriver& driver, MisbehavingWeb& misbehaving, std::uint64_t seed)
    : m_driver(driver)
    , m_misbehaving(misbehaving)
    , m_rng(seed)
    , m_frames(0)
    , m_logins(0)
{
}

int Walk::below(int bound)
{
    // Gives 0 to bound - 1. A bound of 1 or less gives 0 without a draw, which avoids a remainder
    // by zero and leaves the generator where it was.
    return bound <= 1 ? 0 : static_cast<int>(m_rng() % static_cast<std::uint64_t>(bound));
}

void Walk::remember(const std::string& action)
{
    const long n = s_actions.load();
    // Longer text is cut to fit the slot, with its closing null kept.
    std::snprintf(s_last[n % kRemembered], kActionText, "%ld (frame %ld): %s", n, m_frames,
                  action.c_str());
    // Counted after the line is written, so the counter does not cover a half-written slot.
    s_actions.store(n + 1);
}

void Walk::settle()
{
    engine::HttpClient& http = engine::HttpClient::getInstance();
    // Polls in steps of 2 ms. A held answer must end the loop, since the frame it waits for comes
    // only after settle returns.
    while (!http.waitUntilIdle(std::chrono::milliseconds(2)))
    {
        if (m_misbehaving.holding())
        {
            return;
        }
    }
}

void Walk::frame()
{
    // The number goes out before settle, so answers due in this frame are let go first and then
    // waited for. The other way round, their arrival would depend on thread timing.
    m_misbehaving.setFrame(++m_frames);
    settle();
    m_driver.frame();
    s_lastFrameMs.store(nowMs());
}

void Walk::frames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        frame();
    }
}

void Walk::noteScreens()
{
    engine::Scene* scene = runningScene();
    if (scene == nullptr)
    {
        return;
    }
    for (engine::Node* child : scene->getChildren())
    {
        // Looks at the scene's direct children only, and the set keeps each class name once.
        m_screens.insert(className(*child));
    }
}

void Walk::run(long actions)
{
    // Gives the clock a real start, so a reader does not see 0 during the first frame.
    s_lastFrameMs.store(nowMs());
    remember("launch");
    frames(kLaunchFrames);
    relogin();
    for (long i = 0; i < actions; ++i)
    {
        act();
        // Comes on top of the frames an action runs itself: a FRAMES action of 5 takes 6 in all.
        frame();
        noteScreens();
    }
    remember("end");
}

void Walk::act()
{
    int total = 0;
    for (int weight : kWeights)
    {
        total += weight;
    }
    int pick = below(total);
    int action = 0;
    // A pick of 50 leaves 16 after TAP_BUTTON and 2 after TAP_POINT, which is below 10 and so
    // means DRAG. The loop stays inside the table because the pick is below the total.
    while (pick >= kWeights[action])
    {
        pick -= kWeights[action];
        ++action;
    }
    switch (static_cast<Action>(action))
    {
    case TAP_BUTTON:
        tapButton();
        break;
    case TAP_POINT:
    {
        const engine::Point at(static_cast<float>(below(static_cast<int>(kWidth))),
                               static_cast<float>(below(static_cast<int>(kHeight))));
        remember("tap at " + std::to_string(static_cast<int>(at.x)) + "," +
                 std::to_string(static_cast<int>(at.y)));
        m_driver.tap(at);
        break;
    }
    case DRAG:
        drag();
        break;
    case TYPE_TEXT:
        typeText();
        break;
    case BACK_KEY:
        remember("back key");
        m_driver.backKey();
        break;
    case FRAMES:
    {
        const int count = 1 + below(kLongestFrames);
        remember(std::to_string(count) + " frames");
        frames(count);
        break;
    }
    case RELOGIN:
        remember("host log-out");
        HostHandOff::getInstance().postLogOut();
        // Gives the log-out a frame of its own before relogin posts the next login.
        frame();
        relogin();
        break;
    case ACTIONS:
        break;
    }
}

void Walk::tapButton()
{
    std::vector<engine::Node*> buttons;
    visit(runningScene(),
          [&buttons](engine::Node* node)
          {
              if (tappable(node))
              {
                  buttons.push_back(node);
              }
          });
    if (buttons.empty())
    {
        remember("no button to tap");
        return;
    }
    // The index refers to tree order, so the same seed finds the same button only if the tree is
    // built the same way.
    engine::Node* button =
        buttons[static_cast<std::size_t>(below(static_cast<int>(buttons.size())))];
    std::string title;
    if (engine::ControlButton* control = dynamic_cast<engine::ControlButton*>(button))
    {
        title = " \"" + control->getTitleForState(engine::ControlButton::STATE_NORMAL) + "\"";
    }
    // Class, title and parent are read before the tap, while the button is still as it was found.
    remember("tap " + className(*button) + title + " under " +
             (button->getParent() != nullptr ? className(*button->getParent()) : "nothing"));
    m_driver.tapNode(button);
}

void Walk::typeText()
{
    std::vector<engine::EditBox*> boxes;
    visit(runningScene(),
          [&boxes](engine::Node* node)
          {
              engine::EditBox* box = dynamic_cast<engine::EditBox*>(node);
              if (box != nullptr && tappable(node))
              {
                  boxes.push_back(box);
              }
          });
    if (boxes.empty())
    {
        remember("no box to type in");
        return;
    }
    engine::EditBox* box = boxes[static_cast<std::size_t>(below(static_cast<int>(boxes.size())))];
    const char* const texts[] = {"", "walker", "12345", "-1", "a&b=c<d>", "\xE4\xBD\xA0"};
    const int kinds = sizeof texts / sizeof *texts;
    // One more than the table holds: 0 to 5 choose a text from it, and 6 stands for the long one.
    const int kind = below(kinds + 1);
    const std::string text = kind == kinds ? std::string(kLongText, 'z') : texts[kind];
    // Logs the size in bytes, not characters: the last text in the table is one UTF-8 character
    // and counts as 3.
    remember("type " + std::to_string(text.size()) + " bytes into an edit box");
    box->setText(text);
}

void Walk::drag()
{
    engine::Point at(static_cast<float>(below(static_cast<int>(kWidth))),
                     static_cast<float>(below(static_cast<int>(kHeight))));
    // Draws 0 to 180 and shifts it to -90 to 90, so a drag can go either way or not move at all.
    const float dx = static_cast<float>(below(2 * kLongestDrag + 1) - kLongestDrag);
    const float dy = static_cast<float>(below(2 * kLongestDrag + 1) - kLongestDrag);
    remember("drag from " + std::to_string(static_cast<int>(at.x)) + "," +
             std::to_string(static_cast<int>(at.y)) + " by " +
             std::to_string(static_cast<int>(dx)) + "," + std::to_string(static_cast<int>(dy)));
    m_driver.touchBegan(at);
    for (int step = 0; step < kDragSteps; ++step)
    {
        // A dx of 90 moves the touch by 30 in each of three steps. The end is not clamped, so a
        // drag from x 950 can finish at 1040, beyond kWidth.
        at.x += dx / kDragSteps;
        at.y += dy / kDragSteps;
        m_driver.touchMoved(at);
    }
    m_driver.touchEnded(at);
}

void Walk::relogin()
{
    // Counted first, so the session ids run walk-1, walk-2 and so on, and no two logins of a walk
    // share one.
    ++m_logins;
    remember("host login " + std::to_string(m_logins));
    HostHandOff::getInstance().postLogin("walk-" + std::to_string(m_logins));
    frame();
}
