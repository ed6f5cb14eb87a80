#include "TestRegistry.h"
#include "ui/Fonts.h"
#include "ui/PlainLabel.h"

#include <QLabel>
#include <QTest>

namespace {
constexpr QColor kFill{0xC0, 0x20, 0x20};
constexpr QColor kBorder{0x20, 0x40, 0xC0};
} // namespace

class PlainKitTest : public QObject {
    Q_OBJECT
private slots:
    void plainLabelShowsMarkupAsText()
    {
        QWidget parent;
        const QString text = QStringLiteral("<b>Smith & Co</b>");
        const QFont font = Fonts::figtree(15, QFont::Medium);
        QLabel* label = plainLabel(text, font, kFill, &parent);
        QCOMPARE(label->parent(), &parent);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->font(), font);
        QCOMPARE(label->palette().color(QPalette::WindowText), kFill);
        // Through the palette only: a style sheet would build a style for every such label.
        QVERIFY(label->styleSheet().isEmpty());

        setTextColor(label, kBorder);
        QCOMPARE(label->palette().color(QPalette::WindowText), kBorder);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // The text is drawn in the colour it was given.
        label->resize(label->sizeHint());
        const QImage image = label->grab().toImage();
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x)
                drawn = image.pixelColor(x, y) == kBorder;
        QVERIFY(drawn);
    }
};

BOARDLYN_TEST(PlainKitTest)
#include "PlainKitTest.moc"
