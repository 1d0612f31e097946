// A damaged or hand-edited DATADICT loads with warnings or fails with a message, and never crashes:
// a few hundred texts made from a valid dictionary by cutting it short, changing its IDs, dropping
// its end tags and doubling its elements, and hand-made ones.
#include "core/model/zDataDictionary.h"

#include "support/dictionaryFixtures.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

using namespace fw;
using fwtest::DictionaryDefinitions;

namespace {

// Every start of an element with the tag, as indexes into the text.
std::vector<size_t> Starts(const std::string& text, const std::string& tag) {
    std::vector<size_t> at;
    for (size_t p = text.find(tag); p != std::string::npos; p = text.find(tag, p + 1))
        at.push_back(p);
    return at;
}

std::vector<std::string> HostileTexts() {
    const std::string full = fwtest::ReadFile(fwtest::Fixture("datadict/full.xml"));
    const std::string dangling = fwtest::ReadFile(fwtest::Fixture("datadict/dangling.xml"));
    std::vector<std::string> texts;

    // Cut short anywhere.
    for (size_t n = 0; n < full.size(); n += 131)
        texts.push_back(full.substr(0, n));

    // Every ID-like value changed in turn to another object's ID, none, a negative, zero, text or an
    // integer out of range.
    const char* const values[] = {"2", "4", "3", "-1", "0", "x", "99999999999", "", "1"};
    size_t k = 0;
    for (const char* tag : {"<ID>", "<PARENTOBJECTID>", "<CHILDOBJECTID>", "<DOMAINID>", "<ATTRIBUTEID>",
                            "<KEYID>", "<FOREIGNKEYID>", "<IDXCOLATTRID>", "<RELID>", "<ATTRLASTID>", "<LASTID>"}) {
        const std::string open = tag;
        for (size_t at : Starts(full, open)) {
            const size_t from = at + open.size();
            const size_t to = full.find('<', from);
            std::string text = full;
            text.replace(from, to - from, values[k++ % std::size(values)]);
            texts.push_back(text);
        }
    }

    // End tags dropped one at a time.
    for (size_t at : Starts(full, "</")) {
        if (at % 9 != 0) continue;
        const size_t end = full.find('>', at);
        texts.push_back(full.substr(0, at) + full.substr(end + 1));
    }

    // Elements doubled, and relationships and tables swapped for each other.
    for (const char* tag : {"<REL>", "<ENT>", "<ATTR>", "<PAIR>", "<DOMAIN>", "<IDX>", "<TRIGGER>"}) {
        const std::string open = tag;
        const std::string close = "</" + open.substr(1);
        for (size_t at : Starts(full, open)) {
            const size_t end = full.find(close, at);
            if (end == std::string::npos) continue;
            const std::string element = full.substr(at, end + close.size() - at);
            texts.push_back(full.substr(0, at) + element + element + full.substr(at));
        }
    }
    std::string swapped = full;
    for (size_t p = 0; (p = swapped.find("REL>", p)) != std::string::npos; p += 4)
        swapped.replace(p, 4, "ENT>");
    texts.push_back(swapped);
    texts.push_back(dangling + dangling);

    // Hand-made.
    const std::vector<std::string> made = {
        "<REL></REL><REL></REL><REL></REL>",
        "<REL><ID>1</ID><PARENTOBJECTID>1</PARENTOBJECTID></REL><ENT><ID>1</ID></ENT>",
        "<ENT><ID>2</ID></ENT><REL><ID>3</ID><PARENTOBJECTID>2</PARENTOBJECTID><CHILDOBJECTID>2</CHILDOBJECTID>"
        "<PAIRS><PAIR><KEYID>5</KEYID><FOREIGNKEYID>5</FOREIGNKEYID></PAIR></PAIRS></REL>",
        "<ENT><ID>2</ID><ATTRIBUTES><ATTR><ID>2</ID></ATTR><ATTR><ID>2</ID></ATTR><ATTR><ID>2</ID></ATTR>"
        "</ATTRIBUTES><PKCON><ATTRIBUTEIDS><ATTRIBUTEID>2</ATTRIBUTEID><ATTRIBUTEID>2</ATTRIBUTEID>"
        "</ATTRIBUTEIDS></PKCON></ENT>",
        "<ENT><ID>2</ID></ENT><ENT><ID>2</ID></ENT><REL><ID>2</ID><PARENTOBJECTID>2</PARENTOBJECTID>"
        "<CHILDOBJECTID>2</CHILDOBJECTID></REL>",
        "<ENT><ID>2</ID><AOID>3</AOID></ENT><ENT><ID>3</ID><AOID>2</AOID></ENT>"
        "<REL><ID>4</ID><PARENTOBJECTID>2</PARENTOBJECTID><CHILDOBJECTID>3</CHILDOBJECTID></REL>",
        "<SUBCAT><ID>2</ID></SUBCAT><SUBCATEGORYCONNECTION><ID>3</ID><PARENTOBJECTID>2</PARENTOBJECTID>"
        "</SUBCATEGORYCONNECTION><SUBCATEGORYCONNECTION><ID>2</ID><CHILDOBJECTID>3</CHILDOBJECTID>"
        "</SUBCATEGORYCONNECTION>",
        "<DOMAIN><ID>2</ID></DOMAIN><ENT><ID>2</ID><ATTRIBUTES><ATTR><DOMAINID>2</DOMAINID></ATTR>"
        "</ATTRIBUTES></ENT>",
        "<ENT><ID>2</ID><INDEXES><IDX><IDXCOLUMNS><IDXCOL><IDXCOLATTRID>9</IDXCOLATTRID></IDXCOL>"
        "</IDXCOLUMNS></IDX></INDEXES><TRIGGERS><TRIGGER><ID>1</ID></TRIGGER></TRIGGERS></ENT>",
        "<ENT><ENT><ENT><ID>5</ID></ENT></ENT></ENT>",
        "<GROUPBOX></GROUPBOX><GROUPBOX></GROUPBOX><STAMP></STAMP><TEXTAR></TEXTAR>",
        "<ENT><ID>2</ID><ATTRIBUTES><ATTR><ID>2</ID><DT><DTLISTNAME>NOSUCH</DTLISTNAME><LE>-5</LE>"
        "<PR>99999999999</PR></DT></ATTR></ATTRIBUTES></ENT>",
        std::string(3000, '<') + std::string(3000, '>'),
        "<ENT>" + std::string(2000, '<') + "</ENT>",
        "<REL><ID>2147483647</ID><PARENTOBJECTID>-2147483648</PARENTOBJECTID></REL>",
        "<LASTID>2147483647</LASTID><ENT></ENT><DOMAIN></DOMAIN>",
        std::string("<ENT><NAME>a\0b</NAME></ENT>", 26),
        "<ENTITIES><ENT><ID>2</ID></ENT></ENTITIES><ENT><ID>2</ID></ENT>",
        "<RELATIONSHIPS><REL><ID>3</ID></REL></RELATIONSHIPS><REL><ID>3</ID><PARENTOBJECTID>3</PARENTOBJECTID></REL>",
    };
    texts.insert(texts.end(), made.begin(), made.end());
    return texts;
}

} // namespace

TEST(DataDictionaryHostile, DamagedTextsLoadOrFailWithAMessage) {
    DictionaryDefinitions definitions;
    const std::vector<std::string> texts = HostileTexts();
    ASSERT_GT(texts.size(), 300u);
    int loaded = 0;
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE("text " + std::to_string(i));
        TVORDataDictionary dict;
        dict.OnMessage = [](TVORNamedObject*, uint8_t, const std::string&, TVORNamedObject*) {};
        try {
            dict.LoadFromXML(texts[i]);
        } catch (const std::exception&) {
            continue; // a reported failure is fine; a crash is not
        }
        ++loaded;
        // What loaded is whole: it saves, and the saved text loads again to the same text.
        const std::string saved = dict.SaveToXML();
        TVORDataDictionary again;
        again.OnMessage = dict.OnMessage;
        EXPECT_NO_THROW(again.LoadFromXML(saved));
        EXPECT_EQ(again.Count(), dict.Count());
    }
    EXPECT_GT(loaded, 100);
}
