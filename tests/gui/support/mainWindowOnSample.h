// The program's main window in a test: started with its welcome dialog answered, and with the sample
// shop's project open in a project window over the sample database.
#pragma once

#include "support/sampleShop.h"
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/text/zGlobals.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "gui/dialogs/frmSTDWelcome.h"
#include "gui/framework/zQtText.h"
#include "gui/windows/frmFWProject.h"
#include "gui/windows/frmGenerateDataProgress.h"
#include "gui/windows/frmMain.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace fwtest {

using namespace fw;

// Answers the welcome dialogs that show while it lives.
class TWelcomeAnswer {
public:
    explicit TWelcomeAnswer(std::function<void(TFormSTDWelcome*)> answer) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, answer] {
            auto* welcome = qobject_cast<TFormSTDWelcome*>(QApplication::activeModalWidget());
            if (!welcome || !welcome->isVisible()) return;
            ++Shown;
            answer(welcome);
        });
        timer_.start();
    }
    int Shown = 0;

private:
    QTimer timer_;
};

inline void Cancel(TFormSTDWelcome* welcome) {
    welcome->reject();
}

// Runs the start-up work that the window posts to itself when it is shown.
inline void ShowAndStart(QWidget& form) {
    form.show();
    QCoreApplication::sendPostedEvents(&form, QEvent::MetaCall);
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        TRegistry options;
        ASSERT_TRUE(options.OpenKey(ProductRegistryKey + "\\Options", true));
        options.WriteInteger("splashdelay", 1);
        folder = fwtest::MakeTempDir("main");
    }
    QString ProjectFile(const std::string& name) {
        TFWProject project;
        project.SetFileName(folder + name);
        EXPECT_TRUE(project.SaveToFile()) << project.SaveError;
        return QStr(folder + name);
    }
    std::string folder;
    TScriptedServices services;
    TServicesScope scope{services};
};

// Closes the progress window once its run has ended, keeping the log it showed.
class TCloseProgressWhenDone {
public:
    TCloseProgressWhenDone() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* form = qobject_cast<TFormGenerateDataProgress*>(QApplication::activeModalWidget());
            if (!form || !form->isVisible()) return;
            Shown = true;
            if (form->Run().Running() || form->bCancel()->text() != QStringLiteral("Close")) return;
            Log = form->LogLines();
            form->bCancel()->click();
        });
        timer_.start();
    }
    bool Shown = false;
    QStringList Log;

private:
    QTimer timer_;
};

// The program's main window (made by the test) over the sample database, with a data directory of its
// own holding the shipped named generators and value files.
class MainWindowWithData : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
        data = fwtest::MakeTempDir("data");
        CopyMissingDataFiles(fwtest::Fixture("../../data/"), data);
        TRegistry options;
        ASSERT_TRUE(options.OpenKey(ProductRegistryKey + "\\Options", true));
        options.WriteString("datadirectory", data);
    }
    void TearDown() override {
        if (form) {
            WaitIdle();
            for (TFormProject* w : form->ProjectWindows())
                w->SkipCloseQuery = true;
            form.reset();
        }
        SetDefinitionsFolder(std::string());
    }
    void WaitIdle() {
        for (TFormFWProject* w : form->FWProjectWindows())
            EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Busy(); }, 60000));
    }
    // Triggers the main window's menu item (by object name), which must be enabled, and waits for the
    // project windows' workers.
    void Run(const char* item) {
        QAction* action = form->findChild<QAction*>(QString::fromLatin1(item));
        ASSERT_NE(action, nullptr) << item;
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        WaitIdle();
    }

    fwtest::TSampleDatabase db;
    std::string data;
    std::unique_ptr<TFormMain> form;
};

// The main window with the sample shop's project open in a project window.
class MainWindowOnSample : public MainWindowWithData {
protected:
    void SetUp() override {
        MainWindowWithData::SetUp();
        project = folder + "sample-shop.fwp";
        ASSERT_TRUE(CopyFile(fwtest::SamplesDir() + "sample-shop.fwp", project, false));
        form = std::make_unique<TFormMain>();
        TWelcomeAnswer welcome(Cancel);
        ShowAndStart(*form);
        form->OpenProjectFile(QStr(project));
        window = form->GetActiveFWProjectWindow();
        ASSERT_NE(window, nullptr);
        WaitIdle();
    }
    TFWAttributeGenerator* Generator(const char* table, const char* column) const {
        TVOREntity* t = window->GetProject()->DataDictionary->FindEntity(std::string("SAMPLE.") + table);
        TVORNamedObject* c = t ? t->Attributes.FindByName(column) : nullptr;
        return c ? dynamic_cast<TFWAttributeGenerator*>(c->Data) : nullptr;
    }
    // The ".gen" files of the data directory with their bytes.
    std::map<std::string, std::string> Library() const {
        std::map<std::string, std::string> files;
        for (const DirEntry& entry : ListDirectory(data, "*.gen"))
            files[entry.name] = fwtest::ReadFile(data + entry.name);
        return files;
    }

    std::string project;
    TFormFWProject* window = nullptr;
};

} // namespace fwtest
