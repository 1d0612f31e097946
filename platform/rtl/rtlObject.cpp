#include "platform/rtl/rtlObject.h"

#include <cstdlib>
#include <cxxabi.h>
#include <memory>

namespace fw {

namespace {

std::string Demangle(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                 std::free);
    std::string name = (status == 0 && plain) ? std::string(plain.get()) : std::string(mangled);
    // Only the last part of a qualified name is the class name.
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

} // namespace

std::string DemangledClassName(const std::type_info& type) {
    return Demangle(type.name());
}

std::string TObject::ClassName() const {
    return Demangle(typeid(*this).name());
}

std::string ClassNameOf(const TObject* object) {
    return object ? object->ClassName() : std::string("nil");
}

void TPersistent::Assign(TObject* source) {
    AssignError(source);
}

void TPersistent::AssignError(const TObject* source) const {
    throw std::runtime_error("Cannot assign a " + ClassNameOf(source) + " to a " + ClassName());
}

} // namespace fw
