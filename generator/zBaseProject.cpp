#include "generator/zBaseProject.h"

#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "platform/secret/secretDigest.h"

#include <stdexcept>
#include <utility>

namespace fw {

namespace {

const char* const kCrLf = "\r\n";
const std::string kVersionTag = "<FILEFORMATVERSION>";
const std::string kVersionEndTag = "</FILEFORMATVERSION>";
// The bytes read behind the start tag when looking for the version.
constexpr int64_t kVersionWindow = 32;

// A file cut short (by a copy or a save that stopped half-way) ends before its footer; its content
// would load as far as it goes, without the tables behind the cut, as if nothing were missing.
void RequireFooter(const std::string& fileName, const std::string& text, const std::string& footer) {
    if (footer.empty()) return;
    size_t end = text.size();
    while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    if (end >= footer.size() && AnsiSameText(text.substr(end - footer.size(), footer.size()), footer)) return;
    throw std::runtime_error("The project file \"" + fileName +
                             "\" is damaged: it ends before its closing tag \"" + footer + "\".");
}

// Elements nested deeper than any project nests them (a damaged or made-up file) are refused before
// the content is read.
void RequireShallowNesting(const std::string& fileName, const std::string& text) {
    if (ElementNestingDepth(text, MaxProjectElementNesting) > MaxProjectElementNesting)
        throw std::runtime_error("The project file \"" + fileName + "\" is damaged: its elements are nested more than " +
                                 std::to_string(MaxProjectElementNesting) + " levels deep.");
}

// A file that is no well-formed document (an unclosed CDATA section or element, a misspelt end tag)
// would be read otherwise than it was written, its scripts or tables lost without a word.
void RequireWellFormed(const std::string& fileName, const std::string& text) {
    const std::string fault = DocumentFault(text);
    if (!fault.empty()) throw std::runtime_error("The project file \"" + fileName + "\" is damaged: " + fault + ".");
}

// A file that is there but cannot be read (no permission, a folder, a failing disk) would otherwise
// pass for one without a version: the system's reason is what tells the user what to mend. The bytes
// read are the file's (none for a missing file).
void RequireReadable(const std::string& fileName, std::string& bytes) {
    bytes.clear();
    if (!EntryExists(fileName)) return; // a missing file reads as one without a version
    RequireRegularProjectFile(fileName);
    int error = 0;
    if (!ReadFileBytesOrError(fileName, bytes, error))
        throw std::runtime_error(ProjectFileUnreadableMessage(fileName, error));
}

} // namespace

TVORBaseProject::TVORBaseProject() : Settings(std::make_unique<TVORSettingsList>()) {
    Settings->TagNames = true;
    Settings->SetValue("PROJECTNAME", "Untitled project");
    PreviousFileName.clear();
    SetFileName(std::string());
    FileFormatVersion.clear();
    WindowNumber = 0;
}

TVORBaseProject::~TVORBaseProject() = default;

void TVORBaseProject::SetFileName(const std::string& name) {
    PreviousFileName = FileName;
    FileName = name;
    if (PreviousFileName != FileName && OnFileNameChange) OnFileNameChange(this);
}

std::string TVORBaseProject::WriteContent() {
    return std::string();
}

void TVORBaseProject::AppendContent(std::string& text) {
    text += WriteContent();
}

void TVORBaseProject::ReadContent(const std::string& text, bool /*converted*/) {
    ReadSettings(text);
}

void TVORBaseProject::ReadSettings(std::string_view content) {
    Settings->Clear();
    int position = 0;
    Settings->LoadFromXML(ReadElementRaw("SETTINGS", position, content, std::string()));
}

std::string TVORBaseProject::ConvertFile(const std::string& fileName) {
    TStringList lines;
    lines.LoadFromFile(fileName);
    return lines.Text();
}

std::string TVORBaseProject::GetDefaultFileName() {
    return MakeUniqueFileName(GetDefaultSaveFolder(), "myproject", ".123");
}

std::string TVORBaseProject::ReadFileFormatVersion(const std::string& fileName) const {
    const int64_t p = FindInFile(fileName, kVersionTag, 0);
    if (p <= 0) return std::string();
    const int64_t first = p + static_cast<int64_t>(kVersionTag.size());
    const std::string bytes = ReadFileRange(fileName, first, first + kVersionWindow - 1);
    const int end = Pos(kVersionEndTag, bytes);
    if (end <= 0) return std::string();
    return Trim(Copy(bytes, 1, end - 1));
}

// Raises "Unsupported file format." for a file without a readable version (a missing file too),
// ProjectFileUnreadableMessage for a file that is there but cannot be read, and the damaged-file
// message for one cut short.
void TVORBaseProject::LoadFromFile(const std::string& fileName) {
    SetFileName(fileName);
    std::string bytes;
    RequireReadable(fileName, bytes);
    const std::string version = ReadFileFormatVersion(fileName);
    LoadedFileFormatVersion = version;
    const bool converted = version != FileFormatVersion;
    if (converted && version.empty()) throw std::runtime_error("Unsupported file format.");
    {
        // (the file's text is freed before the project's own text is made below)
        const std::string text = TextOfFileBytes(bytes);
        std::string().swap(bytes);
        RequireFooter(fileName, text, Footer);
        RequireShallowNesting(fileName, text);
        RequireWellFormed(fileName, text);
        textSizeHint_ = text.size();
        if (converted)
            ReadContent(ConvertFile(fileName), true);
        else
            ReadContent(text, false);
    }
    MarkUnmodified();
    if (OnLoad) OnLoad(this);
}

void TVORBaseProject::MarkUnmodified() {
    hasUnmodifiedDigest_ = false;
    try {
        unmodifiedDigest_ = Sha256Digest(BuildFileText());
        hasUnmodifiedDigest_ = true;
    } catch (...) { // a project that cannot be written stays modified
        unmodifiedDigest_.clear();
    }
}

bool TVORBaseProject::IsModified() {
    if (!hasUnmodifiedDigest_) return true;
    try {
        return Sha256Digest(BuildFileText()) != unmodifiedDigest_;
    } catch (...) { // what cannot be written is not known to be saved
        return true;
    }
}

std::string TVORBaseProject::BuildFileText() {
    std::string text;
    text.reserve(textSizeHint_ + textSizeHint_ / 64 + 4096);
    text += Header;
    text += kCrLf;
    text += WriteElement("FILEFORMATVERSION", FileFormatVersion);
    text += kCrLf;
    text += WriteElement("APPVERSION", ProductVersion);
    text += kCrLf;
    text += WriteElement("APPEDITION", ProductEdition);
    text += kCrLf;
    AppendStartTag(text, "VERSION");
    if (Settings) text += Settings->SaveToXML("SETTINGS");
    AppendContent(text);
    AppendEndTag(text, "VERSION");
    text += kCrLf;
    text += Footer;
    textSizeHint_ = text.size();
    return text;
}

bool TVORBaseProject::SaveToFile() {
    bool saved = false;
    SaveError.clear();
    try {
        const std::string text = BuildFileText();
        std::string digest = Sha256Digest(text);
        WriteFileAtomic(FileName, text);
        saved = true;
        unmodifiedDigest_ = std::move(digest);
        hasUnmodifiedDigest_ = true;
    } catch (const std::exception& e) {
        saved = false;
        SaveError = e.what();
    }
    if (OnSave) OnSave(this);
    return saved;
}

} // namespace fw
