// Special folders, the private temporary folder, text files, file lists and path shortening.
// Paths use "/" as separator.
#pragma once

#include "platform/rtl/rtlStringList.h"

#include <string>
#include <string_view>

namespace fw {

// Shell folder numbers that GetSpecialFolder knows.
constexpr int CSIDL_PERSONAL = 5;       // the documents folder
constexpr int CSIDL_LOCAL_APPDATA = 28; // the local application-data folder

// The folder's path without a trailing "/": CSIDL_LOCAL_APPDATA is ${XDG_DATA_HOME:-~/.local/share},
// CSIDL_PERSONAL is $XDG_DOCUMENTS_DIR or ~/Documents ("~" the home folder of GetHomeFolder: HOME,
// else the one of the user's account). Empty for other numbers and when neither the variable nor
// the home folder give an absolute path.
std::string GetSpecialFolder(int csidl);
// The local application-data folder with a trailing "/"; empty when there is none.
std::string GetLocalAppDataFolder();
// The documents folder (no trailing "/"); it is not created.
std::string GetDocumentsFolder();
// Where a document that has no place yet is offered to be saved: an absolute folder that exists
// (no trailing "/"): the documents folder, made when it is missing; else the home folder; else the
// working folder.
std::string GetDefaultSaveFolder();

// A private folder (mode 0700) of this process, with a trailing "/", made on first use below the
// per-user temporary folder (UserDataFolder + "temp/", or the "temp" folder of GetUserFolderPath()
// when UserDataFolder is not set up) and removed with its contents when the process ends; the
// folders that killed processes left there are removed when it is made. Never the shared system
// temporary folder: empty when there is no per-user folder to put it in.
std::string GetTempFolder();

// A bare file name gets the documents folder and "/" in front; names with a folder part, and all
// names when there is no documents folder, are returned unchanged.
std::string AddDocumentsFolder(const std::string& fileName);
// The file name without folder and extension.
std::string ExtractFileBaseName(const std::string& path);
// True when the text has no folder part and no extension.
bool IsBareFileName(const std::string& text);
// The text up to and including its last "/"; empty when there is none.
std::string ExtractFolder(const std::string& path);

// The file's lines, each followed by CR LF; empty when the file is missing or unreadable.
std::string ReadTextFile(const std::string& fileName);
// The text ReadTextFile makes of a file's bytes.
std::string TextOfFileBytes(const std::string& bytes);
// The Windows-1252 character of a Unicode code point; "?" for one that Windows-1252 lacks.
std::string Win1252TextOfCodePoint(char32_t cp);
// The core text of bytes that begin with a byte-order mark, the mark left out: UTF-8 and UTF-16
// (little or big endian) are turned into Windows-1252, a character it lacks (and a malformed
// sequence) becoming "?". False, text untouched, for bytes without a mark.
bool TextOfByteOrderMarkedBytes(std::string_view bytes, std::string& text);
// Reads a whole file into bytes; false when it cannot, with the system's error number in error
// (EISDIR for a folder, ENOENT for a name that can name no entry), 0 after a read.
bool ReadFileBytesOrError(const std::string& fileName, std::string& bytes, int& error);
// "The project file \"<name>\" cannot be read: <the system's reason for the error number>."
std::string ProjectFileUnreadableMessage(const std::string& fileName, int error);
// Raises, for a project path that names an entry that is no regular file (a folder, a pipe, a
// device such as /dev/zero), the message that it cannot be read: a folder with the system's reason,
// anything else as "The project file \"<name>\" cannot be read: it is not a regular file." A
// missing entry, and a link to a regular file, pass.
void RequireRegularProjectFile(const std::string& fileName);
// Replaces the file's whole content with the text and CR LF, through a temporary file in the same
// folder and a rename (raises "Cannot create file \"%s\". <reason>" on failure, the old file kept).
void WriteTextFile(const std::string& text, const std::string& fileName);

// folder + "/" + name + n + extension for the first n from 1 on that names no existing entry
// (an empty folder adds no "/").
std::string MakeUniqueFileName(const std::string& folder, const std::string& name,
                               const std::string& extension);

// Appends folder + name of every entry of the folder (given with its "/") that matches the mask,
// "." and ".." included, in name order.
void ListFolderEntries(const std::string& folder, const std::string& mask, TStringList& list);
// The same for files only.
void ListFiles(const std::string& folder, const std::string& mask, TStringList& list);
// Deletes every file that ListFolderEntries finds; failures (folders, "." and "..") are ignored.
void DeleteFiles(const std::string& folder, const std::string& mask);

// Shortens a path longer than 50 characters by replacing folder parts with "...", starting in the
// middle and moving towards the start; the first and the last part are kept. A path that cannot be
// shortened further is returned as it is.
std::string ShortenPath(const std::string& path);

} // namespace fw
