/*
 * Writes and reads the announcement of a skill cast. After the GameEvent part come the caster and
 * the skill, eight bytes for the two.
 */
#include "NTF_UseSkill.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_UseSkill::NTF_UseSkill()
    : GameEvent(ID)
    , casterOid(0)
    , skillId(0)
{
}

GameEventPtr NTF_UseSkill::create() const
{
    return boost::make_shared<NTF_UseSkill>();
}

// The cast picks the GameEvent operator; a plain *this would select this class's own and send the
// two ids twice.
void NTF_UseSkill::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_UseSkill::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_UseSkill::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_UseSkill);
}

bool NTF_UseSkill::m_initCreator_ = NTF_UseSkill::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_UseSkill& e)
{
    os << e.casterOid << e.skillId;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_UseSkill& e)
{
    is >> e.casterOid >> e.skillId;
    return is;
}
