#include "engine/widgets/EditBox.h"

#include "engine/widgets/Scale9Sprite.h"

namespace engine
{

EditBox* EditBox::create(const Size& size, Scale9Sprite* background)
{
    EditBox* box = new EditBox;
    box->init();
    box->setContentSize(size);
    if (background)
    {
        background->retain();
        box->m_background = background;
        background->setPreferredSize(size);
    }
    box->autorelease();
    return box;
}

EditBox::~EditBox()
{
    if (m_background)
        m_background->release();
}

void EditBox::setText(const std::string& text)
{
    m_text = text;
    if (m_maxLength > 0 && m_text.size() > static_cast<std::size_t>(m_maxLength))
        m_text.resize(static_cast<std::size_t>(m_maxLength));
}

} // namespace engine
