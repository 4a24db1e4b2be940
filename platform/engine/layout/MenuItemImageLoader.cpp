/*
 * Builds menu items whose state pictures come from layout attributes. The inherited loadNode asks
 * createNode for an item without pictures, then hands over the unreserved attributes one by one;
 * picture names are resolved through frameNamed, and names not handled here go on to NodeLoader.
 */
#include "engine/layout/MenuItemImageLoader.h"

#include "engine/nodes/Sprite.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/widgets/MenuItemImage.h"

namespace engine
{

MenuItemImageLoader* MenuItemImageLoader::loader()
{
    MenuItemImageLoader* l = new MenuItemImageLoader;
    l->autorelease();
    return l;
}

Node* MenuItemImageLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return MenuItemImage::create();
}

bool MenuItemImageLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                           const std::string& value, LayoutReader* reader)
{
    MenuItemImage* item = static_cast<MenuItemImage*>(node);
    if (name == "normal" || name == "selectedImage" || name == "disabled")
    {
        SpriteFrame* frame = frameNamed(value);
        // Returning before a setter runs leaves the item's current image in place, and the false
        // answer makes loadNode log the property.
        if (!frame)
            return false;
        Sprite* image = Sprite::createWithSpriteFrame(frame);
        if (name == "normal")
            item->setNormalImage(image);
        else if (name == "selectedImage")
            item->setSelectedImage(image);
        else
            item->setDisabledImage(image);
    }
    else if (name == "enabled")
        item->setEnabled(parseBool(value));
    else
        return NodeLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
