// Group boxes: diagram objects that older project files carry (element "GROUPBOX"). The data
// dictionary reads them, keeps them and writes them back; nothing else uses them.
#pragma once

#include "core/model/zDatabaseObject.h"

#include <string>

namespace fw {

class TVORGroupbox : public TVORDatabaseObject {
public:
    explicit TVORGroupbox(TObject* owner);

    std::string ObjectCaption;

    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
