#include "gui/dialogs/zUpdateCheck.h"

#include "core/text/zDateUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "gui/dialogs/frmCheckForUpdates.h"
#include "gui/dialogs/zProgress.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"

#include <QCoreApplication>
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

// --- the check ------------------------------------------------------------------------------------

bool TakeUpdateAnswer(const QByteArray& answer, bool& changed) {
    changed = false;
    if (answer.isEmpty()) return false;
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
    return !fresh.contains(QLatin1String(NoUpdatesMarker));
}

TUpdateCheck::TUpdateCheck(bool manual, QObject* parent)
    : QObject(parent), manual_(manual), base_(UpdateSiteBase()), timeout_(UpdateCheckTimeout()),
      manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)) {
    const QHostAddress host(base_.host());
    if (base_.host() == QLatin1String("localhost") || (!host.isNull() && host.isLoopback()))
        manager_->setProxy(QNetworkProxy::NoProxy);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        timedOut_ = true;
        if (reply_) reply_->abort();
    });
    Start();
}

TUpdateCheck::~TUpdateCheck() {
    if (!done_) HideProgress();
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
    }
}

void TUpdateCheck::Start() {
    ShowProgress(QStringLiteral("Checking for updates. Please wait..."), [this] { Cancel(); });
    Send(QStringLiteral("cfu/") + QStr(GetUpdatePageName()), nullptr);
}

void TUpdateCheck::Send(const QString& path, const QByteArray* form) {
    const QUrl url = base_.resolved(QUrl(path));
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStr(ProductName.empty() ? std::string("Fillwright") : ProductName) + QLatin1Char('/') +
                          QStr(ProductVersion));
    // The site is asked once; it does not send us elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (form) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        reply_ = manager_->post(request, *form);
    } else {
        reply_ = manager_->get(request);
    }
    timedOut_ = tooLarge_ = false;
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > kMaxAnswer && reply_) {
            tooLarge_ = true;
            reply_->abort();
        }
    });
    connect(reply_, &QNetworkReply::finished, this, [this] {
        if (!RunGuarded([this] { Answered(); })) { // shown; the check must end all the same
            HideProgress();
            Finish(false);
        }
    });
    timer_->start(timeout_);
}

void TUpdateCheck::Answered() {
    timer_->stop();
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    if (!reply) return;
    reply->deleteLater();
    if (done_) return;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    QString failure;
    if (timedOut_)
        failure = QStringLiteral("The updates server did not answer within %1 ms.").arg(timeout_);
    else if (tooLarge_)
        failure = QStringLiteral("The answer of the updates server is too large.");
    else if (status != 0 && (status < 200 || status >= 300))
        failure = QStringLiteral("The updates server answered with HTTP status %1.").arg(status);
    else if (reply->error() != QNetworkReply::NoError)
        failure = reply->errorString();
    else if (status == 0)
        failure = QStringLiteral("The updates server gave no answer.");
    if (!failure.isEmpty()) {
        Failed(failure);
        return;
    }
    if (posting_) { // the report's answer is dropped
        Conclude(updates_ || manual_);
        return;
    }
    try {
        PageArrived(reply->readAll());
    } catch (const std::exception& e) {
        Failed(QStr(e.what()));
    }
}

void TUpdateCheck::PageArrived(const QByteArray& answer) {
    bool changed = false;
    updates_ = TakeUpdateAnswer(answer, changed);
    if (!changed) {
        Conclude(updates_ || manual_);
        return;
    }
    posting_ = true;
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("curver"), QStr(ProductVersion));
    const QByteArray body = form.toString(QUrl::FullyEncoded).toUtf8();
    Send(QStringLiteral("cfu/cfu1.php"), &body);
}

void TUpdateCheck::Failed(const QString& message) {
    {
        QFile out(UpdatePageFile());
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) out.write(UpdateErrorPage(message).toUtf8());
    }
    Conclude(true); // a failure shows the dialog in both modes
}

void TUpdateCheck::Conclude(bool show) {
    HideProgress();
    if (!show || !QFile::exists(UpdatePageFile())) {
        Finish(false);
        return;
    }
    auto* form = new TFormCheckForUpdates(MainForm());
    form->setAttribute(Qt::WA_DeleteOnClose);
    connect(form, &QDialog::finished, this, [this] { Finish(true); });
    form->open();
}

void TUpdateCheck::Cancel() {
    if (done_) return;
    timer_->stop();
    if (reply_) {
        QNetworkReply* reply = reply_;
        reply_ = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    HideProgress();
    Finish(false);
}

void TUpdateCheck::Finish(bool shown) {
    if (done_) return;
    done_ = true;
    if (!manual_) WriteUpdateCheckDate(ProductRegistryKey, DateTimeToText(Now()));
    emit Finished(shown);
    deleteLater();
}

TUpdateCheck* CheckForUpdates(bool manual) {
    if (!manual &&
        !IsUpdateCheckDue(ReadUpdateCheckSchedule(ProductRegistryKey), ReadUpdateCheckDate(ProductRegistryKey), Now()))
        return nullptr;
    QObject* owner = MainForm();
    return new TUpdateCheck(manual, owner ? owner : QCoreApplication::instance());
}

} // namespace fw
