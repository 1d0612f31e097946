// Subcategories: diagram objects of older project files (element "SUBCAT") that sub-category
// connections link to tables. A subcategory deletes itself with its last connection: it is created
// with AutoDeleteAsParent and AutoDeleteAsChild set (see TVORNamedObjectsList::DeleteObject).
#pragma once

#include "core/model/zDatabaseObject.h"

namespace fw {

class TVORSubCategory : public TVORDatabaseObject {
public:
    explicit TVORSubCategory(TObject* owner);
};

} // namespace fw
