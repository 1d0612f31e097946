/*
 * Covers attribute packages: files of ready-made column definitions, kept in one folder for each
 * DBMS and tied to it by the DBID written inside. The fixture builds a temporary root with
 * definitions and packages side by side and points the global definitions folder at it. A test
 * writes its files first and then loads them, through a dictionary's SetDBID or directly with
 * LoadPackages. From there the tests follow a definition onward: into items and their data types,
 * back out as text, into messages, and finally to a column whose properties are locked because it
 * refers to an item.
 */
#include "core/model/zPackages.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "core/definitions/zDatabaseSettings.h"
#include "platform/rtl/rtlFiles.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fw;

namespace {

// Runs f and returns the text of the standard exception it throws. An empty result stands for
// "nothing thrown", so comparing with "" asserts that the call was accepted.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

// The %s marks are filled by Item in the order name, ID, extra elements. Each item made this way
// is a VARCHAR(40).
const char* const kItem = "<PACKAGEITEM><NAME>%s</NAME><ID>%s</ID>"
                          "<DT><DTLISTNAME>VARCHAR</DTLISTNAME><LE>40</LE></DT>%s</PACKAGEITEM>";

// Each find sees the text already changed by the previous replace, so it hits the next open mark.
// A name or ID that itself held "%s" would therefore catch the following value. Values go in
// unescaped, so callers pass text that is already valid markup, such as "&gt;".
std::string Item(const std::string& name, const std::string& id, const std::string& extra) {
    std::string text = kItem;
    text.replace(text.find("%s"), 2, name);
    text.replace(text.find("%s"), 2, id);
    text.replace(text.find("%s"), 2, extra);
    return text;
}

// A root folder with definitions/ (DBMS "pk") and packages/pk/ beside it.
class Packages : public ::testing::Test {
protected:
    // The DBMS needs both a .def file and a .typ file named after its ID. The column name limit of
    // 8 set here is what the item name check runs into later, and the DBMS name is read back
    // through an item's settings.
    void SetUp() override {
        root = fwtest::MakeTempDir("pk");
        ForceDirectories(root + "definitions");
        ForceDirectories(root + "packages/pk");
        fwtest::WriteFile(root + "definitions/pk.def",
                          "[general]\r\ndbmsname=Package DBMS\r\n[namelengths]\r\n"
                          "maxcolumnnamelength=8\r\n");
        fwtest::WriteFile(root + "definitions/pk.typ",
                          fwtest::ReadFile(fwtest::Fixture("datadict/definitions/fwtest.typ")));
        SetDefinitionsFolder(root + "definitions/");
    }
    // Both folders are globals that outlive the fixture. A base folder left set would redirect the
    // package lookups of the tests that run afterwards.
    void TearDown() override {
        SetDefinitionsFolder(std::string());
        PackageBaseFolder.clear();
    }
    // Must run before the DBMS ID is set, because that is the moment the package folder is read.
    void WritePackage(const std::string& file, const std::string& text) {
        fwtest::WriteFile(root + "packages/pk/" + file, text);
    }

    std::string root;
};

} // namespace

// The folder is worked out at each call: changing the global or the ID between calls changes the
// answer without any reload.
TEST_F(Packages, TheFolderLiesBesideTheDefinitions) {
    TVORPackages packages(nullptr);
    packages.DBID = "pk";
    EXPECT_EQ(packages.GetPackageFolder(), root + "packages/pk/");
    // A base folder that is set wins over the place beside the definitions. It is given without a
    // closing slash here, and the separator is added.
    PackageBaseFolder = root + "elsewhere";
    EXPECT_EQ(packages.GetPackageFolder(), root + "elsewhere/pk/");
    // An ID that would step out of the base folder gives an empty path instead of a folder
    // somewhere else.
    packages.DBID = "../pk";
    EXPECT_EQ(packages.GetPackageFolder(), "");
}

TEST_F(Packages, SettingTheDictionaryIDLoadsThePackagesOfThatDBMSOnly) {
    // One item carries a flag and a default value. The other has an escaped check condition and an
    // empty DEFVAL element, which loads as an empty default.
    WritePackage("Person.apk", "<DBID>pk</DBID>\r\n<DESCR>People</DESCR>\r\n<TODO>more</TODO>\r\n" +
                                   Item("first", "2", "<NOTNULL>yes</NOTNULL><DEFVAL>'x'</DEFVAL>") + "\r\n" +
                                   Item("age", "3", "<CHECKCON>age &gt; 0</CHECKCON><DEFVAL></DEFVAL>"));
    // This file and the next two must each be left out for a different reason: the ID differs in
    // case, the ID is missing, or the extension is not .apk.
    WritePackage("Other.apk", "<DBID>PK</DBID>" + Item("a", "2", "")); // another letter case
    WritePackage("NoID.apk", Item("a", "2", ""));
    WritePackage("notes.txt", "<DBID>pk</DBID>");
    TVORDataDictionary dict;
    dict.SetDBID("pk");
    // An assertion that stops the test, since the next line reads element 0.
    ASSERT_EQ(dict.Packages.Packages.Count(), 1);
    auto* package = static_cast<TVORPackage*>(dict.Packages.Packages[0]);
    EXPECT_EQ(package->Name, "Person");
    EXPECT_EQ(package->FileName, root + "packages/pk/Person.apk");
    EXPECT_EQ(package->Comment, "People");
    EXPECT_EQ(package->ToDo, "more");
    ASSERT_EQ(package->Items.Count(), 2);
    auto* first = static_cast<TVORPackageItem*>(package->Items[0]);
    auto* age = static_cast<TVORPackageItem*>(package->Items[1]);
    EXPECT_EQ(first->Name, "first");
    EXPECT_TRUE(first->NotNull);
    EXPECT_EQ(first->DefaultValue, "'x'");
    EXPECT_EQ(first->DataType->ListName + "(" + first->DataType->Length + ")", "VARCHAR(40)");
    EXPECT_FALSE(age->NotNull);
    EXPECT_EQ(age->CheckConstraint, "age > 0");
    EXPECT_EQ(age->DefaultValue, "");
    // Items resolve their types in the list held by the packages object, and the data type inside
    // an item leads to that same list.
    EXPECT_EQ(first->GetDataTypeList(), &dict.Packages.DataTypes);
    EXPECT_EQ(first->GetDatabaseSettings()->DBMSName, "Package DBMS");
    EXPECT_EQ(first->DataType->GetDataTypeList(), &dict.Packages.DataTypes);

    // An empty ID unloads everything: the type list is emptied together with the packages.
    dict.SetDBID("");
    EXPECT_EQ(dict.Packages.Packages.Count(), 0);
    EXPECT_EQ(dict.Packages.DataTypes.Count(), 0);
}

// One broken package file is skipped with a warning; the others load and the id is set.
TEST_F(Packages, ABrokenPackageFileIsSkippedWithAWarning) {
    WritePackage("Good.apk", "<DBID>pk</DBID>" + Item("a", "2", ""));
    // POSNR must be a number, so reading "x" raises an error inside the loader. The text of that
    // error ends up at the close of the warning.
    WritePackage("Broken.apk", "<DBID>pk</DBID><PACKAGEITEM><NAME>b</NAME><POSNR>x</POSNR></PACKAGEITEM>");
    TVORDataDictionary dict;
    std::vector<std::string> warnings;
    dict.OnMessage = [&](TVORNamedObject* sender, uint8_t level, const std::string& text,
                         TVORNamedObject* obj) {
        // The sender is the packages object. No model object goes with the message, as the package
        // was not kept.
        EXPECT_EQ(sender, &dict.Packages);
        EXPECT_EQ(level, mlWarning);
        EXPECT_EQ(obj, nullptr);
        warnings.push_back(text);
    };
    dict.SetDBID("pk");
    EXPECT_EQ(dict.GetDBID(), "pk");
    ASSERT_EQ(dict.Packages.Packages.Count(), 1);
    EXPECT_EQ(dict.Packages.Packages[0]->Name, "Good");
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "Attribute package file \"" + root +
                            "packages/pk/Broken.apk\" skipped: 'x' is not a valid integer value"}));
    // Without a handler the file is skipped all the same.
    TVORDataDictionary quiet;
    quiet.SetDBID("pk");
    EXPECT_EQ(quiet.Packages.Packages.Count(), 1);
}

TEST_F(Packages, ItemsReadWriteAndAnswerPropertiesThroughTheirDataType) {
    // Without a dictionary as owner, the packages object is loaded directly by DBMS ID.
    TVORPackages packages(nullptr);
    // No package files exist in this test, so the call serves to bring in the DBMS's settings,
    // which the name check below depends on.
    packages.LoadPackages("pk");
    auto* package = new TVORPackage(&packages);
    packages.Packages.Add(package);
    auto* item = new TVORPackageItem(package);
    package->Items.Add(item);
    item->LoadContent("<NAME>code</NAME><ID>2</ID><DT><DTLISTNAME>VARCHAR</DTLISTNAME><LE>40</LE></DT>"
                      "<NOTNULL>1</NOTNULL><DESC>Short code</DESC>");
    // The text has no DEFVAL element, and the default value then reads "-1". An element that is
    // present but empty gives "" instead.
    EXPECT_EQ(item->DefaultValue, "-1");
    EXPECT_EQ(item->Comment, "Short code");
    EXPECT_EQ(item->GetPropertyValue("DataType"), "VARCHAR");
    EXPECT_EQ(item->GetPropertyValue("Length"), "40");
    EXPECT_EQ(item->GetPropertyValue("NotNull"), "Yes");
    item->SetPropertyValue("NotNull", "no");
    item->SetPropertyValue("DefaultValue", "'?'");
    item->SetPropertyValue("DataType", "INT");
    EXPECT_FALSE(item->NotNull);
    EXPECT_EQ(item->DefaultValue, "'?'");
    // The name INT is accepted as input, but the item stores the list name INTEGER.
    EXPECT_EQ(item->DataType->ListName, "INTEGER");

    const std::string element = item->SaveElement("");
    // A saved element starts with its own line break, so position 0 is the line break and not the
    // tag.
    EXPECT_EQ(element.find("\r\n<PACKAGEITEM>"), 0u);
    // False and empty values are written out too. That matters for DEFVAL, where a missing element
    // would not load back as empty.
    for (const char* tag : {"<DT>", "<NOTNULL>0</NOTNULL>", "<CHECKCON></CHECKCON>", "<DEFVAL>'?'</DEFVAL>"})
        EXPECT_NE(element.find(tag), std::string::npos) << tag;
    // The copy names the package as its owner but is not added to its Items, so it plays no part
    // in the uniqueness check below.
    TVORPackageItem copy(package);
    copy.LoadContent(item->SaveContent());
    EXPECT_EQ(copy.SaveContent(), item->SaveContent());

    // The name check: the DBMS's column-name length and the package's other items.
    EXPECT_EQ(ErrorOf([&] { item->CheckPropertyValue("ObjectName", "toolongname"); }),
              "Item name \"toolongname\" is too long. Max length is 8.");
    EXPECT_EQ(ErrorOf([&] { item->CheckPropertyValue("ObjectName", ""); }), "Item name may not be empty.");
    // Names are compared ignoring case, so "Code" equals this item's own "code". The item has to
    // be left out of its own comparison, or it could not be renamed in case only.
    EXPECT_EQ(ErrorOf([&] { item->CheckPropertyValue("ObjectName", "Code"); }), ""); // its own name
    auto* other = new TVORPackageItem(package);
    other->Name = "other";
    package->Items.Add(other);
    EXPECT_EQ(ErrorOf([&] { item->CheckPropertyValue("ObjectName", "Other"); }),
              "Item name \"Other\" is not unique.");
}

TEST_F(Packages, DataTypeMessagesNameThePackage) {
    TVORPackages packages(nullptr);
    auto* package = new TVORPackage(&packages);
    packages.Packages.Add(package);
    auto* item = new TVORPackageItem(package);
    package->Items.Add(item);
    // With no handler to take the message, an error is thrown as an exception while a warning is
    // dropped silently.
    EXPECT_EQ(ErrorOf([&] { item->DataType->AddMessage(mlError, "Bad length.", nullptr); }),
              "Attribute package: Bad length.");
    EXPECT_EQ(ErrorOf([&] { item->DataType->AddMessage(mlWarning, "Odd.", nullptr); }), "");
    std::string reported;
    // With a handler the message is delivered instead. Sender and object are both the item, not
    // the data type that raised it.
    item->DataType->AddMessage(
        mlWarning, "Odd.",
        [&](TVORNamedObject* sender, uint8_t level, const std::string& text, TVORNamedObject* obj) {
            EXPECT_EQ(sender, item);
            EXPECT_EQ(obj, item);
            reported = std::to_string(level) + " " + text;
        });
    EXPECT_EQ(reported, "2 Attribute package: Odd.");
}

// A column made from an item that a loaded package holds keeps the item's definition: every property
// is read only, or hidden where its data type hides it, except the description and the three
// constraint-name templates.
TEST_F(Packages, AColumnOfALoadedPackageItemIsReadOnly) {
    WritePackage("Person.apk", "<DBID>pk</DBID>" + Item("first", "2", "") + Item("age", "3", ""));
    TVORDataDictionary dict;
    dict.SetDBID("pk");
    // The table and column are created through the dictionary, so the column can find the packages
    // loaded there.
    auto* table = static_cast<TVOREntity*>(dict.AddObject(ClassOf<TVOREntity>(), true));
    auto* column = static_cast<TVORAttribute*>(table->AddChild(ClassOf<TVORAttribute>(), true));
    column->DataType->SetListName("VARCHAR");
    column->PackageName = "person"; // package names compare ignoring case
    // PackageItem is a zero-based position and not an item ID. Here 1 selects "age", while 2, the
    // ID of "first", is treated below as an item the package does not hold.
    column->PackageItem = 1;

    const char* const names[] = {"ObjectName", "Key",    "NotNull",  "DataType", "Length",
                                 "Precision",  "Collate", "Comment", "CheckConstraint", "DefaultValue"};
    for (const char* name : names) {
        // The expected value comes from the data type's own answer: editable turns into read only,
        // and other answers, such as hidden, stay as they are.
        const uint8_t own = column->DataType->GetPropertyAccess(name);
        EXPECT_EQ(column->GetPropertyAccess(name), own == paEditable ? paReadOnly : own) << name;
    }
    // A fixed expectation beside the computed ones, so the loop cannot pass merely because both
    // sides changed together.
    EXPECT_EQ(column->GetPropertyAccess("ObjectName"), paReadOnly);
    for (const char* name : {"Description", "CheckConstraintNameTemplate", "NotNullConstraintNameTemplate",
                             "DefaultConstraintNameTemplate"})
        EXPECT_EQ(column->GetPropertyAccess(name), paEditable) << name;

    // An item the package does not hold, a package that is not loaded and an unlinked column: the
    // column's own rules.
    for (const auto& [package, item] : std::vector<std::pair<std::string, int>>{
             {"Person", 2}, {"Person", -2}, {"Nobody", 0}, {"Person", -1}}) {
        column->PackageName = package;
        column->PackageItem = item;
        // ObjectName shows the difference well: it is read only while the link resolves and
        // editable as soon as it does not.
        const uint8_t objectName = column->GetPropertyAccess("ObjectName");
        EXPECT_EQ(objectName, paEditable) << package << " " << item;
    }
    column->PackageName = "Nobody";
    column->PackageItem = 0;
    // Key is read only even without a resolved package, so for this property the package is not
    // the cause.
    EXPECT_EQ(column->GetPropertyAccess("Key"), paReadOnly);
}
