// Helpers of the data dictionary tests: the definitions folder with the test DBMS "fwtest" and a
// dictionary of every object kind built in code.
#pragma once

#include "core/model/zAttribute.h"
#include "core/model/zConstraint.h"
#include "core/model/zDataDictionary.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDatatype.h"
#include "core/model/zDomain.h"
#include "core/model/zEntity.h"
#include "core/model/zGroupbox.h"
#include "core/model/zIndex.h"
#include "core/model/zProcedure.h"
#include "core/model/zRelationship.h"
#include "core/model/zSequence.h"
#include "core/model/zSubCategory.h"
#include "core/model/zTextArea.h"
#include "core/model/zTrigger.h"
#include "core/model/zView.h"
#include "support/testSupport.h"

#include <string>

namespace fwtest {

// Points the definitions folder at tests/fixtures/datadict/definitions/ (DBMS "fwtest") for the
// life of the object.
class DictionaryDefinitions {
public:
    DictionaryDefinitions() { fw::SetDefinitionsFolder(Fixture("datadict/definitions/")); }
    ~DictionaryDefinitions() { fw::SetDefinitionsFolder(std::string()); }
    DictionaryDefinitions(const DictionaryDefinitions&) = delete;
    DictionaryDefinitions& operator=(const DictionaryDefinitions&) = delete;
};

namespace detail {

template <class T>
T* Add(fw::TVORDataDictionary& dict, const std::string& name) {
    auto* obj = static_cast<T*>(dict.AddObject(fw::ClassOf<T>(), true));
    obj->SetName(name);
    return obj;
}

inline fw::TVORAttribute* Column(fw::TVOREntity* table, const std::string& name, const std::string& type,
                                 const std::string& length = "0", int precision = 0) {
    auto* column = static_cast<fw::TVORAttribute*>(table->AddChild(fw::ClassOf<fw::TVORAttribute>(), false));
    column->SetName(name);
    column->DataType->SetListName(type);
    column->DataType->SetLength(length);
    column->DataType->SetPrecision(precision);
    return column;
}

} // namespace detail

// Adds to the dictionary a relationship of the class R (one that counts what is asked of it, in the
// tests of many tables) from the parent's column to the child's.
template <class R = fw::TVORRelationship>
R* AddRelationship(fw::TVORDataDictionary& dict, fw::TVORAttribute* parent, fw::TVORAttribute* child) {
    auto* relationship = new R(&dict);
    relationship->SetID(dict.GetNextID());
    dict.Add(relationship);
    relationship->SetParentID(parent->GetTable()->ID);
    relationship->SetChildID(child->GetTable()->ID);
    relationship->AddPair(parent->ID, child->ID);
    return relationship;
}

// Fills an empty dictionary of the DBMS "fwtest" with one object of every kind.
inline void BuildFullDictionary(fw::TVORDataDictionary& dict) {
    auto* amount = detail::Add<fw::TVORDomain>(dict, "D_Amount");
    amount->DataType->SetListName("DECIMAL");
    amount->DataType->SetLength("12");
    amount->DataType->SetPrecision(2);
    amount->SetCheckConstraint("VALUE >= 0");
    amount->SetDefaultValue("0");
    amount->Comment = "Money & <cents>";

    auto* seq = detail::Add<fw::TVORSequence>(dict, "SEQ_CUSTOMER");
    seq->Increment = 5;
    seq->Seed = 100;
    seq->Max = "99999";

    auto* customer = detail::Add<fw::TVOREntity>(dict, "Customer");
    customer->Comment = "People who buy";
    auto* custID = detail::Column(customer, "cust_id", "COUNTER");
    custID->DataType->SetAutoNumber(true);
    custID->SetPrimaryKey(true);
    customer->PrimaryKey->SetNameTemplate("PK_Customer");
    auto* name = detail::Column(customer, "name", "VARCHAR", "80");
    name->SetNotNull(true);
    name->NotNullConstraint->SetNameTemplate("NN_%column%");
    name->SetDefaultValue("'nobody'");
    auto* balance = detail::Column(customer, "balance", "DECIMAL", "12", 2);
    balance->SetDomainID(amount->ID);
    detail::Column(customer, "ratio", "DOUBLE");
    detail::Column(customer, "born", "DATE");
    auto* photo = detail::Column(customer, "photo", "BLOB");
    photo->DataType->SetSubType("1");
    auto* status = detail::Column(customer, "status", "ENUM");
    status->DataType->SetItems("'new','old'");
    detail::Column(customer, "active", "BOOLEAN");
    detail::Column(customer, "profile", "XML");
    auto* total = detail::Column(customer, "total", "COMPUTED");
    total->DataType->SetExpression("balance * 2");
    auto* ratioCheck = customer->AddConstraint(fw::ctCheck, fw::clTable);
    ratioCheck->SetNameTemplate("CK_Customer_ratio");
    ratioCheck->Value = "ratio < 1";
    auto* unique = customer->AddConstraint(fw::ctUnique, fw::clTable);
    unique->SetNameTemplate("UQ_Customer_name");
    unique->AttributeIDs.Add(std::to_string(name->ID));
    auto* index = static_cast<fw::TVORIndex*>(customer->AddChild(fw::ClassOf<fw::TVORIndex>(), false));
    index->SetNameTemplate("IX_Customer_name");
    index->AddColumn(name, "");
    index->AddColumn(nullptr, "UPPER(name)");
    auto* trigger = static_cast<fw::TVORTrigger*>(customer->AddChild(fw::ClassOf<fw::TVORTrigger>(), true));
    trigger->Code = "CREATE TRIGGER %triggername% BEFORE INSERT\r\nBEGIN\r\nEND";

    auto* head = detail::Add<fw::TVOREntity>(dict, "OrderHead");
    auto* orderNo = detail::Column(head, "order_no", "INTEGER");
    orderNo->SetPrimaryKey(true);
    auto* branch = detail::Column(head, "branch", "VARCHAR", "4");
    branch->SetPrimaryKey(true);
    auto* headCust = detail::Column(head, "cust_id", "INTEGER");

    auto* line = detail::Add<fw::TVOREntity>(dict, "OrderLine");
    auto* lineNo = detail::Column(line, "line_no", "INTEGER");
    lineNo->SetPrimaryKey(true);

    // Two pairs, made by key propagation as the editor does.
    auto* lines = detail::Add<fw::TVORRelationship>(dict, "");
    lines->ParentID = head->ID;
    lines->ChildID = line->ID;
    lines->MandatoryParent = true;
    lines->RelationshipType = fw::rkIdentifying;
    lines->AddForeignKeyColumn(orderNo);
    lines->AddForeignKeyColumn(branch);
    lines->NameTemplate = "FK_%parent%_%child%";

    auto* orders = detail::Add<fw::TVORRelationship>(dict, "");
    orders->ParentID = customer->ID;
    orders->ChildID = head->ID;
    orders->RelationshipType = fw::rkNonIdentifying;
    orders->AddPair(custID->ID, headCust->ID);
    orders->DeleteRule = 2;
    orders->ParentPhrase = "places";
    orders->NameTemplate = "R_Customer_OrderHead";
    orders->FKConstraint->SetNameTemplate("FK_OrderHead_cust");

    auto* view = detail::Add<fw::TVORView>(dict, "V_Customers");
    view->Code += "SELECT * FROM Customer WHERE balance > 0";
    auto* proc = detail::Add<fw::TVORProcedure>(dict, "P_Clean");
    proc->Code += "AS BEGIN DELETE FROM OrderLine; END";
    auto* rule = static_cast<fw::TVORRule*>(dict.AddObject(fw::ClassOf<fw::TVORRule>(), true));
    rule->SetName("R_Positive");
    rule->Code = "CREATE RULE r AS @v > 0";

    auto* text = detail::Add<fw::TVORTextArea>(dict, "Note1");
    text->Text = "Orders\r\nand lines";
    auto* stamp = detail::Add<fw::TVORStamp>(dict, "Stamp1");
    stamp->Properties.Add("a");
    stamp->Properties.Add("b");
    stamp->ProjectName = "Shop";
    stamp->Author = "Kim";
    stamp->DBMSName = "Fillwright Test DBMS";
    auto* box = detail::Add<fw::TVORGroupbox>(dict, "Groupbox1");
    box->ObjectCaption = "Sales";
    auto* sub = detail::Add<fw::TVORSubCategory>(dict, "Kinds");
    auto* toSub = detail::Add<fw::TVORSubCategoryConnection>(dict, "");
    toSub->ParentID = customer->ID;
    toSub->ChildID = sub->ID;
    auto* fromSub = detail::Add<fw::TVORSubCategoryConnection>(dict, "");
    fromSub->ParentID = sub->ID;
    fromSub->ChildID = head->ID;
}

} // namespace fwtest
