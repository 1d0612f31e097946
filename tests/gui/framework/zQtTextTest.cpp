#include "gui/framework/zQtText.h"

#include <gtest/gtest.h>

using namespace fw;

// Texts pass between Qt and the core unchanged, also paths whose letters Windows-1252 lacks (a
// folder chosen in a file dialog must still name the same folder when the core hands it back).
TEST(QtText, TextsOfEveryAlphabetComeBackUnchanged) {
    const QString cases[] = {
        QStringLiteral("plain.fwp"),
        QString::fromUtf8("/home/anna/Projekte/Bestellung Ä é €.fwp"),
        QString::fromUtf8("/home/ivan/проект/заказы.fwp"),
        QString::fromUtf8("/home/eleni/έργα/παραγγελίες.sql"),
        QString::fromUtf8("/home/li/项目/订单.fwp"),
    };
    for (const QString& text : cases)
        EXPECT_EQ(text, QStr(AnsiStr(text))) << text.toStdString();
    // Characters that Windows-1252 has are one byte each in the core.
    EXPECT_EQ(std::string("\xC4 \xE9 \x80"), AnsiStr(QString::fromUtf8("Ä é €")));
}
