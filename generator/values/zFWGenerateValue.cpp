#include "generator/values/zFWGenerateValue.h"

#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zDataDictionary.h"
#include "core/text/zDateUtils.h"
#include "core/text/zStringUtils.h"
#include "generator/project/zFWProject.h"
#include "generator/values/zFWValueGenerators.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string_view>

namespace fw {

namespace {

bool IsRetriedForUniqueness(TFillType fillType) {
    return fillType == fillRandomDate || fillType == fillExpression || fillType == fillRandomNumber ||
           fillType == fillRandomInteger || fillType == fillRandomText;
}

// The seed of a date sequence as a date-time; read again only when the text changes.
TDateTime SequenceSeed(const std::string& text) {
    static thread_local TFWDateTextMemo seed;
    return seed.Read(text, TextToDateTime);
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

void SetTextOrNull(TVariant& value, std::string&& text) {
    if (text.empty())
        value.SetNull();
    else
        value.SetText(std::move(text));
}

// Makes the value in place: a number or a date needs no new variant, a text reuses the storage.
void MakeValue(const TFWGeneratorSettings& g, const TVORDataType* type, const std::string& dbid,
               const std::string& counter, const TFWExpressionExpander& expand, TRandomSource& random,
               TVariant& value) {
    switch (g.FillType) {
    case fillRandomDate:
        value.SetDateTime(GenerateRandomDate(g.DateRangeFrom, g.DateRangeTo, random));
        break;
    case fillExpression: {
        if (!expand) throw std::runtime_error("Expressions cannot be expanded here.");
        SetTextOrNull(value, expand(g.Expression, StrToInt64(counter)));
        break;
    }
    case fillRandomNumber:
        value.SetFloat(GenerateRandomNumber(type, g.FloatRangeFrom, g.FloatRangeTo, random));
        break;
    case fillRandomInteger:
        value.SetInteger(GenerateRandomInteger(g.IntRangeFrom, g.IntRangeTo, random));
        break;
    case fillRandomBoolean:
        value.SetBoolean(GenerateRandomBoolean(random));
        break;
    case fillRandomText:
        SetTextOrNull(value, GenerateRandomText(type, random));
        break;
    case fillRandomRowID:
        value.SetText(GenerateRowID(random));
        break;
    case fillRandomUniqueIdentifier:
        // (a binary column takes the identifier's bytes)
        if (type && type->GetTypeGroup() == tgBinary)
            value = TVariant::FromBytes(GenerateIdentifierBytes(type, random));
        else
            value.SetText(GenerateGUID(random));
        break;
    case fillRandomGeometry:
        value = MakeGeometry(type, dbid, random);
        break;
    case fillRandomGeography:
        value.SetText(GenerateGeography(random));
        break;
    case fillRandomHierarchyID:
        value.SetText(GenerateHierarchyID(random));
        break;
    case fillRandomBit:
        value.SetText(GenerateBits(type, random));
        break;
    case fillRandomIPAddress:
        value.SetText(GenerateIPAddress(random));
        break;
    case fillRandomMACAddress:
        value.SetText(GenerateMACAddress(random));
        break;
    case fillRandomInterval:
        value.SetText(GenerateInterval(random));
        break;
    case fillRandomMoney:
        value.SetText(GenerateMoneyAmount(StartsStr("mssqlserver", dbid), random));
        break;
    default:
        value.SetNull();
        break;
    }
}

// A sequence's counter, read once a row and moved on by its step. The run writes it as plain
// digits: those are read, and counted up by 1 in place, without the general conversions; any other
// text goes through them.
class TCounter {
public:
    explicit TCounter(std::string& text) : text_(text) {
        const size_t n = text.size();
        plain_ = n >= 1 && n <= 18 && (text[0] != '0' || n == 1);
        for (size_t k = 0; plain_ && k < n; ++k) {
            const unsigned d = static_cast<unsigned char>(text[k]) - static_cast<unsigned>('0');
            if (d > 9)
                plain_ = false;
            else
                value_ = value_ * 10 + static_cast<int64_t>(d);
        }
        if (!plain_) value_ = StrToInt64(text);
    }

    int64_t Value() const { return value_; }

    void MoveBy(int64_t step) {
        if (!plain_ || step != 1) {
            AssignIntToStr(text_, value_ + step);
            return;
        }
        size_t k = text_.size();
        while (k > 0 && text_[k - 1] == '9')
            text_[--k] = '0';
        if (k > 0)
            ++text_[k - 1];
        else
            text_.insert(text_.begin(), '1');
    }

private:
    std::string& text_;
    int64_t value_ = 0;
    bool plain_ = false;
};

} // namespace

std::string NoUniqueValueMessage() {
    return "No unused value found in " + IntToStr(UniqueValueAttempts) + " attempts: the column requires unique values.";
}

void GenerateGeneratorValue(const TFWGeneratorSettings& generator, const TVORDataType* type,
                            const std::string& dbid, std::string& counter, TFWUsedValues* usedValues,
                            const TFWExpressionExpander& expand, TRandomSource& random, TVariant& value) {
    // The sequences: the counter is read once, gives the value and moves on (they are never made
    // again for uniqueness).
    switch (generator.FillType) {
    case fillSequentialInteger: {
        TCounter c(counter);
        value.SetInteger(c.Value());
        c.MoveBy(generator.IntIncrementBy);
        return;
    }
    case fillSequentialDate: {
        TCounter c(counter);
        const int64_t steps = c.Value() * static_cast<int64_t>(generator.DateTimeSequenceInterval);
        value.SetDateTime(IncrementDateTime(generator.DateTimeSequenceIntervalType, steps,
                                            SequenceSeed(generator.DateTimeSequenceSeed)));
        c.MoveBy(1);
        return;
    }
    case fillSequentialNumber:
    case fillSequentialMoney: {
        const double n = StrToFloat(counter);
        counter = FloatToStr(n + generator.FloatIncrementBy);
        value.SetFloat(n);
        return;
    }
    default:
        break;
    }

    MakeValue(generator, type, dbid, counter, expand, random, value);
    if (usedValues && IsRetriedForUniqueness(generator.FillType)) {
        int attempts = 1;
        while (!usedValues->AddValue(value)) {
            // Every value made was in use already: the row fails rather than receive a duplicate.
            if (attempts >= UniqueValueAttempts) throw std::runtime_error(NoUniqueValueMessage());
            MakeValue(generator, type, dbid, counter, expand, random, value);
            ++attempts;
        }
    }

    if (generator.FillType == fillExpression) TCounter(counter).MoveBy(1);
}

TVariant GenerateGeneratorValue(const TFWGeneratorSettings& generator, const TVORDataType* type,
                                const std::string& dbid, std::string& counter, TFWUsedValues* usedValues,
                                const TFWExpressionExpander& expand, TRandomSource& random) {
    TVariant value;
    GenerateGeneratorValue(generator, type, dbid, counter, usedValues, expand, random, value);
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

// --- the used values of a column ----------------------------------------------------------------

namespace {

constexpr int64_t FreeNumber = std::numeric_limits<int64_t>::min();
constexpr uint64_t OffsetBits = 40;
constexpr uint64_t OffsetMask = (uint64_t(1) << OffsetBits) - 1;
constexpr uint64_t ChunkBits = 20;
constexpr size_t ChunkLimit = size_t(1) << ChunkBits;

uint64_t MixNumber(int64_t value) {
    uint64_t x = static_cast<uint64_t>(value);
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

// The number that stands for a date-time text: its 14 digits (and 3 of milliseconds, when
// written) and whether the milliseconds were written.
int64_t DateTimeKey(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute, int64_t second,
                    int64_t msec, bool withMsec) {
    const int64_t digits = ((((year * 100 + month) * 100 + day) * 100 + hour) * 100 + minute) * 100 + second;
    return (digits * 1000 + msec) * 2 + (withMsec ? 1 : 0);
}

// The key of a text "dddd-dd-dd dd:dd:dd" or "dddd-dd-dd dd:dd:dd.ddd".
bool DateTimeTextKey(std::string_view text, int64_t& key) {
    if (text.size() != 19 && text.size() != 23) return false;
    static const char pattern[] = "dddd-dd-dd dd:dd:dd.ddd";
    int64_t field[7] = {0, 0, 0, 0, 0, 0, 0};
    int k = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char ch = text[i];
        if (pattern[i] == 'd') {
            if (ch < '0' || ch > '9') return false;
            field[k] = field[k] * 10 + (ch - '0');
        } else {
            if (ch != pattern[i]) return false;
            ++k;
        }
    }
    key = DateTimeKey(field[0], field[1], field[2], field[3], field[4], field[5], field[6], text.size() == 23);
    return true;
}

} // namespace

bool PlainWholeNumber(std::string_view text, int64_t& value) {
    if (text.empty() || text.size() > 20) return false;
    const size_t first = text[0] == '-' ? 1 : 0;
    if (first >= text.size() || text[first] < '0' || text[first] > '9') return false;
    if (text[first] == '0' && (text.size() > first + 1 || first == 1)) return false;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

bool TFWUsedValues::TNumberSet::Add(int64_t value) {
    if (value == FreeNumber) {
        if (hasFreeMarkValue_) return false;
        hasFreeMarkValue_ = true;
        ++count_;
        return true;
    }
    if (rising_.empty() || value > rising_.back()) {
        rising_.push_back(value);
        ++count_;
        return true;
    }
    if (std::binary_search(rising_.begin(), rising_.end(), value)) return false;
    if ((hashed_ + 1) * 4 > slots_.size() * 3) Grow();
    const size_t mask = slots_.size() - 1;
    for (size_t i = MixNumber(value) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == value) return false;
        if (slots_[i] == FreeNumber) {
            slots_[i] = value;
            ++count_;
            ++hashed_;
            return true;
        }
    }
}

bool TFWUsedValues::TNumberSet::Contains(int64_t value) const {
    if (value == FreeNumber) return hasFreeMarkValue_;
    if (rising_.empty() || value > rising_.back()) return false;
    if (std::binary_search(rising_.begin(), rising_.end(), value)) return true;
    if (slots_.empty()) return false;
    const size_t mask = slots_.size() - 1;
    for (size_t i = MixNumber(value) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == value) return true;
        if (slots_[i] == FreeNumber) return false;
    }
}

void TFWUsedValues::TNumberSet::Grow() {
    std::vector<int64_t> old;
    old.swap(slots_);
    slots_.assign(old.empty() ? 16 : old.size() * 2, FreeNumber);
    const size_t mask = slots_.size() - 1;
    for (int64_t value : old) {
        if (value == FreeNumber) continue;
        size_t i = MixNumber(value) & mask;
        while (slots_[i] != FreeNumber) i = (i + 1) & mask;
        slots_[i] = value;
    }
}

void TFWUsedValues::TNumberSet::Clear() {
    std::vector<int64_t>().swap(rising_);
    std::vector<int64_t>().swap(slots_);
    hashed_ = 0;
    hasFreeMarkValue_ = false;
    count_ = 0;
}

bool TFWUsedValues::Add(int64_t value) {
    return numbers_.Add(value);
}

std::string_view TFWUsedValues::StoredText(uint64_t entry) const {
    const uint64_t place = (entry & OffsetMask) - 1;
    const char* at = chunks_[static_cast<size_t>(place >> ChunkBits)].get() + (place & (ChunkLimit - 1));
    size_t length = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        length |= static_cast<size_t>(byte & 0x7f) << shift;
        if (!(byte & 0x80)) break;
    }
    return std::string_view(at, length);
}

uint64_t TFWUsedValues::StoreText(std::string_view folded) {
    char prefix[10];
    size_t prefixLength = 0;
    for (size_t rest = folded.size();; rest >>= 7) {
        prefix[prefixLength++] = static_cast<char>((rest & 0x7f) | (rest >= 0x80 ? 0x80 : 0));
        if (rest < 0x80) break;
    }
    const size_t need = prefixLength + folded.size();
    if (chunks_.empty() || chunkUsed_ + need > chunkSize_) {
        if (chunks_.size() >= (size_t(1) << (OffsetBits - ChunkBits)) - 1)
            throw std::length_error("Too many values are kept for uniqueness.");
        chunkSize_ = std::max(need, std::min<size_t>(chunkSize_ ? chunkSize_ * 2 : 4096, ChunkLimit));
        chunks_.push_back(std::unique_ptr<char[]>(new char[chunkSize_]));
        chunkBytes_ += chunkSize_;
        chunkUsed_ = 0;
    }
    char* at = chunks_.back().get() + chunkUsed_;
    std::memcpy(at, prefix, prefixLength);
    std::memcpy(at + prefixLength, folded.data(), folded.size());
    const uint64_t place = (static_cast<uint64_t>(chunks_.size() - 1) << ChunkBits) | chunkUsed_;
    chunkUsed_ += need;
    return place;
}

bool TFWUsedValues::FindText(std::string_view folded, uint64_t hash, size_t& slot) const {
    const size_t mask = texts_.size() - 1;
    const uint64_t tag = hash >> OffsetBits;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const uint64_t entry = texts_[i];
        if (entry == 0) {
            slot = i;
            return false;
        }
        if (entry >> OffsetBits == tag && StoredText(entry) == folded) {
            slot = i;
            return true;
        }
    }
}

void TFWUsedValues::GrowTexts() {
    std::vector<uint64_t> old;
    old.swap(texts_);
    texts_.assign(old.empty() ? 16 : old.size() * 2, 0);
    const size_t mask = texts_.size() - 1;
    for (uint64_t entry : old) {
        if (entry == 0) continue;
        size_t i = std::hash<std::string_view>()(StoredText(entry)) & mask;
        while (texts_[i] != 0) i = (i + 1) & mask;
        texts_[i] = entry;
    }
}

// Texts are kept folded to upper case: they are the same value whatever their case (unless the
// store compares them with their case).
std::string_view TFWUsedValues::Fold(std::string_view text) const {
    if (!ignoreCase_) return text;
    folded_.assign(text);
    for (char& ch : folded_) ch = AnsiUpperChar(ch);
    return folded_;
}

bool TFWUsedValues::Add(std::string_view text) {
    int64_t number;
    if (PlainWholeNumber(text, number)) return numbers_.Add(number);
    if (DateTimeTextKey(text, number)) return dates_.Add(number);
    const std::string_view folded = Fold(text);
    if ((textCount_ + 1) * 4 > texts_.size() * 3) GrowTexts();
    const uint64_t hash = std::hash<std::string_view>()(folded);
    size_t slot;
    if (FindText(folded, hash, slot)) return false;
    const uint64_t place = StoreText(folded);
    texts_[slot] = (hash >> OffsetBits << OffsetBits) | (place + 1);
    ++textCount_;
    return true;
}

bool TFWUsedValues::AddValue(const TVariant& value) {
    switch (value.Type()) {
    case TVarType::Integer:
        return Add(value.AsInteger());
    case TVarType::String:
    case TVarType::Bytes:
        return Add(std::string_view(value.StringRef()));
    case TVarType::DateTime: {
        // Its text is "yyyy-mm-dd hh:nn:ss", with ".zzz" when it has milliseconds.
        const DateTimeParts p = DecodeDateTime(value.AsDateTime());
        return dates_.Add(DateTimeKey(p.year, p.month, p.day, p.hour, p.minute, p.second, p.msec, p.msec != 0));
    }
    default:
        return Add(value.AsString());
    }
}

bool TFWUsedValues::Contains(std::string_view text) const {
    int64_t number;
    if (PlainWholeNumber(text, number)) return numbers_.Contains(number);
    if (DateTimeTextKey(text, number)) return dates_.Contains(number);
    if (texts_.empty()) return false;
    const std::string_view folded = Fold(text);
    size_t slot;
    return FindText(folded, std::hash<std::string_view>()(folded), slot);
}

void TFWUsedValues::Clear() {
    numbers_.Clear();
    dates_.Clear();
    std::vector<uint64_t>().swap(texts_);
    chunks_.clear();
    chunks_.shrink_to_fit();
    chunkSize_ = chunkUsed_ = chunkBytes_ = 0;
    textCount_ = 0;
}

size_t TFWUsedValues::MemoryUsed() const {
    return numbers_.MemoryUsed() + dates_.MemoryUsed() + texts_.capacity() * sizeof(uint64_t) + chunkBytes_ +
           chunks_.capacity() * sizeof(chunks_[0]);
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

bool IsSequentialListMode(const std::string& mode) {
    return SameText(mode, ListSelectModeSequential);
}

void AdvanceListCursor(int& cursor, int count, const std::string& mode, TRandomSource& random) {
    AdvanceListCursorInMode(cursor, count, IsSequentialListMode(mode), random);
}

} // namespace fw
