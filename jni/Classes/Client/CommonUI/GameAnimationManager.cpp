#include "CommonUI/GameAnimationManager.h"

#include <string>

#include "engine/files/FileUtils.h"

GameAnimationManager& GameAnimationManager::getInstance()
{
    static GameAnimationManager instance;
    return instance;
}

void GameAnimationManager::load()
{
    FileUtils& fu = FileUtils::getInstance();
    std::string text;
    fu.getFileData(fu.fullPathForFilename("data/animations.xml"), text);
    m_animations.clear();
    m_doc.Clear();
    m_doc.ClearError();
    m_doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* root = m_doc.RootElement();
    if (root == nullptr)
    {
        return;
    }
    for (TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    {
        int id;
        if (e->QueryIntAttribute("id", &id) == TIXML_SUCCESS)
        {
            m_animations[id] = e;
        }
    }
}

const TiXmlElement* GameAnimationManager::findAnimationData(int id) const
{
    std::map<int, TiXmlElement*>::const_iterator it = m_animations.find(id);
    return it != m_animations.end() ? it->second : nullptr;
}
