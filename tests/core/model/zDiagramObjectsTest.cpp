#include "core/model/zGroupbox.h"
#include "core/model/zRelationship.h"
#include "core/model/zSubCategory.h"
#include "core/model/zTextArea.h"

#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace fw;

TEST(DiagramObjects, AStampSplitsItsPropertiesAtSemicolons) {
    TVORStamp stamp(nullptr);
    stamp.Properties.Add("old");
    stamp.LoadContent("<NAME>S</NAME><PROPERTIES>a;b;c</PROPERTIES><AUTHOR>Kim &amp; Lee</AUTHOR>");
    EXPECT_EQ(fwtest::Lines(stamp.Properties), "a|b|c|");
    EXPECT_EQ(stamp.Author, "Kim & Lee");
    EXPECT_EQ(stamp.ProjectName, "");
    stamp.LoadContent("<NAME>S</NAME>");
    EXPECT_EQ(stamp.Properties.Count(), 0);
}

// Every own field is written, empty or not, escaped, and read back.
TEST(DiagramObjects, ElementsRoundTripWithEveryOwnField) {
    TVORStamp stamp(nullptr);
    stamp.Name = "Title";
    stamp.Properties.Add("x<y");
    stamp.Properties.Add("z");
    stamp.Created = "2024-01-02";
    stamp.DBMSName = "Test";
    const std::string element = stamp.SaveElement("");
    EXPECT_NE(element.find("\r\n<STAMP>"), std::string::npos);
    EXPECT_NE(element.find("<PROPERTIES>x&lt;y;z</PROPERTIES>"), std::string::npos);
    for (const char* tag : {"PROJECTNAME", "CREATED", "MODIFIED", "AUTHOR", "COPYRIGHT", "DBMSNAME"})
        EXPECT_NE(element.find(std::string("<") + tag + ">"), std::string::npos) << tag;
    TVORStamp copy(nullptr);
    copy.LoadContent(stamp.SaveContent());
    EXPECT_EQ(copy.SaveElement(""), element);

    TVORTextArea area(nullptr);
    area.Text = "line 1\r\n<line 2>";
    EXPECT_NE(area.SaveElement("").find("\r\n<TEXTAR>"), std::string::npos);
    TVORTextArea areaCopy(nullptr);
    areaCopy.LoadContent(area.SaveContent());
    EXPECT_EQ(areaCopy.Text, area.Text);

    TVORGroupbox box(nullptr);
    EXPECT_NE(box.SaveElement("").find("<OBJECTCAPTION></OBJECTCAPTION>"), std::string::npos);
    box.ObjectCaption = "Sales";
    TVORGroupbox boxCopy(nullptr);
    boxCopy.LoadContent(box.SaveContent());
    EXPECT_EQ(boxCopy.ObjectCaption, "Sales");
    EXPECT_NE(box.SaveElement("").find("\r\n<GROUPBOX>"), std::string::npos);
}

TEST(DiagramObjects, AssignFromCopiesTheOwnFields) {
    TVORStamp stamp(nullptr), stampCopy(nullptr);
    stamp.Properties.Add("a");
    stamp.Author = "Kim";
    stamp.Copyright = "(c)";
    stampCopy.Properties.Add("old");
    stampCopy.AssignFrom(&stamp);
    EXPECT_EQ(stampCopy.SaveContent(), stamp.SaveContent());

    TVORTextArea area(nullptr), areaCopy(nullptr);
    area.Text = "t";
    areaCopy.AssignFrom(&area);
    EXPECT_EQ(areaCopy.Text, "t");

    TVORGroupbox box(nullptr), boxCopy(nullptr);
    box.ObjectCaption = "c";
    boxCopy.AssignFrom(&box);
    EXPECT_EQ(boxCopy.ObjectCaption, "c");
}

TEST(DiagramObjects, ATextAreaAnswersItsTextByName) {
    TVORTextArea area(nullptr);
    area.SetPropertyValue("text", "hello");
    EXPECT_EQ(area.Text, "hello");
    EXPECT_EQ(area.GetPropertyValue("Text"), "hello");
}

TEST(DiagramObjects, ASubCategoryGoesWithItsLastConnection) {
    TVORSubCategory probe(nullptr);
    EXPECT_TRUE(probe.AutoDeleteAsParent);
    EXPECT_TRUE(probe.AutoDeleteAsChild);

    TVORDatabaseObjectsList list;
    auto* sub = new TVORSubCategory(&list);
    sub->ID = 2;
    auto* in = new TVORSubCategoryConnection(&list);
    in->ID = 3;
    in->ParentID = 9;
    in->ChildID = 2;
    auto* out = new TVORSubCategoryConnection(&list);
    out->ID = 4;
    out->ParentID = 2;
    out->ChildID = 9;
    for (TVORNamedObject* obj : {static_cast<TVORNamedObject*>(sub), static_cast<TVORNamedObject*>(in),
                                 static_cast<TVORNamedObject*>(out)})
        list.Add(obj);
    list.DeleteObject(out);
    EXPECT_EQ(list.Count(), 0);
}
