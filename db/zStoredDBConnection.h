// Stored connections: named connection profiles (a DBMS id and the values of its connection
// parameters) kept in "dbconnections.xml" in the per-user configuration folder.
//
// File form: CR LF, "<DBCONNECTIONS>", one "DBCONNECTION" element per profile in list order (the
// named-object elements, then "DBID", then "DBPARAMS" with one element per parameter), CR LF,
// "</DBCONNECTIONS>", CR LF.
//
// The password parameter (the parameter named PASSWORD in any case) is never written in clear: the
// file holds it protected under the user's key (platform/secret). A clear password from an older
// file is read as it is and protected at the next save. A password that cannot be read back under
// this user's key (a file copied from another account, or a damaged value) loads as the empty
// password; the profile says so (PasswordUnreadable) and the list gathers one message for all such
// profiles (UnreadablePasswordsMessage). Until a new password is entered or another DBMS is chosen,
// saving writes the unreadable value back as it was, so that its owner can still read it.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zNamedObject.h"
#include "core/text/zSettingsList.h"
#include "platform/secret/secretProtect.h"

#include <memory>
#include <string>

namespace fw {

class TVORDBConnectionsList;

// The file of the stored connections: "dbconnections.xml" in the per-user configuration folder;
// empty when there is no such folder.
std::string DefaultDBConnectionsFileName();

class TVORStoredDBConnection : public TVORNamedObject {
public:
    // The owner is normally the TVORDBConnectionsList that holds the profile.
    explicit TVORStoredDBConnection(TObject* owner);
    ~TVORStoredDBConnection() override;

    // --- fields, in declaration order ---
    std::string DBID;
    TVORSettingsList Params;
    std::string ConnectStatus; // shown after a test of the profile; not saved

    // Set by LoadContent when the saved password could not be read back (it is then empty).
    bool PasswordUnreadable = false;

    // When the id differs (exactly) from DBID: DBID takes it and Params becomes a copy of the
    // default connection parameters of its DBMS definition (none for the empty id), every earlier
    // value dropped. A missing definition file raises the definition's load error.
    void SetDBID(const std::string& id);

    // The value of the password parameter (empty when absent).
    std::string Password() const;

    // Properties by name, on top of those of the named object: "ObjectName", "DatabaseType",
    // "Location", "DBCONNECTSTATUS", "USENTLOGIN" and the name of every parameter.
    std::string GetPropertyValue(const std::string& name) override;
    void SetPropertyValue(const std::string& name, const std::string& value) override;
    uint8_t GetPropertyAccess(const std::string& name) override;

    // The element "DBCONNECTION" (whatever tag is asked for).
    std::string SaveElement(const std::string& tag) const override;
    // The named object's elements, "DBID" and "DBPARAMS", the password protected. Raises
    // ESecretError when the password cannot be protected.
    std::string SaveContent() const override;
    // The named object's elements, SetDBID of "DBID", then the saved parameters over the defaults;
    // a protected password is read back under the user's key.
    bool LoadContent(const std::string& text) override;

private:
    TVORDBConnectionsList* OwnerList() const;
    const TTargetDatabases& Targets();
    TDataProtection Protection() const;

    std::unique_ptr<TTargetDatabases> ownTargets_; // only without an owning list
    std::string unreadablePassword_;               // the saved form of an unreadable password
};

class TVORDBConnectionsList : public TVORNamedObjectsList {
public:
    // Scans the definitions folder for the target DBMSs.
    TVORDBConnectionsList();
    // Frees every profile.
    ~TVORDBConnectionsList() override;

    // --- fields, in declaration order ---
    TTargetDatabases TargetDatabases;
    std::string FileName; // set by the caller before loading or saving

    // The key that protects the passwords: the user's own unless set otherwise.
    TDataProtection Protection;

    TVORStoredDBConnection* Connections(int index) const;

    // Appends the profiles' element "DBCONNECTIONS" to the text.
    void ConnectionsToText(std::string& text) const;
    // Reads every non-empty "DBCONNECTION" element of the text into a new profile; a profile that
    // fails to load is dropped and the others load. Always true.
    bool ConnectionsFromText(const std::string& text);
    // Frees every profile, then reads FileName when it names an existing file, by its byte-order
    // mark or declared encoding (DocumentTextOfBytes) and in the form the system writes its own
    // (the readable text of DocumentFault). A file in an encoding it cannot read, or that is no
    // well-formed document, raises a message naming it and leaves the list empty.
    void LoadConnections();
    // Writes the profiles to FileName through a temporary file and a rename. A failure raises
    // (a message naming the file and the reason) and leaves the old file whole.
    void SaveConnections();

    // One message naming every profile whose saved password could not be read back under this
    // user's key; empty when there is none.
    std::string UnreadablePasswordsMessage() const;
};

} // namespace fw
