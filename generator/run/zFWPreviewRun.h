// The preview run: up to 25 rows of one table made exactly as a run makes them, inserted into a
// DBISAM 4 preview table in the per-user temporary folder, from where the project window shows them.
// Sources that read the database connect to the project's database; no row is written there.
//
// A preview stops after the 11th failed row with that row's message, or when rows keep failing for
// more than 6 seconds (the time-out message at level 4); the rows made so far stay. A table with no
// column to fill raises NoColumnToFillMessage (zFWRowFiller.h) before any row.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace fw {

class TFWProject;
class TFWRecordedColumns;
class TVOREntity;

// The most rows a preview makes, the failed rows it allows and its time-out in seconds.
inline constexpr int PreviewRows = 25;
inline constexpr int PreviewMaxFailures = 10;
inline constexpr int PreviewTimeOutSeconds = 6;

struct TFWPreviewOptions {
    // The folder of the preview tables (GetUserTempFolder when empty).
    std::string Folder;
    // Milliseconds from any fixed start (the steady clock when empty).
    std::function<uint64_t()> Clock;
    // The values that the previews of the window record for the tables that read them (a parent
    // field, a value from another table of the project), kept by the caller from preview to preview;
    // nullptr: this preview's own, gone when it ends.
    TFWRecordedColumns* Recorded = nullptr;
};

// Makes the preview rows of the table; true when the preview was not stopped by its time-out.
bool GeneratePreviewRows(TFWProject& project, TVOREntity* table, const TFWPreviewOptions& options = {});

// The name of the preview table of the table for the project's window.
std::string PreviewTableNameOf(const TFWProject& project, const TVOREntity* table);

} // namespace fw
