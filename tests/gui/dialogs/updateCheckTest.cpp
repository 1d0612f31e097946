#include "support/loopbackHttpServer.h"
#include "support/scriptedServices.h"

#include "core/text/zDateUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zRegistryUtils.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/dialogs/frmCheckForUpdates.h"
#include "gui/dialogs/frmProgress.h"
#include "gui/dialogs/zProgress.h"
#include "gui/dialogs/zUpdateCheck.h"
#include "platform/registry/regRegistry.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::TLoopbackHttpServer;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

void SetValue(const char* name, const std::string& value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey, true));
    reg.WriteString(name, value);
}
void SetInteger(const char* name, int value) {
    TRegistry reg;
    ASSERT_TRUE(reg.OpenKey(ProductRegistryKey, true));
    reg.WriteInteger(name, value);
}
void DeleteValue(const char* name) {
    TRegistry reg;
    if (reg.OpenKey(ProductRegistryKey, true)) reg.DeleteValue(name);
}
QByteArray PageFileText() {
    QFile f(UpdatePageFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kPagePath = "/cfu/vorlent-fillwright-for-oracle-6-1-0.html";

class UpdateCheck : public ::testing::Test {
protected:
    void SetUp() override {
        InitUserDataFolder();
        QFile::remove(UpdatePageFile());
        SetValue("updatesiteurl", server.Base().toStdString());
        SetInteger("updatechecktimeout", 3000);
        DeleteValue("checkforupdatesdate");
        DeleteValue("checkforupdatesschedule");
    }
    void TearDown() override {
        DeleteValue("updatesiteurl");
        DeleteValue("updatechecktimeout");
        SetClock({});
    }
    // Runs the check to its end; a dialog that shows has its page text recorded and is closed.
    // True when the dialog showed.
    bool Run(bool manual) {
        shownText.clear();
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible()) return;
            if (auto* form = qobject_cast<TFormCheckForUpdates*>(w)) {
                shownText = form->HtmlViewer()->toPlainText();
                form->close();
            }
        });
        timer.start();
        TUpdateCheck* check = CheckForUpdates(manual);
        if (!check) return false;
        bool finished = false, shown = false;
        QObject::connect(check, &TUpdateCheck::Finished, [&](bool s) {
            finished = true;
            shown = s;
        });
        for (int i = 0; i < 2000 && !finished; ++i)
            QTest::qWait(10);
        EXPECT_TRUE(finished);
        return shown;
    }
    TLoopbackHttpServer server;
    TScriptedServices services;
    TServicesScope scope{services};
    QString shownText;
};

} // namespace

TEST(UpdateCheckRule, DueByScheduleAndLastCheck) {
    const TDateTime now = EncodeDateTime(2026, 12, 16, 12, 0, 0, 0);
    struct Case {
        const char* schedule;
        std::string last;
        bool due;
    } cases[] = {
        {"on startup", "2026-12-16 11:59:00", true},
        {"not automatically (use menu)", "", false},
        {"not automatically (use menu)", "2000-01-01 00:00:00", false},
        {"weekly", "2026-12-09 12:00:01", false},  // 6 days, 23 hours and more
        {"weekly", "2026-12-09 12:00:00", true},   // 7 days
        {"", "2026-12-09 12:00:00", true},         // empty counts as weekly
        {"", "2026-12-10 00:00:00", false},
        {"weekly", "", true},                      // never checked: the value 0
        {"weekly", "not a date", true},            // unreadable: the value 0
        {"Weekly", "", false},                     // any other text is never due
        {"monthly", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsUpdateCheckDue(c.schedule, c.last, now), c.due) << c.schedule << " / " << c.last;
}

TEST(UpdateCheckRule, SiteAddressAndLinks) {
    SetValue("updatesiteurl", "ftp://127.0.0.1/");
    EXPECT_EQ(UpdateSiteBase().toString(), QString::fromLatin1(UpdateSiteURL));
    EXPECT_TRUE(UpdateSiteBase().scheme() == QLatin1String("https"));
    SetValue("updatesiteurl", "http://127.0.0.1:8080/site");
    EXPECT_EQ(UpdateSiteBase().toString(), QStringLiteral("http://127.0.0.1:8080/site/"));
    DeleteValue("updatesiteurl");
    EXPECT_EQ(UpdateSiteBase().toString(), QString::fromLatin1(UpdateSiteURL));
    SetValue("updatechecktimeout", "fast"); // wrong type: the default
    EXPECT_EQ(UpdateCheckTimeout(), DefaultUpdateCheckTimeout);
    DeleteValue("updatechecktimeout");

    struct Case {
        const char* url;
        TUpdateLinkAction action;
    } cases[] = {
        {"https://www.vorlent.com/download", ulOpenOnDesktop}, {"http://example.org/", ulOpenOnDesktop},
        {"mailto:sales@vorlent.com", ulOpenOnDesktop},         {"file:///etc/passwd", ulIgnore},
        {"javascript:alert(1)", ulIgnore},                     {"/usr/bin/xterm", ulIgnore},
        {"vlnpage.html", ulFollowInView},                      {"#news", ulFollowInView},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyUpdateLink(QUrl(QString::fromLatin1(c.url))), c.action) << c.url;
}

TEST(UpdateCheckRule, ErrorMessageIsEscapedInThePage) {
    const QString page = UpdateErrorPage(QStringLiteral("<script>alert(1)</script> & \"<a href=x>\""));
    EXPECT_FALSE(page.contains(QLatin1String("<script>")));
    EXPECT_FALSE(page.contains(QLatin1String("<a href=x>")));
    EXPECT_TRUE(page.contains(QLatin1String("&lt;script&gt;alert(1)&lt;/script&gt; &amp; &quot;&lt;a href=x&gt;&quot;")));
    EXPECT_TRUE(page.startsWith(QLatin1String(
        "Unable to connect to the \"updates server\". This is probably caused by your firewall.\n<P>The following error "
        "occurred: \"")));
    EXPECT_EQ(page.count(QLatin1Char('\n')), 4);
}

TEST_F(UpdateCheck, PageFetchedStoredAndVersionPostedOnce) {
    server.Answers[kPagePath] = {200, "  <html><b>Version 6.2</b> is out</html>\r\n"};
    server.Answers["/cfu/cfu1.php"] = {200, "thanks"};
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(PageFileText(), QByteArray("<html><b>Version 6.2</b> is out</html>\n"));
    EXPECT_EQ(shownText.trimmed(), QStringLiteral("Version 6.2 is out"));
    ASSERT_EQ(server.Requests.size(), 2u);
    EXPECT_EQ(server.Requests[0].Method, "GET");
    EXPECT_EQ(server.Requests[0].Path, kPagePath);
    EXPECT_EQ(server.Requests[1].Method, "POST");
    EXPECT_EQ(server.Requests[1].Path, "/cfu/cfu1.php");
    EXPECT_EQ(server.Requests[1].Body, "curver=6.1.0");

    // The same answer in other letter case and blanks: nothing stored, nothing posted; a manual
    // check shows the dialog all the same.
    server.Answers[kPagePath] = {200, "<HTML><b>version 6.2</b> IS OUT</HTML>"};
    EXPECT_TRUE(Run(true));
    EXPECT_EQ(server.Count("POST"), 1);
    EXPECT_EQ(server.Count("GET"), 2);
    EXPECT_EQ(PageFileText(), QByteArray("<html><b>Version 6.2</b> is out</html>\n"));
    // A manual check stores no check time.
    EXPECT_EQ(ReadUpdateCheckDate(ProductRegistryKey), "");
}

TEST_F(UpdateCheck, NothingNewShowsNoDialogButStoresTheTime) {
    SetClock([] { return EncodeDateTime(2026, 12, 16, 9, 30, 0, 0); });
    WriteUpdateCheckSchedule(ProductRegistryKey, "on startup");
    server.Answers[kPagePath] = {200, "<p>You have the latest version.</p><!-- no updates available -->"};
    server.Answers["/cfu/cfu1.php"] = {200, ""};
    EXPECT_FALSE(Run(false));
    EXPECT_TRUE(shownText.isEmpty());
    EXPECT_EQ(server.Count("GET"), 1);
    EXPECT_EQ(server.Count("POST"), 1); // the page changed
    EXPECT_EQ(ReadUpdateCheckDate(ProductRegistryKey), "2026-12-16 09:30:00");

    // Weekly, checked two days ago: not due, no request at all.
    WriteUpdateCheckSchedule(ProductRegistryKey, "weekly");
    WriteUpdateCheckDate(ProductRegistryKey, "2026-12-14 09:30:00");
    EXPECT_FALSE(Run(false));
    EXPECT_EQ(server.Requests.size(), 2u);
}

TEST_F(UpdateCheck, ClosedPortGivesTheErrorPage) {
    quint16 closed;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closed = probe.serverPort();
    }
    SetValue("updatesiteurl", "http://127.0.0.1:" + std::to_string(closed) + "/");
    WriteUpdateCheckSchedule(ProductRegistryKey, "on startup");
    SetClock([] { return EncodeDateTime(2026, 12, 16, 10, 0, 0, 0); });
    EXPECT_TRUE(Run(false)); // a failure shows the dialog even for a scheduled check
    const QByteArray page = PageFileText();
    EXPECT_TRUE(page.startsWith("Unable to connect to the \"updates server\"."));
    EXPECT_TRUE(page.contains("Connection refused")) << page.constData();
    EXPECT_TRUE(shownText.contains(QLatin1String("The following error occurred")));
    EXPECT_EQ(ReadUpdateCheckDate(ProductRegistryKey), "2026-12-16 10:00:00");

    // An HTTP error is a failure too.
    SetValue("updatesiteurl", server.Base().toStdString());
    EXPECT_TRUE(Run(true));
    EXPECT_TRUE(PageFileText().contains("HTTP status 404"));
    EXPECT_EQ(server.Count("POST"), 0);
}

TEST_F(UpdateCheck, DialogLinksAndSchedule) {
    WriteUpdateCheckSchedule(ProductRegistryKey, "something old");
    QFile f(UpdatePageFile());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<p>New: <a href=\"https://www.vorlent.com/get\">get it</a> <img src=\"file:///etc/hostname\"></p>");
    f.close();
    {
        TFormCheckForUpdates form;
        form.show();
        QTest::qWait(20);
        EXPECT_EQ(form.cbCheckForUpdates()->currentText(), QStringLiteral("on startup")); // unknown: the first
        EXPECT_EQ(form.lCurrentVersion()->text(), QStringLiteral("Current version: 6.1.0"));
        EXPECT_EQ(form.lUpdatesAvailable()->text(), QStringLiteral("Vorlent Fillwright for Oracle"));
        EXPECT_FALSE(form.bOK()->isVisible());
        EXPECT_EQ(form.bCancel()->text(), QStringLiteral("Close"));
        EXPECT_FALSE(form.HtmlViewer()->openLinks());
        EXPECT_FALSE(form.HtmlViewer()->openExternalLinks());
        EXPECT_TRUE(form.HtmlViewer()->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/hostname")).isNull());
        for (const char* url : {"https://www.vorlent.com/get", "mailto:sales@vorlent.com", "file:///etc/passwd",
                                "javascript:alert(1)", "vln:next"})
            emit form.HtmlViewer()->anchorClicked(QUrl(QString::fromLatin1(url)));
        EXPECT_EQ(services.Calls, (std::vector<QString>{QStringLiteral("url:https://www.vorlent.com/get"),
                                                        QStringLiteral("url:mailto:sales@vorlent.com")}));
        form.cbCheckForUpdates()->setCurrentIndex(2);
        form.bCancel()->click();
    }
    EXPECT_EQ(ReadUpdateCheckSchedule(ProductRegistryKey), "not automatically (use menu)");
}

// The check does not hold the program while the site keeps it waiting: it returns at once with the
// busy box showing, and the box's Cancel ends it without a dialog or a page.
TEST_F(UpdateCheck, ASiteThatHangsIsCancelledFromTheBusyBox) {
    server.Silent.insert(kPagePath);
    SetInteger("updatechecktimeout", 600000);
    for (bool escape : {false, true}) {
        const size_t asked = server.Requests.size();
        TUpdateCheck* check = CheckForUpdates(true);
        ASSERT_NE(check, nullptr);
        bool finished = false, shown = true;
        QObject::connect(check, &TUpdateCheck::Finished, [&](bool s) {
            finished = true;
            shown = s;
        });
        TFormProgress* box = ProgressForm();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        ASSERT_TRUE(box->bCancel()->isVisible());
        for (int i = 0; i < 2000 && server.Requests.size() == asked; ++i)
            QTest::qWait(10);
        ASSERT_EQ(server.Requests.size(), asked + 1); // the site has the request and keeps it
        EXPECT_FALSE(finished);
        if (escape)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box->bCancel(), Qt::LeftButton);
        EXPECT_TRUE(finished);
        EXPECT_FALSE(shown);
        EXPECT_FALSE(box->isVisible());
        EXPECT_FALSE(QFile::exists(UpdatePageFile()));
    }
    // A busy box shown without a way to stop has no Cancel.
    ShowProgress(QStringLiteral("Loading..."));
    EXPECT_FALSE(ProgressForm()->bCancel()->isVisible());
    HideProgress();
}
