// The data grid over a preview table written through the DBISAM driver, as a preview writes it:
// NULLs of several types, an empty text, a memo, a Boolean column and BLOBs, with the BLOB viewer
// opened from the grid's "..." button.
#include "support/blobPictures.h"
#include "support/scriptedServices.h"
#include "support/testSupport.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zDatatype.h"
#include "core/model/zEntity.h"
#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "generator/project/zDBISAM4Utils.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/dialogs/frmBlobViewer.h"
#include "gui/framework/zGraphicUtils.h"
#include "platform/rtl/rtlDateTime.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace fw;

TEST(DataGridCells, WhatACellShows) {
    using K = TGridFieldKind;
    struct Case {
        TVariant Value;
        K Kind;
        QString Text;
        bool Null;
    };
    const Case cases[] = {
        {TVariant::Null(), K::Other, "NULL", true},
        {TVariant::Null(), K::Memo, "NULL", true},
        {TVariant::Null(), K::Blob, "NULL", true},
        // a text that says NULL is a text, drawn as any other
        {TVariant("NULL"), K::Other, "NULL", false},
        {TVariant("NULL"), K::Memo, "NULL", false},
        // the empty text, and the marker alone or with its count of blanks, show nothing
        {TVariant(""), K::Other, "", false},
        {TVariant("`~~`"), K::Other, "", false},
        {TVariant("`~~`3"), K::Memo, "", false},
        // a text that merely begins with the marker is shown as it is
        {TVariant("`~~`abc"), K::Other, "`~~`abc", false},
        {TVariant("`~~`abc"), K::Memo, "`~~`abc", false},
        {TVariant("Line one\r\nline two\nthree"), K::Memo, "Line one line two three", false},
        {TVariant::FromBytes(std::string("\x00\x01", 2)), K::Blob, "(BLOB)", false},
        {TVariant(int64_t(42)), K::Other, "42", false},
        {TVariant(2.5), K::Other, "2.5", false},
        {TVariant(true), K::Boolean, "", false},
        {TVariant("Gr\xfc\xdf"
                  "e"),
         K::Other, QString::fromUtf8("Grüße"), false},
    };
    for (const Case& c : cases) {
        const TGridCellText cell = GridCellText(c.Value, c.Kind);
        EXPECT_EQ(cell.Text, c.Text) << c.Value.AsString();
        EXPECT_EQ(cell.Null, c.Null) << c.Value.AsString();
    }

    const std::pair<TFieldType, K> kinds[] = {
        {ftBoolean, K::Boolean}, {ftBlob, K::Blob},   {ftGraphic, K::Blob},   {ftOraBlob, K::Blob},
        {ftOraClob, K::Blob},    {ftMemo, K::Memo},   {ftFmtMemo, K::Memo},   {ftString, K::Other},
        {ftFloat, K::Other},     {ftBytes, K::Other}, {ftDateTime, K::Other},
    };
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(GridFieldKind(type), kind) << type;

    // 20 pixels wide unless a large font's "..." needs more.
    EXPECT_EQ(BlobButtonRect(QRect(10, 20, 100, 18)), QRect(90, 21, 20, 16));
    EXPECT_EQ(BlobButtonRect(QRect(10, 20, 100, 18), 14), QRect(90, 21, 20, 16));
    EXPECT_EQ(BlobButtonRect(QRect(10, 20, 100, 30), 20), QRect(84, 21, 26, 28));
}

namespace {

// A preview table of three rows in a folder of its own, written through the DBISAM driver.
class PreviewGrid : public ::testing::Test {
protected:
    static constexpr size_t kJpegSize = 12800;

    void SetUp() override {
        SetDefinitionsFolder(fwtest::Fixture("../../definitions/"));
        folder = fwtest::MakeTempDir("grid");
        table = PreviewTablePrefix(1) + "ORDERS";
        jpeg = fwtest::BlobPicture("JPG", 160, 120, kJpegSize);
        ASSERT_EQ(jpeg.size(), kJpegSize);
        small = std::string("BM") + std::string(18, '\x07');

        TVORDataDictionary preview;
        preview.SetDBID("dbisam4");
        auto* t = static_cast<TVOREntity*>(preview.AddObject(ClassOf<TVOREntity>(), true));
        t->SetName(table);
        const std::vector<std::pair<const char*, const char*>> columns = {
            {"ID", "VARCHAR"}, {"NAME", "VARCHAR"}, {"PRICE", "FLOAT"}, {"BORN", "TIMESTAMP"},
            {"NOTES", "MEMO"}, {"PAID", "BOOLEAN"}, {"PHOTO", "BLOB"}};
        for (const auto& [name, type] : columns) {
            auto* c = static_cast<TVORAttribute*>(t->AddChild(ClassOf<TVORAttribute>(), false));
            c->SetName(name);
            c->DataType->SetListName(type);
            if (std::string(type) == "VARCHAR") c->DataType->SetLength("20");
        }
        CreatePreviewTables(folder, preview);

        TDBISAM4Connection connection;
        connection.Params.SetValue("DATABASEDIRECTORY", folder);
        connection.SetDBID("dbisam4");
        connection.Connect();
        auto insert = connection.CreateQuery();
        std::string sql;
        insert->BuildInsertSQL(t, t->Attributes, sql);
        insert->SetSQLText(sql);
        insert->PrepareParamTypes();
        auto row = [&](TVariant id, TVariant name, TVariant price, TVariant born, TVariant notes,
                       TVariant paid, const std::string* photo) {
            insert->ClearParamValues();
            insert->SetParamValueByName("ID", id);
            insert->SetParamValueByName("NAME", name);
            insert->SetParamValueByName("PRICE", price);
            insert->SetParamValueByName("BORN", born);
            insert->SetParamValueByName("NOTES", notes);
            insert->SetParamValueByName("PAID", paid);
            if (photo) {
                fwtest::WriteFile(folder + "photo.bin", *photo);
                insert->LoadParamFromFile(insert->FindParam("PHOTO"), folder + "photo.bin", ftBlob);
            }
            insert->ExecSQL();
        };
        const TVariant null = TVariant::Null();
        row("1", "Ann", 2.5, TVariant::FromDateTime(EncodeDateTime(2024, 3, 1, 10, 30, 0, 0)),
            "Line one\r\nline two", true, &jpeg);
        row(null, "", null, null, null, false, &small);
        row("3", "NULL", 0.5, null, "`~~`abc", null, nullptr);
    }
    void TearDown() override { SetDefinitionsFolder(std::string()); }

    int Column(const TDataGridModel& model, const std::string& name) const {
        for (int c = 0; c < model.columnCount(); ++c)
            if (model.FieldName(c) == name) return c;
        ADD_FAILURE() << name;
        return 0;
    }
    // The grid on the table, shown.
    std::unique_ptr<TVORExDBGrid> ShownGrid() {
        auto grid = std::make_unique<TVORExDBGrid>();
        grid->resize(700, 200);
        grid->DataModel()->Open(folder, table);
        grid->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
        return grid;
    }
    // The PAID field of the row as the table holds it now.
    TVariant StoredPaid(int row) {
        TDataGridModel fresh;
        fresh.Open(folder, table);
        return fresh.Value(row, Column(fresh, "PAID"));
    }

    std::string folder, table, jpeg, small;
};

} // namespace

TEST_F(PreviewGrid, ShowsTheRowsOfThePreviewTable) {
    TDataGridModel model;
    model.Open(folder, table);
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.headerData(4, Qt::Horizontal).toString(), "NOTES");
    EXPECT_EQ(model.FieldKind(Column(model, "NOTES")), TGridFieldKind::Memo);
    EXPECT_EQ(model.FieldKind(Column(model, "PAID")), TGridFieldKind::Boolean);
    EXPECT_EQ(model.FieldKind(Column(model, "PHOTO")), TGridFieldKind::Blob);
    EXPECT_EQ(model.FieldKind(Column(model, "NAME")), TGridFieldKind::Other);

    struct Case {
        int Row;
        const char* Field;
        QString Text;
        bool Null;
    };
    const Case cases[] = {
        {0, "ID", "1", false},
        {1, "ID", "NULL", true},
        {1, "NAME", "", false},     // the empty text the driver stored as the marker
        {2, "NAME", "NULL", false}, // a text
        {0, "PRICE", "2.5", false},
        {1, "PRICE", "NULL", true},
        {0, "BORN", "2024-03-01 10:30:00", false},
        {1, "BORN", "NULL", true},
        {0, "NOTES", "Line one line two", false},
        {1, "NOTES", "NULL", true},
        {2, "NOTES", "`~~`abc", false},
        {0, "PHOTO", "(BLOB)", false},
        {2, "PHOTO", "NULL", true},
    };
    for (const Case& c : cases) {
        const QModelIndex index = model.index(c.Row, Column(model, c.Field));
        EXPECT_EQ(index.data().toString(), c.Text) << c.Row << " " << c.Field;
        EXPECT_EQ(index.data(TDataGridModel::NullRole).toBool(), c.Null) << c.Row << " " << c.Field;
        const QVariant colour = index.data(Qt::ForegroundRole);
        EXPECT_EQ(colour.isValid() && colour.value<QColor>() == ToQColor(clSilver), c.Null)
            << c.Row << " " << c.Field;
    }
    // Numbers stand at the right, texts at the left.
    EXPECT_EQ(model.index(1, Column(model, "PRICE")).data(Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.index(1, Column(model, "ID")).data(Qt::TextAlignmentRole).toInt() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignLeft);
    // Boolean cells are check boxes; a NULL one is not checked.
    const int paid = Column(model, "PAID");
    EXPECT_EQ(model.index(0, paid).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(model.index(1, paid).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(model.index(2, paid).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_FALSE(model.index(0, Column(model, "NAME")).data(Qt::CheckStateRole).isValid());
    EXPECT_EQ(model.Value(0, Column(model, "PHOTO")).StringRef(), jpeg);

    EXPECT_ANY_THROW(model.Open(folder, "NO_SUCH_TABLE"));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_F(PreviewGrid, RowsAreAsHighAsTheFontNeeds) {
    auto grid = ShownGrid();
    for (int points : {8, 16, 24}) {
        QFont font = grid->font();
        font.setPointSize(points);
        grid->setFont(font);
        EXPECT_GE(grid->rowHeight(0), QFontMetrics(font).height() + 2) << points;
        EXPECT_GE(grid->rowHeight(2), QFontMetrics(font).height() + 2) << points;
    }
}

TEST_F(PreviewGrid, ABooleanClickTogglesOnlyWhereTheGridAllowsIt) {
    struct Case {
        bool ReadOnly;
        QString ToggleField;
        bool Toggles;
    };
    const Case cases[] = {
        {true, "", false},
        {false, "", true},
        {true, "paid", true}, // the toggle field, named in another case
        {true, "NAME", false},
    };
    for (const Case& c : cases) {
        auto grid = ShownGrid();
        grid->SetReadOnly(c.ReadOnly);
        grid->ToggleFieldName = c.ToggleField;
        const int paid = Column(*grid->DataModel(), "PAID");
        for (int row : {0, 2}) {
            const bool before = StoredPaid(row).AsBoolean();
            const QModelIndex index = grid->DataModel()->index(row, paid);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
            const bool expected = c.Toggles ? !before : before;
            EXPECT_EQ(StoredPaid(row).AsBoolean(), expected)
                << c.ReadOnly << " " << c.ToggleField.toStdString();
            EXPECT_EQ(index.data(Qt::CheckStateRole).toInt() == Qt::Checked, expected);
        }
        // Clicks elsewhere change nothing.
        const QModelIndex name = grid->DataModel()->index(0, Column(*grid->DataModel(), "NAME"));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(name).center());
        EXPECT_EQ(name.data().toString(), "Ann");
    }
}

TEST_F(PreviewGrid, ATableMadeAgainIsReadAgainOnAToggle) {
    auto grid = ShownGrid();
    const int paid = Column(*grid->DataModel(), "PAID");
    // Another preview makes the table afresh with one row less.
    {
        TDBISAM4Connection connection;
        connection.Params.SetValue("DATABASEDIRECTORY", folder);
        connection.Connect();
        auto query = connection.CreateQuery();
        query->SetSQLText("DELETE FROM \"" + table + "\" WHERE \"ID\" = '3'");
        query->ExecSQL();
    }
    const QModelIndex gone = grid->DataModel()->index(2, paid);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(gone).center());
    EXPECT_EQ(grid->DataModel()->rowCount(), 2);
    EXPECT_TRUE(StoredPaid(0).AsBoolean());
    EXPECT_FALSE(StoredPaid(1).AsBoolean());
}

TEST_F(PreviewGrid, TheButtonStandsInTheSelectedBlobOrMemoCell) {
    auto grid = ShownGrid();
    TDataGridModel& model = *grid->DataModel();
    auto buttonRect = [&](const QModelIndex& index) {
        return BlobButtonRect(grid->visualRect(index),
                              grid->BlobButton()->fontMetrics().horizontalAdvance("..."));
    };
    std::vector<std::pair<QString, std::string>> opened;
    grid->OnShowBlobViewer = [&](const QString& field, const std::string& data) {
        opened.emplace_back(field, data);
    };
    struct Case {
        int Row;
        const char* Field;
        bool Button;
    };
    const Case cases[] = {
        {0, "PHOTO", true}, {1, "NAME", false}, {0, "NOTES", true},
        {0, "PAID", false}, {2, "PHOTO", true}, // a NULL BLOB too: the viewer shows it empty
    };
    for (const Case& c : cases) {
        const QModelIndex index = model.index(c.Row, Column(model, c.Field));
        grid->setCurrentIndex(index);
        EXPECT_EQ(grid->BlobButton()->isVisible(), c.Button) << c.Field;
        if (!c.Button) continue;
        EXPECT_EQ(grid->BlobButton()->geometry(), buttonRect(index));
        QTest::mouseClick(grid->BlobButton(), Qt::LeftButton);
    }
    // The button follows its cell when the columns move.
    const QModelIndex notes = model.index(0, Column(model, "NOTES"));
    grid->setCurrentIndex(notes);
    grid->setColumnWidth(0, 150);
    EXPECT_EQ(grid->BlobButton()->geometry(), buttonRect(notes));

    const std::vector<std::pair<QString, std::string>> expected = {
        {"PHOTO", jpeg}, {"NOTES", "Line one\r\nline two"}, {"PHOTO", ""}};
    EXPECT_EQ(opened, expected);
}

TEST_F(PreviewGrid, TheViewerOpensOnThePictureOrOnTheHexLines) {
    fwtest::TScriptedServices services;
    fwtest::TServicesScope scope(services);
    auto grid = ShownGrid();
    UseBlobViewer(grid.get());
    const int photo = Column(*grid->DataModel(), "PHOTO");
    struct Case {
        int Row;
        const char* Page;
        const char* Label;
        TBlobImageKind Kind;
    };
    // The small BLOB after the picture: nothing of the picture stays.
    const Case cases[] = {
        {0, "tsImage", "Image size: 12K", TBlobImageKind::JPG},
        {1, "tsHex", "Not a supported Image.", TBlobImageKind::None},
    };
    for (const Case& c : cases) {
        grid->setCurrentIndex(grid->DataModel()->index(c.Row, photo));
        bool shown = false;
        fwtest::WhenModalShows([&](QWidget* w) {
            auto* viewer = qobject_cast<TFormBlobViewer*>(w);
            if (!viewer) return;
            shown = true;
            EXPECT_EQ(viewer->parentWidget(), grid.get());
            EXPECT_EQ(viewer->windowTitle(), "BLOB Viewer");
            EXPECT_EQ(viewer->findChild<QLabel*>("lFieldName")->text(), "Field name: PHOTO");
            EXPECT_EQ(viewer->PageControl()->currentWidget()->objectName(), c.Page);
            EXPECT_EQ(viewer->ImageSizeLabel()->text(), c.Label);
            EXPECT_EQ(viewer->ImageKind(), c.Kind);
            EXPECT_EQ(viewer->ImageViewer()->Image().isNull(), c.Kind == TBlobImageKind::None);
            const std::string& data = c.Row == 0 ? jpeg : small;
            EXPECT_EQ(viewer->HexViewer()->toPlainText().toStdString(), HexDump(data));
            QTest::mouseClick(viewer->bOK(), Qt::LeftButton);
        });
        QTest::mouseClick(grid->BlobButton(), Qt::LeftButton);
        EXPECT_TRUE(shown) << c.Row;
    }
    EXPECT_TRUE(services.Calls.empty()); // no failure shown
}
