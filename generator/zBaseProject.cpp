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
// Blanks, line breaks, the Ctrl-Z and NUL bytes that old editors and copies append, comments and
// processing instructions may follow it.
void RequireFooter(const std::string& fileName, const std::string& text, const std::string& footer) {
    if (footer.empty()) return;
    size_t end = text.size();
    for (;;) {
        while (end > 0 && static_cast<unsigned char>(text[end - 1]) <= ' ')
            --end;
        const std::string_view rest(text.data(), end);
        size_t begin = std::string_view::npos;
        if (rest.size() >= 7 && rest.substr(rest.size() - 3) == "-->") begin = rest.rfind("<!--", rest.size() - 3);
        else if (rest.size() >= 4 && rest.substr(rest.size() - 2) == "?>") begin = rest.rfind("<?", rest.size() - 2);
        if (begin == std::string_view::npos) break;
        end = begin;
    }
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
// would be read otherwise than it was written, its scripts or tables lost without a word. A file
// that another tool wrote (CDATA sections, character references) is read in the system's own form:
// readable gets that text when it differs.
void RequireWellFormed(const std::string& fileName, const std::string& text, std::string& readable) {
    const std::string fault = DocumentFault(text, {}, readable);
    if (!fault.empty()) throw std::runtime_error("The project file \"" + fileName + "\" is damaged: " + fault + ".");
}

// The text of the file's bytes in the system's single-byte text, by their byte-order mark or
// declared encoding.
std::string DecodedFileBytes(const std::string& fileName, const std::string& bytes) {
    std::string fault;
    std::string text = DocumentTextOfBytes(bytes, fault);
    if (!fault.empty()) throw std::runtime_error("The project file \"" + fileName + "\" cannot be read: " + fault + ".");
    return text;
}

// The FILEFORMATVERSION of a file's text as ReadFileFormatVersion reads it from the file.
std::string FileFormatVersionOfText(const std::string& text) {
    const size_t p = text.find(kVersionTag);
    if (p == std::string::npos || p == 0) return std::string();
    const std::string window = text.substr(p + kVersionTag.size(), kVersionWindow);
    const size_t end = window.find(kVersionEndTag);
    if (end == std::string::npos) return std::string();
    return Trim(window.substr(0, end));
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
    std::string version = ReadFileFormatVersion(fileName);
    // (a file in UTF-16 holds the version in two bytes a character)
    const bool wide = bytes.size() >= 2 && (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0);
    std::string decoded = bytes.empty() || (version.empty() && !wide) ? std::string() : DecodedFileBytes(fileName, bytes);
    if (version.empty() && wide) version = FileFormatVersionOfText(decoded);
    LoadedFileFormatVersion = version;
    const bool converted = version != FileFormatVersion;
    if (converted && version.empty()) throw std::runtime_error("Unsupported file format.");
    {
        // (the file's text is freed before the project's own text is made below)
        std::string().swap(bytes);
        std::string text = TextOfFileBytes(decoded);
        std::string().swap(decoded);
        RequireFooter(fileName, text, Footer);
        RequireShallowNesting(fileName, text);
        std::string readable;
        RequireWellFormed(fileName, text, readable);
        if (!readable.empty()) text.swap(readable);
        std::string().swap(readable);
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
