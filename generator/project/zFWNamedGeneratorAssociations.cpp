#include "generator/project/zFWNamedGeneratorAssociations.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "platform/rtl/rtlStrings.h"

#include <memory>

namespace fw {

namespace {

const char* const ActionTexts[] = {"Associate named generator", "Change named generator",
                                   "Dissociate named generator"};

const char* const NamedMark = " *";

} // namespace

TVORNamedGeneratorAssociation::TVORNamedGeneratorAssociation(TObject* owner) : TVORNamedObject(owner) {}

std::string TVORNamedGeneratorAssociation::GetPropertyValue(const std::string& name) {
    if (SameText(name, "DisplayName")) return DisplayName;
    if (SameText(name, "OldGenerator")) return OldGenerator;
    if (SameText(name, "NewGenerator")) return NewGenerator;
    if (SameText(name, "NamedGenerator")) return NamedGenerator;
    if (SameText(name, "Action")) return Action;
    return TVORNamedObject::GetPropertyValue(name);
}

uint8_t TVORNamedGeneratorAssociation::GetPropertyAccess(const std::string& name) {
    if (SameText(name, "DisplayName") || SameText(name, "OldGenerator") || SameText(name, "NewGenerator") ||
        SameText(name, "NamedGenerator") || SameText(name, "Action"))
        return paReadOnly;
    return TVORNamedObject::GetPropertyAccess(name);
}

int CollectNamedGeneratorAssociations(TVORNamedObjectsList& proposals, TFWProject& project) {
    int added = 0;
    TVORNamedObjectsList tables;
    project.GetVisibleTables(tables);
    TVORNamedObjectsList empty;
    const TVORNamedObjectsList& library = project.NamedGenerators ? *project.NamedGenerators : empty;
    for (TVORNamedObject* t : tables) {
        auto* table = dynamic_cast<TVOREntity*>(t);
        if (!table) continue;
        for (TVORNamedObject* c : table->Attributes) {
            auto* column = dynamic_cast<TVORAttribute*>(c);
            auto* g = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
            if (!g || column->IsForeignKey()) continue;
            TFWNamedGenerator* best = FindBestNamedGenerator(column, library);
            const bool following = g->HasNamedGenerator();
            if (!best && !following) continue;
            if (best && following && SameText(g->NamedGeneratorName, best->GetName())) continue;
            auto proposal = std::make_unique<TVORNamedGeneratorAssociation>(nullptr);
            proposal->ActionCode = !best ? naDissociate : following ? naChange : naAssociate;
            proposal->OldGenerator = g->GetPropertyValue("FillMethod") + (following ? NamedMark : "");
            if (best) {
                proposal->NewGenerator = best->GetName() + NamedMark;
                proposal->NamedGenerator = best->GetName();
            } else {
                proposal->NewGenerator = g->GetPropertyValue("BasedOn");
            }
            proposal->Action = ActionTexts[proposal->ActionCode];
            proposal->DisplayName = column->GetDisplayName();
            proposal->Column = column;
            proposals.Add(proposal.release());
            ++added;
        }
    }
    return added;
}

int ApplyNamedGeneratorAssociations(const TVORNamedObjectsList& proposals, TFWProject& project) {
    int changed = 0;
    for (TVORNamedObject* obj : proposals) {
        auto* proposal = dynamic_cast<TVORNamedGeneratorAssociation*>(obj);
        if (!proposal || !proposal->Selected || !proposal->Column) continue;
        auto* g = dynamic_cast<TFWAttributeGenerator*>(proposal->Column->Data);
        if (!g) continue;
        if (proposal->ActionCode == naDissociate) {
            g->NamedGeneratorName.clear();
            g->NamedGeneratorCategory.clear();
        } else {
            auto* named = project.NamedGenerators
                              ? dynamic_cast<TFWNamedGenerator*>(project.NamedGenerators->FindByName(proposal->NamedGenerator))
                              : nullptr;
            if (!named) continue;
            LinkNamedGenerator(*g, *named);
        }
        ++changed;
    }
    return changed;
}

} // namespace fw
