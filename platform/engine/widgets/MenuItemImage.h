#pragma once

#include "engine/widgets/MenuItem.h"

#include <string>

namespace engine
{

// A menu item that shows one of three images: normal, selected (while
// pressed) or disabled. The item is the size of the normal image.
class MenuItemImage : public MenuItem
{
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalFile, const std::string& selectedFile,
                                 Object* target, SEL_MenuHandler selector);

    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return m_normal; }
    Node* getSelectedImage() const { return m_selected; }
    Node* getDisabledImage() const { return m_disabled; }
    // The image shown now.
    Node* getShownImage() const;

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

private:
    void replace(Node*& slot, Node* image);
    void updateImages();

    Node* m_normal = nullptr;
    Node* m_selected = nullptr;
    Node* m_disabled = nullptr;
};

} // namespace engine
