// The tagged element layer under every persistent object.
//
// A property is written as one element, CR LF + "<NAME>" + escaped value + "</NAME>", and a container
// as a wrapper element around its children's elements. Reading does not parse XML: it searches the
// text (ignoring case) for the start tag of a name from a 1-based position that the caller keeps and
// the read moves forward. The first occurrence wins wherever it lies, nested children included.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fw {

// Whether the name can stand as a tag of its own: a letter, "_" or a character above 127, then also
// digits, "-" and ".". Any other name (empty, blanks, control characters, "<", ">", "/", "?", "!")
// would break the element around it when written as a tag.
bool IsPlainTagName(const std::string& name);

// CR LF, "<" + name (a-z upper-cased) + ">", the escaped value, "</" + name + ">".
std::string WriteElement(const std::string& name, const std::string& value);
// CR LF, "<" + name + ">", the inner text as it is, CR LF, "</" + name + ">". Callers pass upper-case
// names; the name is written as given.
std::string WrapElement(const std::string& name, const std::string& inner);
// The two halves of WrapElement appended to a text, for an inner text written into it in between:
// CR LF, "<" + name + ">"; and CR LF, "</" + name + ">".
void AppendStartTag(std::string& text, const std::string& name);
void AppendEndTag(std::string& text, const std::string& name);

// "&" -> "&amp;", ">" -> "&gt;", "<" -> "&lt;", '"' -> "&quot;", NUL -> blank; a character that
// Windows-1252 lacks (its marked UTF-8 bytes in the core text) -> a numeric character reference,
// "&#937;".
std::string EncodeXMLText(const std::string& text);
// The reverse (entity names ignoring case), once; texts of three characters or fewer stay as they are.
// A numeric character reference (decimal or "&#x" hexadecimal) is decoded only when it names a
// character that Windows-1252 lacks; any other stays as written.
std::string DecodeXMLText(const std::string& text);

// The text of the first element of the name at or after position (values below 1 mean the start),
// without unescaping and without the line breaks at its ends. Elements of the same name nested inside
// it are part of its text: its end tag is the one that balances them (the first end tag of the name
// when they leave it unbalanced). Absent: def, position unchanged. Start tag without end tag: the
// empty text, position unchanged. Found: position is the index just behind the end tag.
std::string ReadElementRaw(const std::string& name, int& position, std::string_view text,
                           const std::string& def);
// ReadElementRaw without a copy: the element's text as a part of text (or def), valid while they are.
// A large text (a project's content) is read through it piece by piece without being copied whole.
std::string_view ReadElementRawView(const std::string& name, int& position, std::string_view text,
                                    std::string_view def);
// ReadElementRaw, then DecodeXMLText of the result (a default is decoded too).
std::string ReadElement(const std::string& name, int& position, std::string_view text,
                        const std::string& def);
// ReadElementRaw with an empty default into value; true when the value is not empty.
bool ReadElementIfPresent(const std::string& name, int& position, std::string_view text,
                          std::string& value);

// Own-level reading: an object's element text holds its own property elements and the elements of
// nested children (a table's columns, an index's columns). These read an element only when it stands
// at the top level of the text, outside every other element, so a child's element of the same name is
// never taken for the object's own. The first top-level element of the name counts; its text is
// returned as ReadElementRaw returns it (without the line breaks at its ends). Absent at the top level:
// def. Start tag without end tag: the empty text.
std::string ReadOwnElementRaw(const std::string& name, std::string_view text, const std::string& def);
// ReadOwnElementRaw without a copy (see ReadElementRawView).
std::string_view ReadOwnElementRawView(const std::string& name, std::string_view text, std::string_view def);
// ReadOwnElementRaw, then DecodeXMLText of the result (a default is decoded too).
std::string ReadOwnElement(const std::string& name, std::string_view text, const std::string& def);
// Whether an element of the name stands at the top level of the text.
bool HasOwnElement(const std::string& name, std::string_view text);

// Everything between the next "<" and its ">" from index position - 1 on; position becomes the index
// of that ">". The empty text (position unchanged) when no tag is closed before the end.
std::string NextTagName(const std::string& text, int& position);

// How deep the elements of the text nest, counted in one pass and up to limit + 1 (the count stops
// there): each start tag opens a level, each end tag closes one, and "<?...?>", "<!...>" and
// "<name/>" open none.
int ElementNestingDepth(const std::string& text, int limit);

// Why the text is no well-formed document, as a phrase that completes "The file ... is damaged: ";
// the empty text when it is one. A well-formed document holds exactly one root element and, outside
// it, nothing but blanks, line breaks, comments, processing instructions ("<?xml ...?>") and a
// document type declaration before it, and the Ctrl-Z and NUL bytes that old editors and copies
// append at the end; every element is closed by an end tag of its own name (compared ignoring
// case, as the readers compare tags) or written as "<name/>"; every comment, CDATA section,
// processing instruction and tag is closed; and every "<" begins one of them, but for one inside
// an element that can begin nothing (before a blank, a digit, "=" or ">": "WHERE 1 < 2"), which
// is text. The texts between tags are not checked (an entity that is not one of the readers'
// stays as it is).
// The phrase names the line of the fault (line breaks CR LF, LF or CR). The element readers take
// the first tag of a name wherever it lies: a document that is not well-formed reads otherwise than
// it was written (an unclosed CDATA section or element, a misspelt end tag, a file cut short), so
// the loaders of whole files refuse it before they read anything. The elements named in textElements
// (ignoring case) hold plain text up to their end tag, "<" included, as a format that writes their
// text unescaped has them.
std::string DocumentFault(std::string_view text, const std::vector<std::string>& textElements = {});

// DocumentFault; when the text is well-formed and reads otherwise than a file the system writes,
// readable gets the text the element readers are to read in its place (else it is left empty). That
// text says the same in the form the system writes its own files: a CDATA section becomes its
// content, escaped; a character reference to a character of Windows-1252 becomes the character
// (escaped as an entity where it is "&", "<", ">" or '"'), "&apos;" an apostrophe, and a "<"
// inside an element that begins no tag "&lt;" (also in the elements of plain text, whose CDATA
// sections become their content too). References to characters that Windows-1252 lacks stay, for
// DecodeXMLText.
std::string DocumentFault(std::string_view text, const std::vector<std::string>& textElements,
                          std::string& readable);

// The core text of the bytes of a document file (a project, a named generator, a list of stored
// connections). A byte-order mark decides (UTF-8, UTF-16); else the encoding that the XML
// declaration names: UTF-8, or ISO-8859-1, Windows-1252 and US-ASCII, read as the single-byte text
// they are (the system's own files declare iso-8859-1). Without a declared encoding, bytes that are
// well-formed UTF-8 are read as UTF-8, others as single-byte text; so are bytes declared UTF-8 that
// are not well-formed UTF-8. UTF-8 is turned into Windows-1252, a character it lacks becoming "?".
// Another declared encoding gives the empty text and, in fault, a phrase that completes "The file
// ... cannot be read: "; fault is empty otherwise.
std::string DocumentTextOfBytes(const std::string& bytes, std::string& fault);

// The failure raised when reading an element fails: "Error reading element \"<name>\" from XML: " +
// reason.
std::runtime_error ElementReadError(const std::string& name, const std::string& reason);

} // namespace fw
