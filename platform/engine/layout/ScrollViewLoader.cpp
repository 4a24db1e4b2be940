/*
 * Builds scroll views from layout attributes. The view is created with a default Size and gets its
 * real dimensions, direction and scrolling behaviour afterwards, one property at a time; the rest
 * goes to LayerLoader.
 */
#include "engine/layout/ScrollViewLoader.h"

#include "engine/widgets/ScrollView.h"

namespace engine
{

ScrollViewLoader* ScrollViewLoader::loader()
{
    ScrollViewLoader* l = new ScrollViewLoader;
    l->autorelease();
    return l;
}

Node* ScrollViewLoader::createNode(Node*, LayoutReader*, const Properties& properties)
{
    (void)properties;
    return ScrollView::create(Size());
}

bool ScrollViewLoader::onHandleProperty(Node* node, Node* parent, const std::string& name,
                                        const std::string& value, LayoutReader* reader)
{
    ScrollView* view = static_cast<ScrollView*>(node);
    Size s;
    // loadNode applies names in sorted order, so contentSize is set before viewSize, while the
    // view still has its initial size. A malformed size or a direction other than the three words
    // goes on to LayerLoader like an unknown name.
    if (name == "viewSize" && parseSize(value, s))
        view->setViewSize(s);
    else if (name == "contentSize" && parseSize(value, s))
        view->setContentSize(s);
    else if (name == "direction" &&
             (value == "horizontal" || value == "vertical" || value == "both"))
        view->setDirection(value == "horizontal" ? ScrollView::Direction::HORIZONTAL
                           : value == "vertical" ? ScrollView::Direction::VERTICAL
                                                 : ScrollView::Direction::BOTH);
    else if (name == "clipping")
        view->setClippingToBounds(parseBool(value));
    else if (name == "bounce")
        view->setBounceable(parseBool(value));
    else
        return LayerLoader::onHandleProperty(node, parent, name, value, reader);
    return true;
}

} // namespace engine
