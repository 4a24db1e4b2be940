/*
 * Builds the message sprite from its layout and lends it the one label it needs. The constructor
 * starts m_message at null, onAssignMember fills it when the layout names a "message" node, and
 * the destructor hands it to unbind; both selector resolvers answer null for whatever name they
 * get.
 */
#include "MyMessageBox.h"

#include "engine/nodes/Label.h"

const char* const MyMessageBox::LAYOUT = "ccb/MagicMessageBox.ccbi";

MyMessageBox::MyMessageBox()
    : m_message(nullptr)
{
}

MyMessageBox::~MyMessageBox()
{
    layoutbound::unbind(m_message);
}

MyMessageBox* MyMessageBox::create()
{
    return layoutbound::create<MyMessageBox>();
}

MyMessageBox* MyMessageBox::Load()
{
    return layoutbound::load<MyMessageBox>(LAYOUT);
}

engine::SEL_MenuHandler MyMessageBox::onResolveMenuItemSelector(engine::Object*, const char*)
{
    return nullptr;
}

engine::SEL_ControlHandler MyMessageBox::onResolveControlSelector(engine::Object*, const char*)
{
    return nullptr;
}

bool MyMessageBox::onAssignMember(engine::Object* target, const char* memberName,
                                  engine::Node* node)
{
    LAYOUT_BIND_MEMBER(target, memberName, node, "message", engine::Label, m_message);
    return false;
}

void MyMessageBox::onNodeLoaded(engine::Node*, engine::NodeLoader*)
{
}
