#include "platform/oracle/oraTranslate.h"

#include "platform/rtl/rtlStrings.h"

namespace fw {

TOraTranslation OraTranslate(TOraSession&, const std::string& text) {
    TOraTranslation t;
    t.Source = text;
    t.Text = text;
    const std::string head = UpperCase(TrimLeft(text).substr(0, 6));
    t.ReturnsRows = head == "SELECT";
    return t;
}

} // namespace fw
