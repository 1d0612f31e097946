// The root of the object model: every object that can own, be owned by, or be tested for its class at
// run time derives from TObject. TPersistent adds the assignment protocol of persistent objects.
#pragma once

#include <stdexcept>
#include <string>
#include <typeinfo>

namespace fw {

class TObject {
public:
    TObject() = default;
    virtual ~TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;

    // The name of the object's most derived class without its namespace ("TVOREntity").
    std::string ClassName() const;
};

// The class name of a type without its namespace.
std::string DemangledClassName(const std::type_info& type);
// The class name of an object, "nil" for none.
std::string ClassNameOf(const TObject* object);

class TPersistent : public TObject {
public:
    // The base assignment: raises "Cannot assign a <source class> to a <this class>" (the source class
    // is "nil" for none). Classes that can copy from a source override it.
    virtual void Assign(TObject* source);

protected:
    [[noreturn]] void AssignError(const TObject* source) const;
};

} // namespace fw
