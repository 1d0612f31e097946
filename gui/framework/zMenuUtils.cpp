#include "gui/framework/zMenuUtils.h"

#include "core/text/zRegistryUtils.h"
#include "gui/framework/zApplication.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlStrings.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QVariant>

#include <stdexcept>

namespace fw {

namespace {

std::string EntryKey(const std::string& key, int n) {
    return key + "\\MRU\\Menu" + std::to_string(n);
}

} // namespace

void TRecentFiles::Load() {
    for (int n = MaxCount - 1; n >= 0; --n) {
        TRegistry reg;
        if (!reg.OpenKey(EntryKey(key_, n), false)) continue;
        const std::string name = ReadRegString(reg, "FileName", "");
        if (!Trim(name).empty()) Add(QStr(name));
    }
}

void TRecentFiles::Save() const {
    for (int n = 0; n < files_.size(); ++n) {
        TRegistry reg;
        OpenOrCreateKey(reg, EntryKey(key_, n));
        reg.WriteString("FileName", AnsiStr(files_[n]));
    }
}

void TRecentFiles::Add(const QString& fileName) {
    files_.prepend(fileName);
    for (int i = files_.size() - 1; i >= 1; --i)
        if (files_[i] == fileName) files_.removeAt(i);
    while (files_.size() > MaxCount)
        files_.removeLast();
}

void TRecentFiles::Remove(const QString& fileName) {
    files_.removeAll(fileName);
}

QString MenuTextOfPath(const QString& path) {
    QString text = path;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

TVORMRU::TVORMRU(QMenu* menuItem, const std::string& key)
    : QObject(menuItem), menu_(menuItem), list_(key), firstIndex_(int(menuItem->actions().size())) {
    Load();
}

TVORMRU::~TVORMRU() {
    RunGuarded([this] { Save(); });
}

void TVORMRU::Load() {
    list_.Load();
    Rebuild();
}

void TVORMRU::Save() {
    list_.Save();
}

void TVORMRU::Add(const QString& fileName) {
    list_.Add(fileName);
    Rebuild();
}

void TVORMRU::Remove(const QString& fileName) {
    list_.Remove(fileName);
    Rebuild();
}

QList<QAction*> TVORMRU::Entries() const {
    const QList<QAction*> all = menu_->actions();
    return all.mid(firstIndex_);
}

void TVORMRU::Rebuild() {
    for (QAction* a : Entries()) {
        menu_->removeAction(a);
        delete a;
    }
    for (const QString& file : list_.Files()) {
        auto* action = new QAction(MenuTextOfPath(file), menu_);
        action->setData(file); // the full path, whatever the menu shows
        connect(action, &QAction::triggered, this, Guard([this, file] { ClickFile(file); }));
        menu_->addAction(action);
    }
}

void TVORMRU::EnableAll() {
    for (QAction* a : Entries())
        a->setEnabled(true);
}

void TVORMRU::GetFiles(QStringList& list) const {
    for (QAction* a : menu_->actions())
        list << (a->data().isValid() ? a->data().toString() : a->text());
}

void TVORMRU::ClickFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName))
        throw std::runtime_error("Cannot find file \"" + AnsiStr(fileName) + "\".");
    emit OnFileClick(this, fileName);
}

void SetSubItemsEnabled(QMenu* item, bool enabled) {
    if (!item) return;
    for (QAction* a : item->actions()) {
        a->setEnabled(enabled);
        if (a->menu()) SetSubItemsEnabled(a->menu(), enabled);
    }
}

void SetMainMenuEnabled(QMenuBar* menu, bool enabled) {
    if (!menu) return;
    for (QAction* a : menu->actions())
        if (a->menu()) SetSubItemsEnabled(a->menu(), enabled);
}

void SetAllMenusEnabled(bool enabled) {
    QWidget* main = MainForm();
    if (!main) return;
    for (QMenuBar* bar : main->findChildren<QMenuBar*>())
        SetMainMenuEnabled(bar, enabled);
    for (QMenu* popup : main->findChildren<QMenu*>())
        if (popup->menuAction()->associatedObjects().isEmpty()) // a context menu, not a submenu
            SetSubItemsEnabled(popup, enabled);
}

} // namespace fw

