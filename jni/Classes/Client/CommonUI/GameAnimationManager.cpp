/*
 * Turns the rows of data/animations.xml into engine actions and plays them on nodes. load indexes
 * the rows by id, getAnimation picks a builder by the row's animationType, and the effect methods
 * run the result on a child placed at the node's centre. A glow is one tagged child that is reused
 * and hidden, while one-shot effects and moving texts end with a call that removes their child.
 * The index points into the parsed document, so load must run before an effect can be found, and
 * each reload replaces both together.
 */
#include "CommonUI/GameAnimationManager.h"

#include "CommonUI/CTexture2DCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/RepeatForever.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/files/FileUtils.h"
#include "engine/layout/TimelineManager.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Sprite.h"
#include "engine/textures/Animation.h"
#include "engine/textures/AnimationFrame.h"
#include "engine/textures/SpriteFrame.h"
#include "engine/textures/SpriteFrameCache.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <cstdio>
#include <cstring>

namespace
{
const float kMillisecondsPerSecond = 1000.0f;
const int kFullScalePercent = 100;
const int kLoopingEffect = 1;

const char* const kMovingTextFont = "Wide Latin";
const int kMovingTextZ = 3;
const float kRiseTime = 0.5f;
const float kRiseDistance = 50;
const float kFadeTime = 0.3f;
const float kFadeRiseDistance = 30;

// Returns the fallback when the attribute is missing or is not a number, since the query then
// leaves value untouched.
int intAttribute(const TiXmlElement* e, const char* name, int fallback)
{
    int value = fallback;
    e->QueryIntAttribute(name, &value);
    return value;
}

// A missing attribute gives an empty string, because a std::string must not be built from null.
std::string textAttribute(const TiXmlElement* e, const char* name)
{
    const char* value = e->Attribute(name);
    return value != nullptr ? value : "";
}

engine::Point centreOf(const engine::Node* node)
{
    const engine::Size& size = node->getContentSize();
    return engine::Point(size.width / 2, size.height / 2);
}

// The call at the end of a one-shot effect. It holds no reference on the
// node: the effect is the node's child, and a child on stage always has a
// parent, so the node is only a fallback that the call never reaches while
// the effect runs.
class ChildRemoval : public engine::Object
{
public:
    static ChildRemoval* create(engine::Node* node)
    {
        ChildRemoval* removal = new ChildRemoval(node);
        removal->autorelease();
        return removal;
    }

    void run(engine::Node* /*runner*/, void* child)
    {
        // The cast is sound because removeChildAction passes the child as an engine::Node pointer.
        // A pointer to a derived class, stored as void* directly, could come back with the wrong
        // address.
        GameAnimationManager::removeChildCallBack(m_node, static_cast<engine::Node*>(child));
    }

private:
    explicit ChildRemoval(engine::Node* node)
        : m_node(node)
    {
    }

    engine::Node* m_node;
};

// Builds the last step of a one-shot sequence. It must stay last, as it takes the child that runs
// the sequence off its parent.
engine::CallFunc* removeChildAction(engine::Node* node, engine::Node* child)
{
    return engine::CallFunc::create(ChildRemoval::create(node), CALLFUNCND_SEL(ChildRemoval::run),
                                    child);
}
} // namespace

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
    // The index goes first, since clearing the document deletes the elements it points to. The
    // document must be emptied because Parse adds to what it already holds.
    m_animations.clear();
    m_doc.Clear();
    m_doc.ClearError();
    m_doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    TiXmlElement* root = m_doc.RootElement();
    // A file that is missing or cannot be parsed to a root leaves the index empty, and each id
    // then counts as unknown.
    if (root == nullptr)
    {
        return;
    }
    for (TiXmlElement* e = root->FirstChildElement(); e != nullptr; e = e->NextSiblingElement())
    {
        int id;
        // Rows without a numeric id are skipped; of two rows with the same id the later one wins.
        if (e->QueryIntAttribute("id", &id) == TIXML_SUCCESS)
        {
            m_animations[id] = e;
        }
    }
}

const TiXmlElement* GameAnimationManager::findAnimationData(int id) const
{
    std::map<int, TiXmlElement*>::const_iterator it = m_animations.find(id);
    // The element belongs to m_doc, so the pointer is good only until the next load.
    return it != m_animations.end() ? it->second : nullptr;
}

engine::IntervalAction* GameAnimationManager::getAnimation(int id,
                                                           engine::TimelineManager* timelineManager,
                                                           engine::Sprite* sprite, bool* loopFlag)
{
    const TiXmlElement* data = findAnimationData(id);
    if (data == nullptr)
    {
        // An unknown id gives a delay of zero length instead of null, because the effect methods
        // put the result into a sequence or a repeat without testing it.
        return engine::DelayTime::create(0);
    }
    const std::string type = textAttribute(data, "animationType");
    if (type == "fixAnim")
    {
        if (timelineManager == nullptr)
        {
            return engine::DelayTime::create(0);
        }
        // The timeline starts at this call, not when the returned action runs. The action only
        // waits as long as the timeline lasts: a duration of 1500 gives a delay of 1.5 seconds.
        timelineManager->runTimeline(textAttribute(data, "name"));
        return engine::DelayTime::create(intAttribute(data, "duration", 0) /
                                         kMillisecondsPerSecond);
    }
    if (type == "pngs")
    {
        return pngsAnimation(data);
    }
    if (type == "plist")
    {
        return plistAnimation(data, sprite, loopFlag);
    }
    return engine::DelayTime::create(0);
}

engine::IntervalAction* GameAnimationManager::pngsAnimation(const TiXmlElement* data)
{
    const std::string name = textAttribute(data, "name");
    const int frames = intAttribute(data, "frames", 0);
    const float delay = intAttribute(data, "interval", 0) / kMillisecondsPerSecond;
    engine::Animation* animation = engine::Animation::create();
    animation->setDelayPerUnit(delay);
    // Files are numbered from 0 without a separator: name "glow" with 3 frames reads glow0.png,
    // glow1.png and glow2.png. A picture that cannot be loaded is left out, which shortens the
    // animation.
    for (int i = 0; i < frames; ++i)
    {
        char file[256];
        std::snprintf(file, sizeof file, "%s%d.png", name.c_str(), i);
        engine::Texture2D* texture = engine::TextureCache::getInstance().addImage(file);
        if (texture == nullptr)
        {
            continue;
        }
        const engine::Size& size = texture->getContentSize();
        animation->addSpriteFrame(
            engine::SpriteFrame::create(texture, engine::Rect(0, 0, size.width, size.height)));
    }
    return engine::Animate::create(animation);
}

engine::IntervalAction* GameAnimationManager::plistAnimation(const TiXmlElement* data,
                                                             engine::Sprite* sprite, bool* loopFlag)
{
    // The flag is only ever set to true, so the caller has to initialise it to false.
    if (loopFlag != nullptr && intAttribute(data, "repeat", 0) == kLoopingEffect)
    {
        *loopFlag = true;
    }
    if (sprite != nullptr)
    {
        // The scale is applied to the sprite at once, not when the action runs: 150 gives 1.5.
        // Zero and negative values count as 100, so bad data cannot hide or mirror the sprite.
        int percent = intAttribute(data, "scalePercent", kFullScalePercent);
        if (percent < 1)
        {
            percent = kFullScalePercent;
        }
        sprite->setScale(static_cast<float>(percent) / kFullScalePercent);
    }
    const std::string name = textAttribute(data, "name");
    const int frames = intAttribute(data, "frames", 0);
    const float interval = intAttribute(data, "interval", 0) / kMillisecondsPerSecond;
    // Each picture lasts interval units of interval seconds, as the data
    // have always been timed.
    std::vector<engine::AnimationFrame*> pictures;
    const std::string sheet = "effect/" + name + ".plist";
    // Unlike the single files in pngsAnimation, these pictures are numbered from 1 with an
    // underscore: "glow" with 2 frames looks up glow_1.png and glow_2.png. Names missing from the
    // sheet are skipped.
    for (int i = 1; i <= frames; ++i)
    {
        // A sheet already read is not read again.
        engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet);
        char frameName[256];
        std::snprintf(frameName, sizeof frameName, "%s_%d.png", name.c_str(), i);
        engine::SpriteFrame* frame = findFrame(frameName);
        if (frame != nullptr)
        {
            pictures.push_back(engine::AnimationFrame::create(frame, interval));
        }
    }
    // The interval enters twice, as units per picture and as seconds per unit: with 100 in the
    // data both are 0.1, so a picture lasts 0.01 seconds. Changing either one alters the speed of
    // the plist effects.
    return engine::Animate::create(engine::Animation::create(pictures, interval, 1));
}

void GameAnimationManager::LightEffectOnBack(int id, engine::Node* node, float scale, int z)
{
    // The tag allows one glow per node. A later call finds the existing child and only shows,
    // scales and places it, so id matters only when the glow is first made.
    engine::Node* glow = node->getChildByTag(LIGHT_EFFECT_TAG);
    if (glow == nullptr)
    {
        engine::Sprite* sprite = engine::Sprite::create();
        sprite->runAction(
            engine::RepeatForever::create(getAnimation(id, nullptr, sprite, nullptr)));
        node->addChild(sprite);
        glow = sprite;
    }
    glow->setVisible(true);
    // A scale of 1 leaves the sprite as it is, including a scale that the row's scalePercent has
    // set.
    if (scale != 1.0f)
    {
        glow->setScale(scale);
    }
    const engine::Point centre = centreOf(node);
    // The centre is cut to whole units: a node 151 wide puts the glow at 75, not 75.5.
    glow->setPosition(static_cast<float>(static_cast<int>(centre.x)),
                      static_cast<float>(static_cast<int>(centre.y)));
    glow->setZOrder(z);
    glow->setTag(LIGHT_EFFECT_TAG);
}

void GameAnimationManager::HideLightEffect(engine::Node* node)
{
    engine::Node* glow = node->getChildByTag(LIGHT_EFFECT_TAG);
    if (glow != nullptr)
    {
        // Hidden rather than removed, so that LightEffectOnBack can show the same child again.
        glow->setVisible(false);
    }
}

void GameAnimationManager::PlayEffectOnce(engine::Node* node, int id, float dx, float dy)
{
    engine::Sprite* sprite = engine::Sprite::create();
    // No timeline manager is passed, so a "fixAnim" row yields a zero delay here and the sprite is
    // removed without showing an effect.
    engine::IntervalAction* effect = getAnimation(id, nullptr, sprite, nullptr);
    const engine::Point centre = centreOf(node);
    sprite->setPosition(centre.x + dx, centre.y + dy);
    node->addChild(sprite);
    sprite->runAction(engine::Sequence::create(effect, removeChildAction(node, sprite)));
}

void GameAnimationManager::PlayMovingTextOnce(engine::Node* node, const std::string& text, float dx,
                                              float dy, float size)
{
    engine::Label* label = engine::Label::create(text, kMovingTextFont, size);
    const engine::Point centre = centreOf(node);
    label->setPosition(centre.x + dx, centre.y + dy);
    node->addChild(label, kMovingTextZ);
    // The text rises 50 units in 0.5 seconds, then 30 more in 0.3 seconds while it fades, and is
    // removed after 0.8 seconds in all, 80 units above its start.
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(kRiseTime, engine::Point(0, kRiseDistance)),
        engine::Spawn::create(
            engine::MoveBy::create(kFadeTime, engine::Point(0, kFadeRiseDistance)),
            engine::FadeOut::create(kFadeTime)),
        removeChildAction(node, label)));
}

void GameAnimationManager::removeChildCallBack(engine::Node* node, engine::Node* child)
{
    if (child == nullptr)
    {
        return;
    }
    // The child's current parent is used rather than node, so a child that was moved to another
    // parent is still removed.
    if (child->getParent() != nullptr)
    {
        child->getParent()->removeChild(child, true);
    }
    else
    {
        node->removeChild(child, true);
    }
}
