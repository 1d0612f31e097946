// The update check without its window: when a scheduled check is due, where the update site is,
// the HTTP exchange with it, and the page kept as "cfu.html" in the per-user folder.
//
// Registry values directly under ProductRegistryKey: "checkforupdatesschedule" ("on startup",
// "weekly" or "not automatically (use menu)"; empty counts as weekly), "checkforupdatesdate" (the
// last scheduled check, "YYYY-MM-DD hh:mm:ss"), and two settings the program only reads:
// "updatesiteurl" (the site's base address, an http or https address) and "updatechecktimeout"
// (milliseconds).
#pragma once

#include "platform/rtl/rtlDateTime.h"

#include <QString>
#include <QUrl>

#include <string>

namespace fw {

extern const char* const UpdateScheduleOnStartup;  // "on startup"
extern const char* const UpdateScheduleWeekly;     // "weekly"
extern const char* const UpdateScheduleManual;     // "not automatically (use menu)"
extern const char* const NoUpdatesMarker;          // "<!-- no updates available -->"
// The page of the web site where updates can be looked up by hand (named in the error page).
extern const char* const UpdatesWebPage;
constexpr int DefaultUpdateCheckTimeout = 15000;

// The values under the key; reading gives empty on any error, writing ignores errors.
std::string ReadUpdateCheckSchedule(const std::string& key);
std::string ReadUpdateCheckDate(const std::string& key);
void WriteUpdateCheckSchedule(const std::string& key, const std::string& text);
void WriteUpdateCheckDate(const std::string& key, const std::string& text);

// Whether a scheduled check is due: always on startup, never for the manual schedule; for an empty
// or weekly schedule when 7 or more whole days lie between the last check (the date-time value 0
// when the text is empty or unreadable) and now; never for any other text.
bool IsUpdateCheckDue(const std::string& schedule, const std::string& lastCheck, TDateTime now);

// The site's base address ending in "/": the registry setting when it is an http or https address,
// else the product's own site.
QUrl UpdateSiteBase();
// The time-out of one request in milliseconds (the setting when it is a positive integer).
int UpdateCheckTimeout();

// The page kept in the per-user folder.
QString UpdatePageFile();

// The four lines of the local error page; the message is HTML-escaped.
QString UpdateErrorPage(const QString& message);

// What the update page's link does.
enum TUpdateLinkAction { ulIgnore, ulOpenOnDesktop, ulFollowInView };
// http, https and mailto addresses open on the desktop; links beginning "vln" and links to a place
// in the page are followed by the view; anything else is ignored.
TUpdateLinkAction ClassifyUpdateLink(const QUrl& url);

// One exchange with the update site. Each request waits at most the time-out; a network error, a
// time-out or an HTTP error status raises its message.
class TUpdateSiteClient {
public:
    TUpdateSiteClient(const QUrl& base, int timeoutMs) : base_(base), timeout_(timeoutMs) {}
    // GET of base + path: the body.
    QByteArray Get(const QString& path);
    // POST of a form with one field to base + path; the answer is dropped.
    void PostField(const QString& path, const QString& field, const QString& value);

private:
    QByteArray Run(const QString& path, const QByteArray* form);
    QUrl base_;
    int timeout_;
};

// Fetches the product's update page, stores it when it changed (and then reports the installed
// version once), and answers whether updates are available. Shows the busy box meanwhile.
bool FetchUpdateInfo();

// The check of the Help menu (manual) or of the start-up (scheduled). True when the dialog was
// shown.
bool CheckForUpdates(bool manual);

} // namespace fw
