#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/text/zRegistryUtils.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zMenuUtils.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace fw;
using fwtest::TScriptedServices;
using fwtest::TServicesScope;

namespace {

// Each test keeps its list under a key of its own.
std::string FreshKey(const std::string& name) {
    const std::string key = "SOFTWARE\\FillwrightTests\\" + name;
    TRegistry reg;
    reg.DeleteKey("\\" + key);
    return key;
}

std::string Stored(const std::string& key, int n) {
    TRegistry reg;
    if (!reg.OpenKey(key + "\\MRU\\Menu" + std::to_string(n), false)) return "(none)";
    return reg.ReadString("FileName");
}

} // namespace

TEST(RecentFiles, NewestFirstAtMostEightWithoutDuplicates) {
    TRecentFiles list(FreshKey("order"));
    for (int i = 1; i <= 9; ++i)
        list.Add(QString("/p/f%1.fwp").arg(i));
    ASSERT_EQ(list.Files().size(), 8);
    EXPECT_EQ(list.Files().first(), "/p/f9.fwp");
    EXPECT_EQ(list.Files().last(), "/p/f2.fwp"); // the oldest dropped
    list.Add("/p/f5.fwp");
    EXPECT_EQ(list.Files().first(), "/p/f5.fwp");
    EXPECT_EQ(list.Files().count("/p/f5.fwp"), 1);
    list.Add("/p/F5.fwp"); // letter case makes another file
    EXPECT_EQ(list.Files().size(), 8);
    EXPECT_EQ(list.Files()[1], "/p/f5.fwp");
    list.Remove("/p/f5.fwp");
    EXPECT_FALSE(list.Files().contains("/p/f5.fwp"));
}

TEST(RecentFiles, StoredUnderMruAndReadBackInOrder) {
    const std::string key = FreshKey("store");
    {
        TRecentFiles list(key);
        list.Add("/p/old.fwp");
        list.Add("/p/new.fwp");
        list.Save();
    }
    EXPECT_EQ(Stored(key, 0), "/p/new.fwp");
    EXPECT_EQ(Stored(key, 1), "/p/old.fwp");
    {
        TRegistry reg; // a blank entry between them is skipped
        ASSERT_TRUE(reg.OpenKey(key + "\\MRU\\Menu3", true));
        reg.WriteString("FileName", "   ");
        ASSERT_TRUE(reg.OpenKey("\\" + key + "\\MRU\\Menu4", true));
        reg.WriteString("FileName", "/p/oldest.fwp");
    }
    TRecentFiles again(key);
    again.Load();
    EXPECT_EQ(again.Files(), (QStringList{"/p/new.fwp", "/p/old.fwp", "/p/oldest.fwp"}));
}

TEST(RecentFilesMenu, PathsWithAmpersandsStayWhole) {
    TScriptedServices s;
    TServicesScope scope(s);
    const std::string key = FreshKey("amp");
    const std::string dir = fwtest::MakeTempDir("R&D");
    const QString file = QString::fromStdString(dir + "Q&A.fwp");
    fwtest::WriteFile(file.toStdString(), "x");
    {
        QMenu menu;
        TVORMRU mru(&menu, key);
        mru.Add(file);
        mru.Add(file);
        ASSERT_EQ(mru.Entries().size(), 1);
        EXPECT_EQ(mru.Entries()[0]->text(), QString(file).replace("&", "&&"));
        EXPECT_EQ(mru.Entries()[0]->data().toString(), file);
    }
    EXPECT_EQ(Stored(key, 0), file.toStdString());
    QMenu menu;
    menu.addAction("&Reopen last"); // an item of its own before the entries
    TVORMRU mru(&menu, key);
    EXPECT_EQ(mru.FirstIndex(), 1);
    ASSERT_EQ(mru.Entries().size(), 1);
    QSignalSpy opened(&mru, &TVORMRU::OnFileClick);
    mru.Entries()[0]->trigger();
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(opened[0][1].toString(), file);
    EXPECT_TRUE(s.Calls.empty());
    QStringList files;
    mru.GetFiles(files);
    EXPECT_EQ(files, (QStringList{"&Reopen last", file}));
}

TEST(RecentFilesMenu, AMissingFileIsReportedAndKept) {
    TScriptedServices s;
    TServicesScope scope(s);
    QMenu menu;
    TVORMRU mru(&menu, FreshKey("missing"));
    mru.Add("/no/such/file.fwp");
    QSignalSpy opened(&mru, &TVORMRU::OnFileClick);
    mru.Entries()[0]->trigger();
    EXPECT_EQ(opened.count(), 0);
    ASSERT_EQ(s.Calls.size(), 1u);
    EXPECT_EQ(s.Calls[0], "dialog:Cannot find file \"/no/such/file.fwp\".");
    EXPECT_EQ(mru.Entries().size(), 1);
}

TEST(MenuEnabling, SubItemsAtEveryDepth) {
    QMainWindow main;
    QMenu* file = main.menuBar()->addMenu("&File");
    QAction* open = file->addAction("&Open...");
    QMenu* reopen = file->addMenu("&Reopen");
    QAction* entry = reopen->addAction("/p/a.fwp");
    auto* popup = new QMenu(&main);
    QAction* copy = popup->addAction("&Copy");
    SetMainForm(&main);
    SetAllMenusEnabled(false);
    EXPECT_FALSE(open->isEnabled());
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_TRUE(file->menuAction()->isEnabled()); // top-level items keep their state
    SetMainMenuEnabled(main.menuBar(), true);
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_FALSE(copy->isEnabled());
    SetSubItemsEnabled(popup, true);
    EXPECT_TRUE(copy->isEnabled());
    SetMainForm(nullptr);
}
