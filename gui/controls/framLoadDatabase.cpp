#include "gui/controls/framLoadDatabase.h"

#include "ui_framLoadDatabase.h"

#include "core/text/zStringUtils.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/vorlentctrls.h"
#include "gui/framework/zDialogs.h"
#include "gui/framework/zQtText.h"
#include "gui/framework/zSlotGuard.h"
#include "platform/rtl/rtlStrings.h"

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>

#include <algorithm>

namespace fw {

namespace {

// The database-name edit whose button lists the server's databases.
class TDatabaseNameEdit : public TVORLabeledButtonEdit {
public:
    TDatabaseNameEdit(QWidget* parent, std::function<void()> onButton)
        : TVORLabeledButtonEdit(parent), onButton_(std::move(onButton)) {}

protected:
    void ButtonClick() override { onButton_(); }

private:
    std::function<void()> onButton_;
};

// The least width of the parameter rows beyond the caption.
constexpr int kMinEditWidth = 160;

} // namespace

TFrameLoadDatabase::TFrameLoadDatabase(QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui::FrameLoadDatabase>()) {
    ui_->setupUi(this);
    ui_->gpConnectionParameters->setTitle(QString());
    ui_->pConnectionParameters->installEventFilter(this);
    model_.ShowBusy = [this](const std::string& text) {
        if (ShowProgress) ShowProgress(QStr(text));
    };
    model_.HideBusy = [this] {
        if (HideProgress) HideProgress();
    };
    connect(ui_->cbDatabaseType, &QComboBox::activated, this, Guard([this] { DatabaseTypeClick(); }));
    connect(ui_->cbStoredDatabaseConnection, &QComboBox::activated, this, Guard([this] { StoredConnectionChange(); }));
    connect(ui_->bTestConnection, &QPushButton::clicked, this, Guard([this] { TestConnectionClick(); }));
    ShowModel();
}

TFrameLoadDatabase::~TFrameLoadDatabase() {
    ui_->pConnectionParameters->removeEventFilter(this);
}

TVORInfoLabel* TFrameLoadDatabase::InfoLabel() const { return ui_->InfoLabel; }
QComboBox* TFrameLoadDatabase::cbStoredDatabaseConnection() const { return ui_->cbStoredDatabaseConnection; }
QComboBox* TFrameLoadDatabase::cbDatabaseType() const { return ui_->cbDatabaseType; }
QGroupBox* TFrameLoadDatabase::gpConnectionParameters() const { return ui_->gpConnectionParameters; }
QPushButton* TFrameLoadDatabase::bTestConnection() const { return ui_->bTestConnection; }

bool TFrameLoadDatabase::ShowStoredConnections() const { return !ui_->pStoredDatabaseConnection->isHidden(); }
void TFrameLoadDatabase::SetShowStoredConnections(bool show) { ui_->pStoredDatabaseConnection->setVisible(show); }
bool TFrameLoadDatabase::ShowInfoPanel() const { return !ui_->pInfo->isHidden(); }
void TFrameLoadDatabase::SetShowInfoPanel(bool show) {
    ui_->pInfo->setVisible(show);
    ShowModel();
}
bool TFrameLoadDatabase::ShowTestConnection() const { return !ui_->pTestConnection->isHidden(); }
void TFrameLoadDatabase::SetShowTestConnection(bool show) { ui_->pTestConnection->setVisible(show); }
bool TFrameLoadDatabase::ShowDatabaseType() const { return !ui_->pDatabaseType->isHidden(); }
void TFrameLoadDatabase::SetShowDatabaseType(bool show) { ui_->pDatabaseType->setVisible(show); }

void TFrameLoadDatabase::SetMode(int mode) {
    model_.Mode = mode;
    ApplyFileFilter();
}

void TFrameLoadDatabase::SetDatabaseTypes(const QStringList& names) {
    model_.DatabaseTypes.Clear();
    syncing_ = true;
    ui_->cbDatabaseType->clear();
    for (const QString& name : names) {
        model_.DatabaseTypes.Add(AnsiStr(name));
        ui_->cbDatabaseType->addItem(name);
    }
    syncing_ = false;
    ShowModel();
}

void TFrameLoadDatabase::SetStoredConnections(TVORDBConnectionsList* list) {
    model_.StoredConnections = list;
    if (!list) return;
    QComboBox* box = ui_->cbStoredDatabaseConnection;
    box->clear();
    box->addItem(QStringLiteral("<nil>"));
    for (TVORNamedObject* profile : *list)
        box->addItem(QStr(profile->GetName()));
    box->setCurrentIndex(0);
}

QWidget* TFrameLoadDatabase::ParamControl(const std::string& key) const {
    const std::string upper = UpperCase(key);
    for (const auto& [k, w] : controls_)
        if (k == upper) return w;
    return nullptr;
}

void TFrameLoadDatabase::SetDatabaseID(const std::string& id) {
    try {
        model_.SetDatabaseID(id);
    } catch (...) {
        ShowModel(); // the controls of the definition that failed are gone
        throw;
    }
    ShowModel();
}

void TFrameLoadDatabase::LoadParams(const TVORSettingsList& list) {
    model_.LoadParams(list);
    ShowModel();
}

void TFrameLoadDatabase::DatabaseTypeClick() {
    try {
        model_.ChooseDatabaseType(AnsiStr(ui_->cbDatabaseType->currentText()));
    } catch (...) {
        ShowModel();
        throw;
    }
    ShowModel();
}

void TFrameLoadDatabase::StoredConnectionChange() {
    if (!ShowStoredConnections()) return;
    bool chosen = false;
    try {
        chosen = model_.ChooseStoredConnection(AnsiStr(ui_->cbStoredDatabaseConnection->currentText()));
    } catch (...) {
        ShowModel();
        throw;
    }
    if (chosen) ShowModel();
}

void TFrameLoadDatabase::GroupChange(const std::string& key, const QString& choice) {
    model_.ChooseGroup(key, AnsiStr(choice));
    ShowModel();
}

void TFrameLoadDatabase::TestConnectionClick() {
    model_.TestConnection();
    ShowInfo(QStringLiteral("Connected successfully."));
}

void TFrameLoadDatabase::ListDatabases() {
    TStringList names;
    model_.GetDatabaseNames(names);
    QStringList list;
    for (const std::string& name : names)
        list << QStr(name);
    const QString picked = PickFromList ? PickFromList(list, QStringLiteral("Select a database")) : QString();
    auto* edit = qobject_cast<QLineEdit*>(ParamControl("DATABASENAME"));
    if (picked.isEmpty() || !edit) return;
    edit->setText(picked);
    if (edit->isVisible() && edit->isEnabled()) edit->setFocus();
}

void TFrameLoadDatabase::BuildControls() {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it)
        delete it->second;
    controls_.clear();

    QGroupBox* box = ui_->gpConnectionParameters;
    QWidget* previous = ui_->cbDatabaseType;
    for (const TParamControl& c : model_.Controls()) {
        const std::string key = c.Key;
        QWidget* control = nullptr;
        TVORLabeledControl* labeled = nullptr;
        auto edited = [this, key](const QString& text) {
            if (!syncing_) model_.SetText(key, AnsiStr(text));
        };
        switch (c.Kind) {
        case pcInteger: {
            auto* spin = new TVORLabeledIntegerEdit(box);
            connect(spin, &QSpinBox::textChanged, this, [this, key, spin] {
                if (!syncing_) model_.SetText(key, AnsiStr(spin->cleanText()));
            });
            control = spin;
            labeled = spin;
            break;
        }
        case pcChoice: {
            auto* combo = new TVORLabeledComboBox(box);
            for (const std::string& choice : c.Choices)
                combo->addItem(QStr(choice));
            connect(combo, &QComboBox::activated, this,
                    Guard([this, key, combo] { GroupChange(key, combo->currentText()); }));
            control = combo;
            labeled = combo;
            break;
        }
        default: {
            TVORLabeledEdit* edit = nullptr;
            if (c.Kind == pcFile)
                edit = new TVORLabeledFilePicker(box);
            else if (c.Kind == pcDirectory)
                edit = new TVORLabeledDirectoryPicker(box);
            else if (c.ListButton)
                edit = new TDatabaseNameEdit(box, [this] { ListDatabases(); });
            else
                edit = new TVORLabeledEdit(box);
            if (c.Kind == pcPassword) edit->setEchoMode(QLineEdit::Password);
            connect(edit, &QLineEdit::textChanged, this, edited);
            control = edit;
            labeled = edit;
            break;
        }
        }
        control->setObjectName(QStr(key));
        labeled->SetLabelText(QStr(ParamKeyToLabel(key)) + QLatin1Char(':'));
        QWidget::setTabOrder(previous, control);
        previous = control;
        controls_.emplace_back(key, control);
    }
    QWidget::setTabOrder(previous, ui_->bTestConnection);
}

void TFrameLoadDatabase::ShowModel() {
    bool same = controls_.size() == model_.Controls().size();
    for (size_t i = 0; same && i < controls_.size(); ++i)
        same = controls_[i].first == model_.Controls()[i].Key;
    syncing_ = true;
    if (!same) BuildControls();
    for (const auto& [key, w] : controls_) {
        const TParamControl* c = model_.Control(key);
        const QString text = QStr(c->Text);
        if (auto* spin = qobject_cast<QSpinBox*>(w)) {
            int value = 0;
            if (TryStrToInt(c->Text, value))
                spin->setValue(value);
            else
                spin->clear();
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            combo->setCurrentIndex(combo->findText(text));
        } else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && edit->text() != text) {
            edit->setText(text);
        }
        // The label and the button go with their control, whether the frame shows yet or not.
        w->setVisible(c->Visible);
        if (auto* labeled = dynamic_cast<TVORLabeledControl*>(w); labeled && labeled->BoundLabel())
            labeled->BoundLabel()->setVisible(c->Visible);
        if (auto* buttonEdit = qobject_cast<TVORLabeledButtonEdit*>(w); buttonEdit && buttonEdit->BoundButton())
            buttonEdit->BoundButton()->setVisible(c->Visible);
    }
    ui_->cbDatabaseType->setCurrentIndex(ui_->cbDatabaseType->findText(QStr(model_.DatabaseType)));
    if (ShowInfoPanel()) {
        const QString info = QStr(model_.InfoText());
        ui_->InfoLabel->SetCaption(info);
        ui_->InfoLabel->setVisible(!info.isEmpty());
    }
    syncing_ = false;
    Arrange();
}

void TFrameLoadDatabase::Arrange() {
    QWidget* panel = ui_->pConnectionParameters;
    QGroupBox* box = ui_->gpConnectionParameters;
    panel->setMinimumWidth(LabelWidth + kMinEditWidth);
    ArrangeGroupBox(box, std::max(panel->width(), LabelWidth + kMinEditWidth), LabelWidth, 24);
    box->move(0, 0);
    panel->setFixedHeight(box->height());
    ApplyFileFilter();
}

void TFrameLoadDatabase::ApplyFileFilter() {
    for (auto* picker : ui_->gpConnectionParameters->findChildren<TVORLabeledFilePicker*>())
        picker->Filter = QStr(model_.FileFilter());
}

bool TFrameLoadDatabase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->pConnectionParameters && event->type() == QEvent::Resize &&
        ui_->gpConnectionParameters->width() != ui_->pConnectionParameters->width())
        Arrange();
    return QWidget::eventFilter(watched, event);
}

} // namespace fw
