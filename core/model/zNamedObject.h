// Named objects: the base of every persistent object (schema objects, generator settings, stored
// connections, conversion rules) and the list that hands out their IDs and deletes them in cascade.
//
// How the model is put together (every class of the schema model follows these rules):
//
// - Root and owner. Every object derives from TObject (platform/rtl/rtlObject.h), which has a virtual
//   destructor, so an `Owner` of any kind (a data dictionary, a table, a column, a relationship) is a
//   plain `TObject*` and "is a named object", "is a table" are dynamic_cast tests. `Owner` is never
//   owned: the owner frees what it owns in its own destructor.
//
// - Class references. A "class, or a subclass" argument is a TVORNamedObjectClass, the address of the
//   one TVORClassInfo of a class, obtained with ClassOf<T>(). It tests objects (IsInstance: the class
//   or a subclass; IsExactly: the class itself) and creates them (Create: the virtual constructor).
//   Operations that take a class take this value; code that knows the class at compile time uses
//   dynamic_cast directly. The data dictionary's object factory keyed by object kind is a table of
//   these values built by the dictionary unit (which knows every class), not a registry filled by
//   static initialisers (those are dropped from static libraries).
//
// - Virtual constructor. Every concrete model class has a constructor `explicit T(TObject* owner)`
//   that sets the defaults of its field table (object kind, UseNameTemplate, owned parts). ClassOf<T>()
//   ->Create(owner) and CreateNamedObject(cls, owner) call it; the caller owns the new object.
//
// - Ownership. A TVORNamedObjectsList holds plain pointers it does not own. The object that owns a
//   list's items (the data dictionary, a table for its child lists, a relationship for its pairs, an
//   index for its columns) calls FreeAllObjects in its destructor; work lists that only point at
//   objects owned elsewhere (a table's AllConstraints and ForeignKeyConstraints, query results) are
//   never freed and are rebuilt on every call, never kept across a deletion. DeleteObject frees the
//   object it deletes.
//
// - Events are std::function members; an empty function is "unassigned".
//
// - Dynamic dispatch. Every operation that a subclass may replace is a C++ virtual function. Name
//   getters and saving are const; everything else is not. Properties by name follow one pattern: an
//   override calls its parent's GetPropertyValue / SetPropertyValue / GetPropertyAccess first and then
//   answers (or overrides the answer for) its own names, compared with SameText.
//
// - Connections. DeleteObject and the connection lookups of core/zERDUtils.h recognise connection
//   objects (relationships, sub-category connections) through the virtual GetConnectedIDs, so lists
//   need no knowledge of the connection classes.
//
// - Persistence. SaveContent writes the object's own elements (each subclass appends its elements
//   after its parent's); SaveElement wraps them in the object's tag. LoadContent reads the object's
//   own elements with ReadOwnElement (core/zXMLUtils.h), which looks only at the top level of the
//   object's text, so a nested child's element of the same name never leaks into the parent; lists
//   of children are read from inside their wrapper elements. Loading stores values directly (no setter
//   that creates or deletes objects runs while loading).
//
// - Schema root. Schema objects reach the DBMS definition and the data types of their data dictionary
//   through TVORSchemaRoot (core/zDatabaseObject.h), the interface that the object at the root of the
//   owner chain implements (GetRootOwner, core/zERDUtils.h).
#pragma once

#include "core/text/zSettingsList.h"
#include "platform/rtl/rtlObject.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace fw {

class TVORNamedObject;
class TVORNamedObjectsList;

// --- message levels -----------------------------------------------------------------------------

inline constexpr uint8_t mlFound = 0;
inline constexpr uint8_t mlHint = 1;
inline constexpr uint8_t mlWarning = 2;
inline constexpr uint8_t mlError = 3;
inline constexpr uint8_t mlInfo = 4;

inline constexpr int MessageLevelCount = 5;

// "Found", "Hint", "Warning", "Error", "Info".
extern const char* const MessageLevelNames[MessageLevelCount];

// --- events -------------------------------------------------------------------------------------

// A message of a validation: the reporting object, the level, the text and the object concerned.
using TVORMessageEvent = std::function<void(TVORNamedObject* sender, uint8_t level, const std::string& text,
                                            TVORNamedObject* obj)>;
// A change of one object.
using TVORNotifyEvent = std::function<void(TVORNamedObject* sender)>;
// An object removed from a list (the sender is the list or its owner).
using TVORObjectEvent = std::function<void(TObject* sender, TVORNamedObject* obj)>;

// --- class references ---------------------------------------------------------------------------

class TVORClassInfo {
public:
    using IsInstanceFn = bool (*)(const TObject*);
    using CreateFn = TVORNamedObject* (*)(TObject*);

    TVORClassInfo(const std::type_info& type, IsInstanceFn isInstance, CreateFn create)
        : type_(type), isInstance_(isInstance), create_(create) {}

    // The object is of this class or of a subclass (false for nil).
    bool IsInstance(const TObject* object) const { return object && isInstance_(object); }
    // The object is of exactly this class.
    bool IsExactly(const TObject* object) const { return object && typeid(*object) == type_; }
    // A new object of the class with the owner; raises for an abstract class.
    TVORNamedObject* Create(TObject* owner) const;
    std::string ClassName() const;

private:
    const std::type_info& type_;
    IsInstanceFn isInstance_;
    CreateFn create_;
};

using TVORNamedObjectClass = const TVORClassInfo*;

// The class reference of T (T derives from TVORNamedObject).
template <class T>
TVORNamedObjectClass ClassOf() {
    static const TVORClassInfo info(
        typeid(T), [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; },
        [](TObject* owner) -> TVORNamedObject* {
            if constexpr (std::is_abstract_v<T>) {
                (void)owner;
                return nullptr;
            } else {
                return new T(owner);
            }
        });
    return &info;
}

// Whether both objects are of exactly the same class (false when either is nil).
bool SameClass(const TObject* a, const TObject* b);

// --- named object -------------------------------------------------------------------------------

// Property access kinds.
inline constexpr uint8_t paEditable = 0;
inline constexpr uint8_t paReadOnly = 1;
inline constexpr uint8_t paHidden = 2;

class TVORNamedObject : public TPersistent {
public:
    explicit TVORNamedObject(TObject* owner);
    ~TVORNamedObject() override;

    // --- fields, in declaration order ---
    bool UseNameTemplate = false;
    TObject* Owner = nullptr; // not owned
    std::string Name;
    std::string NameTemplate;
    int32_t ID = 0;
    TVORSettingsList ExtendedProperties;
    TStringList Labels;
    int32_t PosNR = 0;
    bool Deleting = false;
    std::string ToDo;
    bool Marked = false;
    bool Selected = false;
    int32_t AliasObjectID = -1;
    bool AutoDeleteAsParent = false;
    bool AutoDeleteAsChild = false;
    TVORNotifyEvent OnNameChange;
    TVORNotifyEvent OnChange;
    TObject* Data = nullptr; // not owned

    // --- virtual operations ---
    // The name made from NameTemplate; the base returns the template text itself.
    virtual std::string GetTemplateName() const;
    // Stores the trimmed text when it differs (with case) from Name, then DoNameChange and DoChange.
    virtual void SetName(const std::string& value);
    // GetTemplateName with UseNameTemplate, else Name.
    virtual std::string GetName() const;
    virtual void SetID(int32_t value);
    // With a callback: calls it with (this, level, text, this). Without: level 3 raises the text,
    // other levels are dropped.
    virtual void AddMessage(uint8_t level, const std::string& text, const TVORMessageEvent& callback);
    // Properties by name; a subclass calls its parent first and then answers its own names. Unknown
    // names read as the empty text and are ignored when set.
    virtual std::string GetPropertyValue(const std::string& name);
    virtual void SetPropertyValue(const std::string& name, const std::string& value);
    virtual uint8_t GetPropertyAccess(const std::string& name);
    // Checks a value before an editor sets it; reports through AddMessage or raises. Base: nothing.
    virtual void CheckPropertyValue(const std::string& name, const std::string& value);
    virtual std::string GetDisplayName() const;
    virtual void FillListRow(TStringList& row);
    // Copies the fields of a named-object source (see the .cpp); any other source raises the
    // assignment error. Subclasses copy their own fields after calling their parent.
    virtual void AssignFrom(TObject* source, bool copyLinks = false);
    virtual bool Validate(uint8_t option, const TVORMessageEvent& callback);
    virtual void DoChange();
    virtual void DoNameChange();
    // LoadContent of the text, then DoChange.
    virtual void LoadFromText(const std::string& text);
    // Whether the object may be deleted (subclasses raise with the reason when not).
    virtual bool CanDelete();
    // The object's element: CR LF, "<tag>", SaveContent, CR LF, "</tag>". Schema objects use the tag
    // of their kind when the tag is empty.
    virtual std::string SaveElement(const std::string& tag) const;
    // The object's own elements.
    virtual std::string SaveContent() const;
    // Reads the object's own elements from its element text (the text inside its tag).
    virtual bool LoadContent(const std::string& text);

    // Connection objects (relationships, sub-category connections) link a parent and a child object
    // by their IDs: they answer true with both IDs. Every other object answers false.
    virtual bool GetConnectedIDs(int32_t& parentID, int32_t& childID) const;

    // Stores the trimmed text when it differs, then DoNameChange and DoChange.
    void SetNameTemplate(const std::string& value);
    void Assign(TObject* source) override { AssignFrom(source, false); }
};

// --- list ---------------------------------------------------------------------------------------

class TVORNamedObjectsList : public TObject {
public:
    TVORNamedObjectsList();
    // Does not free the objects: the owner of the list calls FreeAllObjects.
    ~TVORNamedObjectsList() override = default;

    int32_t LastID = 1;
    TVORObjectEvent OnObjectDeleted;

    // --- the list of pointers ---
    int Count() const { return static_cast<int>(items_.size()); }
    // A bad index raises "List index out of bounds (%d)".
    TVORNamedObject* Items(int index) const;
    TVORNamedObject* operator[](int index) const { return Items(index); }
    int Add(TVORNamedObject* obj);
    void Insert(int index, TVORNamedObject* obj);
    // Removes the item at the index (does not free it).
    void Delete(int index);
    // Removes the object when present (does not free it); its former index or -1.
    int Remove(TVORNamedObject* obj);
    int IndexOf(const TVORNamedObject* obj) const;
    void Exchange(int a, int b);
    // Moves the item at curIndex to newIndex.
    void Move(int curIndex, int newIndex);
    // Empties the list without freeing the objects.
    void Clear() {
        items_.clear();
        NoteChange();
    }
    // A stamp that every change of the list's items or of their order replaces, unique among all
    // lists over the process's life (for the indexes kept over a list's items).
    uint64_t Changes() const { return changes_; }
    // For a change of an item that the list cannot see (a rename, another ID or link).
    void NoteChange();
    const std::vector<TVORNamedObject*>& Objects() const { return items_; }
    std::vector<TVORNamedObject*>::const_iterator begin() const { return items_.begin(); }
    std::vector<TVORNamedObject*>::const_iterator end() const { return items_.end(); }

    // --- virtual operations ---
    virtual void DoObjectDeleted(TVORNamedObject* obj);
    // The cascading delete; frees the object.
    virtual void DeleteObject(TVORNamedObject* obj);
    virtual bool IsNameUnique(const std::string& name, const TVORNamedObject* except) const;
    virtual void ChangeNameCase(uint8_t mode);

    // --- IDs ---
    int32_t GetNextID();
    void RecalcLastID();
    void CheckLastID();
    TVORNamedObject* FindByID(int32_t id) const;
    // Binary search that assumes the list is ordered by ID; nil when not found.
    TVORNamedObject* FindByIDBinary(int32_t id) const;
    bool IDExists(int32_t id) const;
    bool IsIDUnique(int32_t id, const TVORNamedObject* except) const;

    // --- names ---
    TVORNamedObject* FindByName(const std::string& name) const;
    TVORNamedObject* FindByNameOfClass(TVORNamedObjectClass cls, const std::string& name) const;
    int IndexOfName(const std::string& name) const;
    bool NameExists(const std::string& name) const;
    std::string MakeUniqueName(const std::string& base, bool countFromOne,
                               const TVORNamedObject* except) const;
    // Raises "Cannot make a unique name from \"%s\" within %d characters." when no name fits.
    std::string MakeUniqueNameMaxLen(const std::string& base, int maxLength, bool countFromOne,
                                     const TVORNamedObject* except) const;
    void GetNames(TStringList& names) const;

    // --- classes ---
    void GetObjectsOfClass(TVORNamedObjectClass cls, TVORNamedObjectsList& list) const;
    int CountOfClass(TVORNamedObjectClass cls) const;
    std::string SaveObjectsToXML(TVORNamedObjectClass cls, const std::string& tag) const;
    // SaveObjectsToXML appended to the text.
    void AppendObjectsToXML(std::string& text, TVORNamedObjectClass cls, const std::string& tag) const;

    // --- order ---
    void SortByPosition();
    void SortByName();
    void SortByID();

    // Removes and frees every object, from the last to the first.
    void FreeAllObjects();

private:
    void CheckIndex(int index) const;

    std::vector<TVORNamedObject*> items_;
    uint64_t changes_;
};

// While it lives, deleting objects of the list on this thread (TVORNamedObjectsList::DeleteObject)
// finds the connections, alias objects and orphans of each deleted object through an index of the
// list made once, not through walks over the whole list for each object: for deleting every object
// of a large list. The index follows the deletions it makes; while the list holds another number of
// objects than the index expects (something else added or removed one), the walks answer.
class TVORDeletionIndex;
class TVORDeletionIndexHold {
public:
    explicit TVORDeletionIndexHold(const TVORNamedObjectsList& list);
    ~TVORDeletionIndexHold();
    TVORDeletionIndexHold(const TVORDeletionIndexHold&) = delete;
    TVORDeletionIndexHold& operator=(const TVORDeletionIndexHold&) = delete;

private:
    // The index of a hold made before this one on the thread, taken back at the end.
    TVORDeletionIndex* outer_;
};

// --- free routines ------------------------------------------------------------------------------

// NoteChange of the list that owns the object, when a list does.
void NoteChangeToOwner(const TVORNamedObject* obj);
// A new object of the class with the owner (through the class's virtual constructor).
TVORNamedObject* CreateNamedObject(TVORNamedObjectClass cls, TObject* owner);
// The first item of the class (or a subclass) at or after the index; nil when none.
TVORNamedObject* FindFirstOfClass(const TVORNamedObjectsList& list, TVORNamedObjectClass cls);
TVORNamedObject* FindNextOfClass(const TVORNamedObjectsList& list, int start, TVORNamedObjectClass cls);

} // namespace fw
