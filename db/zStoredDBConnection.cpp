#include "db/zStoredDBConnection.h"

#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "db/zCreateDBConnection.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

const char* const kPasswordParam = "PASSWORD";
const char* const kLocationParams[] = {"SERVERNAME", "HOST", "DATABASEFILE", "DATABASEDIRECTORY"};

// The file writes a NUL of a text as a blank, so a name holding one would not read back as itself,
// and two profiles could come back under one name: such a name is refused.
void RequireNameWithoutNul(const std::string& name) {
    if (name.find('\0') != std::string::npos)
        throw std::runtime_error("The name of a stored connection cannot hold a NUL character.");
}

} // namespace

std::string DefaultDBConnectionsFileName() {
    const std::string folder = GetRegistryFolder();
    return folder.empty() ? std::string() : folder + "dbconnections.xml";
}

// --- profile ------------------------------------------------------------------------------------

TVORStoredDBConnection::TVORStoredDBConnection(TObject* owner) : TVORNamedObject(owner) {
    Params.TagNames = true;
}

TVORStoredDBConnection::~TVORStoredDBConnection() = default;

TVORDBConnectionsList* TVORStoredDBConnection::OwnerList() const {
    return dynamic_cast<TVORDBConnectionsList*>(Owner);
}

const TTargetDatabases& TVORStoredDBConnection::Targets() {
    if (TVORDBConnectionsList* list = OwnerList()) return list->TargetDatabases;
    if (!ownTargets_) ownTargets_ = std::make_unique<TTargetDatabases>();
    return *ownTargets_;
}

TDataProtection TVORStoredDBConnection::Protection() const {
    if (TVORDBConnectionsList* list = OwnerList()) return list->Protection;
    return TDataProtection();
}

void TVORStoredDBConnection::SetDBID(const std::string& id) {
    if (id == DBID) return;
    DBID = id;
    // The parameters start afresh: an unreadable password of the former ones is not kept either.
    PasswordUnreadable = false;
    unreadablePassword_.clear();
    TVORDatabaseSettings definition;
    if (!id.empty()) {
        definition.DBID = id;
        definition.LoadDefinition();
    }
    Params.Assign(definition.REParams);
}

std::string TVORStoredDBConnection::Password() const {
    return Params.GetValue(kPasswordParam);
}

std::string TVORStoredDBConnection::GetPropertyValue(const std::string& name) {
    std::string value = TVORNamedObject::GetPropertyValue(name);
    if (SameText(name, "ObjectName")) return value;
    if (SameText(name, "DatabaseType")) return DBID.empty() ? std::string() : Targets().FindByID(DBID).Name;
    if (SameText(name, "Location")) {
        for (const char* param : kLocationParams) {
            std::string location = Params.GetValue(param);
            if (!location.empty()) return location;
        }
        return std::string();
    }
    if (SameText(name, "DBCONNECTSTATUS")) return ConnectStatus;
    if (SameText(name, "USENTLOGIN")) return BoolToYesNo(TextToBool(Params.GetValue(name)));
    // A parameter answers for its name; the named object's own properties stay as they are.
    if (Params.IndexOf(name) >= 0) return Params.GetValue(name);
    return value;
}

void TVORStoredDBConnection::SetPropertyValue(const std::string& name, const std::string& value) {
    if (SameText(name, "ObjectName")) RequireNameWithoutNul(value);
    TVORNamedObject::SetPropertyValue(name, value);
    if (SameText(name, "ObjectName")) return;
    if (SameText(name, "DatabaseType")) {
        SetDBID(value.empty() ? std::string() : Targets().FindByName(value).ID);
    } else if (SameText(name, "Location") || SameText(name, "DBCONNECTSTATUS")) {
        // read only
    } else if (SameText(name, "USENTLOGIN")) {
        Params.SetValue(name, SameText(value, "Yes") ? "1" : "0");
    } else if (Params.IndexOf(name) >= 0) {
        Params.SetValue(name, value);
    }
}

uint8_t TVORStoredDBConnection::GetPropertyAccess(const std::string& name) {
    TVORNamedObject::GetPropertyAccess(name);
    if (SameText(name, "ObjectName") || SameText(name, "DatabaseType")) return paEditable;
    if (SameText(name, "Location") || SameText(name, "DBCONNECTSTATUS")) return paHidden;
    return Params.IndexOf(name) >= 0 ? paEditable : paHidden;
}

std::string TVORStoredDBConnection::SaveElement(const std::string&) const {
    return TVORNamedObject::SaveElement("DBCONNECTION");
}

std::string TVORStoredDBConnection::SaveContent() const {
    std::string text = TVORNamedObject::SaveContent();
    text += WriteElement("DBID", DBID);
    TVORSettingsList saved;
    saved.Assign(Params);
    for (int i = 0; i < saved.Count(); ++i) {
        const std::string name = saved.GetName(i);
        if (!SameText(name, kPasswordParam)) continue;
        const std::string password = saved.GetValue(name);
        if (!password.empty())
            saved.SetValue(name, Protection().Protect(password));
        else if (PasswordUnreadable)
            saved.SetValue(name, unreadablePassword_);
    }
    return text + saved.SaveToXML("DBPARAMS");
}

bool TVORStoredDBConnection::LoadContent(const std::string& text) {
    TVORNamedObject::LoadContent(text);
    // A profile under such a name is not loaded (the list drops what it cannot load).
    RequireNameWithoutNul(GetName());
    SetDBID(ReadOwnElement("DBID", text, ""));
    Params.LoadFromXML(ReadOwnElementRaw("DBPARAMS", text, ""));
    // a database file or folder saved on Windows: "\" separates its folders
    for (int i = 0; i < Params.Count(); ++i) {
        const std::string name = Params.GetName(i);
        if (IsDatabasePathParam(name)) Params.SetValue(name, DatabasePathAt(Params.GetValue(name), std::string()));
    }
    PasswordUnreadable = false;
    unreadablePassword_.clear();
    const int index = Params.IndexOf(kPasswordParam);
    if (index >= 0) {
        const std::string name = Params.GetName(index);
        const std::string saved = Params.GetValue(name);
        TUnprotected password = Protection().Unprotect(saved);
        if (!password.Ok()) {
            PasswordUnreadable = true;
            unreadablePassword_ = saved;
        }
        Params.SetValue(name, password.Clear);
    }
    return true;
}

// --- list ---------------------------------------------------------------------------------------

TVORDBConnectionsList::TVORDBConnectionsList() = default;

TVORDBConnectionsList::~TVORDBConnectionsList() {
    FreeAllObjects();
}

TVORStoredDBConnection* TVORDBConnectionsList::Connections(int index) const {
    return static_cast<TVORStoredDBConnection*>(Items(index));
}

void TVORDBConnectionsList::ConnectionsToText(std::string& text) const {
    text += SaveObjectsToXML(ClassOf<TVORStoredDBConnection>(), "DBCONNECTIONS");
}

bool TVORDBConnectionsList::ConnectionsFromText(const std::string& text) {
    int position = 0;
    for (;;) {
        const int before = position;
        std::string content;
        ReadElementIfPresent("DBCONNECTION", position, text, content);
        // No element left (or one without its end tag): done. An empty element is skipped.
        if (position == before) break;
        if (content.empty()) continue;
        auto* profile = new TVORStoredDBConnection(this);
        try {
            profile->LoadContent(content);
        } catch (const std::exception&) {
            delete profile;
            continue;
        }
        Add(profile);
    }
    RecalcLastID();
    return true;
}

void TVORDBConnectionsList::LoadConnections() {
    FreeAllObjects();
    if (FileName.empty() || !FileExists(FileName)) return;
    std::string bytes;
    if (!ReadFileBytes(FileName, bytes)) bytes.clear();
    std::string fault;
    const std::string text = TextOfFileBytes(DocumentTextOfBytes(bytes, fault));
    if (!fault.empty())
        throw std::runtime_error("The stored connections file \"" + FileName + "\" cannot be read: " + fault + ".");
    // A damaged file would give some of its profiles, and a save of the list would then lose the rest.
    std::string readable;
    fault = DocumentFault(text, {}, readable);
    if (!fault.empty())
        throw std::runtime_error("The stored connections file \"" + FileName + "\" is damaged: " + fault + ".");
    ConnectionsFromText(readable.empty() ? text : readable);
}

void TVORDBConnectionsList::SaveConnections() {
    std::string text;
    ConnectionsToText(text);
    WriteTextFile(text, FileName);
}

std::string TVORDBConnectionsList::UnreadablePasswordsMessage() const {
    std::string names;
    int count = 0;
    for (int i = 0; i < Count(); ++i) {
        const TVORStoredDBConnection* profile = Connections(i);
        if (!profile->PasswordUnreadable) continue;
        if (count++ > 0) names += ", ";
        names += "\"" + profile->GetName() + "\"";
    }
    if (count == 0) return std::string();
    if (count == 1)
        return "The saved password of the stored connection " + names +
               " cannot be read with this user's key: it was saved by another user, or it is damaged. "
               "It is left empty; enter it again.";
    return "The saved passwords of the stored connections " + names +
           " cannot be read with this user's key: they were saved by another user, or they are damaged. "
           "They are left empty; enter them again.";
}

} // namespace fw
