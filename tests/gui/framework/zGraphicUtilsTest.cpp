#include "gui/framework/zApplication.h"
#include "gui/framework/zGraphicUtils.h"

#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>

using namespace fw;

TEST(FontText, WritesNameSizeStylePitchColour) {
    TFontInfo f;
    f.Name = "Tahoma";
    f.Size = 9;
    f.Style = fsBold | fsItalic;
    EXPECT_EQ(FontToText(f), "Tahoma,9,BI,0,clWindowText,0");
    f.Style = fsStrikeOut | fsUnderline | fsBold;
    f.Pitch = fpFixed;
    f.Color = 0x123456;
    EXPECT_EQ(FontToText(f), "Tahoma,9,BUS,2,$00123456,0");
}

TEST(FontText, ReadsGivenFieldsAndKeepsTheRest) {
    TFontInfo f;
    f.Name = "Tahoma";
    f.Size = 9;
    f.Style = fsBold;
    int changes = 0;
    f.OnChange = [&] { ++changes; };
    TextToFont("Arial;12", f);
    EXPECT_EQ(FontToText(f), "Arial,12,B,0,clWindowText,0");
    EXPECT_EQ(changes, 1);
    TextToFont(" Courier New , x , iu , 2 , clRed , 0 , extra", f);
    EXPECT_EQ(FontToText(f), "Courier New,12,IU,2,clRed,0");
    EXPECT_EQ(changes, 2);
    TextToFont(FontToText(f), f); // round trip
    EXPECT_EQ(FontToText(f), "Courier New,12,IU,2,clRed,0");
}

TEST(FontText, StyleLettersAnywhereInAnyCase) {
    EXPECT_EQ(TextToFontStyle("ub"), fsBold | fsUnderline);
    EXPECT_EQ(TextToFontStyle("xs"), fsStrikeOut);
    EXPECT_EQ(TextToFontStyle(""), 0);
}

TEST(FontText, NextTokenMovesPastTheSeparator) {
    int pos = 1;
    EXPECT_EQ(NextToken("a,bc;d", pos, ",;"), "a");
    EXPECT_EQ(pos, 3);
    EXPECT_EQ(NextToken("a,bc;d", pos, ",;"), "bc");
    EXPECT_EQ(NextToken("a,bc;d", pos, ",;"), "d");
    EXPECT_EQ(pos, 7);
}

TEST(Colors, NamesAndNumbers) {
    EXPECT_EQ(ColorToString(clBlue), "clBlue");
    EXPECT_EQ(clBlue, 16711680);
    EXPECT_EQ(StringToColor("clwindowtext"), clWindowText);
    EXPECT_EQ(StringToColor("$00884220"), 0x884220);
    EXPECT_EQ(StringToColor("255"), clRed);
    EXPECT_THROW(StringToColor("pink"), std::exception);
    EXPECT_EQ(ToQColor(0x884220), QColor(0x20, 0x42, 0x88));
}

TEST(CenterForm, LargerThanTheAreaStandsAtTheOrigin) {
    EXPECT_EQ(CenteredPos(QSize(800, 600), QSize(200, 100)), QPoint(300, 250));
    EXPECT_EQ(CenteredPos(QSize(800, 600), QSize(1000, 700)), QPoint(0, 0));
    QWidget parent;
    parent.resize(300, 200);
    QWidget child(&parent);
    child.resize(100, 50);
    CenterForm(&child);
    EXPECT_EQ(child.pos(), QPoint(100, 75));
}

TEST(MainFormFont, ChangesOnlyNameAndSizeOfDifferentFonts) {
    QWidget main;
    QFont mainFont(QStringLiteral("DejaVu Sans"));
    mainFont.setPointSize(11);
    main.setFont(mainFont);
    SetMainForm(&main);

    QWidget form;
    auto* plain = new QLabel(QStringLiteral("plain"), &form);
    auto* bold = new QLabel(QStringLiteral("bold"), &form);
    QFont boldFont(QStringLiteral("DejaVu Serif"));
    boldFont.setPointSize(20);
    boldFont.setBold(true);
    bold->setFont(boldFont);
    ApplyMainFormFont(&form);
    SetMainForm(nullptr);

    EXPECT_EQ(plain->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(plain->font().pointSize(), 11);
    EXPECT_EQ(bold->font().family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(bold->font().pointSize(), 11);
    EXPECT_TRUE(bold->font().bold());
}

// At a fractional ratio the screen's area was rounded to the nearer pixel and may reach one device
// pixel beyond the screen: pixels come off, so that what fits in the result fits on the screen
// (1600 x 1000 at 170/96 gives 904 x 565, that is 1601 x 1001).
TEST(DevicePixelSafeArea, KeepsWhatFitsOnTheScreensPixels) {
    const qreal scale = 170.0 / 96.0;
    const struct {
        QRect In;
        qreal Ratio;
        QRect Out;
    } cases[] = {
        {{0, 0, 904, 565}, scale, {0, 0, 903, 564}},
        {{0, 0, 1600, 1000}, 1.0, {0, 0, 1600, 1000}},  // whole pixels: the area as it is
        {{0, 0, 800, 500}, 2.0, {0, 0, 800, 500}},
        {{904, 17, 771, 416}, scale, {905, 18, 768, 413}}, // a second screen below a panel
        {{0, 0, 0, 0}, scale, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DevicePixelSafeArea(c.In, c.Ratio), c.Out)
            << c.In.x() << "," << c.In.y() << " " << c.In.width() << "x" << c.In.height();
    // a window of the whole result takes no more of the screen's pixels than it has
    const QRect out = DevicePixelSafeArea(QRect(0, 0, 904, 565), scale);
    EXPECT_LE(qRound(out.width() * scale), 1600);
    EXPECT_LE(qRound(out.height() * scale), 1000);
}
