// The list of recently used project files, kept as entries of a menu (newest first, at most 8)
// and stored in the registry between runs; and the routines that enable or disable all sub-items
// of menus at once.
//
// Registry layout: below the key text + "\MRU", one key per entry named "Menu" + its position
// (0 newest to 7), each with the string value "FileName".
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <string>

class QAction;
class QMenu;
class QMenuBar;

namespace fw {

// The recent files without their menu: the full paths, newest first.
class TRecentFiles {
public:
    explicit TRecentFiles(const std::string& key) : key_(key) {}
    int MaxCount = 8;
    const QStringList& Files() const { return files_; }

    // Reads the entries from the oldest (7) to the newest (0); blank entries are skipped.
    void Load();
    // Writes the current entries to "Menu0" onwards; keys beyond them are left as they are.
    void Save() const;
    // Puts the file first; the same path further down (compared exactly) goes, and entries beyond
    // MaxCount go.
    void Add(const QString& fileName);
    void Remove(const QString& fileName);

private:
    std::string key_;
    QStringList files_;
};

// The menu text of a path: every "&" doubled, so that it shows as written and makes no hot key.
QString MenuTextOfPath(const QString& path);

class TVORMRU : public QObject {
    Q_OBJECT
public:
    // The entries follow the items the menu already holds (FirstIndex of them).
    TVORMRU(QMenu* menuItem, const std::string& key);
    ~TVORMRU() override;

    int FirstIndex() const { return firstIndex_; }
    int MaxCount() const { return list_.MaxCount; }

    void Load();
    void Save();
    void Add(const QString& fileName);
    void Remove(const QString& fileName);
    void EnableAll();
    // The full path of every entry, in menu order.
    void GetFiles(QStringList& list) const;
    // The entry actions, newest first (each holds its full path as its data).
    QList<QAction*> Entries() const;
    // What a click on an entry does: "Cannot find file "<path>"." when the file is gone,
    // otherwise OnFileClick with the path.
    void ClickFile(const QString& fileName);

signals:
    void OnFileClick(QObject* sender, const QString& fileName);

private:
    void Rebuild();
    QMenu* menu_;
    TRecentFiles list_;
    int firstIndex_;
};

// Every sub-item of the menu, at every depth, is enabled or disabled (the menu itself is not).
void SetSubItemsEnabled(QMenu* item, bool enabled);
// SetSubItemsEnabled on every top-level menu of the menu bar.
void SetMainMenuEnabled(QMenuBar* menu, bool enabled);
// The same for the main window's menu bars and context menus.
void SetAllMenusEnabled(bool enabled);

} // namespace fw
