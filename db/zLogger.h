// The message log that connections, restructure objects and the console object inherit.
//
// Each message has a level, an optional schema object it concerns (named by its display name) and a
// text. The logger counts errors (level 3), keeps every message as one formatted line, hands each
// message to OnLog and can turn an error into an exception (ContinueOnError off).
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TVORNamedObject;

// Message levels.
constexpr uint8_t LogLevelFound = 0;
constexpr uint8_t LogLevelHint = 1;
constexpr uint8_t LogLevelWarning = 2;
constexpr uint8_t LogLevelError = 3; // a failure; counted
constexpr uint8_t LogLevelInfo = 4;  // progress and information

// "Found", "Hint", "Warning", "Error", "Info".
extern const char* const LogLevelNames[5];

// Bits of TVORLogger::Options.
constexpr uint8_t LogPrefixErrors = 1;  // an error line starts with "Error : " and the object's name
constexpr uint8_t LogPrefixOthers = 2;  // other lines start with the object's name
constexpr uint8_t LogMarkMultiLine = 4; // a line holding CR LF gets CR LF and "?" appended

class TVORLogger {
public:
    using TLogEvent = std::function<void(TVORLogger* sender, uint8_t level, TVORNamedObject* object,
                                         const std::string& text)>;

    TVORLogger();
    virtual ~TVORLogger();
    TVORLogger(const TVORLogger&) = delete;
    TVORLogger& operator=(const TVORLogger&) = delete;

    // Counts an error, hands the message to OnLog (raw text), and, when Enabled, stores the line
    // formatted after Options; an error raises its text when ContinueOnError is off. An exception
    // of the OnLog handler passes before anything is stored.
    virtual void Log(uint8_t level, TVORNamedObject* object, const std::string& text);

    TStringList Messages;        // every stored line; never trimmed
    int32_t ErrorCount = 0;      // level-3 messages, stored or not
    bool ContinueOnError = true; // off: a stored error raises
    bool Enabled = true;         // off: nothing is stored or raised
    TLogEvent OnLog;
    uint8_t Options = LogPrefixErrors | LogMarkMultiLine;
};

} // namespace fw
