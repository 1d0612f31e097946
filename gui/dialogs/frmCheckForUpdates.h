// The update check's window: the product and its version at the top, the last answer of the
// update site in a page view that runs no scripts and loads nothing, and the schedule of the
// automatic check beside the Close button.
#pragma once

#include "gui/framework/frmSTDDialog.h"

#include <QLabel>
#include <QTextBrowser>

#include <memory>

namespace Ui {
class FormCheckForUpdatesContent;
}

namespace fw {

class TVORLabeledComboBox;

// Shows the page as text: links are handed to the owner, no resource (picture, style sheet) is
// loaded from anywhere.
class TUpdatePageView : public QTextBrowser {
    Q_OBJECT
public:
    explicit TUpdatePageView(QWidget* parent = nullptr);
    QVariant loadResource(int type, const QUrl& name) override;
};

class TFormCheckForUpdates : public TFormSTDDialog {
    Q_OBJECT
public:
    explicit TFormCheckForUpdates(QWidget* owner = nullptr);
    ~TFormCheckForUpdates() override;

    TUpdatePageView* HtmlViewer() const;
    TVORLabeledComboBox* cbCheckForUpdates() const { return cbCheckForUpdates_; }
    QLabel* lUpdatesAvailable() const;
    QLabel* lCurrentVersion() const;

    void LoadControls() override;
    void ArrangeButtons() override;
    // A link of the page was clicked.
    void HtmlViewerHotSpotClick(const QUrl& url);
    // Closing stores the schedule the box shows.
    void done(int result) override;

private:
    std::unique_ptr<Ui::FormCheckForUpdatesContent> content_;
    TVORLabeledComboBox* cbCheckForUpdates_;
};

} // namespace fw
