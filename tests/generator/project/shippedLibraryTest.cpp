// The named-generator library shipped in data/: every generator loads, reads value files that exist
// and whose values fit the columns it is offered for, and the usual column names find their generator.
#include "core/model/zAttribute.h"
#include "core/text/zStringUtils.h"
#include "generator/project/generatorSchema.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace fw;
using fwtest::GeneratorSchema;

namespace {

std::string ShippedDataFolder() {
    return IncludeTrailingPathDelimiter(ExpandFileName(fwtest::Fixture("../../data")));
}

// The shipped library, in file order.
struct ShippedLibrary {
    ShippedLibrary() {
        for (const DirEntry& entry : ListDirectory(ShippedDataFolder(), "*.gen")) {
            files.push_back(entry.name);
            list.Add(LoadNamedGeneratorFile(ShippedDataFolder() + entry.name).release());
        }
    }
    ~ShippedLibrary() { list.FreeAllObjects(); }
    TFWNamedGenerator* Generator(int i) const { return static_cast<TFWNamedGenerator*>(list[i]); }

    std::vector<std::string> files;
    TVORNamedObjectsList list;
};

} // namespace

TEST(ShippedLibrary, EveryGeneratorLoadsAndReadsValueFilesThatExist) {
    ShippedLibrary library;
    const std::string folder = ShippedDataFolder();
    std::set<std::string> names, valueFiles;
    for (int i = 0; i < library.list.Count(); ++i) {
        const TFWNamedGenerator* g = library.Generator(i);
        SCOPED_TRACE(library.files[i]);
        names.insert(g->GetName());
        // Written exactly as the editor writes it, under its own name.
        EXPECT_EQ(g->GetFileText(), fwtest::ReadFile(folder + library.files[i]));
        EXPECT_EQ(g->GetName() + ".gen", library.files[i]);
        EXPECT_TRUE(InFillTypes(NamedGeneratorFillTypes, g->FillType)) << FillTypeName(g->FillType);
        EXPECT_FALSE(g->Category.empty());
        EXPECT_FALSE(g->GeneratorDesc.empty());
        EXPECT_GT(g->DTMinLength, 0);
        EXPECT_GT(g->DataTypes.Count(), 0);
        ASSERT_GT(g->FieldMatches.Count(), 0);
        for (int r = 0; r < g->FieldMatches.Count(); ++r) {
            const std::string& rule = g->FieldMatches[r];
            const int open = Pos("(", rule);
            EXPECT_TRUE(open > 1 && EndsStr(")", rule) &&
                        StrToIntDef(Copy(rule, open + 1, static_cast<int>(rule.size()) - open - 1), 0) > 0)
                << rule;
        }

        std::vector<std::string> values;
        if (g->FillType == fillValueFromFile) {
            const std::string file = folder + g->ExternalFile;
            ASSERT_TRUE(FileExists(file)) << g->ExternalFile;
            valueFiles.insert(g->ExternalFile);
            TStringList fields;
            ListValueFileFields(file, fields);
            ASSERT_GE(fields.IndexOf(g->ExternalFileField), 0) << g->ExternalFileField;
            const int field = StrToInt(Copy(g->ExternalFileField, 7, 9));
            TStringList lines;
            lines.LoadFromFile(file);
            EXPECT_GE(lines.Count(), 100);
            for (int l = 0; l < lines.Count(); ++l) {
                TStringList parts;
                SplitCSV(lines[l], parts);
                ASSERT_GE(parts.Count(), field) << lines[l];
                values.push_back(parts[field - 1]);
            }
        } else if (g->FillType == fillValueFromList) {
            TStringList items;
            items.SetText(g->PickListItems);
            for (int l = 0; l < items.Count(); ++l)
                values.push_back(items[l]);
            EXPECT_GT(values.size(), 1u);
        } else {
            EXPECT_EQ(g->FillType, fillExpression);
            EXPECT_FALSE(g->Expression.empty());
        }
        std::set<std::string> distinct;
        for (const std::string& value : values) {
            EXPECT_FALSE(Trim(value).empty());
            EXPECT_LE(static_cast<int>(value.size()), g->DTMinLength) << value;
            for (char c : value)
                EXPECT_TRUE(c >= ' ' && c <= '~') << value;
            distinct.insert(value);
        }
        if (g->FillType == fillValueFromFile && g->ExternalFileField == "Field 1") {
            EXPECT_EQ(distinct.size(), values.size()) << "duplicate values";
        }
    }
    for (const char* name :
         {"First names", "Last names", "Full names", "E-mail addresses", "Phone numbers", "Street addresses",
          "Cities", "Postal codes", "Countries", "Country codes", "Company names", "Job titles",
          "Product names", "Colours", "Currencies", "Currency codes", "Web addresses", "Free text"})
        EXPECT_EQ(names.count(name), 1u) << name;
    // Every value file is read by some generator.
    TStringList files;
    ListValueFiles(folder, files);
    EXPECT_GT(files.Count(), 0);
    for (const std::string& file : files)
        EXPECT_EQ(valueFiles.count(file), 1u) << file;
}

TEST(ShippedLibrary, UsualColumnNamesFindTheirGenerator) {
    struct Case {
        const char* Table;
        const char* Column;
        const char* Type;
        const char* Length;
        const char* Expected; // "" for none
    };
    const Case cases[] = {
        {"PEOPLE", "FIRSTNAME", "VARCHAR", "40", "First names"},
        {"PEOPLE", "FNAME", "VARCHAR", "40", "First names"},
        {"PEOPLE", "FIRST_NAME", "CHAR", "30", "First names"},
        {"PEOPLE", "CUSTOMER_FIRST_NAME", "VARCHAR", "40", "First names"},
        {"PEOPLE", "LASTNAME", "VARCHAR", "40", "Last names"},
        {"PEOPLE", "LAST_NAME", "VARCHAR", "40", "Last names"},
        {"PEOPLE", "SURNAME", "VARCHAR", "40", "Last names"},
        {"PEOPLE", "FULLNAME", "VARCHAR", "60", "Full names"},
        {"PEOPLE", "CONTACT_NAME", "VARCHAR", "60", "Full names"},
        {"CUSTOMERS", "NAME", "VARCHAR", "60", "Full names"},
        {"PEOPLE", "SALUTATION", "VARCHAR", "10", "Salutations"},
        {"PEOPLE", "EMAIL", "VARCHAR", "100", "E-mail addresses"},
        {"PEOPLE", "E_MAIL", "VARCHAR", "100", "E-mail addresses"},
        {"PEOPLE", "EMAIL_ADDRESS", "VARCHAR", "100", "E-mail addresses"},
        {"PEOPLE", "PHONE", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "TELEPHONE", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "PHONE_NUMBER", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "HOME_PHONE", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "MOBILE", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "FAX", "VARCHAR", "20", "Phone numbers"},
        {"PEOPLE", "ADDRESS", "VARCHAR", "80", "Street addresses"},
        {"PEOPLE", "ADDRESS1", "VARCHAR", "80", "Street addresses"},
        {"PEOPLE", "STREET", "VARCHAR", "80", "Street addresses"},
        {"PEOPLE", "BILLING_ADDRESS", "VARCHAR", "80", "Street addresses"},
        {"PEOPLE", "CITY", "VARCHAR", "40", "Cities"},
        {"PEOPLE", "TOWN", "VARCHAR", "40", "Cities"},
        {"PEOPLE", "SHIP_CITY", "VARCHAR", "40", "Cities"},
        {"PEOPLE", "ZIP", "VARCHAR", "10", "Postal codes"},
        {"PEOPLE", "ZIPCODE", "VARCHAR", "10", "Postal codes"},
        {"PEOPLE", "POSTAL_CODE", "VARCHAR", "10", "Postal codes"},
        {"PEOPLE", "POSTCODE", "VARCHAR", "10", "Postal codes"},
        {"PEOPLE", "COUNTRY", "VARCHAR", "40", "Countries"},
        {"PEOPLE", "COUNTRY_NAME", "VARCHAR", "40", "Countries"},
        {"PEOPLE", "COUNTRY", "CHAR", "2", "Country codes"},
        {"PEOPLE", "COUNTRY_CODE", "VARCHAR", "40", "Country codes"},
        {"PEOPLE", "COUNTRY_ISO3", "CHAR", "3", "Country codes (3 letters)"},
        {"PEOPLE", "COMPANY", "VARCHAR", "60", "Company names"},
        {"PEOPLE", "COMPANY_NAME", "VARCHAR", "60", "Company names"},
        {"SUPPLIERS", "NAME", "VARCHAR", "60", "Company names"},
        {"PEOPLE", "JOB_TITLE", "VARCHAR", "60", "Job titles"},
        {"PEOPLE", "JOBTITLE", "VARCHAR", "60", "Job titles"},
        {"PRODUCTS", "PRODUCT_NAME", "VARCHAR", "60", "Product names"},
        {"PRODUCTS", "NAME", "VARCHAR", "60", "Product names"},
        {"PRODUCTS", "COLOR", "VARCHAR", "30", "Colours"},
        {"PRODUCTS", "COLOUR", "VARCHAR", "30", "Colours"},
        {"PRODUCTS", "CURRENCY", "CHAR", "3", "Currency codes"},
        {"PRODUCTS", "CURRENCY_CODE", "CHAR", "3", "Currency codes"},
        {"PRODUCTS", "CURRENCY_NAME", "VARCHAR", "40", "Currencies"},
        {"PEOPLE", "WEBSITE", "VARCHAR", "100", "Web addresses"},
        {"PEOPLE", "URL", "VARCHAR", "100", "Web addresses"},
        {"PEOPLE", "HOMEPAGE", "VARCHAR", "100", "Web addresses"},
        {"PRODUCTS", "DESCRIPTION", "VARCHAR", "200", "Free text"},
        {"PRODUCTS", "NOTES", "VARCHAR", "0", "Free text"},
        {"PRODUCTS", "COMMENTS", "VARCHAR", "100", "Free text"},
        // no generator where the values would not fit or the type does not take them
        {"PEOPLE", "CITY", "INTEGER", "0", ""},
        {"PEOPLE", "FIRSTNAME", "VARCHAR", "5", ""},
        {"PEOPLE", "EMAIL", "DATE", "0", ""},
        {"PEOPLE", "ID", "INTEGER", "0", ""},
        {"PEOPLE", "CAPACITY", "INTEGER", "0", ""},
        {"ORDERS", "NAME", "VARCHAR", "60", ""},
    };
    ShippedLibrary library;
    for (const Case& c : cases) {
        GeneratorSchema s;
        TVORAttribute* column = GeneratorSchema::Column(s.Table(c.Table), c.Column, c.Type, c.Length);
        TFWAttributeGenerator generator(nullptr);
        column->Data = &generator;
        EXPECT_EQ(AssignBestNamedGenerator(column, library.list), *c.Expected != '\0')
            << c.Table << "." << c.Column;
        EXPECT_EQ(generator.NamedGeneratorName, c.Expected)
            << c.Table << "." << c.Column << " " << c.Type << "(" << c.Length << ")";
    }
}
