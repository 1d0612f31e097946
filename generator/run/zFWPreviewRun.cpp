#include "generator/run/zFWPreviewRun.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/model/zAttribute.h"
#include "core/model/zDatatype.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "generator/project/zDBISAM4Utils.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "generator/run/zFWGenerationRun.h"
#include "generator/run/zFWRowFiller.h"
#include "generator/run/zFWValidation.h"
#include "generator/values/zFWExpressions.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>

namespace fw {

namespace {

uint64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

} // namespace

std::string PreviewTableNameOf(const TFWProject& project, const TVOREntity* table) {
    return GetPreviewTableName(table, PreviewTablePrefix(project.WindowNumber));
}

bool GeneratePreviewRows(TFWProject& project, TVOREntity* table, const TFWPreviewOptions& options) {
    if (!table) throw std::runtime_error("No table to preview.");
    const std::function<uint64_t()> clock = options.Clock ? options.Clock : SteadyMilliseconds;
    project.Running = true;
    int failures = 0;
    const std::string folder = options.Folder.empty() ? GetUserTempFolder() : options.Folder;

    // The preview dictionary with the one preview table, and its connection on the folder.
    TVORDataDictionary preview;
    preview.SetDBID("dbisam4");
    TVOREntity* previewTable = CreatePreviewTable(table, preview, PreviewTablePrefix(project.WindowNumber));
    // A column the database numbers and the project leaves to it gets no value from the rows: the
    // preview numbers it as the database would (1, 2, ...).
    for (int i = 0; i < table->Attributes.Count() && i < previewTable->Attributes.Count(); ++i) {
        const auto* column = static_cast<const TVORAttribute*>(table->Attributes[i]);
        const TVORDataType* type = column->GetDataType();
        const auto* generator = dynamic_cast<const TFWAttributeGenerator*>(column->Data);
        if (type && (type->AutoNumber || type->GetTypeGroup() == tgAutonumber) && generator &&
            generator->FillType == fillNone)
            static_cast<TVORAttribute*>(previewTable->Attributes[i])->DataType->SetListName("AUTOINC");
    }
    CreatePreviewTables(folder, preview);
    std::unique_ptr<TDBConnection> previewConnection = CreateDBConnection(GetDriverName("dbisam4"));
    previewConnection->SetDBID("dbisam4");
    previewConnection->Params.SetValue("DATABASEDIRECTORY", folder);

    TVORDatabaseSettings* definition = project.GetDatabaseSettings();
    std::unique_ptr<TDBConnection> connection = CreateDBConnection(definition ? definition->DriverName : std::string());
    connection->SetDBID(project.DataDictionary->GetDBID());
    if (project.DBParams) connection->Params.Assign(*project.DBParams);
    TVORNamedObjectsList tables;
    tables.Add(table);
    bool connected = false;
    if (TablesNeedDatabaseSources(tables) && !connection->IsConnected()) {
        connection->Connect();
        connected = true;
    }

    TFWRunSources sources(options.Recorded);
    TFWRowFiller filler(project, sources);
    filler.ProjectFolder = project.FileName.empty() ? std::string() : ExtractFilePath(project.FileName);
    filler.BlobFilePrefix = BlobTempFilePrefix(GetTempFolder(), project.WindowNumber);
    // Expressions as a run expands them: parsed once, named generators from the project's library.
    TFWNamedGeneratorLibrary named(project.NamedGenerators);
    named.ValueFiles = [&sources, &filler](const std::string& name) { return &sources.ValueFile(name, filler.ProjectFolder); };
    TFWExpressions expressions(project.RandomSourceOf(), &named);
    // The values of expression columns are made through the project (GenerateValue), so the
    // project expands them for the preview too; a front end's own expander stays.
    struct TRestoreExpander {
        TFWProject& project;
        std::function<std::string(const std::string&, int64_t)> previous;
        ~TRestoreExpander() { project.ExpressionExpander = previous; }
    } restoreExpander{project, project.ExpressionExpander};
    if (!project.ExpressionExpander)
        project.ExpressionExpander = [&expressions](const std::string& expression, int64_t row) {
            return expressions.Expand(expression, row);
        };
    filler.ExpandExpression = project.ExpressionExpander;
    filler.LooksLikeExpression = [](const std::string& text) { return LooksLikeExpression(text); };
    std::unique_ptr<TDBQuery> query;
    auto cleanUp = [&]() {
        filler.Free();
        query.reset();
        if (connected) connection->Disconnect();
        connected = false;
    };
    try {
        previewConnection->Connect();
        query = previewConnection->CreateQuery();
        if (!query) throw std::runtime_error("The database driver makes no queries.");
        filler.Prepare(table, connected ? connection.get() : nullptr, RunModePreview);
        // A table with no column to fill has no row to show: its INSERT would have no columns.
        if (FillsNoColumn(filler))
            throw std::runtime_error(Format(NoColumnToFillMessage, {table->GetNonQuotedQualifiedName()}));

        // The INSERT into the preview table, over the preview columns of the filled columns.
        TVORNamedObjectsList columns;
        for (const TFWColumnState& c : filler.Columns) {
            if (c.FillType == fillNone || !c.Column) continue;
            const int position = table->Attributes.IndexOf(c.Column);
            if (position >= 0 && position < previewTable->Attributes.Count())
                columns.Add(previewTable->Attributes[position]);
        }
        std::string sql;
        query->BuildInsertSQL(previewTable, columns, sql);
        query->SetSQLText(sql);
        query->PrepareParamTypes();
        query->SetUniDirectional(true);
        filler.BindParams(*query);

        int64_t rows = StrToInt64Def(Trim(table->ExtendedProperties.GetValue("ep_RowsToGenerate")), PreviewRows);
        rows = std::min<int64_t>(rows, PreviewRows);
        int64_t made = 0;
        bool retry = false;
        uint64_t lastSuccess = clock();
        while (made < rows && project.Running) {
            try {
                query->ClearParamValues();
                filler.FillRow(retry);
                query->ExecSQL();
                ++made;
                retry = false;
                lastSuccess = clock();
            } catch (const std::exception& e) {
                retry = true;
                if (++failures > PreviewMaxFailures) throw std::runtime_error(e.what());
                if ((clock() - lastSuccess) / 1000 > static_cast<uint64_t>(PreviewTimeOutSeconds)) {
                    project.Running = false;
                    project.Log(&project, 4, Format(TimeOutMessage, {PreviewTimeOutSeconds}), nullptr);
                }
            }
        }
    } catch (...) {
        try {
            cleanUp();
            previewConnection->Disconnect();
        } catch (...) {
            // the first failure is the one to report
        }
        throw;
    }
    cleanUp();
    previewConnection->Disconnect();
    return project.Running;
}

// --- the project's side -------------------------------------------------------------------------------

bool TFWProject::GeneratePreview(TVOREntity* table) {
    return GeneratePreviewRows(*this, table);
}

} // namespace fw
