/*
 * Passes each message on in a fixed order: count it, hand it to the handler, store the formatted
 * line, and raise if an error must stop the run.
 */
#include "db/zLogger.h"

#include "core/model/zNamedObject.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

const char* const LogLevelNames[5] = {"Found", "Hint", "Warning", "Error", "Info"};

namespace {

const char* const kSeparator = " : ";

// The object's display name; empty without an object.
std::string DisplayName(const TVORNamedObject* object) {
    return object ? object->GetDisplayName() : std::string();
}

} // namespace

TVORLogger::TVORLogger() = default;

TVORLogger::~TVORLogger() = default;

void TVORLogger::Log(uint8_t level, TVORNamedObject* object, const std::string& text) {
    if (level == LogLevelError) ++ErrorCount;
    if (OnLog) OnLog(this, level, object, text);
    if (!Enabled) return;

    std::string line = text;
    if (level == LogLevelError) {
        // With the default options an error "no access" on object "orders" is stored as "Error :
        // orders : no access"; without an object name that part is left out.
        if (Options & LogPrefixErrors) {
            std::string prefix = std::string(LogLevelNames[LogLevelError]) + kSeparator;
            const std::string name = DisplayName(object);
            if (!name.empty()) prefix += name + kSeparator;
            line = prefix + line;
        }
    } else if (Options & LogPrefixOthers) {
        const std::string name = DisplayName(object);
        if (!name.empty()) line = name + kSeparator + line;
    }
    if ((Options & LogMarkMultiLine) && Pos("\r\n", line) > 0) line += "\r\n?";
    Messages.Add(line);

    // Comes after the line is stored, so the log holds the error even when it raises. The
    // exception carries the raw text without the prefix.
    if (level == LogLevelError && !ContinueOnError) throw std::runtime_error(text);
}

} // namespace fw
