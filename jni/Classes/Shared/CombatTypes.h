/*
 * Lets the headers of the combat model name each other's classes without including the full
 * definitions, so that classes which refer to one another do not form include cycles. The typedefs
 * hold these objects by shared pointer, and the names ending in Vr are vectors of such pointers.
 * Code that creates one of the objects or calls its members still needs the header that defines
 * the class.
 */
#pragma once

// Forward declarations and pointer typedefs shared by the combat model.

#include "BoardRecords.h"
#include "GameEvent.h"
#include <boost/shared_ptr.hpp>
#include <list>
#include <map>
#include <string>
#include <vector>

class TiXmlElement;

class EVF_BattleEvent;
class CBejeweledBoardS;

class CardData;
class Equipment;
class Item;
class ItemManager;
class Task;
class SceneData;
typedef boost::shared_ptr<CardData> CardDataPtr;
typedef boost::shared_ptr<Equipment> EquipmentPtr;
typedef boost::shared_ptr<ItemManager> ItemManagerPtr;
typedef boost::shared_ptr<Task> TaskPtr;
typedef boost::shared_ptr<SceneData> SceneDataPtr;

class IRoleController;
class BattleEventListener;
class BattleClockListener;

class Battle;
class Team;
class Creature;
class Role;
class Skill;
class SkillEffect;
class SkillAction;
class BattleCmd;
typedef boost::shared_ptr<Battle> BattlePtr;
typedef boost::shared_ptr<Team> TeamPtr;
typedef boost::shared_ptr<Creature> CreaturePtr;
typedef std::vector<CreaturePtr> CreaturePtrVr;
typedef boost::shared_ptr<Role> RolePtr;
typedef std::vector<RolePtr> RolePtrVr;
typedef boost::shared_ptr<Skill> SkillPtr;
typedef std::vector<SkillPtr> SkillPtrVr;
typedef boost::shared_ptr<SkillEffect> SkillEffectPtr;
typedef boost::shared_ptr<SkillAction> SkillActionPtr;
typedef std::vector<SkillActionPtr> SkillActionPtrVr;
typedef boost::shared_ptr<BattleCmd> BattleCmdPtr;
