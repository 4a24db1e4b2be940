#pragma once

#include <cstddef>
#include <vector>

namespace engine
{

class Action;
class Node;

// Runs the actions of every node. Actions of a target run in the order they
// were started; an action started during an update takes its first step in
// the next one. The manager holds one reference on each action, and keeps
// a target alive only while it steps that target's actions.
class ActionManager
{
public:
    static ActionManager& getInstance();

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    // With stop, each action is told it stops (its target is alive);
    // without, the actions are only dropped (the target is going away).
    void removeAllActionsFromTarget(Node* target, bool stop);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    unsigned int numberOfRunningActionsInTarget(const Node* target) const;
    std::size_t numberOfTargets() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    bool isTargetPaused(const Node* target) const;

    void update(float dt);

private:
    struct Element
    {
        Node* target;
        bool paused;
        bool dead;
        std::vector<Action*> actions;
    };

    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    Element* find(const Node* target) const;
    void drop(Element* element, std::size_t index, bool stop);
    void collect();

    std::vector<Element*> m_elements;
    bool m_updating = false;
    std::vector<Action*> m_dropped;
};

} // namespace engine
