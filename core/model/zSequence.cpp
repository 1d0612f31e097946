#include "core/model/zSequence.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zERDUtils.h"
#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

TVORSequence::TVORSequence(TObject* owner) : TVORDatabaseObject(owner) {
    ObjectKind = okSequence;
}

std::string TVORSequence::GetPropertyValue(const std::string& name) {
    const std::string value = TVORDatabaseObject::GetPropertyValue(name);
    if (SameText(name, "Increment")) return IntToStr(Increment);
    if (SameText(name, "Seed")) return IntToStr(Seed);
    if (SameText(name, "Max")) return Max;
    if (SameText(name, "Min")) return Min;
    if (SameText(name, "Cycle")) return Cycle;
    if (SameText(name, "Cache")) return Cache;
    if (SameText(name, "CacheCode")) return CacheCode;
    if (SameText(name, "Order")) return Order;
    if (SameText(name, "IntegerType")) return IntegerType;
    return value;
}

void TVORSequence::SetPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::SetPropertyValue(name, value);
    if (SameText(name, "Increment"))
        Increment = StrToInt64(value);
    else if (SameText(name, "Seed"))
        Seed = StrToInt64Def(value, 0);
    else if (SameText(name, "Max"))
        Max = value;
    else if (SameText(name, "Min"))
        Min = value;
    else if (SameText(name, "Cycle"))
        Cycle = value;
    else if (SameText(name, "Cache"))
        Cache = value;
    else if (SameText(name, "CacheCode"))
        CacheCode = value;
    else if (SameText(name, "Order"))
        Order = value;
    else if (SameText(name, "IntegerType"))
        IntegerType = value;
}

uint8_t TVORSequence::GetPropertyAccess(const std::string& name) {
    const uint8_t access = TVORDatabaseObject::GetPropertyAccess(name);
    const TVORDatabaseSettings& s = SettingsOf(this);
    if (SameText(name, "Increment")) return s.EnableSeqIncrement ? access : paHidden;
    if (SameText(name, "Max")) return s.EnableSeqMax ? access : paHidden;
    if (SameText(name, "Min")) return s.EnableSeqMin ? access : paHidden;
    if (SameText(name, "Cache") || SameText(name, "CacheCode")) return s.EnableSeqCache ? access : paHidden;
    if (SameText(name, "Cycle")) return s.SeqCycleCodes.Count() > 0 ? access : paHidden;
    if (SameText(name, "Order")) return s.SeqOrderCodes.Count() > 0 ? access : paHidden;
    if (SameText(name, "IntegerType")) return s.SeqIntegerTypes.Count() > 0 ? access : paHidden;
    if (SameText(name, "Comment") && s.EnableSequenceComments) return paEditable;
    return access;
}

void TVORSequence::CheckPropertyValue(const std::string& name, const std::string& value) {
    TVORDatabaseObject::CheckPropertyValue(name, value);
    if (SameText(name, "ObjectName"))
        ValidateObjectName(value, "Sequence name", false, false, nullptr,
                           SettingsOf(this).MaxSequenceNameLength,
                           dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this)));
}

bool TVORSequence::CanDelete() {
    if (!SettingsOf(this).EnableSequences) return true;
    auto* root = dynamic_cast<TVORNamedObjectsList*>(GetRootOwner(this));
    if (!root) return true;
    TVORNamedObjectsList columns;
    GetColumnsOfSequence(ID, *root, columns);
    if (columns.Count() > 0)
        throw std::runtime_error(Format(
            "Unable to delete sequence \"%s\" because %d attributes are associated with this sequence.",
            {GetName(), columns.Count()}));
    return true;
}

bool TVORSequence::Validate(uint8_t, const TVORMessageEvent& callback) {
    const TVORDatabaseSettings& s = SettingsOf(this);
    ValidateQualifiedObjectName(GetNonQuotedQualifiedName(), s.SeqLabel + " name", false, false, callback,
                                s.MaxSequenceNameLength,
                                dynamic_cast<TVORDatabaseObjectsList*>(GetRootOwner(this)));
    if (!Cycle.empty() && s.SeqCycleCodes.Count() == 0) {
        AddMessage(mlWarning, "Cycle code not supported by target DBMS. Cycle code deleted.", callback);
        Cycle.clear();
    }
    if (!Cache.empty() && !s.EnableSeqCache) {
        AddMessage(mlWarning, "Cache code not supported by target DBMS. Cache code deleted.", callback);
        Cache.clear();
        CacheCode.clear();
    }
    if (!Order.empty() && s.SeqOrderCodes.Count() == 0) {
        AddMessage(mlWarning, "Order code not supported by target DBMS. Order code deleted.", callback);
        Order.clear();
    }
    if (!IntegerType.empty() && s.SeqIntegerTypes.Count() == 0) {
        AddMessage(mlWarning, "Integer type not supported by target DBMS. integer type deleted.", callback);
        IntegerType.clear();
    }
    return true;
}

void TVORSequence::AssignFrom(TObject* source, bool copyLinks) {
    TVORDatabaseObject::AssignFrom(source, copyLinks);
    auto* src = dynamic_cast<TVORSequence*>(source);
    if (!src || src == this) return;
    Increment = src->Increment;
    Seed = src->Seed;
    Max = src->Max;
    Min = src->Min;
    Cycle = src->Cycle;
    Cache = src->Cache;
    CacheCode = src->CacheCode;
    Order = src->Order;
    IntegerType = src->IntegerType;
}

std::string TVORSequence::SaveContent() const {
    std::string text = TVORDatabaseObject::SaveContent();
    text += WriteElement("INCREMENT", IntToStr(Increment));
    text += WriteElement("SEED", IntToStr(Seed));
    text += WriteElement("MAX", Max);
    text += WriteElement("MIN", Min);
    text += WriteElement("CACHE", Cache);
    text += WriteElement("CACHECODE", CacheCode);
    text += WriteElement("CYCLE", Cycle);
    text += WriteElement("ORDER", Order);
    text += WriteElement("INTEGERTYPE", IntegerType);
    return text;
}

bool TVORSequence::LoadContent(const std::string& text) {
    const bool result = TVORDatabaseObject::LoadContent(text);
    Increment = StrToInt64(ReadOwnElement("INCREMENT", text, "1"));
    Seed = StrToInt64(ReadOwnElement("SEED", text, "1"));
    Max = ReadOwnElement("MAX", text, "");
    Min = ReadOwnElement("MIN", text, "");
    Cache = ReadOwnElement("CACHE", text, "");
    CacheCode = ReadOwnElement("CACHECODE", text, "");
    Cycle = ReadOwnElement("CYCLE", text, "");
    Order = ReadOwnElement("ORDER", text, "");
    IntegerType = ReadOwnElement("INTEGERTYPE", text, "");
    return result;
}

} // namespace fw
