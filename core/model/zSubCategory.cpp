#include "core/model/zSubCategory.h"

#include "core/definitions/zERDTypes.h"

namespace fw {

TVORSubCategory::TVORSubCategory(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okSubCategory;
    AutoDeleteAsParent = true;
    AutoDeleteAsChild = true;
}

} // namespace fw
