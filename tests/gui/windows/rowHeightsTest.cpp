// Every row of every tree and grid of the main window and its project window shows its text whole,
// at the normal font and at 16 points: a row is at least as high as its font's line spacing with
// the style's margins above and below it, so that underscores and descenders are not cut off (a
// project's names are full of underscores: "key_table1", "parent_id").
#include "support/applicationFont.h"
#include "support/mainWindowOnSample.h"

#include "core/model/zDataDictionary.h"
#include "gui/controls/zExDBGrid.h"
#include "gui/controls/zFWGrid.h"
#include "gui/framework/zGraphicUtils.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTreeView>

#include <memory>
#include <string>

using namespace fw;
using namespace fwtest;

namespace {

class RowHeights : public MainWindowOnSample, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        font_ = std::make_unique<ApplicationFontSize>(GetParam());
        if (GetParam() > 0) {
            // the user's own font for the program, as "Application settings" stores it
            InitProductGlobals();
            TRegistry key;
            ASSERT_TRUE(key.OpenKey(ProductRegistryKey, true));
            key.WriteBool("useappfont", true);
            key.WriteString("appfont", FontToText(FromQFont(QApplication::font())));
        }
        MainWindowOnSample::SetUp();
        if (GetParam() > 0) {
            ASSERT_EQ(QFontInfo(window->Grid()->font()).pointSize(), GetParam());
        }
    }
    void TearDown() override {
        MainWindowOnSample::TearDown();
        font_.reset();
    }

    // The rows of the view (in a tree, those that show) that are lower than their text needs.
    static std::string LowRows(QAbstractItemView* view) {
        const int margins = 2 * view->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, view);
        std::string low;
        auto look = [&](const QModelIndex& index, int height) {
            QFont font = view->font();
            if (const QVariant f = index.data(Qt::FontRole); f.isValid()) font = f.value<QFont>().resolve(font);
            const int least = QFontMetrics(font).lineSpacing() + margins;
            if (height < least)
                low += index.data().toString().toStdString() + " (" + std::to_string(height) + " < " +
                       std::to_string(least) + ") ";
        };
        QAbstractItemModel* model = view->model();
        if (auto* table = qobject_cast<QTableView*>(view)) {
            for (int r = 0; r < model->rowCount(); ++r)
                for (int c = 0; c < model->columnCount(); ++c)
                    look(model->index(r, c), table->rowHeight(r));
        } else if (auto* tree = qobject_cast<QTreeView*>(view)) {
            for (QModelIndex i = model->index(0, 0); i.isValid(); i = tree->indexBelow(i))
                for (int c = 0; c < model->columnCount(i.parent()); ++c)
                    look(i.siblingAtColumn(c), tree->visualRect(i).height());
        }
        return low;
    }

    std::unique_ptr<ApplicationFontSize> font_;
};

TEST_P(RowHeights, EveryRowOfEveryTreeAndGridShowsItsTextWhole) {
    // a table with parent and child tables, its preview showing
    ASSERT_TRUE(window->SelectObject(window->GetProject()->DataDictionary->FindEntity("SAMPLE.ORDERS")));
    WaitIdle();
    ASSERT_FALSE(window->ShownPreviewTable().isEmpty());
    int views = 0;
    for (QAbstractItemView* view : form->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || (!qobject_cast<QTreeView*>(view) && !qobject_cast<QTableView*>(view))) continue;
        if (!view->model() || view->model()->rowCount() == 0) continue;
        ++views;
        EXPECT_EQ("", LowRows(view)) << view->objectName().toStdString();
    }
    // the tables' tree, the related tables and the preview
    EXPECT_GE(views, 3);
}

INSTANTIATE_TEST_SUITE_P(Fonts, RowHeights, ::testing::Values(0, 16),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param ? "Points" + std::to_string(info.param) : std::string("NormalFont");
                         });

} // namespace
