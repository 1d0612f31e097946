#include "platform/oracle/oraErrors.h"

#include "platform/rtl/rtlStrings.h"

#include <sqlite3.h>

#include <cstdio>

namespace fw {

EDatabaseError OraError(int number, const std::string& text, TDBErrorCategory category) {
    char head[16];
    std::snprintf(head, sizeof head, "ORA-%05d: ", number);
    return EDatabaseError(head + text, SQLITE_ERROR, SQLITE_ERROR, category);
}

EDatabaseError OraNotSupported(const std::string& construct) {
    return OraError(3001, "not supported by the emulated server: " + construct, TDBErrorCategory::Syntax);
}

EDatabaseError OraMapError(const EDatabaseError& error, const TOraSession*) {
    const std::string msg = error.what();
    if (StartsStr("ORA-", msg)) return error;
    const int code = error.Code();
    const int ext = error.ExtendedCode();
    auto make = [&](int number, const std::string& text) {
        char head[16];
        std::snprintf(head, sizeof head, "ORA-%05d: ", number);
        return EDatabaseError(head + text, code, ext, error.Category());
    };
    switch (code) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return make(30006, "resource busy; acquire with WAIT timeout expired");
    case SQLITE_INTERRUPT:
        return make(1013, "user requested cancel of current operation");
    default:
        break;
    }
    return make(600, "internal error code, arguments: [" + msg + "]");
}

} // namespace fw
