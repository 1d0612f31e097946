// Tables of the data dictionary.
#pragma once

#include "core/zDatabaseObject.h"

namespace fw {

class TVOREntity : public TVORObjectWithConnections {
public:
    explicit TVOREntity(TObject* owner);
};

} // namespace fw
