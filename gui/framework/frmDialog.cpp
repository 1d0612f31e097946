#include "gui/framework/frmDialog.h"

#include "gui/framework/zGraphicUtils.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace fw {

namespace {

constexpr int kMainBorder = 10;
constexpr int kButtonPanelHeight = 32;
constexpr int kIconPanelWidth = 50;
constexpr int kIconPanelBorder = 1;
constexpr int kIconSize = 34;

struct IdResult {
    const char* Id;
    int Result;
};

const IdResult kIds[] = {
    {"mbYes", 6},   {"mbNo", 7},  {"mbOK", 1},        {"mbCancel", 2},      {"mbAbort", 3},   {"mbRetry", 4},
    {"mbIgnore", 5}, {"mbAll", 8}, {"mbNoToAll", 9},  {"mbYesToAll", 10}, {"mbHelp", 0},
};

QStringList SplitList(const QString& text) {
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

} // namespace

int ModalResultOfId(const QString& id) {
    for (const auto& entry : kIds)
        if (id == QLatin1String(entry.Id)) return entry.Result;
    return -1;
}

std::vector<TDialogButtonInfo> ParseDialogButtons(const QString& ids, const QString& captions) {
    const QStringList idList = SplitList(ids);
    const QStringList captionList = SplitList(captions);
    std::vector<TDialogButtonInfo> out;
    for (int i = 0; i < idList.size(); ++i) {
        const int result = ModalResultOfId(idList[i]);
        if (result < 0) continue;
        TDialogButtonInfo info;
        info.Id = idList[i];
        info.Caption = i < captionList.size() ? captionList[i] : QString();
        if (info.Caption.startsWith(QLatin1Char('+'))) {
            info.Caption.remove(0, 1);
            info.Default = true;
        }
        info.ModalResult = result;
        out.push_back(info);
    }
    return out;
}

int DialogButtonWidth(int textWidth) {
    return textWidth > 50 ? textWidth + 20 : 75;
}

std::vector<int> CenteredButtonLefts(int panelWidth, const std::vector<int>& widths) {
    int total = 0;
    for (int w : widths)
        total += w;
    if (!widths.empty()) total += 5 * (int(widths.size()) - 1);
    // Halves round to even, as the default rounding mode does.
    int x = int(std::nearbyint((panelWidth - total) / 2.0));
    std::vector<int> lefts;
    for (int w : widths) {
        lefts.push_back(x);
        x += w + 5;
    }
    return lefts;
}

int GetPanelFrameWidth(int borderWidth, int bevelWidth, bool innerBevel, bool outerBevel) {
    return borderWidth + (innerBevel ? bevelWidth : 0) + (outerBevel ? bevelWidth : 0);
}

int DialogClientHeight(int lines, int lineHeight, int mainFrame, int buttonPanelHeight,
                       int buttonFrame, int iconFrame) {
    const int h = 2 * mainFrame + lines * lineHeight + buttonPanelHeight + 2 * buttonFrame;
    const int minimum = 2 * buttonFrame + buttonPanelHeight + 2 * mainFrame + 2 * iconFrame + kIconSize;
    return h > minimum ? h : minimum;
}

TFormDialog::TFormDialog(QWidget* owner, int kind, const QString& message, const QString& captions,
                         const QString& ids)
    : QDialog(owner), kind_(kind), message_(message), captions_(captions), ids_(ids) {
    setObjectName(QStringLiteral("FormDialog"));
    setFont(MainFormFont());
    // No close box, always on top, centred on the screen.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowStaysOnTopHint);
    setWindowTitle(QString());
    resize(520, 300);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    mainPanel_ = new QWidget(this);
    mainPanel_->setObjectName(QStringLiteral("MainPanel"));
    auto* mainLayout = new QHBoxLayout(mainPanel_);
    mainLayout->setContentsMargins(kMainBorder, kMainBorder, kMainBorder, kMainBorder);
    mainLayout->setSpacing(0);

    iconPanel_ = new QWidget(mainPanel_);
    iconPanel_->setObjectName(QStringLiteral("IconPanel"));
    iconPanel_->setFixedWidth(kIconPanelWidth);
    auto* iconLayout = new QVBoxLayout(iconPanel_);
    iconLayout->setContentsMargins(kIconPanelBorder, kIconPanelBorder, kIconPanelBorder, kIconPanelBorder);
    iconImage_ = new QLabel(iconPanel_);
    iconImage_->setObjectName(QStringLiteral("IconImage"));
    iconImage_->setFixedSize(kIconSize, kIconSize);
    iconImage_->setAlignment(Qt::AlignCenter);
    iconLayout->addWidget(iconImage_, 0, Qt::AlignCenter);

    memo_ = new QPlainTextEdit(mainPanel_);
    memo_->setObjectName(QStringLiteral("Memo"));
    memo_->setReadOnly(true);
    memo_->setFrameShape(QFrame::NoFrame);
    memo_->setFocusPolicy(Qt::NoFocus);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette pal = memo_->palette();
    pal.setColor(QPalette::Base, pal.color(QPalette::Window));
    memo_->setPalette(pal);
    memo_->setPlainText(message_);

    mainLayout->addWidget(iconPanel_);
    mainLayout->addWidget(memo_, 1);

    buttonPanel_ = new QWidget(this);
    buttonPanel_->setObjectName(QStringLiteral("ButtonPanel"));
    buttonPanel_->setFixedHeight(kButtonPanelHeight);

    outer->addWidget(mainPanel_, 1);
    outer->addWidget(buttonPanel_);

    CreateButtons();
    // The panel keeps 2 pixels above its buttons and 5 below them; the row fits in the window.
    int tallest = 25, row = 0;
    for (QPushButton* b : buttons_) {
        tallest = std::max(tallest, b->height());
        row += b->width() + 5;
    }
    buttonPanel_->setFixedHeight(std::max(kButtonPanelHeight, tallest + 7));
    setFixedWidth(std::max(520, row - 5 + 2 * kMainBorder));

    QStyle::StandardPixmap icon = QStyle::SP_CustomBase;
    switch (kind_) {
    case 0:
    case 1: icon = QStyle::SP_MessageBoxInformation; break;
    case 2: icon = QStyle::SP_MessageBoxQuestion; break;
    case 3: icon = QStyle::SP_MessageBoxCritical; break;
    default: break;
    }
    if (icon != QStyle::SP_CustomBase)
        iconImage_->setPixmap(style()->standardIcon(icon, nullptr, this).pixmap(32, 32));
}

void TFormDialog::CreateButtons() {
    for (const TDialogButtonInfo& info : ParseDialogButtons(ids_, captions_)) {
        auto* button = new QPushButton(info.Caption, buttonPanel_);
        button->setObjectName(info.Id);
        // The width the caption gives; the height the font needs, at least 25.
        const int width = DialogButtonWidth(GetTextWidth(font(), info.Caption));
        button->setFixedSize(width, FitButtonSize(button, QSize(width, 25)).height());
        button->setDefault(info.Default);
        const int result = info.ModalResult;
        if (result != 0)
            connect(button, &QPushButton::clicked, this, [this, result] {
                closing_ = true;
                done(result);
                closing_ = false;
            });
        buttons_.push_back(button);
    }
}

int TFormDialog::DisplayedLines() const {
    const int width = memo_->viewport()->width() - 2 * int(memo_->document()->documentMargin());
    if (width <= 0) return 1;
    int lines = 0;
    for (const QString& paragraph : message_.split(QLatin1Char('\n'))) {
        QString text = paragraph;
        if (text.endsWith(QLatin1Char('\r'))) text.chop(1);
        QTextLayout layout(text, memo_->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int n = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(width);
            ++n;
        }
        layout.endLayout();
        lines += n > 0 ? n : 1;
    }
    return lines;
}

void TFormDialog::AdjustHeight() {
    const QFontMetrics metrics(memo_->font());
    const int lineHeight = std::max(metrics.lineSpacing(), metrics.height());
    // The memo keeps a margin around its text, and shows its last line whole only with a pixel
    // to spare.
    const int memoMargins = 2 * int(memo_->document()->documentMargin()) + 2;
    const int height = DialogClientHeight(DisplayedLines(), lineHeight, kMainBorder, buttonPanel_->height(),
                                          0, kIconPanelBorder) + memoMargins;
    setFixedHeight(height);
    ArrangeButtons();
}

void TFormDialog::ArrangeButtons() {
    std::vector<QPushButton*> visible;
    std::vector<int> widths;
    for (QPushButton* b : buttons_)
        if (!b->isHidden()) {
            visible.push_back(b);
            widths.push_back(b->width());
        }
    const std::vector<int> lefts = CenteredButtonLefts(buttonPanel_->width(), widths);
    for (size_t i = 0; i < visible.size(); ++i)
        visible[i]->move(lefts[i], 2);
}

void TFormDialog::showEvent(QShowEvent* event) {
    // Lay out at the final width first, so that the memo wraps as it will be shown.
    if (layout()) layout()->activate();
    AdjustHeight();
    CenterForm(this);
    FitWindowToScreen(this); // a longer message scrolls
    QDialog::showEvent(event);
    for (QPushButton* b : buttons_)
        if (b->isDefault()) b->setFocus();
}

void TFormDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeButtons();
}

QPushButton* TFormDialog::CancelButton() const {
    for (QPushButton* b : buttons_)
        if (b->objectName() == QLatin1String("mbCancel") && !b->isHidden()) return b;
    return nullptr;
}

void TFormDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is the Cancel button where the dialog has one, and nothing otherwise.
        if (QPushButton* cancel = CancelButton()) cancel->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormDialog::closeEvent(QCloseEvent* event) {
    if (!closing_) event->ignore(); // no close box: only the buttons close the window
}

void TFormDialog::reject() {
    // Escape and the window manager's close request close nothing, unless there is a Cancel button.
    if (QPushButton* cancel = CancelButton()) cancel->click();
}

} // namespace fw
