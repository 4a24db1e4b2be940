/*
 * Shows one of up to three child images according to the item's enabled and selected flags. Each
 * change of an image or a flag ends in updateImages, which hides all but the chosen one; the
 * normal image gives the item its size.
 */
#include "engine/widgets/MenuItemImage.h"

#include "engine/nodes/Sprite.h"

namespace engine
{

MenuItemImage* MenuItemImage::create()
{
    MenuItemImage* item = new MenuItemImage;
    item->initWithTarget(nullptr, nullptr);
    item->autorelease();
    return item;
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Object* target, SEL_MenuHandler selector)
{
    MenuItemImage* item = create();
    item->setTarget(target, selector);
    item->setNormalImage(Sprite::create(normalFile));
    if (!selectedFile.empty())
        item->setSelectedImage(Sprite::create(selectedFile));
    return item;
}

void MenuItemImage::replace(Node*& slot, Node* image)
{
    if (slot == image)
        return;
    if (slot)
        removeChild(slot, true);
    slot = image;
    if (image)
    {
        // Anchored by its lower left corner at the item's origin, to line up with the item's own
        // box.
        image->setAnchorPoint(Point(0, 0));
        image->setPosition(0, 0);
        addChild(image);
    }
    updateImages();
}

void MenuItemImage::setNormalImage(Node* image)
{
    replace(m_normal, image);
    // A null image leaves the old size in place.
    if (m_normal)
        setContentSize(m_normal->getContentSize());
}

void MenuItemImage::setSelectedImage(Node* image)
{
    replace(m_selected, image);
}

void MenuItemImage::setDisabledImage(Node* image)
{
    replace(m_disabled, image);
}

Node* MenuItemImage::getShownImage() const
{
    if (!isEnabled() && m_disabled)
        return m_disabled;
    // isSelected() reads the base class flag; m_selected here is the image. A disabled item
    // without a disabled image shows the normal one, even while selected.
    if (isEnabled() && isSelected() && m_selected)
        return m_selected;
    return m_normal;
}

void MenuItemImage::updateImages()
{
    Node* shown = getShownImage();
    for (Node* image : {m_normal, m_selected, m_disabled})
        if (image)
            image->setVisible(image == shown);
}

void MenuItemImage::selected()
{
    // The base class sets the flag first, because updateImages reads it.
    MenuItem::selected();
    updateImages();
}

void MenuItemImage::unselected()
{
    MenuItem::unselected();
    updateImages();
}

void MenuItemImage::setEnabled(bool enabled)
{
    MenuItem::setEnabled(enabled);
    updateImages();
}

} // namespace engine
