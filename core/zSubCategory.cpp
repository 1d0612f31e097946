/*
 * Creates sub-categories with their object kind and both automatic deletion flags set.
 */
#include "core/zSubCategory.h"

#include "core/zERDTypes.h"

namespace fw {

TVORSubCategory::TVORSubCategory(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okSubCategory;
    AutoDeleteAsParent = true;
    AutoDeleteAsChild = true;
}

} // namespace fw
