/*
 * Supplies a skill action whose exec() only appends its arguments and the context's values to one
 * log shared by the whole process. It registers itself with the action factory during static
 * initialization; import() then takes the tag that tells one action's runs from another's.
 */
#pragma once

// A test action kind, "TestRecord", that logs every run instead of acting.

#include "ActionFactory.h"
#include "SkillAction.h"
#include "SkillActionContex.h"
#include <string>
#include <tinyxml.h>
#include <vector>

struct ActionRun
{
    std::string tag;
    // Not owned; usable only while the creature lives.
    Creature* caster;
    int kind;
    int skillIndex;
    int ap;
    int ad;
    int targetKind;
    int targetId;
    bool undo;
};

class RecordingAction : public SkillAction
{
public:
    void exec(Creature* caster, SkillActionContex& ctx, int targetKind, int targetId,
              bool undo) override
    {
        runs().push_back(ActionRun{m_tag, caster, ctx.m_kind, ctx.getSkillIndex(), ctx.getAp(),
                                   ctx.getAd(), targetKind, targetId, undo});
    }
    bool import(TiXmlElement* element) override
    {
        // Without the attribute the tag stays as it was, and the import still succeeds.
        if (const char* tag = element->Attribute("tag"))
            m_tag = tag;
        return true;
    }
    std::string getName() const override { return "TestRecord"; }
    SkillActionPtr create() const override { return SkillActionPtr(new RecordingAction); }

    static std::vector<ActionRun>& runs()
    {
        // Built on first use. Entries outlast a test, so clear the log before counting.
        static std::vector<ActionRun> log;
        return log;
    }

    static bool flag_reg;

    std::string m_tag;
};

inline bool RecordingAction::flag_reg =
    ActionFactory::getInstance().registerEvent(new RecordingAction);

// Parses one XML element from text; the document owns it.
inline TiXmlElement* parseElement(TiXmlDocument& doc, const char* xml)
{
    // Null when the text holds no element.
    doc.Parse(xml);
    return doc.RootElement();
}
