#include "gui/windows/zFWProjectLogic.h"

#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zERDUtils.h"
#include "core/model/zEntity.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "gui/framework/zQtText.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <vector>

namespace fw {

const char* const NamedGeneratorsHeading = "*** Named generators ***";
const char* const ParentTablesRoot = "Parent tables";
const char* const ChildTablesRoot = "Child tables";
const char* const NoPreviewText = "No preview data can be generated.";
const char* const PreviewErrorPrefix = "Error while generating sample data. ";
const char* const PreviewFailedText = "Please change your field settings.";

namespace {

// Sorted by the Windows-1252 fold, as the system's sorted lists are.
QStringList SortedItems(std::vector<std::string> items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return AnsiCompareText(a, b) < 0; });
    QStringList out;
    out.reserve(int(items.size()));
    for (const std::string& item : items)
        out << QStr(item);
    return out;
}

QStringList QualifiedNames(const TVORNamedObjectsList& objects) {
    std::vector<std::string> names;
    names.reserve(size_t(objects.Count()));
    for (TVORNamedObject* obj : objects)
        names.push_back(NonQuotedQualifiedNameOf(obj));
    return SortedItems(std::move(names));
}

QString RelatedLine(const TVORNamedObject* table) {
    const auto* entity = dynamic_cast<const TVOREntity*>(table);
    QString line = QStr(NonQuotedQualifiedNameOf(table));
    if (entity && TFWProject::IsVisible(entity))
        line += QStringLiteral("  (") + QStr(entity->ExtendedProperties.GetValue("ep_rowstogenerate")) +
                QLatin1Char(')');
    else
        line += QStringLiteral("  (-)");
    return line;
}

} // namespace

QStringList FillMethodItems(const TVORAttribute* column, const TVORNamedObjectsList* library) {
    if (!column) return {};
    const TFillTypeSet allowed = GetAllowedFillTypes(column);
    std::vector<std::string> types;
    for (int index = 0; index < FillTypeCount; ++index)
        if (InFillTypes(allowed, TFillType(index))) types.push_back(FillTypeNames[index]);
    QStringList items = SortedItems(std::move(types));
    if (library) {
        TVORNamedObjectsList applicable;
        CollectApplicableNamedGenerators(column, *library, applicable);
        if (applicable.Count() > 0) {
            std::vector<std::string> named;
            for (TVORNamedObject* obj : applicable)
                named.push_back(static_cast<TFWNamedGenerator*>(obj)->Category + " - " + obj->GetName());
            items << QString::fromLatin1(NamedGeneratorsHeading);
            items << SortedItems(std::move(named));
        }
    }
    return items;
}

QStringList ParentColumnItems(const TVORAttribute* column) {
    QStringList items;
    if (!column) return items;
    TVORNamedObjectsList parents;
    column->GetParentAttributes(parents);
    for (TVORNamedObject* obj : parents) {
        const auto* parent = static_cast<const TVORAttribute*>(obj);
        const TVOREntity* table = parent->GetTable();
        items << QStr((table ? table->GetNonQuotedQualifiedName() : std::string()) + "." + parent->GetName());
    }
    return items;
}

QStringList ListSelectModeItems(TFillType fillType) {
    QStringList items{QString::fromLatin1(ListSelectModeRandom),
                      QString::fromLatin1(ListSelectModeSequential)};
    if (fillType == fillValueFromTable || fillType == fillValueFromView)
        items << QString::fromLatin1(ListSelectModeSynchronized);
    return items;
}

QStringList TableColumnItems(const TFWAttributeGenerator* generator, const TVORDataDictionary& dictionary) {
    QStringList items;
    if (!generator || generator->FillType != fillValueFromTable) return items;
    const std::string name = Trim(generator->DBTable);
    if (name.empty()) return items;
    if (const TVOREntity* table = dictionary.FindEntity(name))
        for (TVORNamedObject* column : table->Attributes)
            items << QStr(column->GetName());
    return items;
}

QStringList TableNameItems(const TVORDataDictionary& dictionary) {
    TVORNamedObjectsList tables;
    dictionary.GetEntities(tables);
    return QualifiedNames(tables);
}

QStringList ViewNameItems(const TVORDataDictionary& dictionary) {
    TVORNamedObjectsList views;
    dictionary.GetViews(views);
    return QualifiedNames(views);
}

TRelatedTableLines RelatedTableLines(const TVOREntity* table, const TVORDataDictionary& dictionary) {
    TRelatedTableLines lines;
    if (!table) return lines;
    TVORNamedObjectsList children, parents;
    GetChildEntities(table->ID, dictionary, children);
    GetParentEntities(table->ID, dictionary, parents);
    for (TVORNamedObject* child : children)
        lines.Children << RelatedLine(child);
    for (TVORNamedObject* parent : parents)
        lines.Parents << RelatedLine(parent);
    return lines;
}

QString RelatedLineTableName(const QString& line) {
    const int at = line.indexOf(QStringLiteral("  ("));
    return at < 0 ? line : line.left(at);
}

int RelatedTablesLabelWidth(int panelWidth) {
    return panelWidth - (panelWidth * 12 + 10) / 20;
}

} // namespace fw
