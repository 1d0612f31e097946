#include "gui/dialogs/zUpdateCheck.h"

#include "core/text/zDateUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "gui/dialogs/frmCheckForUpdates.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrlQuery>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace fw {

const char* const UpdateScheduleOnStartup = "on startup";
const char* const UpdateScheduleWeekly = "weekly";
const char* const UpdateScheduleManual = "not automatically (use menu)";
const char* const NoUpdatesMarker = "<!-- no updates available -->";
const char* const UpdatesWebPage = "https://www.vorlent.com/fillwright/updates/";

namespace {

const char* const kScheduleValue = "checkforupdatesschedule";
const char* const kDateValue = "checkforupdatesdate";
const char* const kSiteValue = "updatesiteurl";
const char* const kTimeoutValue = "updatechecktimeout";
// An answer larger than this is not an update page.
constexpr qint64 kMaxAnswer = 1024 * 1024;

std::string ReadValue(const std::string& key, const char* name) {
    try {
        TRegistry reg;
        if (key.empty() || !reg.OpenKey(key, true)) return std::string();
        return ReadRegString(reg, name, std::string());
    } catch (...) {
        return std::string();
    }
}

void WriteValue(const std::string& key, const char* name, const std::string& text) {
    try {
        TRegistry reg;
        if (!key.empty() && reg.OpenKey(key, true)) reg.WriteString(name, text);
    } catch (...) { // the schedule is a convenience: a registry failure is not reported
    }
}

} // namespace

std::string ReadUpdateCheckSchedule(const std::string& key) { return ReadValue(key, kScheduleValue); }
std::string ReadUpdateCheckDate(const std::string& key) { return ReadValue(key, kDateValue); }
void WriteUpdateCheckSchedule(const std::string& key, const std::string& text) { WriteValue(key, kScheduleValue, text); }
void WriteUpdateCheckDate(const std::string& key, const std::string& text) { WriteValue(key, kDateValue, text); }

bool IsUpdateCheckDue(const std::string& schedule, const std::string& lastCheck, TDateTime now) {
    if (schedule == UpdateScheduleOnStartup) return true;
    if (schedule == UpdateScheduleManual) return false;
    if (!schedule.empty() && schedule != UpdateScheduleWeekly) return false;
    TDateTime last = 0;
    if (!lastCheck.empty()) {
        try {
            last = TextToDateTime(lastCheck);
        } catch (...) {
            last = 0;
        }
    }
    return std::trunc(now - last) >= 7;
}

QUrl UpdateSiteBase() {
    QString text = QStr(ReadValue(ProductRegistryKey, kSiteValue)).trimmed();
    QUrl url(text);
    if (text.isEmpty() || !url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty())
        url = QUrl(QString::fromLatin1(UpdateSiteURL));
    if (!url.path().endsWith(QLatin1Char('/'))) url.setPath(url.path() + QLatin1Char('/'));
    return url;
}

int UpdateCheckTimeout() {
    try {
        TRegistry reg;
        if (!ProductRegistryKey.empty() && reg.OpenKey(ProductRegistryKey, true)) {
            const int ms = ReadRegInteger(reg, kTimeoutValue, DefaultUpdateCheckTimeout);
            if (ms > 0) return ms;
        }
    } catch (...) {
    }
    return DefaultUpdateCheckTimeout;
}

QString UpdatePageFile() {
    return QStr(GetUserDataFolder()) + QStringLiteral("cfu.html");
}

QString UpdateErrorPage(const QString& message) {
    const QString site = QString::fromLatin1(UpdatesWebPage);
    return QStringLiteral("Unable to connect to the \"updates server\". This is probably caused by your firewall.\n") +
           QStringLiteral("<P>The following error occurred: \"") + message.toHtmlEscaped() + QStringLiteral("\"\n") +
           QStringLiteral("<P>You can check for updates on our website also. You can do that at:\n") +
           QStringLiteral("&nbsp;&nbsp;<a href=\"") + site + QStringLiteral("\">") + site + QStringLiteral("</a>\n");
}

TUpdateLinkAction ClassifyUpdateLink(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"))
        return url.isValid() ? ulOpenOnDesktop : ulIgnore;
    if (url.toString().left(3).compare(QLatin1String("vln"), Qt::CaseInsensitive) == 0) return ulFollowInView;
    if (scheme.isEmpty() && url.path().isEmpty() && url.hasFragment()) return ulFollowInView;
    return ulIgnore;
}

// --- HTTP ---------------------------------------------------------------------------------------

QByteArray TUpdateSiteClient::Get(const QString& path) {
    return Run(path, nullptr);
}

void TUpdateSiteClient::PostField(const QString& path, const QString& field, const QString& value) {
    QUrlQuery form;
    form.addQueryItem(field, value);
    const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
    Run(path, &body);
}

QByteArray TUpdateSiteClient::Run(const QString& path, const QByteArray* form) {
    const QUrl url = base_.resolved(QUrl(path));
    QNetworkAccessManager manager;
    const QHostAddress host(url.host());
    if (url.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()))
        manager.setProxy(QNetworkProxy::NoProxy);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStr(ProductName.empty() ? std::string("Fillwright") : ProductName) + QLatin1Char('/') +
                          QStr(ProductVersion));
    // The site is asked once; it does not send us elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(timeout_);
    std::unique_ptr<QNetworkReply> reply;
    if (form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply.reset(manager.post(request, *form));
    } else {
        reply.reset(manager.get(request));
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    bool timedOut = false, tooLarge = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, &loop, [&](qint64 received, qint64) {
        if (received > kMaxAnswer) {
            tooLarge = true;
            reply->abort();
        }
    });
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(timeout_);
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();
    if (timedOut)
        throw std::runtime_error("The updates server did not answer within " + std::to_string(timeout_) + " ms.");
    if (tooLarge) throw std::runtime_error("The answer of the updates server is too large.");
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status >= 300))
        throw std::runtime_error("The updates server answered with HTTP status " + std::to_string(status) + ".");
    if (reply->error() != QNetworkReply::NoError) throw std::runtime_error(AnsiStr(reply->errorString()));
    if (status == 0) throw std::runtime_error("The updates server gave no answer.");
    return reply->readAll();
}

// --- the check ------------------------------------------------------------------------------------

bool FetchUpdateInfo() {
    ShowProgress(QStringLiteral("Checking for updates. Please wait..."));
    QCoreApplication::processEvents();
    try {
        TUpdateSiteClient client(UpdateSiteBase(), UpdateCheckTimeout());
        const QByteArray answer = client.Get(QStringLiteral("cfu/") + QStr(GetUpdatePageName()));
        bool result = false, changed = false;
        if (!answer.isEmpty()) {
            QString old;
            QFile file(UpdatePageFile());
            if (file.open(QIODevice::ReadOnly)) old = QString::fromUtf8(file.readAll()).trimmed();
            file.close();
            const QString fresh = QString::fromUtf8(answer).trimmed();
            if (old.compare(fresh, Qt::CaseInsensitive) != 0) {
                changed = true;
                QFile out(UpdatePageFile());
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    throw std::runtime_error("Cannot create file \"" + AnsiStr(UpdatePageFile()) + "\".");
                out.write((fresh + QLatin1Char('\n')).toUtf8());
            }
            result = !fresh.contains(QLatin1String(NoUpdatesMarker));
        }
        if (changed) client.PostField(QStringLiteral("cfu/cfu1.php"), QStringLiteral("curver"), QStr(ProductVersion));
        HideProgress();
        return result;
    } catch (...) {
        HideProgress();
        throw;
    }
}

bool CheckForUpdates(bool manual) {
    if (!manual &&
        !IsUpdateCheckDue(ReadUpdateCheckSchedule(ProductRegistryKey), ReadUpdateCheckDate(ProductRegistryKey), Now()))
        return false;
    bool show = manual;
    bool shown = false;
    {
        TFormCheckForUpdates form(MainForm());
        try {
            if (FetchUpdateInfo()) show = true;
        } catch (const std::exception& e) {
            show = true;
            QFile out(UpdatePageFile());
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                out.write(UpdateErrorPage(QStr(e.what())).toUtf8());
        }
        QCoreApplication::processEvents();
        if (show && QFile::exists(UpdatePageFile())) {
            form.exec();
            shown = true;
        }
    }
    if (!manual) WriteUpdateCheckDate(ProductRegistryKey, DateTimeToText(Now()));
    return shown;
}

} // namespace fw
