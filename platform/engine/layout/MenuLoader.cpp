/*
 * Creates menus for a layout and handles their enabled attribute, leaving the other attributes to
 * LayerLoader.
 */
#include "engine/layout/MenuLoader.h"

#include "engine/widgets/Menu.h"

namespace engine
{

MenuLoader* MenuLoader::loader()
{
    MenuLoader* l = new MenuLoader;
    l->autorelease();
    return l;
}

Node* MenuLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    Menu* menu = Menu::create();
    // Placed by its properties like any node: its origin at its position.
    menu->setPosition(0, 0);
    return menu;
}

bool MenuLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                  const std::string& value, LayoutReader* reader)
{
    // The static_cast relies on node being the Menu from createNode; loadNode keeps that rule by
    // passing its result straight on.
    Menu* menu = static_cast<Menu*>(node);
    if (name == "enabled")
        menu->setEnabled(parseBool(value));
    else
        return LayerLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
