// Text areas and title stamps: diagram objects that older project files carry. The data dictionary
// reads them, keeps them and writes them back; nothing else uses them.
#pragma once

#include "core/model/zDatabaseObject.h"
#include "platform/rtl/rtlStringList.h"

#include <string>

namespace fw {

// A free text of a diagram; element "TEXTAR".
class TVORTextArea : public TVORDatabaseObject {
public:
    explicit TVORTextArea(TObject* owner);

    std::string Text;

    // "Text" reads and sets Text.
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

// The title block of a diagram; element "STAMP". Properties is written as its items joined by ";".
class TVORStamp : public TVORDatabaseObject {
public:
    explicit TVORStamp(TObject* owner);

    TStringList Properties;
    std::string ProjectName;
    std::string Created;
    std::string Modified;
    std::string Author;
    std::string Copyright;
    std::string DBMSName;

    void AssignFrom(TObject* source, bool copyLinks = false) override;
    std::string SaveContent() const override;
    bool LoadContent(const std::string& text) override;
};

} // namespace fw
