#include "core/text/zXMLUtils.h"

#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(XMLWrite, ElementAndWrapper) {
    EXPECT_EQ(WriteElement("Owner", "a&b\"c"), "\r\n<OWNER>a&amp;b&quot;c</OWNER>");
    EXPECT_EQ(WriteElement("Mode", ""), "\r\n<MODE></MODE>");
    // Only a-z are upper-cased in the tag.
    EXPECT_EQ(WriteElement("n\xe9x", "v"), "\r\n<N\xe9X>v</N\xe9X>");
    EXPECT_EQ(WrapElement("Items", WriteElement("a", "1")), "\r\n<Items>\r\n<A>1</A>\r\n</Items>");
    EXPECT_EQ(WrapElement("E", ""), "\r\n<E>\r\n</E>");
}

TEST(XMLEscape, EncodeAndDecode) {
    EXPECT_EQ(EncodeXMLText("a<b>c&\"d'e"), "a&lt;b&gt;c&amp;&quot;d'e");
    EXPECT_EQ(EncodeXMLText(std::string("a\0b", 3)), "a b");
    EXPECT_EQ(EncodeXMLText("&lt;"), "&amp;lt;");

    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"", ""},
        {"&", "&"},
        {"abc", "abc"},
        {"a&lt;b&gt;c&amp;&quot;d", "a<b>c&\"d"},
        {"&amp;lt;", "&lt;"}, // decoded once only
        {"&amp;quot;", "&quot;"},
        {"&LT;&Gt;&QUOT;&AMP;", "<>\"&"},
        {"&#65;&apos;", "&#65;&apos;"},
        {"&lt", "&lt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeXMLText(c.in), c.want) << c.in;

    for (const char* text : {"plain", "a&b", "<&lt;>", "\"q\" & 'a'", "&amp;&amp;"})
        EXPECT_EQ(DecodeXMLText(EncodeXMLText(text)), text) << text;
}

namespace {

// A system text's bytes that Windows-1252 cannot spell, as a core text keeps them.
std::string Kept(const std::string& utf8) {
    return SystemToCoreText(utf8);
}

} // namespace

// The files declare a single-byte encoding: a character that Windows-1252 lacks (held in a core text
// as its marked UTF-8 bytes) is written as a character reference and read back as it was held; every
// other byte, and every reference of a text that was written so, stays as it is.
TEST(XMLEscape, CharactersBeyondWindows1252AreReferences) {
    const struct {
        std::string text;
        std::string written;
    } written[] = {
        {Kept("\xce\xa9"), "&#937;"}, // Greek capital omega
        {"/home/" + Kept("\xd0\x96\xd0\xb0") + "/caf\xe9",
         "/home/&#1046;&#1072;/caf\xe9"},                  // Cyrillic, a 1252 letter
        {Kept("\xf0\x9f\x98\x80") + "<", "&#128512;&lt;"}, // beyond the basic plane
        {Kept("\xc2\x81"), "&#129;"},                      // the mark's own character
        {"\xc3\xa9", "\xc3\xa9"},   // the UTF-8 bytes of a character 1252 has are two 1252 letters
        {"\xce\xa9", "\xce\xa9"},   // so are those of one it lacks, when typed as 1252 letters
        {Kept("\xce"), "\x81\xce"}, // a sequence cut short stays as it is held
        {"\x80\xe2\x82\xac", "\x80\xe2\x82\xac"}, // the euro sign is a 1252 byte
        {"&#937;", "&amp;#937;"},                 // a reference typed as text
    };
    for (const auto& c : written) {
        EXPECT_EQ(EncodeXMLText(c.text), c.written) << c.text;
        EXPECT_EQ(DecodeXMLText(EncodeXMLText(c.text)), c.text) << c.text;
    }

    const struct {
        std::string in;
        std::string want;
    } read[] = {
        {"&#937;", Kept("\xce\xa9")},
        {"&#x3A9;&#X3a9;", Kept("\xce\xa9\xce\xa9")},
        {"a&#1046;&lt;&#128512;", "a" + Kept("\xd0\x96") + "<" + Kept("\xf0\x9f\x98\x80")},
        {"&#65;&#233;&#xE9;&#0;",
         "&#65;&#233;&#xE9;&#0;"}, // characters that 1252 has: not references we write
        {"&#937", "&#937"},
        {"&#;&#x;&#9x37;", "&#;&#x;&#9x37;"},
        {"&#55296;&#1114112;&#999999999999;",
         "&#55296;&#1114112;&#999999999999;"}, // surrogate, beyond Unicode
        {"\xce\xa9", "\xce\xa9"},              // bytes stay as they are written
    };
    for (const auto& c : read)
        EXPECT_EQ(DecodeXMLText(c.in), c.want) << c.in;

    int position = 0;
    const std::string path = "/srv/" + Kept("\xce\xa9");
    EXPECT_EQ(ReadElement("Path", position, WriteElement("Path", path), ""), path);
    EXPECT_EQ(WriteElement("Path", path), "\r\n<PATH>/srv/&#937;</PATH>");
}

TEST(XMLRead, FirstOccurrenceThenNextFromPosition) {
    const std::string text = "\r\n<NAME>one</NAME>\r\n<NAME>two</NAME>";
    int pos = 0;
    EXPECT_EQ(ReadElement("Name", pos, text, "d"), "one");
    EXPECT_EQ(pos, 19); // the index just behind the first end tag
    EXPECT_EQ(ReadElement("Name", pos, text, "d"), "two");
    EXPECT_EQ(pos, static_cast<int>(text.size()) + 1);
    EXPECT_EQ(ReadElement("Name", pos, text, "d"), "d");
    EXPECT_EQ(pos, static_cast<int>(text.size()) + 1);

    // Positions below 1 mean the start of the text.
    pos = -7;
    EXPECT_EQ(ReadElement("name", pos, text, ""), "one");
}

TEST(XMLRead, AbsentElementAndMissingEndTag) {
    int pos = 5;
    EXPECT_EQ(ReadElementRaw("Other", pos, "\r\n<NAME>x</NAME>", "dflt"), "dflt");
    EXPECT_EQ(pos, 5);

    pos = 0;
    EXPECT_EQ(ReadElementRaw("Name", pos, "\r\n<NAME>x", "dflt"), "");
    EXPECT_EQ(pos, 0);

    // The default passes through the unescaping of ReadElement.
    pos = 0;
    EXPECT_EQ(ReadElement("X", pos, "", "a&amp;b"), "a&b");
    EXPECT_EQ(ReadElementRaw("X", pos, "", "a&amp;b"), "a&amp;b");
}

TEST(XMLRead, TagMatchingRules) {
    struct Case {
        const char* name;
        const char* text;
        const char* want;
    } cases[] = {
        // Exact tag, ">" included: no prefix match, no attributes, no blanks.
        {"Name", "<NAMETEMPLATE>t</NAMETEMPLATE><NAME>n</NAME>", "n"},
        {"Name", "<NAME a=\"1\">n</NAME>", "dflt"},
        {"Name", "<NAME >n</NAME>", "dflt"},
        // Case does not matter on either side.
        {"Name", "<name>lower</name>", "lower"},
        {"name", "<NAME>upper</NAME>", "upper"},
        // The first occurrence wins, also inside a nested child.
        {"Comment", "\r\n<ENT>\r\n<ATTR>\r\n<COMMENT>child</COMMENT></ATTR>\r\n<COMMENT>own</COMMENT></ENT>",
         "child"},
        // An element of the same name nested inside belongs to the value.
        {"A", "<A>x<A>y</A>z</A>", "x<A>y</A>z"},
        // The raw text is not unescaped.
        {"A", "<A>a&lt;b</A>", "a&lt;b"},
    };
    for (const auto& c : cases) {
        int pos = 0;
        EXPECT_EQ(ReadElementRaw(c.name, pos, c.text, "dflt"), c.want) << c.text;
    }
}

TEST(XMLRead, LineBreaksAtTheEndsOfTheText) {
    struct Case {
        std::string inner, want;
    } cases[] =
        {
            {"\r\nx\r\n", "x"},         {"\rx", "\rx"},   {"x\r", "x\r"},
            {"\r\n\r\nx\r\n\r\n", "x"}, {"\n\nx\n", "x"}, {"\r\n\nx\n\r\n", "x"},
            {"\n\r\nx", "\r\nx"}, // CR LF pairs go first, then single LFs
            {" \r\nx\t", " \r\nx\t"},   {"\r\n", ""},     {"\n", ""},
            {"a\r\nb", "a\r\nb"},
        };
    for (const auto& c : cases) {
        int pos = 0;
        EXPECT_EQ(ReadElement("V", pos, "<V>" + c.inner + "</V>", "dflt"), c.want);
    }

    // A wrapper's own line breaks disappear; the children come through escaped.
    const std::string wrapped = WrapElement("LIST", WriteElement("Item", "a<b"));
    int pos = 0;
    EXPECT_EQ(ReadElementRaw("List", pos, wrapped, ""), "<ITEM>a&lt;b</ITEM>");
    pos = 0;
    EXPECT_EQ(ReadElement("item", pos, wrapped, ""), "a<b");
}

TEST(XMLRead, IfPresentLoopStopsAtFirstEmptyChild) {
    const std::string text =
        WriteElement("C", "1") + WriteElement("C", "a&b") + WriteElement("C", "") + WriteElement("C", "4");
    std::vector<std::string> got;
    int pos = 0;
    std::string value;
    while (ReadElementIfPresent("C", pos, text, value))
        got.push_back(value);
    EXPECT_EQ(got, (std::vector<std::string>{"1", "a&amp;b"}));
    EXPECT_EQ(value, "");

    pos = 0;
    EXPECT_FALSE(ReadElementIfPresent("Missing", pos, text, value));
    EXPECT_EQ(pos, 0);
}

TEST(XMLNextTagName, WalksTagsInOrder) {
    const std::string text = "\r\n<A>x</A>";
    int pos = 0;
    EXPECT_EQ(NextTagName(text, pos), "A");
    EXPECT_EQ(pos, 5);
    EXPECT_EQ(NextTagName(text, pos), "/A");
    EXPECT_EQ(pos, 10);
    EXPECT_EQ(NextTagName(text, pos), "");
    EXPECT_EQ(pos, 10);

    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"<?xml version=\"1.0\"?>", "?xml version=\"1.0\"?"},
        {"<E a=\"1\">", "E a=\"1\""},
        {"<A<B>", "B"},  // a "<" inside a tag restarts the name
        {"x>y<Z>", "Z"}, // ">" outside a tag is ignored
        {"<open", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        int p = 0;
        EXPECT_EQ(NextTagName(c.text, p), c.want) << c.text;
    }

    int p = 3;
    EXPECT_EQ(NextTagName("<A><B>", p), "B"); // from index position - 1
}

TEST(XMLRead, FailureMessageNamesTheElement) {
    const std::runtime_error e = ElementReadError("Owner", "boom");
    EXPECT_STREQ(e.what(), "Error reading element \"Owner\" from XML: boom");
}

TEST(XMLReadOwn, TopLevelOnly) {
    // A table-like text: its own NAME and TODO-less content, a nested column carrying TODO and NAME.
    const std::string text = "\r\n<NAME>Orders</NAME>\r\n<ATTRIBUTES>\r\n<ATTR>\r\n<NAME>ID</NAME>"
                             "\r\n<TODO>check</TODO>\r\n</ATTR>\r\n</ATTRIBUTES>\r\n<POSNR>3</POSNR>";
    EXPECT_EQ(ReadOwnElement("Name", text, "d"), "Orders");
    EXPECT_EQ(ReadOwnElement("TODO", text, "none"), "none");
    EXPECT_FALSE(HasOwnElement("TODO", text));
    EXPECT_EQ(ReadOwnElement("POSNR", text, "0"), "3");
    // A wrapper element is read whole, its nested elements as they are.
    EXPECT_EQ(ReadOwnElementRaw("attributes", text, ""),
              "<ATTR>\r\n<NAME>ID</NAME>\r\n<TODO>check</TODO>\r\n</ATTR>");

    // The own element may come after a nested one of the same name.
    const std::string later = "<KIDS><K><NAME>child</NAME></K></KIDS><NAME>own</NAME>";
    EXPECT_EQ(ReadOwnElement("NAME", later, ""), "own");
}

TEST(XMLReadOwn, EscapingDefaultsAndBrokenText) {
    EXPECT_EQ(ReadOwnElement("V", "<V>a&amp;b&lt;c</V>", ""), "a&b<c");
    EXPECT_EQ(ReadOwnElementRaw("V", "<V>a&amp;b</V>", ""), "a&amp;b");
    EXPECT_EQ(ReadOwnElement("X", "", "a&amp;b"), "a&b");
    // Start tag without end tag.
    EXPECT_EQ(ReadOwnElementRaw("V", "\r\n<V>x", "d"), "");
    // Same-named element nested inside the own one: the own element's end tag is the matching one.
    EXPECT_EQ(ReadOwnElementRaw("E", "<E><E>in</E>out</E>", ""), "<E>in</E>out");
    // A stray end tag at the top level does not hide later elements.
    EXPECT_EQ(ReadOwnElement("N", "</Q><N>1</N>", ""), "1");
    // Prefix names do not match.
    EXPECT_EQ(ReadOwnElement("NAME", "<NAMETEMPLATE>t</NAMETEMPLATE>", "d"), "d");
}

TEST(XMLRead, SameNamedElementsNestedInsideBelongToTheValue) {
    // A setting or parameter named like the element around it (a table's extended property ENT, a
    // stored connection's parameter DBCONNECTION) is written inside that element.
    struct Case {
        const char* name;
        const char* text;
        const char* want;
        int position; // behind the end tag that was taken; unchanged (0) when none was
    } cases[] = {
        {"ENT", "<ENT><EP><ENT>1</ENT></EP><N>t</N></ENT><ENT>2</ENT>", "<EP><ENT>1</ENT></EP><N>t</N>", 41},
        {"A", "<a><A><a>deep</a></A>x</a>tail", "<A><a>deep</a></A>x", 27},
        {"A", "<A><B>x</B></A>", "<B>x</B>", 16},
        // Unbalanced: the first end tag of the name, as before.
        {"A", "<A>x<A>y</A>", "x<A>y", 13},
        {"A", "<A>x<A>", "", 0},
    };
    for (const auto& c : cases) {
        int pos = 0;
        EXPECT_EQ(ReadElementRaw(c.name, pos, c.text, "d"), c.want) << c.text;
        EXPECT_EQ(pos, c.position) << c.text;
    }

    // A list of children goes on behind each child's own end tag.
    const std::string list = WrapElement("L", WrapElement("C", WriteElement("C", "in1")) + WriteElement("C", "two"));
    int pos = 0;
    std::string value, inner = ReadElementRaw("L", pos, list, "");
    std::vector<std::string> got;
    pos = 0;
    while (ReadElementIfPresent("C", pos, inner, value))
        got.push_back(value);
    EXPECT_EQ(got, (std::vector<std::string>{"<C>in1</C>", "two"}));
}

TEST(XMLTagNames, PlainNamesOnly) {
    for (const std::string& name : std::initializer_list<std::string>{"Mode", "ep_RowsToGenerate", "_x", "a-b.c9", "DATADICT", "\xe9t\xe9"})
        EXPECT_TRUE(IsPlainTagName(name)) << name;
    for (const std::string& name : std::initializer_list<std::string>{"", "a b", "a<b", "a>b", "/a", "a/", "?x", "!x", "9a", "-a", ".a", "a=b", "a&b",
                                   "a\tb", "a\x01", std::string("a\0b", 3)})
        EXPECT_FALSE(IsPlainTagName(name)) << name;
}

// Start tags open a level and end tags close one; declarations, comments and empty-element tags
// open none; the count stops above the limit.
TEST(XMLNesting, DepthOfTheElements) {
    const struct {
        const char* text;
        int limit;
        int depth;
    } cases[] = {
        {"", 10, 0},
        {"plain text", 10, 0},
        {"<A>x</A><B>y</B>", 10, 1},
        {"<?xml version=\"1.0\"?><!-- c --><A><B/><C>x</C></A>", 10, 2},
        {"<A><B><C></C></B></A>", 10, 3},
        {"</A></A><A>", 10, 1},
        {"<A><A><A><A><A>", 3, 4},
        {"<<A>>", 10, 1},
        {"<A", 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ElementNestingDepth(c.text, c.limit), c.depth) << c.text;
}

// A document that the readers would read otherwise than it was written is named with the line of its
// fault; every well-formed one passes, whatever its line breaks.
TEST(XMLDocument, FaultsOfDocumentsThatAreNotWellFormed) {
    const std::string project = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><fillwright>";
    const struct {
        const char* what;
        std::string text;
        std::string fault; // empty: well-formed
    } cases[] = {
        {"a project's envelope, CR LF", project + "\r\n\r\n<A>x</A>\r\n<VERSION>\r\n</VERSION>\r\n</fillwright>\r\n", ""},
        {"LF", project + "\n<A>x</A>\n</fillwright>\n", ""},
        {"CR", project + "\r<A>x</A>\r</fillwright>\r", ""},
        {"a named generator's file", "\r\n<NAMEDGENERATOR>\r\n<NAME>x</NAME>\r\n</NAMEDGENERATOR>", ""},
        {"a CDATA section holding tags", "<R><S><![CDATA[a < b </S> ]]></S></R>", ""},
        {"comments, instructions, empty elements", "<!-- a --><R><?pi x?><B/><C /><!-- <D> --></R><!-- b -->", ""},
        {"attributes, a > in one", "<R a=\">\" b='x'><B c = \"1\"/></R>", ""},
        {"a document type with an internal subset", "<!DOCTYPE R [<!ELEMENT R ANY>]>\n<R></R>", ""},
        {"a byte-order mark", "\xEF\xBB\xBF<R></R>", ""},
        {"an end tag too many", "<Name>x</NAME ></nAmE>", "the end tag \"</nAmE>\" on line 1 closes no element"},
        {"the name's case as the readers take it", "<Name>x</NAME >", ""},
        {"& and > in a text", "<R>a & b > c &#937;</R>", ""},
        {"an unclosed CDATA section",
         project + "\r\n<VERSION>\r\n<PREGENERATIONSCRIPT><![CDATA[DELETE FROM CUSTOMERS\r\n</VERSION>\r\n</fillwright>\r\n",
         "the CDATA section begun on line 3 is never closed"},
        {"a misspelt end tag", "<R>\n<PREGENERATIONSCRIPT>x</PREGENERATIONSCRPT>\n</R>",
         "the end tag \"</PREGENERATIONSCRPT>\" on line 2 does not close the element \"PREGENERATIONSCRIPT\" "
         "begun on line 2"},
        {"an unclosed element inside another", "<R>\r<S>x\r</R>",
         "the end tag \"</R>\" on line 3 does not close the element \"S\" begun on line 2"},
        {"an unclosed root", "<R>\r\n<S>x</S>\r\n", "the element \"R\" begun on line 1 is never closed"},
        {"an unclosed comment", "<R>\n<!-- note </R>", "the comment begun on line 2 is never closed"},
        {"an unclosed instruction", "<R><?pi </R>", "the processing instruction begun on line 1 is never closed"},
        {"an unclosed document type", "<!DOCTYPE R [ <R></R>", "the document type declaration begun on line 1 is never closed"},
        {"text after the root", "<R></R>\nx", "text stands outside the root element on line 2"},
        {"text before the root", "x<R></R>", "text stands outside the root element on line 1"},
        {"a CDATA section outside the root", "<![CDATA[x]]><R/>", "text stands outside the root element on line 1"},
        {"a second root", "<R></R>\r\n<R></R>", "a second root element begins on line 2"},
        {"an end tag without its element", "</R>", "the end tag \"</R>\" on line 1 closes no element"},
        {"a tag cut short", "<R>\n<ENT", "the tag begun on line 2 is never closed"},
        {"an attribute cut short", "<R a=\"x></R>", "the tag begun on line 1 is never closed"},
        {"an attribute without a value", "<R><S x></S></R>", "the tag on line 1 is malformed"},
        {"an end tag with more than a name", "<R></R x>", "the tag on line 1 is malformed"},
        {"a < that begins no tag outside the root", "<R></R>\r\n< b", "a \"<\" on line 2 begins no tag"},
        {"a <! that begins nothing", "<R>a <!b></R>", "a \"<\" on line 1 begins no tag"},
        {"no element", " \r\n", "it holds no element"},
        {"nothing", "", "it holds no element"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentFault(c.text), c.fault) << c.what;

    // An element of plain text holds tags as text up to its own end tag.
    const std::string lines = "<G>\r\n<FIELDMATCHES>\r\nADDR.<X>(5)\r\n</FIELDMATCHES>\r\n</G>";
    EXPECT_EQ(DocumentFault(lines, {"FieldMatches"}), "");
    EXPECT_EQ(DocumentFault(lines),
              "the end tag \"</FIELDMATCHES>\" on line 4 does not close the element \"X\" begun on line 3");
    EXPECT_EQ(DocumentFault("<G>\n<FIELDMATCHES>a<X>\n</G>", {"FIELDMATCHES"}),
              "the element \"FIELDMATCHES\" begun on line 2 is never closed");
}

// What other tools write reads as the system writes it: a CDATA section as its content (entities in
// it as they stand), a character reference to a character of Windows-1252 as that character, a "<"
// that begins no tag as text; the trailers of old editors and copies are no fault.
TEST(XMLDocument, ReadableTextOfWhatOtherToolsWrite) {
    const struct {
        const char* what;
        std::string text;
        std::string value; // the value of V as ReadElement reads it from the readable text
    } cases[] = {
        {"a CDATA section", "<R><V><![CDATA[INSERT INTO T VALUES ('<a>');]]></V></R>", "INSERT INTO T VALUES ('<a>');"},
        {"sections and text mixed", "<R><V>a &amp; <![CDATA[b & c]]> d<![CDATA[]]><![CDATA[e]]></V></R>", "a & b & c de"},
        {"no entity in a section", "<R><V><![CDATA[&amp;&#252;&lt;]]></V></R>", "&amp;&#252;&lt;"},
        {"a section holding an end tag", "<R><V><![CDATA[</V>]]></V></R>", "</V>"},
        {"decimal and hexadecimal references", "<R><V>Z&#252;rich Z&#xFC;rich Z&#XfC;rich</V></R>",
         "Z\xFCrich Z\xFCrich Z\xFCrich"},
        {"references to markup characters", "<R><V>&#60;a&#62; &#38;lt; &#34;</V></R>", "<a> &lt; \""},
        {"a reference to a character beyond the ASCII range", "<R><V>&#8364;&#x178;</V></R>", "\x80\x9F"},
        {"references that stay as written", "<R><V>&#937; &#129; &#0; &#; &#x; &#12</V></R>",
         "\x81\xCE\x81\xA9 \x81\xC2\x81\x81 &#0; &#; &#x; &#12"},
        {"an apostrophe", "<R><V>it&apos;s</V></R>", "it's"},
        {"a < that begins no tag", "<R><V>WHERE 1 < 2 AND 3 <= 4 AND 5 <> 6 AND x <</V></R>",
         "WHERE 1 < 2 AND 3 <= 4 AND 5 <> 6 AND x <"},
        {"a comment after the root", "<R><V>x</V></R>\r\n<!-- saved by hand -->\r\n", "x"},
        {"Ctrl-Z after the root", "<R><V>x</V></R>\r\n\x1A", "x"},
        {"NUL bytes after the root", std::string("<R><V>x</V></R>\r\n\0\0\0", 20), "x"},
        {"a file of the system's own", "<R>\r\n<V>a&amp;b &#937;</V>\r\n</R>\r\n", "a&b \x81\xCE\x81\xA9"},
    };
    for (const auto& c : cases) {
        std::string readable = "old";
        EXPECT_EQ(DocumentFault(c.text, {}, readable), "") << c.what;
        const std::string& text = readable.empty() ? c.text : readable;
        int position = 0;
        EXPECT_EQ(ReadElement("V", position, text, "(none)"), c.value) << c.what;
        EXPECT_EQ(DocumentFault(text), "") << c.what;
    }
    // A text read as it is written is not copied.
    std::string readable = "old";
    EXPECT_EQ(DocumentFault("<R>\r\n<V>a&amp;b &#937; &</V>\r\n</R>\r\n", {}, readable), "");
    EXPECT_EQ(readable, "");

    // The elements of plain text keep their tags, and a section in them is read as its content.
    const std::string lines = "<G>\r\n<FIELDMATCHES>\r\nADDR.<X>(5)\r\n<![CDATA[R&D]]>\r\n</FIELDMATCHES>\r\n<N>1</N></G>";
    EXPECT_EQ(DocumentFault(lines, {"FIELDMATCHES"}, readable), "");
    const std::string generator = ReadOwnElementRaw("G", readable, "");
    EXPECT_EQ(ReadOwnElement("FIELDMATCHES", generator, ""), "ADDR.<X>(5)\r\nR&D");
    EXPECT_EQ(ReadOwnElement("N", generator, ""), "1");

    // Damage is refused as before, and gives no readable text.
    for (const std::string& damaged : {std::string("<R><V>x</V>\x1A"), std::string("<R><V><![CDATA[x</V></R>"),
                                       std::string("<R><V>a <b</V></R>"), std::string("<R></R>\x1Ax")}) {
        readable = "old";
        EXPECT_NE(DocumentFault(damaged, {}, readable), "") << damaged;
        EXPECT_EQ(readable, "") << damaged;
    }
}

// A document file's bytes are read by their byte-order mark or declared encoding.
TEST(XMLDocument, TextOfTheBytesOfADocumentFile) {
    const std::string declared = "<?xml version=\"1.0\" encoding=\"%\"?>\r\n<R>";
    auto with = [&](const std::string& encoding, const std::string& body) {
        return StringReplace(declared, "%", encoding) + body + "</R>";
    };
    const std::string utf16le("\xFF\xFE<\0R\0>\0Z\0\xFC\0\x3D\xD8\x00\xDE<\0/\0R\0>\0", 24);
    const std::string utf16be("\xFE\xFF\0<\0R\0>\0Z\0\xFC\xD8\x3D\xDE\x00\0<\0/\0R\0>", 24);
    const struct {
        const char* what;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"UTF-8 declared", with("UTF-8", "Z\xC3\xBCrich \xE2\x82\xAC \xCE\xA9"), with("UTF-8", "Z\xFCrich \x80 ?")},
        {"utf8 in small letters, single quotes", "<?xml version='1.0' encoding = 'utf8' ?><R>\xC3\xBC</R>",
         "<?xml version='1.0' encoding = 'utf8' ?><R>\xFC</R>"},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" + with("UTF-8", "Z\xC3\xBCrich"), with("UTF-8", "Z\xFCrich")},
        {"a byte-order mark before another declared encoding", "\xEF\xBB\xBF" + with("iso-8859-1", "\xC3\xBC"),
         with("iso-8859-1", "\xFC")},
        {"UTF-16, little endian", utf16le, "<R>Z\xFC?</R>"},
        {"UTF-16, big endian", utf16be, "<R>Z\xFC?</R>"},
        {"ISO-8859-1, as the system writes", with("iso-8859-1", "Z\xFCrich \x80"), with("iso-8859-1", "Z\xFCrich \x80")},
        {"Windows-1252", with("windows-1252", "\xC3\xBC \x80"), with("windows-1252", "\xC3\xBC \x80")},
        {"no declaration, UTF-8", "<R>Z\xC3\xBCrich</R>", "<R>Z\xFCrich</R>"},
        {"no declaration, single bytes", "<R>Z\xFCrich</R>", "<R>Z\xFCrich</R>"},
        {"no encoding declared, UTF-8", "<?xml version=\"1.0\"?><R>\xC3\xBC</R>", "<?xml version=\"1.0\"?><R>\xFC</R>"},
        {"declared UTF-8 but single bytes", with("UTF-8", "Z\xFCrich"), with("UTF-8", "Z\xFCrich")},
    };
    for (const auto& c : cases) {
        std::string fault = "old";
        EXPECT_EQ(DocumentTextOfBytes(c.bytes, fault), c.text) << c.what;
        EXPECT_EQ(fault, "") << c.what;
    }
    std::string fault;
    EXPECT_EQ(DocumentTextOfBytes(with("KOI8-R", "x"), fault), "");
    EXPECT_EQ(fault, "its declared encoding \"KOI8-R\" is not one that can be read "
                     "(UTF-8, UTF-16, ISO-8859-1, Windows-1252)");
}
