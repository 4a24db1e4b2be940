#ifndef GAME_CLIENT_COMMONUI_POPUPPLACEMENT_H
#define GAME_CLIENT_COMMONUI_POPUPPLACEMENT_H

namespace engine
{
class Node;
}

// Where a popup goes: centred in the window, attached to the caller's node
// or to that node's parent, and closed by removing itself.
namespace popupplacement
{
// Position (winW/2 - w/2, winH/2 - h/2) for the popup's own content size.
void centre(engine::Node* popup);
// onNode true: a child of node; false: a child of node's parent. False, and
// nothing attached, when that node is missing.
bool attach(engine::Node* popup, engine::Node* node, bool onNode);
// Removes the popup from its parent with clean-up, when it has one.
void close(engine::Node* popup);
} // namespace popupplacement

#endif
