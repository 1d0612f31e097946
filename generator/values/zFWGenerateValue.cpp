#include "generator/values/zFWGenerateValue.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zDataDictionary.h"
#include "core/text/zDateUtils.h"
#include "core/text/zStringUtils.h"
#include "generator/project/zFWProject.h"
#include "generator/values/zFWValueGenerators.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

bool IsRetriedForUniqueness(TFillType fillType) {
    return fillType == fillRandomDate || fillType == fillExpression || fillType == fillRandomNumber ||
           fillType == fillRandomInteger || fillType == fillRandomText;
}

TVariant TextOrNull(const std::string& text) {
    return text.empty() ? TVariant::Null() : TVariant(text);
}

TVariant MakeGeometry(const TVORDataType* type, const std::string& dbid, TRandomSource& random) {
    if (StartsStr("mssqlserver", dbid)) return TVariant(GenerateMSSQLGeometry(random));
    if (StartsStr("mysql", dbid)) return TVariant(GenerateMySQLPoint(random));
    if (StartsStr("postgresql", dbid)) {
        const std::string name = DataTypeNameOf(type);
        if (SameText(name, "BOX") || SameText(name, "LSEG") || SameText(name, "LINE"))
            return TVariant(GeneratePostgreSQLGeometry(2, false, true, random));
        if (SameText(name, "POINT")) return TVariant(GeneratePostgreSQLGeometry(1, false, true, random));
        if (SameText(name, "CIRCLE")) return TVariant(GeneratePostgreSQLGeometry(1, true, false, random));
        if (SameText(name, "PATH") || SameText(name, "POLYGON")) {
            const int points = static_cast<int>(random.Below(20));
            return TVariant(GeneratePostgreSQLGeometry(points, false, false, random));
        }
    }
    return TVariant::Null();
}

TVariant MakeValue(const TFWGeneratorSettings& g, const TVORDataType* type, const std::string& dbid,
                   const std::string& counter, const TFWExpressionExpander& expand, TRandomSource& random) {
    switch (g.FillType) {
    case fillRandomDate:
        return TVariant::FromDateTime(GenerateRandomDate(g.DateRangeFrom, g.DateRangeTo, random));
    case fillExpression: {
        if (!expand) throw std::runtime_error("Expressions cannot be expanded here.");
        return TextOrNull(expand(g.Expression, StrToInt64(counter)));
    }
    case fillRandomNumber:
        return TVariant(GenerateRandomNumber(type, g.FloatRangeFrom, g.FloatRangeTo, random));
    case fillRandomInteger:
        return TVariant(GenerateRandomInteger(g.IntRangeFrom, g.IntRangeTo, random));
    case fillRandomBoolean:
        return TVariant(GenerateRandomBoolean(random));
    case fillRandomText:
        return TextOrNull(GenerateRandomText(type, random));
    case fillSequentialInteger:
        return TVariant(StrToInt64(counter));
    case fillRandomRowID:
        return TVariant(GenerateRowID(random));
    case fillRandomUniqueIdentifier:
        return TVariant(GenerateGUID(random));
    case fillRandomGeometry:
        return MakeGeometry(type, dbid, random);
    case fillRandomGeography:
        return TVariant(GenerateGeography(random));
    case fillRandomHierarchyID:
        return TVariant(GenerateHierarchyID(random));
    case fillRandomBit:
        return TVariant(GenerateBits(type, random));
    case fillRandomIPAddress:
        return TVariant(GenerateIPAddress(random));
    case fillRandomMACAddress:
        return TVariant(GenerateMACAddress(random));
    case fillRandomInterval:
        return TVariant(GenerateInterval(random));
    case fillRandomMoney:
        return TVariant(GenerateMoneyAmount(StartsStr("mssqlserver", dbid), random));
    case fillSequentialDate: {
        const int64_t steps = StrToInt64(counter) * static_cast<int64_t>(g.DateTimeSequenceInterval);
        return TVariant::FromDateTime(
            IncrementDateTime(g.DateTimeSequenceIntervalType, steps, TextToDateTime(g.DateTimeSequenceSeed)));
    }
    case fillSequentialNumber:
    case fillSequentialMoney:
        return TVariant(StrToFloat(counter));
    default:
        return TVariant::Null();
    }
}

} // namespace

std::string NoUniqueValueMessage() {
    return "No unused value found in " + IntToStr(UniqueValueAttempts) + " attempts: the column requires unique values.";
}

TVariant GenerateGeneratorValue(const TFWGeneratorSettings& generator, const TVORDataType* type,
                                const std::string& dbid, std::string& counter, TFWUsedValues* usedValues,
                                const TFWExpressionExpander& expand, TRandomSource& random) {
    TVariant value = MakeValue(generator, type, dbid, counter, expand, random);
    if (usedValues && IsRetriedForUniqueness(generator.FillType)) {
        int attempts = 1;
        while (!usedValues->Add(value.AsString())) {
            // Every value made was in use already: the row fails rather than receive a duplicate.
            if (attempts >= UniqueValueAttempts) throw std::runtime_error(NoUniqueValueMessage());
            value = MakeValue(generator, type, dbid, counter, expand, random);
            ++attempts;
        }
    }

    switch (generator.FillType) {
    case fillSequentialNumber:
    case fillSequentialMoney:
        counter = FloatToStr(StrToFloat(counter) + generator.FloatIncrementBy);
        break;
    case fillSequentialInteger:
        counter = IntToStr(StrToInt64(counter) + generator.IntIncrementBy);
        break;
    case fillSequentialDate:
    case fillExpression:
        counter = IntToStr(StrToInt64(counter) + 1);
        break;
    default:
        break;
    }
    return value;
}

// --- the project's side ---------------------------------------------------------------------------

std::string TFWProject::InitialCounter(const TFWGeneratorSettings& generator) {
    switch (generator.FillType) {
    case fillExpression:
    case fillValueFromList:
    case fillSequentialDate:
    case fillValueFromFile:
        return "0";
    case fillSequentialInteger:
        return IntToStr(generator.IntSeed);
    case fillSequentialNumber:
    case fillSequentialMoney:
        return FloatToStr(generator.FloatSeed);
    default:
        return std::string();
    }
}

bool TFWUsedValues::Add(const std::string& text) {
    return values_.insert(AnsiUpperCase(text)).second;
}

bool TFWUsedValues::Contains(const std::string& text) const {
    return values_.count(AnsiUpperCase(text)) > 0;
}

TVariant TFWProject::GenerateValue(TVORAttribute* column, std::string& counter, TFWUsedValues* usedValues) {
    auto* generator = column ? dynamic_cast<TFWAttributeGenerator*>(column->Data) : nullptr;
    if (!generator) return TVariant::Null();
    TFWUsedValues* used = generator->IsUniqueRequired() ? usedValues : nullptr;
    return GenerateGeneratorValue(*generator, column->GetDataType(), DataDictionary->GetDBID(), counter, used,
                                  ExpressionExpander, RandomSourceOf());
}

} // namespace fw

namespace fw {

void AdvanceListCursor(int& cursor, int count, const std::string& mode, TRandomSource& random) {
    if (SameText(mode, ListSelectModeSequential)) {
        ++cursor;
        if (cursor >= count) cursor = 0;
    } else {
        cursor = static_cast<int>(random.Below(count));
    }
    if (cursor < 0) cursor = 0;
}

} // namespace fw
