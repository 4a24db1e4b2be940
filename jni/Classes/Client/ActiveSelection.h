#ifndef GAME_CLIENT_ACTIVESELECTION_H
#define GAME_CLIENT_ACTIVESELECTION_H

#include "Skill.h"
#include "engine/nodes/Sprite.h"

#include <string>

// Selection type of a touchable battle widget: one of the skill cast-type
// bits, so that a target request's select type is a mask of them.
typedef int SecetionType;
enum
{
    SELECTION_CREATURE = Skill::CAST_MONSTER,
    SELECTION_ROLE = Skill::CAST_ROLE,
    SELECTION_SKILL = Skill::CAST_SKILL,
    SELECTION_STONE = Skill::CAST_STONE,
    SELECTION_SLOT = Skill::CAST_SOMMON
};

// A widget of the battle screen that the player can touch or pick as a
// skill's target: a creature card (hero, summoned creature or empty summon
// slot) or a skill button. The select control calls its operations; the
// base shows its picture lit ("_l.png") as a possible target and plain
// (".png") otherwise, and does nothing else.
class ActiveSelection : public engine::Sprite
{
public:
    // A plain widget, autoreleased; null when the sprite cannot be made.
    static ActiveSelection* create(SecetionType type, int team, const std::string& picName, int id);

    // Shows the picture of its picture name, when it has one.
    bool init() override;

    virtual void activeSelect();
    virtual void disactiveSelect();
    virtual void activeLock();
    virtual void cancleLock();
    virtual void disactiveLock();
    virtual void onView();
    // True when the touch locks the widget, as a skill button's use does.
    virtual bool onToucheBegin();

    SecetionType getType() const { return m_type; }
    bool isValid() const { return m_valid; }
    int getTeam() const { return m_team; }
    const std::string& getPicName() const { return m_picName; }
    int getId() const { return m_id; }

protected:
    // The derived widget fills type, team and id later.
    ActiveSelection();
    ActiveSelection(SecetionType type, int team, const std::string& picName, int id);

    SecetionType m_type;
    // Only a valid widget can be picked.
    bool m_valid;
    // Side 1 or 2, tested as a bit against team masks.
    int m_team;
    // Without extension; empty for a widget without a picture of its own.
    std::string m_picName;
    // What a pick reports: an object id, a slot index or a skill index.
    int m_id;
};

#endif
