#include "NTF_ChangeTurn.h"

#include "EventFactory.h"
#include "InputStream.h"
#include "OutputStream.h"

NTF_ChangeTurn::NTF_ChangeTurn()
    : GameEvent(ID)
    , roleOid(0)
    , controllerPid(0)
{
}

GameEventPtr NTF_ChangeTurn::create() const
{
    return boost::make_shared<NTF_ChangeTurn>();
}

void NTF_ChangeTurn::writeTo(OutputStream& os) const
{
    os << static_cast<const GameEvent&>(*this) << *this;
}

void NTF_ChangeTurn::readFrom(InputStream& is)
{
    is >> static_cast<GameEvent&>(*this) >> *this;
}

bool NTF_ChangeTurn::registerCreator()
{
    return EventFactory::getInstance().registerEvent(new NTF_ChangeTurn);
}

bool NTF_ChangeTurn::m_initCreator_ = NTF_ChangeTurn::registerCreator();

OutputStream& operator<<(OutputStream& os, const NTF_ChangeTurn& e)
{
    os << e.roleOid << e.controllerPid;
    return os;
}

InputStream& operator>>(InputStream& is, NTF_ChangeTurn& e)
{
    is >> e.roleOid >> e.controllerPid;
    return is;
}
