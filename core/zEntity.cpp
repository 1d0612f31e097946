#include "core/zEntity.h"

#include "core/zERDTypes.h"

namespace fw {

TVOREntity::TVOREntity(TObject* owner) : TVORObjectWithConnections(owner) {
    ObjectKind = okEntity;
}

} // namespace fw
