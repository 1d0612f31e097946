// The BLOB viewer: which picture a BLOB holds, the hexadecimal lines, the page it opens on and the
// window's layout.
#include "support/applicationFont.h"
#include "support/blobPictures.h"

#include "gui/dialogs/frmBlobViewer.h"

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace fw;

TEST(BlobViewer, PictureFormatFromTheFirstTwentyBytes) {
    using K = TBlobImageKind;
    const std::string tail(30, 'x');
    const std::pair<std::string, K> cases[] = {
        {"BM" + tail, K::BMP},
        {"BM" + std::string(18, 'x'), K::None}, // 20 bytes: too short for a picture
        {"BM" + std::string(19, 'x'), K::BMP},
        {std::string("\xff\xd8\xff\xe0\x00\x10JFIF", 10) + tail, K::JPG},
        {"BM" + std::string(4, 'x') + "JFIF" + tail, K::JPG}, // JFIF wins
        {std::string(17, 'x') + "JFIF" + tail, K::None},      // not within the first 20 bytes
        {"xBM" + tail, K::None},
        {"", K::None},
    };
    for (const auto& [data, kind] : cases)
        EXPECT_EQ(BlobImageKind(data), kind) << data;
    EXPECT_EQ(BlobImageKind(fwtest::BlobPicture("JPG")), K::JPG);
    EXPECT_EQ(BlobImageKind(fwtest::BlobPicture("BMP")), K::BMP);

    EXPECT_EQ(ImageSizeText(K::JPG, 12800), "Image size: 12K");
    EXPECT_EQ(ImageSizeText(K::BMP, 1023), "Image size: 0K");
    EXPECT_EQ(ImageSizeText(K::None, 12800), "Not a supported Image.");
}

TEST(BlobViewer, HexLines) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"AB", "00000000  41 42                                             AB\n"},
        {std::string("Hello, world!\r\n\x00\xff", 17),
         "00000000  48 65 6C 6C 6F 2C 20 77  6F 72 6C 64 21 0D 0A 00  Hello, world!...\n"
         "00000010  FF                                                .\n"},
        {std::string(16, '~'),
         "00000000  7E 7E 7E 7E 7E 7E 7E 7E  7E 7E 7E 7E 7E 7E 7E 7E  ~~~~~~~~~~~~~~~~\n"},
    };
    for (const auto& [data, lines] : cases)
        EXPECT_EQ(HexDump(data), lines);
    // Offsets run on past 16 bits.
    const std::string big(0x10011, ' ');
    const std::string dump = HexDump(big);
    EXPECT_EQ(dump.substr(dump.rfind("\n", dump.size() - 2) + 1, 10), "00010010  ");
}

TEST(BlobViewer, CentredButton) {
    const int cases[][3] = {{710, 75, 317}, {709, 75, 316}, {700, 76, 312}, {701, 77, 312}, {75, 75, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(CenteredButtonLeft(c[0], c[1]), c[2]) << c[0] << " " << c[1];
}

TEST(BlobViewer, OpensOnThePageTheBytesCallFor) {
    const std::string jpeg = fwtest::BlobPicture("JPG", 160, 120, 12800);
    const std::string bmp = fwtest::BlobPicture("BMP", 40, 30);
    struct Case {
        std::string Data;
        const char* Page;
        TBlobImageKind Kind;
        QString Label;
        QString Text;
    };
    const std::vector<Case> cases = {
        {jpeg, "tsImage", TBlobImageKind::JPG, "Image size: 12K", ""},
        {bmp, "tsImage", TBlobImageKind::BMP, QString("Image size: %1K").arg(bmp.size() / 1024), ""},
        // names a format but is no picture
        {"BM" + std::string(40, 'x'), "tsHex", TBlobImageKind::None, "Not a supported Image.",
         "BM" + QString(40, 'x')},
        {std::string(20, 'a'), "tsHex", TBlobImageKind::None, "Not a supported Image.", QString(20, 'a')},
        {"Gr\xfc\xdf"
         "e\r\nzwei",
         "tsHex", TBlobImageKind::None, "Not a supported Image.", QString::fromUtf8("Grüße\nzwei")},
        // the empty-text marker alone is an empty field
        {"`~~`", "tsHex", TBlobImageKind::None, "Not a supported Image.", ""},
    };
    for (const Case& c : cases) {
        TFormBlobViewer viewer(nullptr, "DATA", c.Data);
        EXPECT_EQ(viewer.PageControl()->currentWidget()->objectName(), c.Page);
        EXPECT_EQ(viewer.ImageKind(), c.Kind);
        EXPECT_EQ(viewer.ImageSizeLabel()->text(), c.Label);
        EXPECT_EQ(viewer.ImageViewer()->Image().isNull(), c.Kind == TBlobImageKind::None);
        if (c.Kind == TBlobImageKind::None) {
            EXPECT_EQ(viewer.TextViewer()->toPlainText().toStdString(), c.Text.toStdString());
        }
    }
    TFormBlobViewer empty(nullptr, "DATA", "`~~`");
    EXPECT_TRUE(empty.HexViewer()->toPlainText().isEmpty());
}

TEST(BlobViewer, WindowLayoutAndTabOrder) {
    TFormBlobViewer viewer(nullptr, "NOTES", "Some text");
    viewer.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    EXPECT_EQ(viewer.windowTitle(), "BLOB Viewer");
    EXPECT_GE(viewer.width(), 710);
    EXPECT_GE(viewer.height(), 600);
    EXPECT_EQ(viewer.minimumSize(), viewer.maximumSize()); // a dialog border: not resizable
    QStringList pages;
    for (int i = 0; i < viewer.PageControl()->count(); ++i)
        pages << viewer.PageControl()->tabText(i);
    EXPECT_EQ(pages, QStringList({"HEX view", "IMAGE view", "TEXT view"}));
    QPushButton* ok = viewer.bOK();
    EXPECT_EQ(ok->x(), CenteredButtonLeft(viewer.width(), ok->width()));
    EXPECT_EQ(ok->y(), 2);
    EXPECT_GE(ok->width(), 75);
    EXPECT_TRUE(ok->isDefault());

    // Tab runs from the page tabs through the page's viewer to OK, and round.
    viewer.PageControl()->setFocus();
    std::vector<QWidget*> order;
    for (int i = 0; i < 4; ++i) {
        order.push_back(QApplication::focusWidget());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QWidget* tabs = viewer.PageControl()->focusProxy();
    EXPECT_EQ(order, (std::vector<QWidget*>{tabs, viewer.HexViewer(), ok, tabs}));
    QTest::keyClick(&viewer, Qt::Key_Return);
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

// The window follows the program's font and grows so that a whole hexadecimal line shows.
TEST(BlobViewer, AWholeHexLineShowsAtEveryFontSize) {
    fwtest::ApplicationFontSize font(0);
    for (int points : {8, 16}) {
        font.Set(points);
        TFormBlobViewer viewer(nullptr, "DATA", std::string(40, 'x'));
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        EXPECT_EQ(viewer.HexViewer()->horizontalScrollBar()->maximum(), 0) << points;
        EXPECT_GE(viewer.width(), 710);
        EXPECT_EQ(viewer.bOK()->x(), CenteredButtonLeft(viewer.width(), viewer.bOK()->width()));
        EXPECT_GE(viewer.bOK()->height(), viewer.bOK()->sizeHint().height()) << points;
        EXPECT_LE(viewer.bOK()->geometry().bottom(), viewer.bOK()->parentWidget()->height()) << points;
    }
}
