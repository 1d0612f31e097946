// The document base of a project: its file name, its settings and the outer form of its file.
//
// The file is single-byte text with CR LF line breaks:
//   Header
//   <FILEFORMATVERSION>..</FILEFORMATVERSION>, <APPVERSION>..</APPVERSION>, <APPEDITION>..</APPEDITION>
//   <VERSION> holding <SETTINGS> and the subclass's content </VERSION>
//   Footer
// Subclasses set Header, Footer and FileFormatVersion and write and read the content inside VERSION
// (WriteContent, ReadContent); a file of another format version goes through ConvertFile first.
#pragma once

#include "core/text/zSettingsList.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fw {

// The deepest nesting of elements that a project file may have: a project nests its elements about
// a dozen levels deep; a deeper file is refused as damaged before its content is read.
constexpr int MaxProjectElementNesting = 256;

class TVORBaseProject {
public:
    using TNotifyEvent = std::function<void(TVORBaseProject* sender)>;
    using TObjectProgressEvent = std::function<void(TVORBaseProject* sender, const std::string& objectName)>;

    // Settings with the single pair PROJECTNAME = "Untitled project", no file name, no format
    // version, window number 0.
    TVORBaseProject();
    virtual ~TVORBaseProject();
    TVORBaseProject(const TVORBaseProject&) = delete;
    TVORBaseProject& operator=(const TVORBaseProject&) = delete;

    // PreviousFileName := FileName, FileName := name; OnFileNameChange fires when the two differ
    // (compared with case).
    virtual void SetFileName(const std::string& name);
    // The content written inside VERSION after SETTINGS; the base writes nothing.
    virtual std::string WriteContent();
    // WriteContent appended to the text; a project whose content is large writes it there directly,
    // without a copy of its own.
    virtual void AppendContent(std::string& text);
    // Reads the project from the file's text; the base clears the settings and reads the SETTINGS
    // element into them.
    virtual void ReadContent(const std::string& text, bool converted);
    // True until the project was loaded or saved, and afterwards when its file text differs from
    // the text it had right after the last load or successful save (so that nobody's change is
    // lost, and an unchanged project closes without a question).
    virtual bool IsModified();
    // Takes the present file text as the unmodified state.
    void MarkUnmodified();
    // The text of a file of another format version in the current form; the base returns the
    // file's text unchanged (its lines joined with CR LF).
    virtual std::string ConvertFile(const std::string& fileName);
    // The first "myproject<n>.123" that does not exist yet, in an existing absolute folder: the
    // documents folder (made when missing), else the home folder (GetDefaultSaveFolder).
    virtual std::string GetDefaultFileName();

    // The text of the file's FILEFORMATVERSION element, trimmed. Only the 32 bytes behind the start
    // tag are read: a value whose end tag does not end within them, a missing element, a start tag
    // at the very first byte and a missing file all give the empty text.
    std::string ReadFileFormatVersion(const std::string& fileName) const;
    // Sets the file name, reads the file's format version into LoadedFileFormatVersion and reads
    // the content (converted when the version is not the current one); then OnLoad fires. Raises
    // "Unsupported file format." when the file has no readable version, and a message that the file
    // is damaged when it does not end with the Footer (cut short), when its elements nest deeper
    // than MaxProjectElementNesting or when it is no well-formed document (DocumentFault), and RequireRegularProjectFile's message for a path that is no
    // regular file; the file name is set by then, the content is left as it was. The file is read
    // by its byte-order mark or declared encoding (DocumentTextOfBytes; one it cannot read is
    // refused as "The project file \"<name>\" cannot be read: " + the reason + "."), and in the
    // form the system writes its own files (the readable text of DocumentFault).
    void LoadFromFile(const std::string& fileName);
    // The whole text of the file.
    std::string BuildFileText();
    // Writes the file named FileName through a temporary file in the same folder and a rename, so
    // that a failed save leaves the old file whole. True when written; a failure is not raised but
    // returned as false and its message kept in SaveError. OnSave fires in both cases.
    bool SaveToFile();

    std::string FileName;
    std::string PreviousFileName;
    std::unique_ptr<TVORSettingsList> Settings;
    // The number of the project window that owns the project (0 in the console program): it keeps
    // temporary file and preview table names of different windows apart.
    int WindowNumber = 0;
    std::string LoadedFileFormatVersion;
    std::string LoadedAppVersion;
    std::string FileFormatVersion;
    std::string Header;
    std::string Footer;
    // Why the last save failed; empty after a successful save.
    std::string SaveError;

    TNotifyEvent OnSave;
    TNotifyEvent OnLoad;
    TNotifyEvent OnFileNameChange;
    TObjectProgressEvent OnObjectProgress;

protected:
    // Clears the settings and reads the first SETTINGS element of the content into them.
    void ReadSettings(std::string_view content);

private:
    // The digest of the file text at the last load or successful save (the text itself is as large
    // as the file); none before either.
    std::string unmodifiedDigest_;
    bool hasUnmodifiedDigest_ = false;
    // The size of the last file text read or built: the next one is made in a buffer of about that
    // size from the start.
    size_t textSizeHint_ = 0;
};

} // namespace fw
