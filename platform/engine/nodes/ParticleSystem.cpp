/*
 * Emits particles at a steady rate and draws them as point sprites. Settings come from a
 * property-list file or from the caller; update ages, removes and emits particles, while draw
 * computes each one's place, size and colour afresh from its age and serial number. A particle
 * therefore stores no position or velocity, and a changed setting also affects particles already
 * in flight. Updates are scheduled in onEnter and unscheduled in onExit.
 */
#include "engine/nodes/ParticleSystem.h"

#include "engine/base/Logger.h"
#include "engine/files/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/textures/Texture2D.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <tinyxml.h>

namespace engine
{

const float ParticleSystem::DURATION_INFINITY = -1;
const float ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE = -1;

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned int total)
{
    ParticleSystem* p = new ParticleSystem;
    p->m_total = total;
    p->m_particles.reserve(total);
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::create(const std::string& plist)
{
    ParticleSystem* p = new ParticleSystem;
    p->m_file = plist;
    if (!p->loadFile(plist))
    {
        logWarning("particle file not readable: %s", plist.c_str());
        // A short burst stands in for the unreadable effect: 100 per second for 0.1 seconds gives
        // about 10 particles, each living half a second.
        p->m_total = 10;
        p->m_duration = 0.1f;
        p->m_life = 0.5f;
        p->m_emissionRate = 100;
    }
    p->autorelease();
    return p;
}

bool ParticleSystem::loadFile(const std::string& plist)
{
    std::string data;
    FileUtils& files = FileUtils::getInstance();
    if (!files.getFileData(files.fullPathForFilename(plist), data))
        return false;
    TiXmlDocument doc;
    // Bytes as they are: TinyXML's UTF-8 mode can read past the end of a
    // character cut short at the end of the text.
    doc.Parse(data.c_str(), nullptr, TIXML_ENCODING_LEGACY);
    const TiXmlElement* root = doc.RootElement();
    if (doc.Error() || !root)
        return false;
    // A file whose root is not "plist" is read as if the root were the dictionary.
    const TiXmlElement* dict =
        std::string(root->Value()) == "plist" ? root->FirstChildElement("dict") : root;
    if (!dict)
        return false;
    std::map<std::string, std::string> values;
    for (const TiXmlElement* e = dict->FirstChildElement("key"); e;
         e = e->NextSiblingElement("key"))
    {
        // The value is the element right after its key. One without text, such as a nested
        // dictionary or an empty tag, is stored as an empty string.
        const TiXmlElement* v = e->NextSiblingElement();
        if (!v)
            break;
        values[e->GetText() ? e->GetText() : ""] = v->GetText() ? v->GetText() : "";
    }
    // The fallback covers a missing key and a value that is infinite or not a number; text that
    // does not parse gives 0 instead.
    auto num = [&](const char* key, float fallback)
    {
        auto it = values.find(key);
        if (it == values.end())
            return fallback;
        float v = std::strtof(it->second.c_str(), nullptr);
        return std::isfinite(v) ? v : fallback;
    };
    float total = num("maxParticles", 0);
    // The range is checked before the cast, since converting a negative or too large float to
    // unsigned is undefined. Outside it the total is 0 and nothing is emitted.
    m_total = total > 0 && total < 100000 ? static_cast<unsigned int>(total) : 0;
    m_duration = num("duration", DURATION_INFINITY);
    m_life = num("particleLifespan", 1);
    m_lifeVar = num("particleLifespanVariance", 0);
    m_angle = num("angle", 0);
    m_angleVar = num("angleVariance", 0);
    m_speed = num("speed", 0);
    m_speedVar = num("speedVariance", 0);
    m_gravity = Point(num("gravityx", 0), num("gravityy", 0));
    m_radialAccel = num("radialAcceleration", 0);
    m_tangentialAccel = num("tangentialAcceleration", 0);
    m_startSize = num("startParticleSize", 0);
    m_endSize = num("finishParticleSize", START_SIZE_EQUAL_TO_END_SIZE);
    // Fills the system once per lifetime: 200 particles living 2 seconds need 100 per second. The
    // test avoids dividing by zero.
    m_emissionRate = m_life > 0 ? m_total / m_life : 0;
    m_additive = num("blendFuncDestination", 0) == 1;
    auto tex = values.find("textureFileName");
    if (tex != values.end() && !tex->second.empty())
    {
        // The texture is looked up beside the plist: "fx/fire.plist" naming "spark.png" gives
        // "fx/spark.png".
        std::size_t slash = plist.find_last_of('/');
        std::string folder = slash == std::string::npos ? "" : plist.substr(0, slash + 1);
        setTexture(TextureCache::getInstance().addImage(folder + tex->second));
    }
    return true;
}

ParticleSystem::~ParticleSystem()
{
    if (m_texture)
        m_texture->release();
}

void ParticleSystem::setTexture(Texture2D* texture)
{
    // Retained before the old one is released, so that setting the same texture again cannot
    // destroy it.
    if (texture)
        texture->retain();
    if (m_texture)
        m_texture->release();
    m_texture = texture;
}

void ParticleSystem::onEnter()
{
    // Runs first because it marks the node as running; schedule would otherwise add the update as
    // paused.
    Node::onEnter();
    schedule(SCHEDULE_SEL(ParticleSystem::update));
}

void ParticleSystem::onExit()
{
    unschedule(SCHEDULE_SEL(ParticleSystem::update));
    Node::onExit();
}

void ParticleSystem::resetSystem()
{
    m_active = true;
    m_elapsed = 0;
    m_emitCounter = 0;
    m_particles.clear();
}

void ParticleSystem::update(float dt)
{
    for (std::size_t i = 0; i < m_particles.size();)
    {
        Particle& p = m_particles[i];
        p.left -= dt;
        p.age += dt;
        if (p.left <= 1e-6)
        {
            // The last particle fills the gap, which avoids shifting the rest. The index stays put
            // so that the moved particle is aged too.
            p = m_particles.back();
            m_particles.pop_back();
        }
        else
        {
            ++i;
        }
    }
    if (m_active && m_emissionRate > 0)
    {
        // Fractions carry over between frames: at 100 per second and a dt of 0.016 the counter
        // reaches 1.6, emits one and keeps 0.6.
        m_emitCounter += m_emissionRate * dt;
        while (m_emitCounter >= 1 && m_particles.size() < m_total)
        {
            m_particles.push_back(Particle{m_life > 0 ? m_life : 0, 0, m_emitted++});
            m_emitCounter -= 1;
        }
        if (m_particles.size() >= m_total)
        {
            // Drops the backlog of a full system, so that freed places do not cause a sudden burst
            // later.
            m_emitCounter = 0;
        }
    }
    m_elapsed += dt;
    // A negative duration never ends the emission. The small tolerance absorbs rounding in the
    // summed time.
    if (m_active && m_duration >= 0 && m_elapsed + 1e-6 >= m_duration)
    {
        m_active = false;
    }
    if (isFinished() && m_autoRemove && getParent())
    {
        // Must remain the last step: the parent's release may destroy this object.
        removeFromParent();
    }
}

namespace
{
// A fixed spread in [-1, 1] for the n-th particle (golden-ratio steps), so
// that drawing needs no randomness.
float spread(unsigned int n, double salt)
{
    const double golden = 0.6180339887498949;
    // The salt shifts the sequence so that angle, speed and start offsets differ for one particle.
    // For n = 0 and salt 0, v is 0.618 and the result about 0.236.
    double v = std::fmod((n + 1) * golden + salt, 1.0);
    return static_cast<float>(v * 2 - 1);
}

float mix(float from, float to, float t)
{
    return from + (to - from) * t;
}
} // namespace

void ParticleSystem::draw(Renderer& renderer, const DrawState& state)
{
    if (m_particles.empty())
    {
        return;
    }
    const float endSize = m_endSize == START_SIZE_EQUAL_TO_END_SIZE ? m_startSize : m_endSize;
    std::vector<PointSprite> points;
    points.reserve(m_particles.size());
    for (const Particle& p : m_particles)
    {
        float age = static_cast<float>(p.age);
        // Runs from 0 at birth to 1 at the end of life, and blends start into end size and colour.
        // Without a lifetime the end values apply.
        float t = m_life > 0 ? std::min(1.0f, age / m_life) : 1;
        float degrees = m_angle + m_angleVar * spread(p.serial, 0);
        float speed = m_speed + m_speedVar * spread(p.serial, 0.25);
        float radians = degrees * static_cast<float>(M_PI) / 180;
        Point start(m_posVar.x * spread(p.serial, 0.5), m_posVar.y * spread(p.serial, 0.75));
        // Distance under constant acceleration is half of it times the age squared. With angle 0,
        // speed 100, gravity (0, -50) and age 2, fall is 2 and the particle stands at (200, -100)
        // from its start.
        float fall = age * age / 2;
        PointSprite point;
        point.position = Point(start.x + std::cos(radians) * speed * age + m_gravity.x * fall,
                               start.y + std::sin(radians) * speed * age + m_gravity.y * fall);
        point.size = std::max(0.0f, mix(m_startSize, endSize, t));
        point.color =
            Color4F(mix(m_startColor.r, m_endColor.r, t), mix(m_startColor.g, m_endColor.g, t),
                    mix(m_startColor.b, m_endColor.b, t), mix(m_startColor.a, m_endColor.a, t));
        points.push_back(point);
    }
    DrawState particles = state;
    // With BLEND_ONE overlapping particles add up and grow brighter; otherwise they cover each
    // other by their alpha.
    particles.blend = m_additive ? BlendFunc(BLEND_SRC_ALPHA, BLEND_ONE)
                                 : BlendFunc(BLEND_SRC_ALPHA, BLEND_ONE_MINUS_SRC_ALPHA);
    renderer.drawPoints(particles, m_texture, points);
}

} // namespace engine
