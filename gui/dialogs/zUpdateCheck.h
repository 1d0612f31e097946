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

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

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

// Takes the update site's answer: an empty one changes nothing and gives false; any other is
// written to the page file when it differs from the page kept there (compared trimmed and
// ignoring case; changed tells) and gives true unless it holds the no-updates marker. Raises when
// the file cannot be written.
bool TakeUpdateAnswer(const QByteArray& answer, bool& changed);

// A check under way. It asks the update site for the product's page without waiting for it: the
// busy box shows meanwhile, with a Cancel button that stops the check. When the page came and
// changed, the installed version is reported to the site once. Then, when there is something to
// show (updates, a failure as the local error page, or a manual check), the dialog shows; after it
// a scheduled check stores its time. A cancelled check shows nothing. The check deletes itself
// once Finished was emitted.
class TUpdateCheck : public QObject {
    Q_OBJECT
public:
    explicit TUpdateCheck(bool manual, QObject* parent = nullptr);
    ~TUpdateCheck() override;
    bool Manual() const { return manual_; }
    // Stops the request under way; the check finishes without showing anything.
    void Cancel();

signals:
    // The check is over; shown tells whether the dialog showed.
    void Finished(bool shown);

private:
    void Start();
    // Sends a GET of base + path, or a POST of the form when one is given.
    void Send(const QString& path, const QByteArray* form);
    void Answered();
    void PageArrived(const QByteArray& answer);
    void Failed(const QString& message);
    // Ends the request stage; shows the dialog when show is true and the page file exists.
    void Conclude(bool show);
    void Finish(bool shown);

    bool manual_;
    QUrl base_;
    int timeout_;
    QNetworkAccessManager* manager_;
    QPointer<QNetworkReply> reply_;
    QTimer* timer_;
    bool posting_ = false, updates_ = false, timedOut_ = false, tooLarge_ = false, done_ = false;
};

// The check of the Help menu (manual) or of the start-up (scheduled). Returns at once: null when a
// scheduled check is not due, else the check under way (owned by the main window).
TUpdateCheck* CheckForUpdates(bool manual);

} // namespace fw
