/*
 * Plays a one-off success effect on a screen: a particle burst and an outlined text start at the
 * same point and then run independently. The particles remove themselves when finished, while the
 * text is handed to the screen's callback at the end of its action sequence. A burst that cannot
 * be created does not stop the text.
 */
#include "CommonUI/UpgradeBurst.h"

#include "CommonUI/StrokeLabel.h"
#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/ParticleSystem.h"

namespace upgradeburst
{
namespace
{
const char* const kEffect = "effect/upgradeEquipment.plist";
const char* const kFont = "\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"; // Microsoft YaHei
const float kFontSize = 48;
const float kOutline = 1;
const engine::Color3B kOutlineColour(255, 255, 255);
const engine::Color3B kColour(255, 209, 37);
const float kRiseSeconds = 0.5f;
const float kRise = 50;
const float kFadeSeconds = 0.3f;
const float kFadeRise = 30;
} // namespace

void show(engine::Node* screen, const engine::Point& at, const std::string& text,
          engine::SEL_CallFuncND removeText)
{
    engine::ParticleSystem* effect = engine::ParticleSystem::create(kEffect);
    if (effect != nullptr)
    {
        effect->setAutoRemoveOnFinish(true);
        effect->setPosition(at);
        screen->addChild(effect);
    }
    StrokeLabel* label =
        StrokeLabel::create(text.c_str(), kFont, kFontSize, kOutline, kOutlineColour,
                            engine::TextHAlignment::CENTER, engine::TextVAlignment::TOP);
    // On this path removeText is never called.
    if (label == nullptr)
    {
        return;
    }
    label->setColor(kColour);
    label->setPosition(at);
    screen->addChild(label);
    // Rises 50 in 0.5 s, then 30 more in 0.3 s while fading: 80 in 0.8 s. The callback must stay
    // last, since taking the label off earlier would cut the sequence short.
    label->runAction(engine::Sequence::create(
        engine::MoveBy::create(kRiseSeconds, engine::Point(0, kRise)),
        engine::Spawn::create(engine::MoveBy::create(kFadeSeconds, engine::Point(0, kFadeRise)),
                              engine::FadeOut::create(kFadeSeconds)),
        engine::CallFunc::create(screen, removeText, label)));
}
} // namespace upgradeburst
