// Collects the messages that validation reports through its callback, as "<level> <text>".
#pragma once

#include "core/model/zNamedObject.h"
#include "platform/rtl/rtlStrings.h"

#include <string>
#include <vector>

namespace fwtest {

struct Collector {
    std::vector<std::string> texts;
    fw::TVORMessageEvent Callback() {
        return [this](fw::TVORNamedObject*, uint8_t level, const std::string& text, fw::TVORNamedObject*) {
            texts.push_back(fw::IntToStr(level) + " " + text);
        };
    }
};

} // namespace fwtest
