// Proposals to link the columns of a project to the named generators that fit them best, and applying
// the proposals a user ticked: the work behind the project window's "Automatically associate named
// generators..." and its association dialog, which shows each proposal as one row through the
// property access by name ("Selected", "DisplayName", "OldGenerator", "NewGenerator", "Action").
//
// A typical caller:
//   TVORNamedObjectsList proposals;
//   if (CollectNamedGeneratorAssociations(proposals, project) > 0) {
//       ... let the user tick proposals (their Selected flags) ...
//       int changed = ApplyNamedGeneratorAssociations(proposals, project);
//   }
//   proposals.FreeAllObjects();
#pragma once

#include "core/model/zNamedObject.h"

#include <cstdint>
#include <string>

namespace fw {

class TFWProject;
class TVORAttribute;

// The action codes of a proposal.
inline constexpr uint8_t naAssociate = 0;  // "Associate named generator"
inline constexpr uint8_t naChange = 1;     // "Change named generator"
inline constexpr uint8_t naDissociate = 2; // "Dissociate named generator"

// One proposal for one column. A named generator's name is shown followed by " *".
class TVORNamedGeneratorAssociation : public TVORNamedObject {
public:
    explicit TVORNamedGeneratorAssociation(TObject* owner);

    std::string DisplayName;    // the column's display name
    std::string OldGenerator;   // the column's generator now
    std::string NewGenerator;   // the column's generator after the change
    std::string NamedGenerator; // the proposed named generator's name; empty to dissociate
    std::string Action;         // the action's text
    uint8_t ActionCode = naAssociate;
    TVORAttribute* Column = nullptr; // not owned

    // Adds "DisplayName", "OldGenerator", "NewGenerator", "NamedGenerator" and "Action" (read only)
    // to the base properties, among them "Selected" ("Yes"/"No", "No" at first).
    std::string GetPropertyValue(const std::string& name) override;
    uint8_t GetPropertyAccess(const std::string& name) override;
};

// Appends one unticked proposal (TVORNamedGeneratorAssociation, owned by the caller, who frees them
// with FreeAllObjects) for each column of the project's visible tables, in table and column order,
// whose generator would change with the project's named-generator library: a column without a
// named generator gets the best-scoring one (FindBestNamedGenerator), a column that follows another
// one than the best changes to the best, and a column that follows one while none fits any more is
// dissociated. Foreign-key columns and columns that follow their best generator get no proposal.
// Returns the number of proposals added.
int CollectNamedGeneratorAssociations(TVORNamedObjectsList& proposals, TFWProject& project);

// Carries out the ticked proposals of the list: associate and change link the column's generator to
// the named generator (its name, category and settings; see LinkNamedGenerator), dissociate clears the
// link and keeps the settings. A proposal whose named generator is no longer in the library changes
// nothing. Returns the number of columns changed.
int ApplyNamedGeneratorAssociations(const TVORNamedObjectsList& proposals, TFWProject& project);

} // namespace fw
